#pragma once
// The korvel command with a real window, driven from a test by xdotool on the test's display:
// the command runs in the background in a sandbox, a shell waits for its window by title and
// sends the clicks and keys, and the test reads what the command printed and its exit status.
//
//   korvel::testing::KorvelSandbox box;
//   korvel::testing::BackgroundKorvel korvel(box, "dialog DLG_LISTNAME");
//   ASSERT_TRUE(korvel::testing::OnWindow("New Event List", "xdotool type Holidays && xdotool key Return"));
//   ASSERT_EQ(korvel.Wait(), 0);
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/korvel_sandbox.h"

namespace korvel::testing {

// A display and xdotool to act on it; a test skips without them.
inline bool HaveDisplayAndXdotool() {
  const char* display = std::getenv("DISPLAY");
  return display && *display && std::system("xdotool version >/dev/null 2>&1") == 0;
}

inline std::string SlurpFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// korvel ARGS started in the background in the sandbox (in folder, when given), with moreEnv
// added to the sandbox's environment; its output, errors and exit status go to files.  A run
// still going when the test ends is stopped.
class BackgroundKorvel {
 public:
  BackgroundKorvel(const KorvelSandbox& box, const std::string& args, const std::string& moreEnv = "",
                   const std::string& folder = "")
      : out_(box.Path("out.txt")), err_(box.Path("err.txt")), status_(box.Path("status.txt")), pid_(box.Path("pid.txt")) {
    const std::string cd = folder.empty() ? "" : "cd " + ShellQuote(folder) + " && ";
    const std::string run = cd + "env " + box.Env(moreEnv) + " " + ShellQuote(KORVEL_BINARY_DIR "/bin/korvel") +
                            " " + args + " >" + ShellQuote(out_) + " 2>" + ShellQuote(err_) + " & echo $! >" +
                            ShellQuote(pid_) + "; wait $!; echo $? >" + ShellQuote(status_ + ".part") + "; mv " +
                            ShellQuote(status_ + ".part") + " " + ShellQuote(status_);
    std::system(("sh -c " + ShellQuote(run) + " &").c_str());
  }
  ~BackgroundKorvel() {
    if (Ended()) return;
    std::ifstream in(pid_);
    long p = 0;
    if (in >> p && p > 0) std::system(("kill " + std::to_string(p) + " 2>/dev/null").c_str());
    Wait(30);
  }
  BackgroundKorvel(const BackgroundKorvel&) = delete;
  BackgroundKorvel& operator=(const BackgroundKorvel&) = delete;

  bool Ended() const { return std::ifstream(status_).good(); }
  // The exit status, or -1 when it did not end within tenths / 10 seconds.
  int Wait(int tenths = 200) const {
    for (int i = 0; i < tenths; ++i) {
      std::ifstream in(status_);
      int code = -1;
      if (in >> code) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }
  std::string Out() const { return SlurpFile(out_); }
  std::string Err() const { return SlurpFile(err_); }
  const std::string& OutFile() const { return out_; }
  const std::string& ErrFile() const { return err_; }

 private:
  std::string out_, err_, status_, pid_;
};

// Waits (20 s at most) for the visible window whose title matches (a regular expression, as
// xdotool takes it), then runs the shell actions, $w naming the window.  With focus, the window
// gets the keyboard first (there is no window manager to give it).
inline bool OnWindow(const std::string& title, const std::string& actions, bool focus = false) {
  const std::string command = "w=$(timeout 20 xdotool search --sync --onlyvisible --name " + ShellQuote(title) +
                              " | head -1) && [ -n \"$w\" ] && sleep 0.5 && " +
                              (focus ? "xdotool windowfocus --sync \"$w\" && sleep 0.2 && " : "") + actions +
                              " >/dev/null 2>&1";
  return std::system(("sh -c " + ShellQuote(command)).c_str()) == 0;
}

}  // namespace korvel::testing
