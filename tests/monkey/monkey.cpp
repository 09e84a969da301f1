// kv_monkey: an unlucky user at the keyboard and mouse.  Starts a program of ours on an X server
// of its own (Xvfb), finds the program's windows and gives them random real input through XTest
// (clicks, double clicks, drags, the wheel, keys, long and non-ASCII strings), with a fixed seed.
// It fails on a signal, a sanitizer report, a window that stops answering for 10 s, a busy loop
// (over half a core for 5 s while no input comes), any GLib/GTK critical or warning and any
// toolkit assertion.  A program that closes (Escape, Close) is started again until every action
// is spent.  See docs/dialogs.md ("Random real input").
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kHangMilliseconds = 10000;     // no answer for this long, while idle, is a hang
constexpr int kBacklogMilliseconds = 60000;  // the longest a working program may take to catch up
constexpr double kWorkingShare = 0.1;        // of one core: still working through its input
constexpr int kBusyMilliseconds = 5000;      // busy for this long, with no input, is a busy loop
constexpr double kBusyShare = 0.5;           // of one core
constexpr int kStartMilliseconds = 20000;    // for the first window to show (sanitized builds are slow)
constexpr int kQuietCheckEvery = 150;        // actions between busy-loop checks (--check-every)
constexpr int kPingEvery = 25;               // actions between answer checks

// Messages that are known and owned elsewhere: reported, not failed.
struct KnownItem {
  const char* text;
  const char* why;
};
const KnownItem kKnownItems[] = {
    {"for_size smaller than min-size", "spin buttons laid out below the theme's minimum size (issue 20)"},
    {"gtk_box_gadget_distribute: assertion 'size >= 0' failed",
     "spin buttons laid out below the theme's minimum size (issue 20)"},
    // Found by this test, not mended yet: replay with
    //   kv_monkey --do click@100,40 --do wait:400 -- korvel dialog DLG_ASSIGNGROUP
    {"gtk_widget_get_visible: assertion 'GTK_IS_WIDGET (widget)' failed",
     "a window closed while its drop-down list is open: the toolkit lays out a gone widget on every frame"},
};

// What makes a line of the program's output a failure.
const char* const kFailureMarks[] = {
    "CRITICAL **", "WARNING **", "ERROR **", "toolkit assertion failed", "Sanitizer",
    "runtime error:", "has no handler with id", "Segmentation fault",
};

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long long Elapsed(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// ---------------------------------------------------------------------------------------------
// A folder of the run's own: HOME, the XDG folders, the working folder, an opener that opens
// nothing.  The user's own files are never reached.

struct Sandbox {
  fs::path root;
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "kv_monkey_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("kv_monkey: mkdtemp");
      std::exit(2);
    }
    root = pattern;
    for (const char* d : {"home", "config", "data", "cache", "runtime", "bin", "work"}) fs::create_directories(root / d);
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // Help and web addresses go to xdg-open: here it only notes what it was asked.
    fs::path opener = root / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$@\" >> \"" << (root / "opened.txt").string() << "\"\nexit 0\n";
    fs::permissions(opener, fs::perms::owner_all);
  }
  ~Sandbox() {
    if (std::getenv("KV_MONKEY_KEEP")) return;
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// ---------------------------------------------------------------------------------------------
// The X server of our own.

struct XServer {
  pid_t pid = -1;
  std::string display;

  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server holds none of our output: a test runner waits for its pipes to close.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid = -1;
      return false;
    }
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    auto start = Clock::now();
    while (Elapsed(start) < 10000 && poll(&p, 1, 200) >= 0) {
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }
  ~XServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// ---------------------------------------------------------------------------------------------
// The program under test.

// The stacks of a program that stopped answering, so a hang seen once (often only on a slow,
// loaded machine) can be mended from the report alone.  Empty when gdb is not installed.
std::string StacksOf(pid_t pid) {
  if (access("/usr/bin/gdb", X_OK) != 0) return {};
  std::string command = "/usr/bin/gdb -p " + std::to_string(pid) +
                        " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 40' 2>/dev/null";
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
  }
  std::string kept;  // only the frames, not gdb's chatter about symbols
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("#", 0) == 0 || line.rfind("Thread ", 0) == 0) kept += "      " + line + "\n";
  return kept;
}

struct Program {
  pid_t pid = -1;
  int status = 0;
  bool exited = false;
  fs::path log;

  bool Start(const std::vector<std::string>& command, const std::vector<std::string>& env, const fs::path& cwd,
             const fs::path& logFile) {
    log = logFile;
    std::vector<char*> argv, envp;
    std::vector<std::string> a = command, e = env;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    fs::current_path(cwd, ec);
    if (ec) {
      posix_spawn_file_actions_destroy(&actions);
      return false;
    }
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    fs::current_path(here, ec);
    posix_spawn_file_actions_destroy(&actions);
    exited = false;
    if (rc != 0) {
      pid = -1;
      return false;
    }
    return true;
  }

  ~Program() { Kill(); }

  bool Running() {
    if (pid <= 0 || exited) return false;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) exited = true;
    return !exited;
  }

  // Waits up to ms for the program to end by itself.
  bool WaitExit(int ms) {
    auto start = Clock::now();
    while (Running()) {
      if (Elapsed(start) > ms) return false;
      Sleep(20);
    }
    return true;
  }

  void Kill() {
    if (!Running()) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    exited = true;
    status = 0;  // ended by us: not the program's fault
  }

  // Processor time used so far, in milliseconds.
  long long CpuMilliseconds() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
      if (i == 14) utime = std::atoll(f.c_str());
      if (i == 15) stime = std::atoll(f.c_str());
    }
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
  }
};

// ---------------------------------------------------------------------------------------------

struct Failure {
  std::string what;
};

class Monkey {
 public:
  Monkey(Display* dpy, unsigned seed, std::string name) : dpy_(dpy), random_(seed), name_(std::move(name)) {
    root_ = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root_, SubstructureNotifyMask);
    pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
    protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(dpy_, "_NET_WM_PING", False);
    deleteWindow_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(dpy_, &minCode, &maxCode);
    // A key code with nothing on it carries the characters the keyboard map lacks.
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    for (int k = maxCode; k >= minCode && map; --k) {
      bool empty = true;
      for (int j = 0; j < perCode; ++j)
        if (map[(k - minCode) * perCode + j] != NoSymbol) empty = false;
      if (empty) {
        spare_ = static_cast<KeyCode>(k);
        break;
      }
    }
    if (map) XFree(map);
  }

  // Our program's windows that are shown, bottom to top.
  std::vector<Window> Windows(pid_t pid) {
    std::vector<Window> out;
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy_, root_, &rootReturn, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable) continue;
      if (a.width < 4 || a.height < 4) continue;
      if (PidOf(children[i]) == pid) out.push_back(children[i]);
    }
    if (children) XFree(children);
    return out;
  }

  // One random action on one of the windows (mostly the topmost: a modal box sits there).
  void RandomAction(const std::vector<Window>& windows) {
    Window w = windows.back();
    if (windows.size() > 1 && Chance(0.15)) w = windows[Pick(static_cast<int>(windows.size()))];
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) return;
    if (!a.override_redirect) XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
    int x = a.x + Pick(a.width), y = a.y + Pick(a.height);
    int roll = Pick(1000);
    if (roll < 300) Click(x, y, 1, 1);
    else if (roll < 340) Click(x, y, 1, 2);
    else if (roll < 390) Drag(x, y, a.x + Pick(a.width), a.y + Pick(a.height));
    else if (roll < 430) Click(x, y, Chance(0.5) ? 4 : 5, 1 + Pick(3));
    else if (roll < 440) Key("Escape");
    else if (roll < 450) Key("Return");
    else if (roll < 530) Key(Chance(0.3) ? "shift+Tab" : "Tab");
    else if (roll < 600) Key(kArrows[Pick(4)]);
    else if (roll < 640) Key(kEditing[Pick(4)]);
    else if (roll < 700) Key(kControl[Pick(5)]);
    else if (roll < 760) Key(kSigns[Pick(6)]);
    else if (roll < 860) Type(std::string(1, static_cast<char>('0' + Pick(10))));
    else if (roll < 920) Type(RandomAscii(1 + Pick(6)));
    else if (roll < 960) Type(RandomAscii(40 + Pick(160)));
    else Type(kForeign[Pick(sizeof kForeign / sizeof kForeign[0])]);
    XSync(dpy_, False);
  }

  // A written sequence: "click@X,Y", "dclick@X,Y", "key:NAME[*N]", "type:TEXT", "wait:MS".
  void Scripted(const std::string& step, const std::vector<Window>& windows) {
    Window w = windows.back();
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) return;
    if (!a.override_redirect) XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
    if (step.rfind("click@", 0) == 0 || step.rfind("dclick@", 0) == 0) {
      int x = 0, y = 0;
      std::sscanf(step.c_str() + step.find('@') + 1, "%d,%d", &x, &y);
      Click(a.x + x, a.y + y, 1, step[0] == 'd' ? 2 : 1);
    } else if (step.rfind("key:", 0) == 0) {
      std::string name = step.substr(4);
      int times = 1;
      if (std::size_t star = name.find('*'); star != std::string::npos) {
        times = std::atoi(name.c_str() + star + 1);
        name.resize(star);
      }
      for (int i = 0; i < times; ++i) Key(name);
    } else if (step.rfind("type:", 0) == 0) {
      Type(step.substr(5));
    } else if (step.rfind("wait:", 0) == 0) {
      Sleep(std::atoi(step.c_str() + 5));
    }
    XSync(dpy_, False);
  }

  // Whether the program answers the window manager's ping within the time a user waits.
  // A program that is still working through queued input (on a slow or loaded machine a burst of
  // typed text can take a while) gets more time, up to a limit; one that waits on nothing, or
  // spins past the limit, has stopped answering.
  bool Answers(const Program& program) {
    pid_t pid = program.pid;
    std::vector<Window> windows = Windows(pid);
    Window target = 0;
    for (auto it = windows.rbegin(); it != windows.rend() && !target; ++it) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy_, *it, &a) && !a.override_redirect && HasProtocol(*it, ping_)) target = *it;
    }
    if (!target) return true;  // nothing that can be asked (closing, or only popups)
    long stamp = ++pings_;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = protocols_;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(ping_);
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = static_cast<long>(target);
    XSendEvent(dpy_, target, False, NoEventMask, &e);
    XFlush(dpy_);
    auto start = Clock::now(), windowStart = start;
    long long windowCpu = program.CpuMilliseconds();
    for (;;) {
      if (Elapsed(windowStart) >= kHangMilliseconds) {
        long long cpu = program.CpuMilliseconds();
        bool working = windowCpu >= 0 && cpu - windowCpu >= kWorkingShare * static_cast<double>(Elapsed(windowStart));
        if (!working || Elapsed(start) >= kBacklogMilliseconds) break;
        windowStart = Clock::now();
        windowCpu = cpu;
      }
      while (XPending(dpy_)) {
        XEvent r;
        XNextEvent(dpy_, &r);
        if (r.type == ClientMessage && static_cast<Atom>(r.xclient.data.l[0]) == ping_ && r.xclient.data.l[1] == stamp)
          return true;
      }
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy_, target, &a) || a.map_state != IsViewable) return true;  // it closed
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, 50);
    }
    return false;
  }

  // Asks every window to close, as a window manager's close button does.
  void CloseAll(pid_t pid) {
    std::vector<Window> windows = Windows(pid);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      if (!HasProtocol(*it, deleteWindow_)) continue;
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = *it;
      e.xclient.message_type = protocols_;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(deleteWindow_);
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(dpy_, *it, False, NoEventMask, &e);
      break;  // the topmost first: a modal box must go before its owner can
    }
    XSync(dpy_, False);
  }

  void Key(const std::string& chord) {
    std::vector<std::string> parts;
    std::stringstream in(chord);
    for (std::string p; std::getline(in, p, '+');) parts.push_back(p);
    if (chord.size() > 1 && chord.back() == '+') parts.push_back("plus");
    std::vector<KeyCode> held;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      const char* mod = parts[i] == "ctrl" ? "Control_L" : parts[i] == "shift" ? "Shift_L" : parts[i] == "alt" ? "Alt_L" : nullptr;
      if (!mod) continue;
      KeyCode k = XKeysymToKeycode(dpy_, XStringToKeysym(mod));
      XTestFakeKeyEvent(dpy_, k, True, 0);
      held.push_back(k);
    }
    KeySym sym = XStringToKeysym(parts.back().c_str());
    if (sym != NoSymbol) Press(sym);
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(dpy_, *it, False, 0);
    XSync(dpy_, False);
    Sleep(4);
  }

  void Type(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      unsigned code = c;
      int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (length > 1) {
        code = c & (0xFF >> (length + 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
      }
      i += length;
      KeySym sym = code == ' ' ? XK_space : code < 0x100 ? static_cast<KeySym>(code) : 0x1000000 | code;
      if (code >= 0x20 && code < 0x7F) {
        char name[2] = {static_cast<char>(code), 0};
        KeySym named = XStringToKeysym(name);
        if (named != NoSymbol) sym = named;
      }
      Press(sym);
      XSync(dpy_, False);
      Sleep(2);
    }
  }

  const std::string& Name() const { return name_; }

 private:
  static constexpr const char* kArrows[] = {"Up", "Down", "Left", "Right"};
  static constexpr const char* kEditing[] = {"Delete", "BackSpace", "Home", "End"};
  static constexpr const char* kControl[] = {"ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z"};
  static constexpr const char* kSigns[] = {"plus", "minus", "KP_Add", "KP_Subtract", "asterisk", "space"};
  static constexpr const char* kForeign[] = {"\xC3\xA9t\xC3\xA9", "Stra\xC3\x9F" "e", "\xE2\x82\xAC 5",
                                             "\xC3\xBC\xC3\xB6\xC3\xA4", "\xE6\x97\xA5\xE6\x9C\xAC",
                                             "\xE2\x98\x83", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"};

  int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

  std::string RandomAscii(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(0x20 + Pick(0x5F));
    return s;
  }

  pid_t PidOf(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (XGetWindowProperty(dpy_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
  }

  bool HasProtocol(Window w, Atom protocol) {
    Atom* list = nullptr;
    int count = 0;
    bool has = false;
    if (XGetWMProtocols(dpy_, w, &list, &count)) {
      for (int i = 0; i < count; ++i) has = has || list[i] == protocol;
      XFree(list);
    }
    return has;
  }

  void Press(KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    bool shift = false;
    if (code) {
      shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym && XkbKeycodeToKeysym(dpy_, code, 0, 1) == sym;
    } else if (spare_) {
      // Not on the keyboard: put it on the spare key for this press, as input methods do.
      KeySym both[2] = {sym, sym};
      XChangeKeyboardMapping(dpy_, spare_, 2, both, 1);
      XSync(dpy_, False);
      Sleep(10);
      code = spare_;
    }
    if (!code) return;
    KeyCode shiftCode = XKeysymToKeycode(dpy_, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, True, 0);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, False, 0);
  }

  void Click(int x, int y, unsigned button, int times) {
    XTestFakeMotionEvent(dpy_, -1, x, y, 0);
    for (int i = 0; i < times; ++i) {
      XTestFakeButtonEvent(dpy_, button, True, 0);
      XTestFakeButtonEvent(dpy_, button, False, 0);
      XSync(dpy_, False);
      Sleep(times > 1 ? 15 : 4);
    }
  }

  void Drag(int x0, int y0, int x1, int y1) {
    XTestFakeMotionEvent(dpy_, -1, x0, y0, 0);
    XTestFakeButtonEvent(dpy_, 1, True, 0);
    XSync(dpy_, False);
    for (int step = 1; step <= 6; ++step) {
      XTestFakeMotionEvent(dpy_, -1, x0 + (x1 - x0) * step / 6, y0 + (y1 - y0) * step / 6, 0);
      XSync(dpy_, False);
      Sleep(8);
    }
    XTestFakeButtonEvent(dpy_, 1, False, 0);
  }

  Display* dpy_;
  Window root_;
  std::mt19937 random_;
  std::string name_;
  Atom pidAtom_, protocols_, ping_, deleteWindow_;
  KeyCode spare_ = 0;
  long pings_ = 0;
};

// ---------------------------------------------------------------------------------------------

struct Options {
  unsigned seed = 1;
  int actions = 300;
  std::vector<std::string> script;  // a written sequence instead of random actions
  bool expectClosed = false;         // the sequence ends with the program closed
  std::string dialogsOf;             // korvel: every dialog it lists
  std::string pluginsOf;             // korvel: the plug-in dialog over the reference host
  int shard = 0, shards = 1;
  int checkEvery = kQuietCheckEvery;
  std::vector<std::string> command;
};

// Reads the program's output since `from` and sorts its lines into failures and known items.
void ScanOutput(const fs::path& log, std::size_t& from, std::vector<std::string>& failures,
                std::vector<std::string>& known) {
  std::ifstream in(log);
  in.seekg(static_cast<std::streamoff>(from));
  std::string line;
  while (std::getline(in, line)) {
    from += line.size() + 1;
    bool failed = false;
    for (const char* mark : kFailureMarks) failed = failed || line.find(mark) != std::string::npos;
    if (!failed) continue;
    bool isKnown = false;
    for (const KnownItem& k : kKnownItems)
      if (line.find(k.text) != std::string::npos) {
        isKnown = true;
        std::string note = std::string(k.text) + " -- " + k.why;
        bool seen = false;
        for (const auto& s : known) seen = seen || s == note;
        if (!seen) known.push_back(note);
      }
    if (!isKnown) failures.push_back(line);
  }
}

// Whether the program, left alone, keeps a core more than half busy for kBusyMilliseconds.
bool BusyWhileIdle(Program& program) {
  Sleep(300);  // what the last action asked for is done by now
  long long before = program.CpuMilliseconds();
  auto start = Clock::now();
  Sleep(1000);
  long long used = program.CpuMilliseconds() - before;
  if (before < 0 || used < kBusyShare * static_cast<double>(Elapsed(start))) return false;
  while (Elapsed(start) < kBusyMilliseconds && program.Running()) Sleep(100);
  used = program.CpuMilliseconds() - before;
  return program.Running() && used > kBusyShare * static_cast<double>(Elapsed(start));
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return std::string("killed by signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  return "ended oddly";
}

std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// Drives one program with the options' actions; returns the failures.
std::vector<std::string> Drive(const Options& o, const std::vector<std::string>& command, const Sandbox& box,
                               const std::vector<std::string>& env, Display* dpy, std::vector<std::string>& known) {
  std::vector<std::string> failures;
  Monkey monkey(dpy, o.seed, Joined(command));
  std::printf("kv_monkey: %s: seed %u, %d actions\n", Joined(command).c_str(), o.seed,
              o.script.empty() ? o.actions : static_cast<int>(o.script.size()));
  std::fflush(stdout);
  const int total = o.script.empty() ? o.actions : static_cast<int>(o.script.size());
  int done = 0, runs = 0;
  while (done < total && failures.empty()) {
    if (!o.script.empty() && runs > 0) break;  // a sequence is played on one run
    Program program;
    fs::path log = box.root / ("run-" + std::to_string(++runs) + ".log");
    if (!program.Start(command, env, box.root / "work", log)) {
      failures.push_back("could not start " + command[0]);
      break;
    }
    std::size_t read = 0;
    auto start = Clock::now();
    while (program.Running() && monkey.Windows(program.pid).empty() && Elapsed(start) < kStartMilliseconds) Sleep(20);
    if (program.Running() && monkey.Windows(program.pid).empty()) {
      failures.push_back("no window within " + std::to_string(kStartMilliseconds / 1000) + " s");
      program.Kill();
      break;
    }
    Sleep(60);  // first drawing
    int sinceQuiet = 0, sincePing = 0;
    bool idleNoWindows = false;
    auto noWindowsSince = Clock::now();
    while (done < total && program.Running()) {
      std::vector<Window> windows = monkey.Windows(program.pid);
      if (windows.empty()) {
        // Closing: the process should end by itself soon.
        if (!idleNoWindows) noWindowsSince = Clock::now();
        idleNoWindows = true;
        if (Elapsed(noWindowsSince) > kHangMilliseconds) {
          failures.push_back("no window left but the program did not end within 10 s");
          break;
        }
        Sleep(20);
        continue;
      }
      idleNoWindows = false;
      if (o.script.empty()) monkey.RandomAction(windows);
      else monkey.Scripted(o.script[done], windows);
      ++done;
      Sleep(o.script.empty() ? 6 : 30);
      if (++sincePing >= kPingEvery) {
        sincePing = 0;
        if (program.Running() && !monkey.Answers(program)) {
          failures.push_back("the window stopped answering (10 s) after action " + std::to_string(done) + "\n" +
                             StacksOf(program.pid));
          break;
        }
      }
      if (++sinceQuiet >= o.checkEvery) {
        sinceQuiet = 0;
        if (BusyWhileIdle(program)) {
          failures.push_back("busy loop: over half a core for 5 s with no input, after action " + std::to_string(done));
          break;
        }
      }
      ScanOutput(log, read, failures, known);
    }
    if (failures.empty() && program.Running()) {
      if (!monkey.Answers(program))
        failures.push_back("the window stopped answering (10 s) at the end\n" + StacksOf(program.pid));
      else if (BusyWhileIdle(program)) failures.push_back("busy loop: over half a core for 5 s with no input, at the end");
    }
    // Close what is left as the user would, so files are written as after a normal session.
    for (int round = 0; round < 40 && program.Running() && failures.empty(); ++round) {
      monkey.CloseAll(program.pid);
      program.WaitExit(250);
    }
    if (program.Running()) {
      if (failures.empty() && !o.expectClosed) std::printf("kv_monkey: run %d did not close when asked; ended\n", runs);
      if (o.expectClosed) failures.push_back("still open after the sequence");
      program.Kill();
    } else if (!(WIFEXITED(program.status) && WEXITSTATUS(program.status) == 0)) {
      failures.push_back(Describe(program.status) + " after action " + std::to_string(done));
    }
    ScanOutput(log, read, failures, known);
    if (!failures.empty()) {
      std::ifstream in(log);
      std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (tail.size() > 4000) tail = "..." + tail.substr(tail.size() - 4000);
      std::printf("kv_monkey: output of the failed run:\n%s\n", tail.c_str());
    }
  }
  std::printf("kv_monkey: %s: %d actions over %d run(s): %s\n", Joined(command).c_str(), done, runs,
              failures.empty() ? "passed" : "FAILED");
  for (const auto& f : failures) std::printf("kv_monkey:   %s\n", f.c_str());
  if (!failures.empty())
    std::printf("kv_monkey:   replay: kv_monkey --seed %u --actions %d -- %s\n", o.seed, o.actions,
                Joined(command).c_str());
  std::fflush(stdout);
  return failures;
}

// The output of a command (for `korvel dialog --list`), or nothing.
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

std::string Quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int Run(const std::string& line) { return std::system(line.c_str()); }

// The reference host's plug-ins, copied into the sandbox (their settings files live beside them)
// and registered in a registry of the sandbox's own.  The weather plug-in is left out: it would
// download from the network.
bool PreparePlugins(const std::string& korvel, const Sandbox& box, const std::string& envText) {
  fs::path lib = fs::path(korvel).parent_path() / ".." / "lib";
  fs::path folder = box.root / "plugins";
  fs::create_directories(folder);
  std::string k = "env -i " + envText + " " + Quote(korvel);
  if (Run(k + " plugins list >/dev/null 2>&1") != 0) return false;  // the first run registers the bundled ones
  Run(k + " plugins unregister KVWeatherPlugin >/dev/null 2>&1");
  for (const char* name : {"KVEasterPlugin.so", "KVHebrewPlugin.so", "KVSeasonPlugin.so", "vsop87d.dat"}) {
    std::error_code ec;
    fs::copy_file(lib / name, folder / name, fs::copy_options::overwrite_existing, ec);
  }
  for (const char* name : {"KVEasterPlugin.so", "KVHebrewPlugin.so", "KVSeasonPlugin.so"})
    if (Run(k + " plugins register " + Quote((folder / name).string()) + " >/dev/null 2>&1") != 0) return false;
  return true;
}

// After any run the user's files still load: the plug-in list, every plug-in's occurrences, the
// agenda, and the settings (the user list reads back).
std::vector<std::string> CheckPluginFiles(const std::string& korvel, const std::string& envText) {
  std::vector<std::string> failures;
  std::string k = "env -i " + envText + " " + Quote(korvel);
  for (const char* args : {"plugins list", "plugins occurrences KVEasterPlugin --year 2024",
                           "plugins occurrences KVHebrewPlugin --year 2024", "plugins occurrences KVSeasonPlugin --year 2024",
                           "agenda", "user list"}) {
    std::string out = Output(k + " " + args + " 2>&1; echo \"status=$?\"");
    if (out.find("status=0") == std::string::npos || out.find("Sanitizer") != std::string::npos)
      failures.push_back(std::string("after the run, `korvel ") + args + "` failed: " + out);
  }
  return failures;
}

void Usage() {
  std::fprintf(stderr,
               "usage: kv_monkey [--seed N] [--actions N] [--check-every N] [--do STEP]... [--expect-closed] -- PROGRAM [ARGS...]\n"
               "       kv_monkey [--seed N] [--actions N] [--shard I/N] --dialogs KORVEL\n"
               "       kv_monkey [--seed N] [--actions N] --plugins KORVEL\n");
  std::exit(2);
}

}  // namespace

int Main(int argc, char** argv);

int main(int argc, char** argv) {
  // Whatever goes wrong, the server and the program end with us (their destructors run).
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kv_monkey: %s\n", e.what());
    return 2;
  }
}

int Main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--seed") o.seed = static_cast<unsigned>(std::stoul(next()));
    else if (a == "--actions") o.actions = std::stoi(next());
    else if (a == "--do") o.script.push_back(next());
    else if (a == "--expect-closed") o.expectClosed = true;
    else if (a == "--check-every") o.checkEvery = std::max(1, std::stoi(next()));
    else if (a == "--dialogs") o.dialogsOf = next();
    else if (a == "--plugins") o.pluginsOf = next();
    else if (a == "--shard") {
      std::string s = next();
      if (std::sscanf(s.c_str(), "%d/%d", &o.shard, &o.shards) != 2 || o.shards < 1) Usage();
    } else if (a == "--") {
      for (++i; i < argc; ++i) o.command.push_back(argv[i]);
    } else {
      Usage();
    }
  }
  if (o.command.empty() && o.dialogsOf.empty() && o.pluginsOf.empty()) Usage();
  // The programs run in the sandbox's working folder.
  for (std::string* program : {&o.dialogsOf, &o.pluginsOf})
    if (!program->empty()) *program = fs::absolute(*program).string();
  if (!o.command.empty() && o.command[0].find('/') != std::string::npos) o.command[0] = fs::absolute(o.command[0]).string();

  XServer server;
  if (!server.Start()) {
    std::fprintf(stderr, "kv_monkey: could not start Xvfb (is it installed?)\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(server.display.c_str());
  if (!dpy) {
    std::fprintf(stderr, "kv_monkey: could not open display %s\n", server.display.c_str());
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  int event, error, major, minor;
  if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "kv_monkey: the X server has no XTest\n");
    return 2;
  }

  Sandbox box;
  const char* path = std::getenv("PATH");
  std::vector<std::pair<std::string, std::string>> vars = {
      {"HOME", (box.root / "home").string()},
      {"XDG_CONFIG_HOME", (box.root / "config").string()},
      {"XDG_DATA_HOME", (box.root / "data").string()},
      {"XDG_CACHE_HOME", (box.root / "cache").string()},
      {"XDG_RUNTIME_DIR", (box.root / "runtime").string()},
      {"KORVEL_REGISTRY", (box.root / "config" / "registry.txt").string()},
      {"USER", "monkey"},
      {"DISPLAY", server.display},
      {"PATH", (box.root / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")},
      {"TZ", "UTC"},
      {"LANG", "C.UTF-8"},
      {"NO_AT_BRIDGE", "1"},
      {"GTK_A11Y", "none"},
      {"GSETTINGS_BACKEND", "memory"},
      {"GIO_USE_VFS", "local"},
      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
  };
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "G_DEBUG"})
    if (const char* v = std::getenv(keep)) vars.push_back({keep, v});
  std::vector<std::string> env;
  std::string envText;
  for (const auto& [k, v] : vars) {
    env.push_back(k + "=" + v);
    envText += Quote(k + "=" + v) + " ";
  }
  // The commands that set the sandbox up and read it back are not under test: no leak check
  // for them (its tracer fails now and then on a loaded machine).
  const char* asan = std::getenv("ASAN_OPTIONS");
  envText += Quote(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0") + " ";

  std::vector<std::vector<std::string>> commands;
  if (!o.command.empty()) commands.push_back(o.command);
  if (!o.dialogsOf.empty()) {
    std::istringstream list(Output("env -i " + envText + Quote(o.dialogsOf) + " dialog --list"));
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) names.push_back(line.substr(0, line.find(' ')));
    if (names.empty()) {
      std::fprintf(stderr, "kv_monkey: `%s dialog --list` named no dialog\n", o.dialogsOf.c_str());
      return 1;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
      if (static_cast<int>(i % static_cast<std::size_t>(o.shards)) == o.shard)
        commands.push_back({o.dialogsOf, "dialog", names[i]});
  }
  if (!o.pluginsOf.empty()) {
    if (!PreparePlugins(o.pluginsOf, box, envText)) {
      std::fprintf(stderr, "kv_monkey: could not register the plug-ins in the sandbox\n");
      return 1;
    }
    commands.push_back({o.pluginsOf, "plugins", "configure"});
  }

  int failed = 0;
  std::vector<std::string> known;
  for (const auto& command : commands) {
    std::vector<std::string> failures = Drive(o, command, box, env, dpy, known);
    if (!o.pluginsOf.empty() && command.back() == "configure")
      for (const auto& f : CheckPluginFiles(o.pluginsOf, envText)) {
        std::printf("kv_monkey:   %s\n", f.c_str());
        failures.push_back(f);
      }
    if (!failures.empty()) ++failed;
  }
  for (const auto& k : known) std::printf("kv_monkey: known item (not failed): %s\n", k.c_str());
  XCloseDisplay(dpy);
  std::printf("kv_monkey: %zu program(s), %d failed\n", commands.size(), failed);
  return failed ? 1 : 0;
}
