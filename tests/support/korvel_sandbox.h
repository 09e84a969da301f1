#pragma once
// A machine of a test's own for the korvel command: a home, data and configuration folder and a
// registry file in a fresh temporary folder, so that nothing reads or writes the user's files.
//
//   korvel::testing::KorvelSandbox box;
//   auto run = box.Run("event add " + ShellQuote("Dentist") + " --on 2025-03-05");
#include <string>

#include "tests/support/korvel_runner.h"
#include "tests/support/test_folder.h"

namespace korvel::testing {

class KorvelSandbox {
 public:
  KorvelSandbox() {
    for (const char* sub : {"home", "data", "config", "cache", "state"})
      std::filesystem::create_directories(folder_.path() / sub);
  }

  // The environment of a run: these folders, user "tester", universal time and the C locale
  // unless `more` says otherwise (later assignments win).
  std::string Env(const std::string& more = "") const {
    const auto at = [&](const char* sub) { return ShellQuote((folder_.path() / sub).string()); };
    return "HOME=" + at("home") + " XDG_DATA_HOME=" + at("data") + " XDG_CONFIG_HOME=" + at("config") +
           " XDG_CACHE_HOME=" + at("cache") + " XDG_STATE_HOME=" + at("state") +
           " KORVEL_REGISTRY=" + ShellQuote(Path("config/registry")) +
           " USER=tester KORVEL_USER= TZ=UTC LC_ALL=C LANG=C KORVEL_CODEPAGE= " + more;
  }

  // korvel ARGS (shell text) in this machine; standard error apart unless mergeErr.
  KorvelRun Run(const std::string& args, const std::string& moreEnv = "", bool mergeErr = false) const {
    return RunKorvel(args, Env(moreEnv), mergeErr);
  }

  // A path inside the sandbox.
  std::string Path(const std::string& relative) const { return (folder_.path() / relative).string(); }
  // The default user's events file once the first run has made it.
  std::string EventsFile() const { return Path("data/korvel/Korv001.evt"); }

 private:
  TestFolder folder_;
};

}  // namespace korvel::testing
