// The online update's network work against local peers:
//  - the speed test of 10 mirrors of which 3 are black holes (connects that
//    never complete): it costs about one connect time-out, not three;
//  - a 50 MB archive download through our download into a file, beside the
//    curl command line fetching the same file from the same server.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/fake_http_server.h"
#include "fakes/fake_tcp.h"
#include "platform/http_download.h"
#include "platform/tcp_probe.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kConnectTimeout = 1000ms;

void BM_MirrorSpeedTest10With3BlackHoles(benchmark::State& state) {
  qv::FakeOpenPort open;
  qv::FakeBlackHole holes[3];
  std::vector<qv::ProbeTarget> targets;
  for (int i = 0; i < 10; ++i) {
    const bool hole = i == 2 || i == 5 || i == 9;
    targets.push_back({"127.0.0.1", hole ? holes[i % 3].port() : open.port()});
  }
  for (auto _ : state) {
    int reached = 0;
    qv::TimeTcpConnects(targets, kConnectTimeout, 32,
                        [&](std::size_t, std::optional<long> ms) { reached += ms ? 1 : 0; });
    if (reached != 7) state.SkipWithError("wrong number of reachable mirrors");
  }
  state.counters["timeout_ms"] = static_cast<double>(kConnectTimeout.count());
}
BENCHMARK(BM_MirrorSpeedTest10With3BlackHoles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

struct Archive {
  qv::FakeHttpServer server;
  std::string url;
  std::string file = "/tmp/qv-update-bench-" + std::to_string(::getpid()) + ".part";
  Archive() {
    std::string body(50u << 20, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 2654435761u >> 24);
    server.SetLogging(false);
    server.Serve("/quorvane-20150501.tar.gz", std::move(body), "application/octet-stream");
    url = server.Url("/quorvane-20150501.tar.gz");
  }
  ~Archive() { std::remove(file.c_str()); }
};

Archive& TheArchive() {
  static Archive archive;
  return archive;
}

void BM_Download50MB(benchmark::State& state) {
  Archive& a = TheArchive();
  for (auto _ : state) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    qv::DownloadOutcome outcome;
    qv::DownloadCallbacks cb;
    cb.ended = [&](const qv::DownloadOutcome& o) {
      std::lock_guard l(m);
      outcome = o;
      done = true;
      cv.notify_all();
    };
    qv::StartDownload(a.url, a.file, 1u << 30, cb);
    std::unique_lock l(m);
    cv.wait(l, [&] { return done; });
    if (!outcome.complete) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_Download50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_CurlCommandLine50MB(benchmark::State& state) {
  Archive& a = TheArchive();
  const std::string command = "curl -s -f -o " + a.file + " " + a.url;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_CurlCommandLine50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
