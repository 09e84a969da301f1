// The Korvel shared library as a host loads it: only the KV entry points leave it, and
// KVWriteIniFile writes the settings file and the events file of the context it is given.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/frame/host_context.h"
#include "library/events/event_store.h"
#include "library/settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

const char kLibrary[] = KORVEL_BINARY_DIR "/lib/libKorvel.so";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(KorvelLibrary, ExportsOnlyItsEntryPoints) {
  FILE* p = ::popen((std::string("nm -D --defined-only ") + kLibrary).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[512];
  int count = 0;
  while (std::fgets(line, sizeof line, p)) {
    std::string name(line);
    name = name.substr(name.find_last_of(' ') + 1);
    name.pop_back();
    EXPECT_EQ(name.rfind("KV", 0), 0u) << "exported: " << name;
    ++count;
  }
  ::pclose(p);
  EXPECT_GE(count, 2);
}

TEST(KorvelLibrary, WriteIniFileWritesSettingsAndEvents) {
  void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  auto writeIni = reinterpret_cast<void (*)(HostContext*)>(::dlsym(lib, "KVWriteIniFile"));
  ASSERT_NE(writeIni, nullptr);

  const fs::path dir = fs::temp_directory_path() / ("korvel-entry-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string ini = (dir / "Korv001.ini").string();
  {
    std::ofstream(ini) << "[General]\nIniFormat=5\nUser=Ann\n";
  }

  SettingsGroups settings(false, '/');
  ReadSettingsFile(ini, settings);
  settings.packed.Set(1, 12);  // LookAhead
  c_EventGroupTable groups;
  c_EventStore events;
  events.SetGroupTable(&groups);
  ASSERT_GE(events.AddList("Personal"), 0);
  c_Event* ev = events.NewEvent();
  ev->SetText("Dentist");
  ev->SetDateFields(c_Date(3, 5, 2025));
  ASSERT_NE(events.AddCopy(ev, false, nullptr), nullptr);
  events.DestroyEvent(ev);
  c_Date today(3, 1, 2025);
  GUID selected = GUID_NULL;
  HostCallbacks callbacks{};

  HostContext c{};
  c.events = &events;
  c.currentDate = &today;
  c.fonts = &settings.fonts;
  c.groups = &groups;
  c.colors = &settings.colors;
  c.customColors = &settings.customColors;
  c.weekdayColors = &settings.weekdayColors;
  c.sounds = &settings.sounds;
  c.general = &settings.packed;
  c.reals = &settings.reals;
  c.texts = &settings.texts;
  c.images = &settings.images;
  c.currentTheme = &settings.themeName;
  c.email = &settings.email;
  c.selectedList = &selected;
  c.settingsFile = ini.c_str();
  c.callbacks = &callbacks;
  writeIni(&c);

  const std::string written = ReadAll(ini);
  EXPECT_NE(written.find("User=Ann"), std::string::npos) << written;
  EXPECT_NE(written.find("Settings=0012"), std::string::npos) << written;
  EXPECT_NE(written.find("TodayText="), std::string::npos);
  const std::string evt = ReadAll(dir / "Korv001.evt");
  EXPECT_EQ(evt.rfind("<05>", 0), 0u);
  EXPECT_NE(evt.find("Dentist"), std::string::npos);
  EXPECT_NE(evt.find("Personal"), std::string::npos);

  // Read back, the settings hold what the host had.
  SettingsGroups back(false, '/');
  ReadSettingsFile(ini, back);
  EXPECT_EQ(back.packed.Get(1), 12);
  ::dlclose(lib);
  fs::remove_all(dir);
}
