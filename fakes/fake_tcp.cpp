#include "fakes/fake_tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace qv {
namespace {

int Listen(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

FakeBlackHole::FakeBlackHole() {
  listener_ = Listen(0, port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  for (int& f : fillers_) {
    f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(f, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

FakeBlackHole::~FakeBlackHole() {
  for (int f : fillers_) {
    if (f >= 0) ::close(f);
  }
  if (listener_ >= 0) ::close(listener_);
}

FakeOpenPort::FakeOpenPort() { listener_ = Listen(4096, port_); }

FakeOpenPort::~FakeOpenPort() {
  if (listener_ >= 0) ::close(listener_);
}

struct FakeRawHttp::Impl {
  std::string answer;
  int holdMs = 0;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;

  void Run() {
    while (!stop) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      // Read the request head before answering.
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      std::size_t sent = 0;
      while (sent < answer.size()) {
        const ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      for (int waited = 0; waited < holdMs && !stop; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ::close(c);
    }
  }
};

FakeRawHttp::FakeRawHttp(std::string answer, int holdMs) : impl_(std::make_unique<Impl>()) {
  impl_->answer = std::move(answer);
  impl_->holdMs = holdMs;
  impl_->listener = Listen(16, impl_->port);
  impl_->thread = std::thread([this] { impl_->Run(); });
}

FakeRawHttp::~FakeRawHttp() {
  impl_->stop = true;
  impl_->thread.join();
  ::close(impl_->listener);
}

int FakeRawHttp::port() const { return impl_->port; }

std::string FakeRawHttp::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int ClosedPort() {
  int port = 0;
  const int fd = Listen(1, port);
  ::close(fd);
  return port;
}

}  // namespace qv
