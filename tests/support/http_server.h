#pragma once
// A small HTTP/1.1 server of the tests' own on 127.0.0.1 (a port the system picks), answering
// each path with a recorded reply.  Each connection is served on a thread of its own (a slow
// reply holds up no other); every request's first line and headers are kept for the test.
//
//   korvel::test::c_LocalHttpServer server;
//   server.Reply("/KJFK.TXT", {"200 OK", report});
//   client.SetUrl(server.Url("/KJFK.TXT"));
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvel::test {

struct RecordedReply {
  RecordedReply(std::string status_ = "200 OK", std::string body_ = "",
                std::string extraHeaders_ = "", int delayMilliseconds_ = 0,
                std::size_t missingBytes_ = 0)
      : status(std::move(status_)), body(std::move(body_)), extraHeaders(std::move(extraHeaders_)),
        delayMilliseconds(delayMilliseconds_), missingBytes(missingBytes_) {}
  std::string status;        // code and reason
  std::string body;
  std::string extraHeaders;  // whole lines, each ending in "\r\n" ("Location: ...\r\n")
  int delayMilliseconds;     // wait this long before answering
  // Announce this many more bytes than are sent, then close: a cut-off body.
  std::size_t missingBytes;
};

class c_LocalHttpServer {
 public:
  c_LocalHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener_, 16) == 0) {
      socklen_t length = sizeof address;
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
      port_ = ntohs(address.sin_port);
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~c_LocalHttpServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    for (std::thread& t : connections_) t.join();
    close(listener_);
  }
  c_LocalHttpServer(const c_LocalHttpServer&) = delete;
  c_LocalHttpServer& operator=(const c_LocalHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Reply(const std::string& path, RecordedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
  }
  // Every request received so far: its request line and header lines, as sent.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  int RequestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(requests_.size());
  }

 private:
  void Serve() {
    while (!Stopping()) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      connections_.emplace_back([this, connection] {
        Answer(connection);
        close(connection);
      });
    }
  }

  bool Stopping() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
  }

  void Answer(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{connection, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return;
      ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string line = request.substr(0, request.find("\r\n"));
    std::size_t first = line.find(' ');
    std::size_t second = line.find(' ', first + 1);
    std::string path = first == std::string::npos ? "" : line.substr(first + 1, second - first - 1);
    RecordedReply reply{"404 Not Found", "<html><body>Not Found</body></html>\n"};
    {
      std::unique_lock<std::mutex> lock(mutex_);
      requests_.push_back(request.substr(0, request.find("\r\n\r\n")));
      auto it = replies_.find(path);
      if (it != replies_.end()) reply = it->second;
      if (reply.delayMilliseconds > 0 &&
          wake_.wait_for(lock, std::chrono::milliseconds(reply.delayMilliseconds),
                         [this] { return stop_; }))
        return;
    }
    std::string text = "HTTP/1.1 " + reply.status + "\r\nContent-Length: " +
                       std::to_string(reply.body.size() + reply.missingBytes) +
                       "\r\nConnection: close\r\n" + reply.extraHeaders + "\r\n" + reply.body;
    for (std::size_t sent = 0; sent < text.size();) {
      ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::map<std::string, RecordedReply> replies_;
  std::vector<std::string> requests_;
  std::thread thread_;
  std::vector<std::thread> connections_;  // the accepting thread's own
};

}  // namespace korvel::test
