#pragma once
// A small HTTP server on 127.0.0.1 for tests and the market simulator. It
// listens on a free port from construction until destruction, answers GET
// requests through handlers registered by path, logs every request and can
// be told to misbehave (latency, error pages, dropped connections, hangs).
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct FakeRequest {
  std::string path;    // without the query
  std::string target;  // path and query as sent
  // Header names as the client sent them; lookups go through Header().
  std::multimap<std::string, std::string> headers;
  std::map<std::string, std::string> query;

  // The first value of header `name` (case-insensitive), empty when absent.
  std::string Header(const std::string& name) const;
};

struct FakeResponse {
  int status = 200;
  std::string body;  // bytes, sent unchanged
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
};

enum class FakeFailure {
  None,
  ErrorPage,        // status 200 with an HTML error page instead of the content
  ServerError,      // status 500 with an HTML error page
  NotFound,         // status 404 with an HTML error page
  // Read the request, then close without a byte of answer. libcurl sends a
  // request again on a fresh connection when a reused one closes like this,
  // so such a request may be logged twice.
  CloseConnection,
  Hang,             // read the request and never answer until the server stops
};

class FakeHttpServer {
 public:
  using Handler = std::function<FakeResponse(const FakeRequest&)>;

  // Starts listening on 127.0.0.1; port 0 picks a free port.
  explicit FakeHttpServer(int port = 0);
  ~FakeHttpServer();  // Stop()
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  int port() const;
  std::string host() const;  // "127.0.0.1:PORT"
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Url(const std::string& path = "/") const;

  // Handlers for GET. An exact path wins over a prefix; among prefixes the
  // longest wins. A later registration for the same path replaces the former.
  // Unmatched paths get 404.
  void Get(const std::string& path, Handler handler);
  void GetPrefix(const std::string& prefix, Handler handler);
  // Shorthand: a fixed answer with status 200.
  void Serve(const std::string& path, std::string body,
             std::string contentType = "text/plain");

  // Failure injection. With an empty `path` it applies to every request,
  // otherwise to requests for that exact path only (a path setting wins).
  void SetFailure(FakeFailure failure, const std::string& path = {});
  // Waited before each answer (interrupted when the server stops).
  void SetLatency(std::chrono::milliseconds latency);

  // Request log, oldest first. Logging is on from the start; a long-running
  // server (the simulator) turns it off to keep its memory flat.
  void SetLogging(bool on);
  std::vector<FakeRequest> Requests() const;
  // Requests seen for `path`, or all requests when `path` is empty.
  std::size_t RequestCount(const std::string& path = {}) const;
  void ClearLog();

  // Stops listening, releases hanging requests, drops open connections and
  // joins the server thread. Returns within a fraction of a second.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The HTML page sent for the error failures and for unmatched paths.
std::string FakeErrorPage(int status);

}  // namespace qv
