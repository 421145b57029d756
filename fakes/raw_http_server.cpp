#include "fakes/raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace qv {

struct RawHttpServer::Impl {
  int fd = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::map<std::string, std::string> answers;
  std::thread thread;

  void Serve(int conn) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{conn, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    std::string path;
    const std::size_t sp1 = request.find(' ');
    const std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    {
      std::lock_guard lock(mutex);
      if (auto it = answers.find(path); it != answers.end()) answer = it->second;
    }
    std::size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t n = ::send(conn, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(conn, SHUT_RDWR);
    ::close(conn);
  }

  void Run() {
    while (!stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int conn = ::accept(fd, nullptr, nullptr);
      if (conn >= 0) Serve(conn);
    }
  }
};

RawHttpServer::RawHttpServer() : impl_(std::make_unique<Impl>()) {
  impl_->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (impl_->fd < 0 || ::bind(impl_->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(impl_->fd, 16) != 0 ||
      ::getsockname(impl_->fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("RawHttpServer");
    return;
  }
  impl_->port = ntohs(addr.sin_port);
  impl_->thread = std::thread([this] { impl_->Run(); });
}

RawHttpServer::~RawHttpServer() {
  impl_->stop = true;
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->fd >= 0) ::close(impl_->fd);
}

std::string RawHttpServer::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::string RawHttpServer::Url(const std::string& path) const { return "http://" + host() + path; }

void RawHttpServer::Answer(const std::string& path, std::string answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[path] = std::move(answer);
}

std::string RawHttpServer::Response(int status, const std::string& body, const std::string& framing,
                                    long announced, bool finished) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + (status < 300 ? " OK" : " Error") +
                     "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
  if (framing == "length") {
    text += "Content-Length: " +
            std::to_string(announced >= 0 ? announced : static_cast<long>(body.size())) + "\r\n\r\n";
    text += body;
  } else if (framing == "chunked") {
    text += "Transfer-Encoding: chunked\r\n\r\n";
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    if (!body.empty()) text += size + body + "\r\n";
    if (finished) text += "0\r\n\r\n";
  } else {
    text += "\r\n" + body;
  }
  return text;
}

}  // namespace qv
