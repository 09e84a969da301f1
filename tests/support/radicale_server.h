#pragma once
// A CalDAV server of a test's own: Debian's Radicale on 127.0.0.1 at a free port, with a
// throw-away storage folder and an htpasswd file of the test's users, stopped (by its process
// id) when the object goes.  Tests skip when Radicale is not installed.
//
//   korvel::testing::c_RadicaleServer server({{"alice", "secret"}});
//   if (!server.Start(&why)) ...;
//   server.AddCalendar("alice", "cal", "Events");   // http://127.0.0.1:PORT/alice/cal/
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "tests/support/test_folder.h"

namespace korvel::testing {

inline constexpr const char* kRadicaleProgram = "/usr/bin/radicale";

class c_RadicaleServer {
 public:
  explicit c_RadicaleServer(std::map<std::string, std::string> users) : users_(std::move(users)) {}
  ~c_RadicaleServer() { Stop(); }
  c_RadicaleServer(const c_RadicaleServer&) = delete;
  c_RadicaleServer& operator=(const c_RadicaleServer&) = delete;

  static bool Installed() { return ::access(kRadicaleProgram, X_OK) == 0; }

  // Starts the server and waits until it answers (a generous limit: a slow machine starts
  // Python slowly).  A port taken meanwhile by someone else is tried again with another.
  bool Start(std::string* error) {
    std::filesystem::create_directories(folder_.path() / "storage" / "collection-root");
    {
      std::ofstream users(folder_.File("users"));
      // Plain passwords: the server and its users live only as long as the test.
      for (const auto& [name, password] : users_) users << name << ':' << password << '\n';
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = FreePort();
      if (port_ == 0) continue;
      WriteConfig();
      pid_ = ::fork();
      if (pid_ == 0) {
        const int log = ::open(folder_.File("log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
          ::dup2(log, 1);
          ::dup2(log, 2);
        }
        ::execl(kRadicaleProgram, kRadicaleProgram, "--config", folder_.File("config").c_str(), nullptr);
        ::_exit(127);
      }
      if (pid_ < 0) break;
      if (WaitUntilAnswering()) return true;
      Stop();
    }
    *error = "radicale did not start; its log: " + ReadAll(folder_.File("log"));
    return false;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Before Start: https with this certificate and key (PEM files).
  void UseTls(const std::string& certificate, const std::string& key) {
    certificate_ = certificate;
    key_ = key;
  }

  int Port() const { return port_; }
  std::string Url(const std::string& path = "/") const {
    return (certificate_.empty() ? "http://" : "https://") + std::string("127.0.0.1:") + std::to_string(port_) + path;
  }

  // A calendar collection of user's named folder with a display name.
  void AddCalendar(const std::string& user, const std::string& folder, const std::string& displayName) {
    const auto path = Collection(user, folder);
    std::filesystem::create_directories(path);
    std::ofstream(path / ".Radicale.props") << "{\"D:displayname\": \"" << displayName
                                            << "\", \"tag\": \"VCALENDAR\"}";
  }
  // The item files of a calendar (one a server item).
  int ItemCount(const std::string& user, const std::string& folder) const {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Collection(user, folder), ec))
      if (entry.path().extension() == ".ics") ++n;
    return n;
  }
  std::filesystem::path Collection(const std::string& user, const std::string& folder) const {
    return folder_.path() / "storage" / "collection-root" / user / folder;
  }

 private:
  static int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    ::close(s);
    return port;
  }

  void WriteConfig() {
    std::ofstream config(folder_.File("config"));
    config << "[server]\nhosts = 127.0.0.1:" << port_ << "\n";
    if (!certificate_.empty()) config << "ssl = True\ncertificate = " << certificate_ << "\nkey = " << key_ << "\n";
    config
           << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << folder_.File("users")
           << "\nhtpasswd_encryption = plain\ndelay = 0\n"
           << "[storage]\nfilesystem_folder = " << folder_.File("storage") << "\n"
           << "[rights]\ntype = owner_only\n"
           << "[web]\ntype = none\n"
           << "[logging]\nlevel = warning\n";
  }

  bool WaitUntilAnswering() {
    // Up to a minute: polled, never a fixed sleep.
    for (int i = 0; i < 6000; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(port_));
      const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(s);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::map<std::string, std::string> users_;
  std::string certificate_, key_;
  TestFolder folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace korvel::testing
