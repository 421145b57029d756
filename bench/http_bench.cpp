// 200 sequential quote-sized GETs against a local server, through
// CurlHttpClient and, for comparison, through the curl command line.
//
//   qv_bench_http                  run the benchmarks
//   qv_bench_http --serve PORT     only serve, for timing other clients by hand
//   qv_bench_http --fetch PORT     200 GETs through CurlHttpClient to such a server
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/curl_http_client.h"

namespace {

constexpr int kRequests = 200;

// About 300 bytes, shaped like one answer of the quote service.
std::string QuoteBody(const std::string& code) {
  return "var hq_str_" + code +
         "=\"Stock,10.250,10.200,10.310,10.380,10.150,10.300,10.310,25608700,263456123.000,"
         "112300,10.300,45600,10.290,78900,10.280,33200,10.270,98100,10.260,52100,10.310,"
         "66300,10.320,41800,10.330,29900,10.340,87700,10.350,2024-05-17,15:00:03,00\";\n";
}

class LocalServer {
 public:
  explicit LocalServer(int port = 0) {
    server_.set_keep_alive_max_count(100000);
    server_.set_tcp_nodelay(true);  // headers and body go out without waiting for an ACK
    server_.Get(R"(/list=(\w+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(QuoteBody(req.matches[1]), "application/javascript; charset=GB18030");
    });
    port_ = port > 0 && server_.bind_to_port("127.0.0.1", port) ? port
                                                                : server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  std::string Url(int i) const {
    char code[16];
    std::snprintf(code, sizeof code, "sh6%05d", i);
    return "http://127.0.0.1:" + std::to_string(port_) + "/list=" + code;
  }
  void Join() { thread_.join(); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

LocalServer& Server() {
  static LocalServer server;
  return server;
}

void BM_CurlHttpClient200(benchmark::State& state) {
  LocalServer& server = Server();
  qv::CurlHttpClient client;
  const std::vector<std::string> headers = {"Referer: https://finance.sina.com.cn/"};
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      std::string body = client.Get(server.Url(i), headers);
      if (body.empty()) {
        state.SkipWithError("empty answer");
        return;
      }
      bytes += body.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRequests,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CurlHttpClient200)->Unit(benchmark::kMillisecond)->UseRealTime();

// One curl process fetching the same 200 addresses, start-up included.
void BM_CurlCommandLine200(benchmark::State& state) {
  if (std::system("curl --version >/dev/null 2>&1") != 0) {
    state.SkipWithError("curl command line not installed");
    return;
  }
  LocalServer& server = Server();
  char path[] = "/tmp/qv_bench_urlsXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  {
    std::ofstream config(path);
    config << "silent\nheader = \"Referer: https://finance.sina.com.cn/\"\n";
    for (int i = 0; i < kRequests; ++i)
      config << "url = \"" << server.Url(i) << "\"\noutput = \"/dev/null\"\n";
  }
  const std::string command = std::string("curl -K ") + path;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  std::remove(path);
}
BENCHMARK(BM_CurlCommandLine200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) {
    LocalServer server(std::atoi(argv[2]));
    std::printf("serving on 127.0.0.1:%d\n", server.port());
    std::fflush(stdout);
    server.Join();
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--fetch") == 0) {
    const std::string base = std::string("http://127.0.0.1:") + argv[2] + "/list=sh6";
    qv::CurlHttpClient client;
    for (int i = 0; i < kRequests; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "%05d", i);
      if (client.Get(base + code, {"Referer: https://finance.sina.com.cn/"}).empty()) return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
