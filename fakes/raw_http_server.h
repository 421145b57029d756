#pragma once
// An HTTP server on 127.0.0.1 that sends canned answers byte for byte, for
// framing that a real server library will not produce: a body ended by a
// closed connection, a Content-Length that is not kept, a chunked body that
// never finishes. One answer per connection, then the connection closes.
#include <map>
#include <memory>
#include <string>

namespace qv {

class RawHttpServer {
 public:
  RawHttpServer();  // listens on a free port
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  std::string host() const;  // "127.0.0.1:PORT"
  std::string Url(const std::string& path) const;

  // `answer` is sent unchanged (status line, headers, body) to a request for
  // `path`; unknown paths get a 404 without body.
  void Answer(const std::string& path, std::string answer);

  // Status line and headers for a body of `body`; `framing` is "length"
  // (a Content-Length of `announced`, or of the body when it is -1),
  // "close" (neither length nor chunks) or "chunked" (a final chunk only
  // when `finished`).
  static std::string Response(int status, const std::string& body, const std::string& framing,
                              long announced = -1, bool finished = true);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
