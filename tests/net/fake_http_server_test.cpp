// FakeHttpServer seen from the wire: raw sockets show exactly what a client
// receives, CurlHttpClient shows what the program's own client sends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "fakes/fake_http_server.h"
#include "platform/curl_http_client.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct RawAnswer {
  std::string bytes;
  bool closed = false;  // the server closed the connection
};

// Sends one GET on a fresh connection and reads until the server closes it
// or `wait` passes.
RawAnswer RawGet(int port, const std::string& path, std::chrono::milliseconds wait = 2000ms) {
  RawAnswer answer;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    answer.closed = true;
    return answer;
  }
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  auto deadline = Clock::now() + wait;
  char buf[4096];
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (::poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      answer.closed = true;
      break;
    }
    answer.bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

std::string StatusLine(const RawAnswer& answer) { return answer.bytes.substr(0, answer.bytes.find("\r\n")); }

std::string Body(const RawAnswer& answer) {
  std::size_t at = answer.bytes.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.bytes.substr(at + 4);
}

FakeResponse Text(std::string body) {
  FakeResponse response;
  response.body = std::move(body);
  return response;
}

TEST(FakeHttpServerTest, RoutesByExactPathThenLongestPrefix) {
  FakeHttpServer server;
  EXPECT_GT(server.port(), 0);
  EXPECT_EQ(server.host(), "127.0.0.1:" + std::to_string(server.port()));
  server.Serve("/dm.txt", "list");
  server.GetPrefix("/list=", [](const FakeRequest& r) { return Text("short " + r.path); });
  server.GetPrefix("/list=sh", [](const FakeRequest& r) { return Text("long " + r.path); });
  server.Get("/list=sh600000", [](const FakeRequest&) { return Text("exact"); });

  RawAnswer file = RawGet(server.port(), "/dm.txt");
  EXPECT_EQ(StatusLine(file), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(file), "list");
  EXPECT_EQ(Body(RawGet(server.port(), "/list=sz000002")), "short /list=sz000002");
  EXPECT_EQ(Body(RawGet(server.port(), "/list=sh600001")), "long /list=sh600001");
  EXPECT_EQ(Body(RawGet(server.port(), "/list=sh600000")), "exact");
  RawAnswer missing = RawGet(server.port(), "/nothing/here");
  EXPECT_EQ(StatusLine(missing), "HTTP/1.1 404 Not Found");
  EXPECT_NE(Body(missing).find("<html>"), std::string::npos);

  // A later registration replaces the former.
  server.Serve("/dm.txt", "new list");
  EXPECT_EQ(Body(RawGet(server.port(), "/dm.txt")), "new list");
}

TEST(FakeHttpServerTest, LogsPathsQueriesAndHeaders) {
  FakeHttpServer server;
  server.Serve("/a", "A");
  CurlHttpClient http;
  EXPECT_EQ(http.Get(server.Url("/a?x=1&y=two"), {"Referer: https://example.test/", "X-Tag: 7"}), "A");
  EXPECT_EQ(http.Get(server.Url("/a")), "A");
  http.Get(server.Url("/b"));

  std::vector<FakeRequest> log = server.Requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].path, "/a");
  EXPECT_EQ(log[0].target, "/a?x=1&y=two");
  EXPECT_EQ(log[0].query.at("y"), "two");
  EXPECT_EQ(log[0].Header("referer"), "https://example.test/");
  EXPECT_EQ(log[0].Header("X-TAG"), "7");
  EXPECT_EQ(log[1].Header("Referer"), "");
  EXPECT_EQ(log[2].path, "/b");  // unmatched requests are logged too
  EXPECT_EQ(server.RequestCount("/a"), 2u);
  EXPECT_EQ(server.RequestCount(), 3u);
  server.ClearLog();
  EXPECT_EQ(server.RequestCount(), 0u);
  server.SetLogging(false);
  EXPECT_EQ(http.Get(server.Url("/a")), "A");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(FakeHttpServerTest, InjectedFailuresReachTheWire) {
  FakeHttpServer server;
  server.Serve("/a", "A");
  server.Serve("/b", "B");

  server.SetFailure(FakeFailure::ErrorPage);
  RawAnswer page = RawGet(server.port(), "/a");
  EXPECT_EQ(StatusLine(page), "HTTP/1.1 200 OK");
  EXPECT_NE(Body(page).find("<html>"), std::string::npos);

  server.SetFailure(FakeFailure::ServerError);
  EXPECT_EQ(StatusLine(RawGet(server.port(), "/a")), "HTTP/1.1 500 Internal Server Error");

  server.SetFailure(FakeFailure::NotFound);
  EXPECT_EQ(StatusLine(RawGet(server.port(), "/a")), "HTTP/1.1 404 Not Found");

  server.SetFailure(FakeFailure::CloseConnection);
  RawAnswer dropped = RawGet(server.port(), "/a");
  EXPECT_TRUE(dropped.closed);
  EXPECT_EQ(dropped.bytes, "");

  // A path setting wins over the setting for all paths.
  server.SetFailure(FakeFailure::None);
  server.SetFailure(FakeFailure::CloseConnection, "/b");
  EXPECT_EQ(Body(RawGet(server.port(), "/a")), "A");
  EXPECT_EQ(RawGet(server.port(), "/b").bytes, "");
  server.SetFailure(FakeFailure::None, "/b");
  EXPECT_EQ(Body(RawGet(server.port(), "/b")), "B");
  EXPECT_EQ(server.RequestCount("/a"), 5u);
}

TEST(FakeHttpServerTest, LatencyDelaysTheAnswer) {
  FakeHttpServer server;
  server.Serve("/a", "A");
  server.SetLatency(300ms);
  auto start = Clock::now();
  EXPECT_EQ(Body(RawGet(server.port(), "/a")), "A");
  EXPECT_GE(Clock::now() - start, 300ms);
}

TEST(FakeHttpServerTest, HangAnswersNothingAndStopStillReturnsQuickly) {
  auto server = std::make_unique<FakeHttpServer>();
  server->Serve("/a", "A");
  server->SetFailure(FakeFailure::Hang);
  int port = server->port();

  RawAnswer silent = RawGet(port, "/a", 400ms);
  EXPECT_FALSE(silent.closed);
  EXPECT_EQ(silent.bytes, "");

  // Two more clients left hanging while the server stops.
  auto hanging1 = std::async(std::launch::async, [port] { return RawGet(port, "/a", 10s); });
  auto hanging2 = std::async(std::launch::async, [port] { return RawGet(port, "/a", 10s); });
  while (server->RequestCount("/a") < 3) std::this_thread::sleep_for(5ms);

  auto start = Clock::now();
  server.reset();
  EXPECT_LT(Clock::now() - start, 1s);
  for (auto* hanging : {&hanging1, &hanging2}) {
    RawAnswer answer = hanging->get();
    EXPECT_TRUE(answer.closed);
    EXPECT_EQ(answer.bytes, "");
  }
}

TEST(FakeHttpServerTest, StopDoesNotWaitForLatencyOrKeptAliveConnections) {
  auto server = std::make_unique<FakeHttpServer>();
  server->Serve("/a", "A");
  server->Serve("/slow", "S");
  CurlHttpClient http;
  EXPECT_EQ(http.Get(server->Url("/a")), "A");  // the connection stays open
  int port = server->port();
  server->SetLatency(30s);
  auto slow = std::async(std::launch::async, [port] { return RawGet(port, "/slow", 10s); });
  while (server->RequestCount("/slow") < 1) std::this_thread::sleep_for(5ms);

  auto start = Clock::now();
  server.reset();
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_TRUE(slow.get().closed);
  // Nothing listens any more.
  EXPECT_TRUE(RawGet(port, "/a", 500ms).closed);
}

}  // namespace
}  // namespace qv
