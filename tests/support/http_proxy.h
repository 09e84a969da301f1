#pragma once
// An HTTP proxy of a test's own in front of a local server (127.0.0.1:target): it counts the
// requests passing through and lets the test act at each one -- before it reaches the server
// (stop the client, drop it, answer in the server's place) and after the server has acted
// (stop the client before it hears the answer).  One connection at a time, one request a
// connection (each answer closes it), as the sync client's requests come one after another.
//
//   c_HttpProxy proxy(radicale.Port());
//   proxy.before = [&](int n, const std::string&) { return n == 2 ? Intercept::Reply("500 Oops", "") : Intercept{}; };
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace korvel::testing {

struct Intercept {
  enum class Action { kForward, kDrop, kReply };
  Action action = Action::kForward;
  std::string reply;  // a whole HTTP response, for kReply

  static Intercept Drop() { return {Action::kDrop, ""}; }
  static Intercept Reply(const std::string& status, const std::string& body, const std::string& headers = "") {
    return {Action::kReply, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n" + headers + "\r\n" + body};
  }
};

class c_HttpProxy {
 public:
  explicit c_HttpProxy(int targetPort) : target_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 16) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~c_HttpProxy() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  c_HttpProxy(const c_HttpProxy&) = delete;
  c_HttpProxy& operator=(const c_HttpProxy&) = delete;

  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Requests() const { return count_; }
  void ResetCount() { count_ = 0; }

  // Set before the client runs; called on the proxy's thread with the request number (from 1)
  // and the request's text.
  std::function<Intercept(int, const std::string&)> before;
  // Called after the server answered request n; false drops the answer (the client hears a
  // closed connection).
  std::function<bool(int)> after;
  // May change a forwarded answer (whole, headers included) before the client gets it.
  std::function<void(const std::string& request, std::string& reply)> rewrite;

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
  }

  static bool ReadRequest(int fd, std::string* request) {
    char buffer[65536];
    std::size_t need = std::string::npos;
    while (need == std::string::npos || request->size() < need) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 30000) <= 0) return false;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      request->append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = request->find("\r\n\r\n");
      if (end != std::string::npos && need == std::string::npos) {
        std::size_t length = 0;
        const std::string head = request->substr(0, end);
        for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
          const std::size_t at = head.find(name);
          if (at != std::string::npos) length = std::strtoul(head.c_str() + at + std::string(name).size(), nullptr, 10);
        }
        need = end + 4 + length;
      }
    }
    return true;
  }

  static void SendAll(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  std::string Forward(const std::string& request) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(target_);
    std::string reply;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      // One request a connection: the server closes after its answer.
      std::string closing = request;
      const std::size_t end = closing.find("\r\n\r\n");
      closing.insert(end, "\r\nConnection: close");
      SendAll(s, closing);
      char buffer[65536];
      for (;;) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) break;
        const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
      }
    }
    ::close(s);
    return reply;
  }

  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      if (ReadRequest(connection, &request)) {
        const int n = ++count_;
        const Intercept what = before ? before(n, request) : Intercept{};
        if (what.action == Intercept::Action::kReply) {
          SendAll(connection, what.reply);
        } else if (what.action == Intercept::Action::kForward) {
          std::string reply = Forward(request);
          if (rewrite) rewrite(request, reply);
          if (!after || after(n)) SendAll(connection, reply);
        }
      }
      ::close(connection);
    }
  }

  int target_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  std::thread thread_;
};

}  // namespace korvel::testing
