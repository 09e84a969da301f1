// The plug-in dialog as the entry point runs it over a host context: the reload through host
// callback 2 after a setup, the hand-back to the plug-ins and the settings written on close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "library/frame/host_context.h"
#include "library/plugins/configure_plugins.h"
#include "library/settings/settings_file.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/plugins/plugin_dialog_fixture.h"

namespace fs = std::filesystem;
using namespace plugtest;

namespace {

HostContext* g_context = nullptr;
Tables* g_reloaded = nullptr;
int g_reloads = 0;

// Host callback 2: the host re-reads its plug-ins and points its context at the new tables.
void Reload() {
  ++g_reloads;
  PluginTables t = g_reloaded->Get();
  g_context->eventPlugins = t.events;
  g_context->eventPluginCount = t.eventCount;
  g_context->infoPlugins = t.infos;
  g_context->infoPluginCount = t.infoCount;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ConfigurePlugins, SetupReloadsThroughTheHostAndClosingSavesEverything) {
  const fs::path dir = fs::temp_directory_path() / ("korvel-plugdialog-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string ini = (dir / "Korv001.ini").string();
  std::ofstream(ini) << "[General]\nIniFormat=5\nUser=Ann\n";

  SettingsGroups settings(false, '/');
  ReadSettingsFile(ini, settings);
  RecordingPlugin hebrew, weather;
  Tables before, after;
  before.AddInfoPlugin("Standard information", nullptr, nullptr,
                       {{"Sunrise and sunset", 1, 0}, {"Moonrise and moonset", 1, 1}, {"Moon phase", 1, 2}});
  before.AddEventPlugin("Hebrew", &hebrew, &hebrew, {{"Purim", "", 1, 4}});
  after.AddInfoPlugin("Standard information", nullptr, nullptr,
                      {{"Sunrise and sunset", 1, 0}, {"Moonrise and moonset", 1, 1}, {"Moon phase", 1, 2}});
  after.AddInfoPlugin("Weather", &weather, nullptr, {{"Observation", 1, 3}});
  after.AddEventPlugin("Hebrew", &hebrew, &hebrew, {{"Purim", "", 1, 4}, {"Yahrzeit", "", 0}});

  c_Date today(3, 1, 2025);
  HostCallbacks callbacks{};
  callbacks.reloadPlugins = Reload;
  HostContext c{};
  c.currentDate = &today;
  c.general = &settings.packed;
  c.settingsFile = ini.c_str();
  c.callbacks = &callbacks;
  PluginTables t = before.Get();
  c.eventPlugins = t.events;
  c.eventPluginCount = t.eventCount;
  c.infoPlugins = t.infos;
  c.infoPluginCount = t.infoCount;
  g_context = &c;
  g_reloaded = &after;

  constexpr int kTheirField = 108;
  int theirs = 0;
  korvel::win::c_HeadlessUi ui;
  ui.ScriptDialog("DLG_PLUGINS", [&](korvel::win::c_DialogDriver& d) {
    korvel::win::c_DialogDriver events = d.Child(kPlugEventPage);
    ASSERT_TRUE(d.Select(kPlugTab, 1));
    ASSERT_TRUE(events.SelectTreeItem(kEvTree, "(\xA7)  Hebrew"));
    ASSERT_TRUE(events.Click(kEvSetup));
    EXPECT_EQ(g_reloads, 1);
    EXPECT_EQ(events.Items(kEvTree), (std::vector<std::string>{"(\xA7)  Hebrew", "Purim", "Yahrzeit"}));
    EXPECT_TRUE(events.ClickTreeCheck(kEvTree, "Yahrzeit"));
    ASSERT_TRUE(d.Select(kPlugTab, 0));
    korvel::win::c_DialogDriver infos = d.Child(kPlugInfoPage);
    EXPECT_EQ(infos.Items(kInOrder).back(), "Observation");  // the info page rebuilt too
    EXPECT_TRUE(infos.ClickTreeCheck(kInTree, "Moonrise and moonset"));
    EXPECT_TRUE(infos.SelectText(kInSeparator, "Dashed line"));
    // Meanwhile another process saves a setting of its own (the first day of the week).
    SettingsGroups other(false, '/');
    ReadSettingsFile(ini, other);
    theirs = other.packed.Get(kTheirField) == 1 ? 2 : 1;
    other.packed.Set(kTheirField, theirs);
    ASSERT_TRUE(WritePackedSettings(ini, other.packed));
    d.Click(kPlugClose);
  });
  EXPECT_EQ(ConfigurePlugins(nullptr, &c, nullptr), IDOK);

  // Saved before the setup window opened, then once more on close, into the reloaded plug-ins.
  EXPECT_EQ(hebrew.log, (std::vector<std::string>{"options 0 1 4 48", "name 0 Purim", "save events", "setup",
                                                  "options 0 1 4 48", "name 0 Purim", "options 1 1 -1 48",
                                                  "name 1 Yahrzeit", "save events"}));
  EXPECT_EQ(weather.log, (std::vector<std::string>{"info 0 1 3", "save infos"}));
  // The standard items and the separator: in the host's settings and in the settings file.
  EXPECT_EQ(settings.packed.Get(57), 3);
  EXPECT_EQ(settings.packed.Get(101), 0);  // Moonrise and moonset unchecked
  EXPECT_EQ(settings.packed.Get(97), 0);
  EXPECT_EQ(settings.packed.Get(98), 4);  // placeless on close: after the last place
  EXPECT_EQ(settings.packed.Get(99), 2);
  SettingsGroups reread(false, '/');
  ReadSettingsFile(ini, reread);
  for (int field : {57, 97, 98, 99, 100, 101, 102, 103, 104, 105})
    EXPECT_EQ(reread.packed.Get(field), settings.packed.Get(field)) << "field " << field;
  EXPECT_NE(ReadAll(ini).find("User=Ann"), std::string::npos);  // the rest of the file stays
  EXPECT_EQ(reread.packed.Get(kTheirField), theirs) << "the other process's change is kept";
  fs::remove_all(dir);
}
