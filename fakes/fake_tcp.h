#pragma once
// TCP peers on 127.0.0.1 for the mirror speed test and the download: a port
// that accepts, a black hole that never completes a connect, and a raw
// HTTP answerer that sends exactly the bytes it is given and then closes.
#include <memory>
#include <string>

namespace qv {

// A listening socket whose accept queue is full: further connects hang
// until the client gives up (the kernel drops their SYNs).
class FakeBlackHole {
 public:
  FakeBlackHole();
  ~FakeBlackHole();
  FakeBlackHole(const FakeBlackHole&) = delete;
  FakeBlackHole& operator=(const FakeBlackHole&) = delete;
  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int fillers_[4] = {-1, -1, -1, -1};
  int port_ = 0;
};

// A port that takes every connect (the kernel completes them into a long
// accept queue; nothing reads them), however busy the machine is.
class FakeOpenPort {
 public:
  FakeOpenPort();
  ~FakeOpenPort();
  FakeOpenPort(const FakeOpenPort&) = delete;
  FakeOpenPort& operator=(const FakeOpenPort&) = delete;
  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int port_ = 0;
};

// Answers every connection with `answer` as raw bytes (headers and body as
// written), then keeps the connection open for `holdMs` before closing it.
class FakeRawHttp {
 public:
  FakeRawHttp(std::string answer, int holdMs = 0);
  ~FakeRawHttp();
  FakeRawHttp(const FakeRawHttp&) = delete;
  FakeRawHttp& operator=(const FakeRawHttp&) = delete;
  int port() const;
  std::string Url(const std::string& path = "/") const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A free port on 127.0.0.1 that nothing listens on (connects are refused).
int ClosedPort();

}  // namespace qv
