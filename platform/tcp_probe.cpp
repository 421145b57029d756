#include "platform/tcp_probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/tcp_connect.h"
#include "platform/uptime.h"
#include "platform/worker.h"

namespace qv {
namespace {

// Waits for the non-blocking connect of `fd` until `deadline` (uptime ms).
bool WaitConnected(int fd, std::uint64_t deadline) {
  for (;;) {
    if (WorkersShuttingDown()) return false;
    const std::uint64_t now = UptimeMs();
    if (now >= deadline) return false;
    pollfd p{fd, POLLOUT, 0};
    const int slice = static_cast<int>(std::min<std::uint64_t>(deadline - now, 100));
    const int r = ::poll(&p, 1, slice);
    if (r < 0 && errno != EINTR) return false;
    if (r > 0) return TcpConnectError(fd) == 0;
  }
}

}  // namespace

std::optional<long> TimeTcpConnect(const ProbeTarget& target, std::chrono::milliseconds timeout) {
  const std::uint64_t start = UptimeMs();
  const std::uint64_t deadline = start + static_cast<std::uint64_t>(timeout.count());
  const std::vector<TcpAddress> found = ResolveTcp(target.host, target.port);
  if (found.empty()) return std::nullopt;
  // The first address, as a plain connect to the resolved address would.
  bool pending = false;
  const int fd = StartTcpConnect(found.front(), pending);
  const bool connected = fd >= 0 && (!pending || WaitConnected(fd, deadline));
  if (fd >= 0) ::close(fd);
  if (!connected) return std::nullopt;
  const std::uint64_t elapsed = UptimeMs() - start;
  if (elapsed > static_cast<std::uint64_t>(timeout.count())) return std::nullopt;
  return static_cast<long>(elapsed);
}

void TimeTcpConnects(const std::vector<ProbeTarget>& targets, std::chrono::milliseconds timeout,
                     int parallel,
                     const std::function<void(std::size_t, std::optional<long>)>& done,
                     const ConnectTimer& timer) {
  const std::size_t n = targets.size();
  if (n == 0) return;
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<long>> results;
    std::vector<bool> known;
    std::atomic<std::size_t> next{0};
  } shared;
  shared.results.resize(n);
  shared.known.assign(n, false);

  const std::size_t threads = std::clamp<std::size_t>(static_cast<std::size_t>(parallel), 1, n);
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (;;) {
        const std::size_t i = shared.next.fetch_add(1);
        if (i >= n || WorkersShuttingDown()) return;
        const std::optional<long> ms = timer(targets[i], timeout);
        std::lock_guard lock(shared.mutex);
        shared.results[i] = ms;
        shared.known[i] = true;
        shared.changed.notify_all();
      }
    });
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::unique_lock lock(shared.mutex);
    // Shutdown is looked at every 100 ms so that exit never waits long.
    while (!shared.known[i] && !WorkersShuttingDown()) {
      shared.changed.wait_for(lock, std::chrono::milliseconds(100));
    }
    if (!shared.known[i]) break;
    const std::optional<long> ms = shared.results[i];
    lock.unlock();
    done(i, ms);
  }
  for (std::thread& t : pool) t.join();
}

}  // namespace qv
