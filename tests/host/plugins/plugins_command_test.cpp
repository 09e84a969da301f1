// korvel plugins, run as a user runs it, against a scratch registry.
#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/component/scratch_registry.h"

namespace {

// Runs korvel plugins as separate processes and compares their output and exit status with fixed
// text. The commands of a test build on each other through the registry file named by registry_:
// what one run registers or unregisters, the next one finds. So the order of the calls within a
// test matters. The faults are told apart by status, 2 for a command line that makes no sense and
// 1 for a request that fails.
struct CommandRun {
  int status;
  std::string out;
};

// Gives the tests a runner bound to the scratch folder and registry of the base fixture, so the
// registry in use is not the user's own.
class PluginsCommand : public ScratchRegistryTest {
 protected:
  // The -C option changes to the scratch folder before korvel starts. Both paths are quoted for
  // the shell, and the error text of the run is not passed on.
  CommandRun Korvel(const std::string& arguments) {
    // Relative module paths are taken against the scratch folder.
    const auto run = korvel::testing::RunKorvel(arguments, "-C " + korvel::testing::ShellQuote(dir_) +
                                                               " KORVEL_REGISTRY=" + korvel::testing::ShellQuote(registry_));
    return {run.status, run.out};
  }
};

TEST_F(PluginsCommand, AFreshMachineGetsTheBundledPlugins) {
  // This must be the first command of the test, since it is the first run that registers the
  // bundled plug-ins.
  CommandRun list = Korvel("plugins list --json");
  EXPECT_EQ(0, list.status);
  // Searched for rather than compared whole, so other plug-ins may stand in the list as well.
  EXPECT_NE(std::string::npos,
            list.out.find("{\"name\":\"KVEasterPlugin\",\"prog_id\":\"KVEasterPlugin.EasterPlugin\","
                          "\"display_name\":\"Easter Plugin\",\"module\":\"" KORVEL_BINARY_DIR
                          "/lib/KVEasterPlugin.so\",\"events\":2,\"infos\":0,\"setup\":false,"
                          "\"loaded\":true}\n"))
      << list.out;

  // Good Friday is two days before Easter: 31 March 2024 gives 29 March. Neither has a time of
  // day, so instant is null.
  CommandRun json = Korvel("plugins occurrences KVEasterPlugin --year 2024 --json");
  EXPECT_EQ(0, json.status);
  EXPECT_EQ("{\"plugin\":\"KVEasterPlugin\",\"event\":0,\"name\":\"Easter\",\"year\":2024,"
            "\"month\":3,\"day\":31.0,\"date\":\"2024-03-31\",\"instant\":null}\n"
            "{\"plugin\":\"KVEasterPlugin\",\"event\":1,\"name\":\"Good Friday\",\"year\":2024,"
            "\"month\":3,\"day\":29.0,\"date\":\"2024-03-29\",\"instant\":null}\n",
            json.out);
  // The name is accepted in lower case, and the text form is headed by the display name, not the
  // module name.
  CommandRun text = Korvel("plugins occurrences kveasterplugin --year 2025");
  EXPECT_EQ("Easter Plugin, 2025\n"
            "   0  Easter                       2025-04-20\n"
            "   1  Good Friday                  2025-04-18\n",
            text.out);

  // Unregistered, it stays away on the next runs.
  EXPECT_EQ("unregistered KVEasterPlugin\n", Korvel("plugins unregister KVEasterPlugin").out);
  // The registry exists by now, so this is no longer a first run and the plug-in is not put back.
  EXPECT_EQ(std::string::npos, Korvel("plugins list").out.find("KVEasterPlugin"));
  EXPECT_EQ(1, Korvel("plugins occurrences KVEasterPlugin --year 2024").status);
}

TEST_F(PluginsCommand, RegisterAndAskAPluginWithTimesAndDayInformation) {
  std::filesystem::copy_file(KORVEL_BINARY_DIR "/lib/KVSampleModule.so",
                             dir_ + "/KVSampleModule.so");
  CommandRun reg = Korvel("plugins register KVSampleModule.so");  // relative to the working folder
  EXPECT_EQ(0, reg.status);
  EXPECT_EQ("registered KVSampleModule (KVSampleModule.SamplePlugin)\n", reg.out);

  // The day may carry a fraction for the time: 20.125 is the 20th plus 0.125 of 24 hours, which is
  // 03:00 UTC. A plug-in event may also fall twice in a year, giving two rows with the same event
  // number.
  EXPECT_EQ("{\"plugin\":\"KVSampleModule\",\"event\":0,\"name\":\"Twice a year\",\"year\":2024,"
            "\"month\":1,\"day\":7.0,\"date\":\"2024-01-07\",\"instant\":null}\n"
            "{\"plugin\":\"KVSampleModule\",\"event\":0,\"name\":\"Twice a year\",\"year\":2024,"
            "\"month\":12,\"day\":25.0,\"date\":\"2024-12-25\",\"instant\":null}\n"
            "{\"plugin\":\"KVSampleModule\",\"event\":1,\"name\":\"Equinox %UTIME%\","
            "\"year\":2024,\"month\":3,\"day\":20.125,\"date\":\"2024-03-20\","
            "\"instant\":\"2024-03-20T03:00:00Z\"}\n",
            Korvel("plugins occurrences KVSampleModule --year 2024 --json").out);
  // A year without occurrences still gets a line for each event, and these have no date.
  EXPECT_EQ("Sample Plugin, 2001\n"
            "   0  Twice a year                 (none in 2001)\n"
            "   1  Equinox %UTIME%              (none in 2001)\n",
            Korvel("plugins occurrences KVSampleModule --year 2001").out);
  EXPECT_EQ("Sample Plugin, 2024\n"
            "   0  Twice a year                 2024-01-07\n"
            "   0  Twice a year                 2024-12-25\n"
            "   1  Equinox %UTIME%              2024-03-20  03:00 UTC\n",
            Korvel("plugins occurrences KVSampleModule --year 2024").out);
  // JSON hands on the plug-in's text as it is, with the tag kept and the tab escaped.
  EXPECT_EQ("{\"plugin\":\"KVSampleModule\",\"info\":0,\"name\":\"Sample notes\","
            "\"date\":\"2024-01-01\",\"text\":\"<B>New Year\\tFirst day of the year\"}\n",
            Korvel("plugins dayinfo KVSampleModule 2024-01-01 --json").out);
  EXPECT_EQ("Sample notes, 2024-01-02: (nothing)\n",
            Korvel("plugins dayinfo KVSampleModule 2024-01-02").out);
  // For people the pane's tags become lines (not a terminal here, so no bold).
  EXPECT_EQ("Sample notes, 2024-01-01: New Year\n  First day of the year\n",
            Korvel("plugins dayinfo KVSampleModule 2024-01-01").out);
}

// Years 0 and 9001 and 30 February are refused as bad arguments with status 2. An unknown plug-in,
// a file that is no module and a file that is not there are proper requests that fail, so they
// give 1.
TEST_F(PluginsCommand, FaultsAreReported) {
  struct Case {
    std::string arguments;
    int status;
  };
  const Case cases[] = {
      {"plugins", 2},
      {"plugins frob", 2},
      {"plugins occurrences KVEasterPlugin --year 0", 2},
      {"plugins occurrences KVEasterPlugin --year 9001", 2},
      {"plugins dayinfo KVEasterPlugin 2024-02-30", 2},
      {"plugins list extra", 2},
      {"plugins occurrences NoSuchPlugin --year 2024", 1},
      {"plugins unregister NoSuchPlugin", 1},
      {"plugins register /dev/null", 1},
      {"plugins register missing.so", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, Korvel(c.arguments).status) << c.arguments;

  // A damaged registry file is reported and left alone, not taken for an empty one.
  std::ofstream(registry_) << "not a registry\n";
  EXPECT_EQ(1, Korvel("plugins list").status);
  // Registering would have to write the registry, so this is the run that could replace the
  // damaged file.
  EXPECT_EQ(1, Korvel("plugins register " KORVEL_BINARY_DIR "/lib/KVEasterPlugin.so").status);
  std::ifstream in(registry_);
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("not a registry\n", text);
}

}  // namespace

namespace {

// DISPLAY is removed from the environment, and HOME and the data folder point into the scratch
// folder, so the user's own files stay out of the test.
TEST_F(PluginsCommand, ConfigureWithoutADisplaySaysSo) {
  const std::string env = "-u DISPLAY -C " + korvel::testing::ShellQuote(dir_) +
                          " KORVEL_REGISTRY=" + korvel::testing::ShellQuote(registry_) +
                          " XDG_DATA_HOME=" + korvel::testing::ShellQuote(dir_ + "/data") +
                          " HOME=" + korvel::testing::ShellQuote(dir_) + " KORVEL_USER=";
  const auto run = korvel::testing::RunKorvel("plugins configure", env, true);
  EXPECT_EQ(run.status, 1) << run.out;
  // Either message will do, depending on whether the program was built with the window backend.
  EXPECT_TRUE(run.out.find("korvel plugins configure: no display") != std::string::npos ||
              run.out.find("built without the window backend") != std::string::npos)
      << run.out;
  // An unknown user is a request that fails, so 1; the unknown option below is a command line
  // fault, so 2.
  EXPECT_EQ(korvel::testing::RunKorvel("plugins configure --user Nobody", env, true).status, 1);
  EXPECT_EQ(korvel::testing::RunKorvel("plugins configure --frob", env, true).status, 2);
}

}  // namespace
