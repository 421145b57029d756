#pragma once
// Timing TCP connects: how long resolving a host and connecting to it takes.
// No Qt; blocks, run it on a worker.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct ProbeTarget {
  std::string host;
  int port = 80;
};

// Milliseconds from before the name resolution to the established
// connection (the connection is closed again), or nothing when the host
// does not resolve or the connect fails or takes longer than `timeout`.
std::optional<long> TimeTcpConnect(const ProbeTarget& target, std::chrono::milliseconds timeout);

using ConnectTimer =
    std::function<std::optional<long>(const ProbeTarget&, std::chrono::milliseconds timeout)>;

// Times every target with `timer`, up to `parallel` at once, and hands each
// result to `done` in the targets' order (on the calling thread) as soon as
// it and every earlier one are known. Ends early, without the remaining
// results, once worker shutdown has begun.
void TimeTcpConnects(const std::vector<ProbeTarget>& targets, std::chrono::milliseconds timeout,
                     int parallel,
                     const std::function<void(std::size_t index, std::optional<long> ms)>& done,
                     const ConnectTimer& timer = TimeTcpConnect);

}  // namespace qv
