// CurlHttpClient against a local cpp-httplib server and raw sockets on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "common/encoding.h"
#include "fakes/raw_http_server.h"
#include "market/quote.h"
#include "platform/curl_http_client.h"
#include "platform/worker.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kCap = 1000;

// A socket on a free loopback port; listening or not.
class RawSocket {
 public:
  explicit RawSocket(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        (listening && ::listen(fd_, 16) != 0) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
  }
  ~RawSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class CurlHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.set_keep_alive_max_count(1000);
    server_.set_tcp_nodelay(true);
    server_.Get("/list=sh600000", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("var hq_str_sh600000=\"x,1.0\";", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>no such page</html>", "text/html");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/list=sh600000");
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap, 'a'), "text/plain");
    });
    server_.Get("/over", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap + 1, 'a'), "text/plain");
    });
    server_.Get("/over-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        const std::string part(kCap / 4, 'b');
        for (int i = 0; i < 5; ++i) sink.write(part.data(), part.size());
        sink.done();
        return true;
      });
    });
    server_.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      referer_ = req.get_header_value("Referer");
      userAgent_ = req.get_header_value("User-Agent");
      res.set_content("ok", "text/plain");
    });
    server_.Get("/port", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ports_.insert(req.remote_port);
      res.set_content("ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
    detail::ResetWorkerShutdownForTests();
  }
  // Requests run on a thread of their own: when it ends, its connection
  // closes, and the server can stop without waiting for keep-alive.
  template <typename F>
  static void OnOwnThread(F&& f) {
    std::thread(std::forward<F>(f)).join();
  }
  static std::string Fetch(CurlHttpClient& client, const std::string& url,
                           const std::vector<std::string>& headers = {}) {
    std::string body;
    OnOwnThread([&] { body = client.Get(url, headers); });
    return body;
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string referer_, userAgent_;
  std::set<int> ports_;
};

TEST_F(CurlHttpClientTest, ReturnsWholeBodyOfWhateverPageTheServerSends) {
  CurlHttpClient client({1000, 3000, kCap});
  const struct {
    const char* path;
    std::string body;
  } cases[] = {
      {"/list=sh600000", "var hq_str_sh600000=\"x,1.0\";"},
      {"/moved", "var hq_str_sh600000=\"x,1.0\";"},
      {"/exact", std::string(kCap, 'a')},
  };
  for (const auto& c : cases) EXPECT_EQ(Fetch(client, Url(c.path)), c.body) << c.path;
}

TEST_F(CurlHttpClientTest, ReturnsEmptyOnFailure) {
  CurlHttpClient client({1000, 3000, kCap});
  RawSocket closed(false);  // bound, not listening: the connection is refused
  ASSERT_GT(closed.port(), 0);
  const std::string cases[] = {
      "http://127.0.0.1:" + std::to_string(closed.port()) + "/list=sh600000",
      Url("/over"),           // larger than the cap, length announced
      Url("/over-chunked"),   // larger than the cap, length unknown
      Url("/to-file"),        // redirect to another scheme
      Url("/missing"),        // 404: an error page is no answer
      "file:///etc/hostname", // only http and https
      "not a url",
  };
  for (const std::string& url : cases) EXPECT_EQ(Fetch(client, url), "") << url;
}

// Every non-2xx answer is empty, however much its body looks like a quote;
// a body replaces a file (GetWhole) only when its framing proved it whole.
TEST(CurlHttpClientFraming, StatusAndFramingDecideWhatCounts) {
  const std::string quote = "var hq_str_sh600000=\"浦发银行,10.5,10.4,10.6\";\n";
  const std::string big(10000, 'x');
  RawHttpServer server;
  const struct {
    const char* path;
    std::string answer;
    std::string get;                        // what Get gives
    std::optional<std::string> whole;       // what GetWhole gives
  } cases[] = {
      {"/ok-length", RawHttpServer::Response(200, quote, "length"), quote, quote},
      {"/ok-chunked", RawHttpServer::Response(200, big, "chunked"), big, big},
      // A 204 has no body by definition: empty, and whole.
      {"/204", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", "", ""},
      {"/404", RawHttpServer::Response(404, quote, "length"), "", std::nullopt},
      {"/500", RawHttpServer::Response(500, quote, "chunked"), "", std::nullopt},
      {"/503-close", RawHttpServer::Response(503, quote, "close"), "", std::nullopt},
      {"/302-to-404", "HTTP/1.1 302 Found\r\nLocation: /404\r\nContent-Length: 0\r\n\r\n", "",
       std::nullopt},
      {"/302-to-ok", "HTTP/1.1 302 Found\r\nLocation: /ok-length\r\nContent-Length: 0\r\n\r\n",
       quote, quote},
      // Ended by the closed connection: it may have been cut anywhere.
      {"/cut-close", RawHttpServer::Response(200, big, "close"), big, std::nullopt},
      // The server broke off before the announced length, or before the last chunk.
      {"/cut-length", RawHttpServer::Response(200, big, "length", 20000), "", std::nullopt},
      {"/cut-chunked", RawHttpServer::Response(200, big, "chunked", -1, false), "", std::nullopt},
  };
  for (const auto& c : cases) server.Answer(c.path, c.answer);
  CurlHttpClient client({1000, 3000});
  for (const auto& c : cases) {
    std::string got;
    std::optional<std::string> whole;
    std::thread([&] {
      got = client.Get(server.Url(c.path));
      whole = client.GetWhole(server.Url(c.path));
    }).join();
    EXPECT_EQ(got, c.get) << c.path;
    EXPECT_EQ(whole, c.whole) << c.path;
  }
}

TEST(CurlHttpClientFraming, ErrorStatusWithAQuoteBodyIsNoQuote) {
  const std::string code = "sh600000";
  std::string values = "浦发银行";
  for (int i = 1; i < 32; ++i) values += ",10.5";
  const std::string body = EncodeGb18030("var hq_str_sh600000=\"" + values + "\";\n");
  RawHttpServer server;
  CurlHttpClient client({1000, 3000});
  for (int status : {200, 404, 500}) {
    server.Answer("/list=" + code, RawHttpServer::Response(status, body, "length"));
    QuoteRecord record;
    bool fetched = false;
    std::thread([&] { fetched = FetchQuote(client, server.host(), code, record); }).join();
    EXPECT_EQ(fetched, status == 200) << status;
    EXPECT_EQ(record.Name, status == 200 ? "浦发银行" : "") << status;
  }
}

TEST_F(CurlHttpClientTest, ServerThatNeverAnswersTimesOut) {
  RawSocket silent(true);  // accepts connections in the backlog, never replies
  ASSERT_GT(silent.port(), 0);
  CurlHttpClient client({300, 600, kCap});
  const auto start = Clock::now();
  EXPECT_EQ(Fetch(client, "http://127.0.0.1:" + std::to_string(silent.port()) + "/"), "");
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(500));
  EXPECT_LT(elapsed, std::chrono::seconds(3));
}

TEST_F(CurlHttpClientTest, SendsBrowserUserAgentAndCallerHeaders) {
  CurlHttpClient client;
  ASSERT_EQ(Fetch(client, Url("/headers"), {"Referer: https://finance.sina.com.cn/"}), "ok");
  std::lock_guard lock(mutex_);
  EXPECT_EQ(referer_, "https://finance.sina.com.cn/");
  EXPECT_NE(userAgent_.find("Mozilla/5.0"), std::string::npos) << userAgent_;
  EXPECT_NE(userAgent_.find("Chrome/"), std::string::npos) << userAgent_;
}

TEST_F(CurlHttpClientTest, HeadersDoNotCarryOverToTheNextCall) {
  CurlHttpClient client;
  OnOwnThread([&] {
    ASSERT_EQ(client.Get(Url("/headers"), {"Referer: https://finance.sina.com.cn/"}), "ok");
    ASSERT_EQ(client.Get(Url("/headers")), "ok");
  });
  std::lock_guard lock(mutex_);
  EXPECT_EQ(referer_, "");
}

TEST_F(CurlHttpClientTest, SequentialRequestsOnOneThreadReuseTheConnection) {
  CurlHttpClient first;
  CurlHttpClient second;  // the connection belongs to the thread, not the client
  OnOwnThread([&] {
    for (int i = 0; i < 10; ++i) ASSERT_EQ((i % 2 ? first : second).Get(Url("/port")), "ok");
  });
  OnOwnThread([&] { ASSERT_EQ(first.Get(Url("/port")), "ok"); });
  std::lock_guard lock(mutex_);
  EXPECT_EQ(ports_.size(), 2u);  // one connection per thread
}

TEST_F(CurlHttpClientTest, TransferEndsSoonAfterWorkerShutdownBegins) {
  RawSocket silent(true);
  ASSERT_GT(silent.port(), 0);
  std::promise<std::string> result;
  auto answer = result.get_future();
  std::promise<void> started;
  StartWorker([&, port = silent.port()] {
    CurlHttpClient client({1000, 30000, kCap});
    started.set_value();
    result.set_value(client.Get("http://127.0.0.1:" + std::to_string(port) + "/"));
  });
  started.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the request go out
  const auto start = Clock::now();
  EXPECT_TRUE(ShutdownWorkers(std::chrono::seconds(10)));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(answer.get(), "");

  CurlHttpClient client;  // no request starts while shutting down
  EXPECT_EQ(Fetch(client, Url("/list=sh600000")), "");
}

}  // namespace
}  // namespace qv
