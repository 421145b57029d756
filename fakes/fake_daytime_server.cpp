#include "fakes/fake_daytime_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qv {

struct FakeDaytimeServer::State {
  int listener = -1;
  int filler = -1;  // the connection that fills the queue of StallHandshakes
  int wake[2] = {-1, -1};  // written once to end every thread
  std::uint16_t port = 0;
  std::thread acceptor;
  std::vector<std::thread> connections;
  std::atomic<int> accepted{0};

  std::mutex mutex;
  std::chrono::milliseconds offset{0};
  std::optional<std::chrono::sys_seconds> fixed;
  std::optional<std::string> reply;
  std::size_t piece = 0;
  std::chrono::milliseconds pause{0};
  bool stall = false;

  // False when the server ends during the wait.
  bool Wait(std::chrono::milliseconds d) {
    pollfd p{wake[0], POLLIN, 0};
    return poll(&p, 1, static_cast<int>(d.count())) == 0;
  }

  void Serve(int fd) {
    std::string bytes;
    std::size_t step = 0;
    std::chrono::milliseconds gap{0};
    bool stalled = false;
    {
      std::lock_guard lock(mutex);
      stalled = stall;
      step = piece;
      gap = pause;
      if (reply) {
        bytes = *reply;
      } else {
        const auto now = std::chrono::system_clock::now() + offset;
        bytes = NistLine(fixed ? *fixed : std::chrono::floor<std::chrono::seconds>(now));
      }
    }
    if (stalled) {
      // Until the client closes or the server ends.
      pollfd p[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      char sink[256];
      while (poll(p, 2, -1) > 0 && !(p[1].revents & POLLIN)) {
        if (read(fd, sink, sizeof sink) <= 0) break;
      }
    } else {
      if (step == 0) step = bytes.size();
      for (std::size_t at = 0; at < bytes.size(); at += step) {
        if (at > 0 && !Wait(gap)) break;
        const std::size_t n = std::min(step, bytes.size() - at);
        if (send(fd, bytes.data() + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) break;
      }
      shutdown(fd, SHUT_WR);
    }
    close(fd);
  }

  void Accept() {
    for (;;) {
      pollfd p[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (poll(p, 2, -1) < 0 || (p[1].revents & POLLIN)) return;
      if (!(p[0].revents & POLLIN)) continue;
      const int fd = accept(listener, nullptr, nullptr);
      if (fd < 0) continue;
      ++accepted;
      std::lock_guard lock(mutex);
      connections.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void StopListening() {
    std::lock_guard lock(mutex);
    if (listener >= 0) {
      // A bound socket that does not listen keeps the port and refuses.
      const int closedPort = socket(AF_INET, SOCK_STREAM, 0);
      close(listener);
      listener = -1;
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(port);
      if (closedPort >= 0 && bind(closedPort, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        listener = closedPort;
      } else if (closedPort >= 0) {
        close(closedPort);
      }
    }
  }
};

FakeDaytimeServer::FakeDaytimeServer() : state_(std::make_shared<State>()) {
  State& s = *state_;
  if (pipe(s.wake) != 0) throw std::runtime_error("fake daytime server: pipe");
  s.listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (s.listener < 0 || bind(s.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(s.listener, 16) != 0 ||
      getsockname(s.listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("fake daytime server: cannot listen on 127.0.0.1");
  }
  s.port = ntohs(addr.sin_port);
  s.acceptor = std::thread([&s] { s.Accept(); });
}

FakeDaytimeServer::~FakeDaytimeServer() {
  State& s = *state_;
  const char one = 1;
  (void)!write(s.wake[1], &one, 1);
  if (s.acceptor.joinable()) s.acceptor.join();
  std::vector<std::thread> running;
  {
    std::lock_guard lock(s.mutex);
    running.swap(s.connections);
  }
  for (std::thread& t : running) t.join();
  if (s.filler >= 0) close(s.filler);
  if (s.listener >= 0) close(s.listener);
  close(s.wake[0]);
  close(s.wake[1]);
}

std::uint16_t FakeDaytimeServer::Port() const { return state_->port; }

std::string FakeDaytimeServer::Address() const { return "127.0.0.1:" + std::to_string(Port()); }

void FakeDaytimeServer::SetOffset(std::chrono::milliseconds offset) {
  std::lock_guard lock(state_->mutex);
  state_->offset = offset;
  state_->fixed.reset();
  state_->reply.reset();
}

void FakeDaytimeServer::SetTime(std::chrono::sys_seconds time) {
  std::lock_guard lock(state_->mutex);
  state_->fixed = time;
  state_->reply.reset();
}

void FakeDaytimeServer::SetReply(std::string bytes, std::size_t piece,
                                 std::chrono::milliseconds pause) {
  std::lock_guard lock(state_->mutex);
  state_->reply = std::move(bytes);
  state_->piece = piece;
  state_->pause = pause;
}

void FakeDaytimeServer::SetStall(bool stall) {
  std::lock_guard lock(state_->mutex);
  state_->stall = stall;
}

void FakeDaytimeServer::Close() {
  // The acceptor ends first, so it never polls a socket that is replaced.
  State& s = *state_;
  if (!s.acceptor.joinable()) return;
  const char one = 1;
  (void)!write(s.wake[1], &one, 1);
  s.acceptor.join();
  s.StopListening();
}

void FakeDaytimeServer::StallHandshakes() {
  State& s = *state_;
  if (!s.acceptor.joinable()) return;
  const char one = 1;
  (void)!write(s.wake[1], &one, 1);
  s.acceptor.join();
  // With no room in the queue, a new handshake gets no answer.
  listen(s.listener, 0);
  s.filler = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(s.port);
  if (s.filler >= 0) (void)!connect(s.filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

int FakeDaytimeServer::Connections() const { return state_->accepted; }

std::string FakeDaytimeServer::NistLine(std::chrono::sys_seconds time) {
  using namespace std::chrono;
  const sys_days day = floor<days>(time);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> t{time - day};
  // Day 0 of the Modified Julian Date is 1858-11-17, 40587 days before 1970-01-01.
  const long mjd = day.time_since_epoch().count() + 40587;
  char line[96];
  std::snprintf(line, sizeof line, "\n%05ld %02d-%02u-%02u %02ld:%02ld:%02ld 00 0 0 %5.1f UTC(NIST) * \n",
                mjd, static_cast<int>(ymd.year()) % 100, static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<long>(t.hours().count()),
                static_cast<long>(t.minutes().count()), static_cast<long>(t.seconds().count()), 45.0);
  return line;
}

}  // namespace qv
