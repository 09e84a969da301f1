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
#include "tests/library/frame/test_host.h"
#include "tests/library/plugins/plugin_dialog_fixture.h"

namespace fs = std::filesystem;

namespace {

// The build directory is a string literal joined to the path at compile time, so the tests load
// the library from that build tree.
const char kLibrary[] = KORVEL_BINARY_DIR "/lib/libKorvel.so";

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// search in the caller.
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
    // The symbol is the text after the last space, and pop_back drops the newline that fgets
    // keeps: "0000000000001139 T KVWriteIniFile" yields "KVWriteIniFile".
    std::string name(line);
    name = name.substr(name.find_last_of(' ') + 1);
    name.pop_back();
    EXPECT_EQ(name.rfind("KV", 0), 0u) << "exported: " << name;
    ++count;
  }
  ::pclose(p);
  // Without this, a run of nm that printed nothing would pass, as the loop would check no name.
  EXPECT_GE(count, 2);
}

TEST(KorvelLibrary, WriteIniFileWritesSettingsAndEvents) {
  // RTLD_NOW resolves the library's functions at load time, so a missing one fails here and not in
  // the middle of a call.
  void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  // dlsym returns an untyped address. The compiler cannot check this signature, so it must be kept
  // equal to the library's own.
  auto writeIni = reinterpret_cast<void (*)(HostContext*)>(::dlsym(lib, "KVWriteIniFile"));
  ASSERT_NE(writeIni, nullptr);

  // The process id keeps parallel runs apart, and remove_all clears what an earlier run with the
  // same id left behind.
  const fs::path dir = fs::temp_directory_path() / ("korvel-entry-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string ini = (dir / "Korv001.ini").string();
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read back.
    std::ofstream(ini) << "[General]\nIniFormat=5\nUser=Ann\n";
  }

  TestHost host;
  ReadSettingsFile(ini, host.settings);
  host.settings.packed.Set(1, 12);  // LookAhead
  host.AddEvent("Dentist", c_Date(3, 5, 2025));
  ASSERT_EQ(host.events.GetEventCount(), 1);
  host.settingsFile = ini;
  writeIni(host.Context());

  const std::string written = ReadAll(ini);
  EXPECT_NE(written.find("User=Ann"), std::string::npos) << written;
  // Packed value 1 comes first in the line, padded to four digits: 12 is written as 0012.
  EXPECT_NE(written.find("Settings=0012"), std::string::npos) << written;
  EXPECT_NE(written.find("TodayText="), std::string::npos);
  // The events file lies beside the settings file and shares its name up to the extension.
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

// Write-all lets every day-information plug-in save its state and refreshes packed 97 to 102
// from the information table, in the host's own settings object too.
TEST(KorvelLibrary, WriteIniFileLetsTheInfoPluginsSave) {
  void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  auto writeIni = reinterpret_cast<void (*)(HostContext*)>(::dlsym(lib, "KVWriteIniFile"));
  ASSERT_NE(writeIni, nullptr);
  const fs::path dir = fs::temp_directory_path() / ("korvel-entry-info-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  TestHost host;
  host.settingsFile = (dir / "Korv001.ini").string();
  plugtest::Tables tables;
  plugtest::RecordingPlugin weather;
  tables.AddInfoPlugin("Standard information", nullptr, nullptr,
                       {{"Sunrise and sunset", 0, 4}, {"Moonrise and moonset", 1, 5}, {"Moon phase", 1, 6}});
  tables.AddInfoPlugin("Weather", &weather, nullptr, {{"Observation", 1, 3}, {"Forecast", 0, 0xFFFF}});
  korvel::plugins::PluginTables t = tables.Get();
  HostContext* c = host.Context();
  c->infoPlugins = t.infos;
  c->infoPluginCount = t.infoCount;
  writeIni(c);
  // Each entry reaches the plug-in as its index and its two numbers, then one call saves them. The
  // 0xFFFF of "Forecast" arrives as -1.
  EXPECT_EQ(weather.log, (std::vector<std::string>{"info 0 1 3", "info 1 0 -1", "save infos"}));
  SettingsGroups back(false, '/');
  ReadSettingsFile(host.settingsFile, back);
  // The first three are the last numbers of the standard entries, 4, 5 and 6, for packed 97 to 99.
  // The other three are their middle numbers, 0, 1 and 1, for 100 to 102.
  const int want[] = {4, 5, 6, 0, 1, 1};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(back.packed.Get(97 + k), want[k]) << 97 + k;
    EXPECT_EQ(host.settings.packed.Get(97 + k), want[k]) << 97 + k;
  }
  ::dlclose(lib);
  fs::remove_all(dir);
}
