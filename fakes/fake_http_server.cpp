#include "fakes/fake_http_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qv {
namespace {

// cpp-httplib does not hand the connection's socket to a handler, so the
// accepted sockets are found by their addresses: local port = the server's
// port, peer port = the client's (any peer when `peerPort` < 0). shutdown()
// wakes a thread that waits on the socket and leaves closing to its owner.
void ShutdownAcceptedSockets(int localPort, int peerPort) {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &len) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != localPort) {
      continue;
    }
    sockaddr_in peer{};
    len = sizeof peer;
    // The listening socket has no peer and is left alone.
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
    if (peerPort >= 0 && ntohs(peer.sin_port) != peerPort) continue;
    shutdown(static_cast<int>(fd), SHUT_RDWR);
  }
  closedir(dir);
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

}  // namespace

std::string FakeRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return {};
}

std::string FakeErrorPage(int status) {
  std::string code = std::to_string(status);
  std::string reason = ReasonPhrase(status);
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + code + " " + reason +
         "</title></head>\n<body><h1>" + reason +
         "</h1><p>The requested resource is not available.</p></body></html>\n";
}

struct FakeHttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable wake;  // latency and hangs wait on it
  bool stopping = false;
  std::map<std::string, Handler> exact;
  std::map<std::string, Handler> prefixes;
  FakeFailure failure = FakeFailure::None;
  std::map<std::string, FakeFailure> pathFailures;
  std::chrono::milliseconds latency{0};
  bool logging = true;
  std::vector<FakeRequest> log;

  Handler FindHandler(const std::string& path) const {
    if (auto it = exact.find(path); it != exact.end()) return it->second;
    const Handler* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, handler] : prefixes) {
      if (path.compare(0, prefix.size(), prefix) == 0 && (best == nullptr || prefix.size() > bestLength)) {
        best = &handler;
        bestLength = prefix.size();
      }
    }
    return best != nullptr ? *best : Handler{};
  }

  void Dispatch(const httplib::Request& req, httplib::Response& res) {
    FakeRequest request;
    request.path = req.path;
    request.target = req.target;
    for (const auto& [key, value] : req.headers) request.headers.emplace(key, value);
    for (const auto& [key, value] : req.params) request.query.emplace(key, value);

    Handler handler;
    FakeFailure mode;
    std::chrono::milliseconds wait;
    {
      std::unique_lock lock(mutex);
      if (logging) log.push_back(request);
      handler = FindHandler(request.path);
      auto it = pathFailures.find(request.path);
      mode = it != pathFailures.end() ? it->second : failure;
      wait = latency;
      if (wait.count() > 0) wake.wait_for(lock, wait, [this] { return stopping; });
      if (mode == FakeFailure::Hang) wake.wait(lock, [this] { return stopping; });
    }

    switch (mode) {
      case FakeFailure::Hang:
      case FakeFailure::CloseConnection:
        // Nothing reaches the client: the answer written after this fails.
        ShutdownAcceptedSockets(port, req.remote_port);
        res.status = 500;
        return;
      case FakeFailure::ErrorPage:
        res.status = 200;
        res.set_content(FakeErrorPage(404), "text/html");
        return;
      case FakeFailure::ServerError:
        res.status = 500;
        res.set_content(FakeErrorPage(500), "text/html");
        return;
      case FakeFailure::NotFound:
        res.status = 404;
        res.set_content(FakeErrorPage(404), "text/html");
        return;
      case FakeFailure::None:
        break;
    }

    if (!handler) {
      res.status = 404;
      res.set_content(FakeErrorPage(404), "text/html");
      return;
    }
    FakeResponse answer = handler(request);
    res.status = answer.status;
    for (const auto& [key, value] : answer.headers) res.set_header(key, value);
    res.set_content(answer.body, answer.contentType);
  }
};

FakeHttpServer::FakeHttpServer(int port) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  // Enough threads for a few hanging requests beside the normal ones.
  impl.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  impl.server.set_keep_alive_timeout(2);
  impl.server.set_read_timeout(2, 0);
  impl.server.Get(".*", [&impl](const httplib::Request& req, httplib::Response& res) {
    impl.Dispatch(req, res);
  });
  if (port == 0) {
    impl.port = impl.server.bind_to_any_port("127.0.0.1");
  } else if (impl.server.bind_to_port("127.0.0.1", port)) {
    impl.port = port;
  } else {
    impl.port = -1;
  }
  if (impl.port <= 0) throw std::runtime_error("FakeHttpServer: cannot bind 127.0.0.1");
  impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
  // stop() does nothing before the listen loop runs, so wait for it.
  while (!impl.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() { Stop(); }

void FakeHttpServer::Stop() {
  Impl& impl = *impl_;
  {
    std::lock_guard lock(impl.mutex);
    impl.stopping = true;
  }
  impl.wake.notify_all();
  if (!impl.thread.joinable()) return;
  impl.server.stop();
  // Connections kept alive would hold their threads for the keep-alive time.
  ShutdownAcceptedSockets(impl.port, -1);
  impl.thread.join();
}

int FakeHttpServer::port() const { return impl_->port; }

std::string FakeHttpServer::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::string FakeHttpServer::Url(const std::string& path) const { return "http://" + host() + path; }

void FakeHttpServer::Get(const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->exact[path] = std::move(handler);
}

void FakeHttpServer::GetPrefix(const std::string& prefix, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->prefixes[prefix] = std::move(handler);
}

void FakeHttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
  Get(path, [body = std::move(body), contentType = std::move(contentType)](const FakeRequest&) {
    FakeResponse response;
    response.body = body;
    response.contentType = contentType;
    return response;
  });
}

void FakeHttpServer::SetFailure(FakeFailure failure, const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  if (path.empty()) {
    impl_->failure = failure;
  } else {
    impl_->pathFailures[path] = failure;
  }
}

void FakeHttpServer::SetLatency(std::chrono::milliseconds latency) {
  std::lock_guard lock(impl_->mutex);
  impl_->latency = latency;
}

void FakeHttpServer::SetLogging(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->logging = on;
}

std::vector<FakeRequest> FakeHttpServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

std::size_t FakeHttpServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  if (path.empty()) return impl_->log.size();
  return static_cast<std::size_t>(std::count_if(impl_->log.begin(), impl_->log.end(),
                                                [&](const FakeRequest& r) { return r.path == path; }));
}

void FakeHttpServer::ClearLog() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

}  // namespace qv
