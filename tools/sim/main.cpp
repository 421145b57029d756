// quorvane-sim: serves a moving market in the quote service's format on
// 127.0.0.1 until SIGINT or SIGTERM, with the code directory of the update
// server ("/dm.txt"), the two pages of the web panes ("/toolddx.htm",
// "/dzh.htm"), the news feed, the index list ("/xgzs.txt") and chart
// pictures of its own drawing.
//   --port N          port to listen on, 0 (the default) for a free one
//   --print-port      print "PORT\n" on standard output once listening
//   --host-file FILE  write "127.0.0.1:PORT" into FILE once listening
//   --seed N          seed of the random walk (default: random)
//   --latency MS      wait MS milliseconds before each answer (a slow service)
//   --daytime-offset S  the Daytime server beside it answers with this
//                     machine's clock plus S seconds (default 0); its address,
//                     printed at start, can be typed into the time server box
//   --update-folder DIR  also serve an update published there (tools/publish)
#include <QGuiApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/file_io.h"
#include "fakes/fake_daytime_server.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_update_server.h"
#include "fakes/market_sim.h"
#include "fakes/sim_charts.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: quorvane-sim [--port N] [--print-port] [--host-file FILE] [--seed N]"
               " [--latency MS] [--daytime-offset S] [--update-folder DIR]\n");
  return 2;
}

bool ParseNumber(const char* text, unsigned long long max, unsigned long long& out) {
  char* end = nullptr;
  out = std::strtoull(text, &end, 10);
  return end != text && *end == '\0' && out <= max;
}

bool ParseSigned(const char* text, long long limit, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && out >= -limit && out <= limit;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long port = 0;
  unsigned long long seed = 0;
  unsigned long long latencyMs = 0;
  long long daytimeOffset = 0;
  bool printPort = false;
  std::string hostFile;
  std::string updateFolder;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      if (!ParseNumber(argv[++i], 65535, port)) return Usage();
    } else if (arg == "--seed" && hasValue) {
      if (!ParseNumber(argv[++i], ~0ull, seed)) return Usage();
    } else if (arg == "--latency" && hasValue) {
      if (!ParseNumber(argv[++i], 600000, latencyMs)) return Usage();
    } else if (arg == "--daytime-offset" && hasValue) {
      if (!ParseSigned(argv[++i], 100LL * 365 * 86400, daytimeOffset)) return Usage();
    } else if (arg == "--update-folder" && hasValue) {
      updateFolder = argv[++i];
    } else if (arg == "--host-file" && hasValue) {
      hostFile = argv[++i];
    } else if (arg == "--print-port") {
      printPort = true;
    } else {
      return Usage();
    }
  }

  // The server's threads inherit the mask, so only sigwait sees the signals.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // The chart captions need fonts; the simulator shows no window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication gui(argc, argv);

  try {
    qv::MarketSimulator market(seed);
    qv::FakeHttpServer server(static_cast<int>(port));
    server.SetLogging(false);
    server.SetLatency(std::chrono::milliseconds(latencyMs));
    market.Attach(server);
    if (!updateFolder.empty()) qv::ServeUpdateFolder(server, updateFolder);
    qv::AttachChartImages(server);
    qv::FakeDaytimeServer daytime;
    daytime.SetOffset(std::chrono::seconds(daytimeOffset));
    if (!hostFile.empty() && !qv::WriteFileAtomic(hostFile, server.host())) {
      std::fprintf(stderr, "quorvane-sim: cannot write %s\n", hostFile.c_str());
      return 1;
    }
    if (printPort) {
      std::printf("%d\n", server.port());
      std::fflush(stdout);
    }
    std::fprintf(stderr, "quorvane-sim: market on http://%s/list=sh600000\n", server.host().c_str());
    std::fprintf(stderr, "quorvane-sim: daytime on %s\n", daytime.Address().c_str());
    int signal = 0;
    sigwait(&stopSignals, &signal);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}
