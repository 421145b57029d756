#pragma once
// HTTP GET as the program's logic relies on it: the whole body as bytes,
// empty bytes on any failure. The calling thread waits until it returns.
#include <optional>
#include <string>
#include <vector>

namespace qv {

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // The body of a 2xx answer; empty bytes for any other status (an error
  // page is no answer) and when no answer arrived. `headers` are extra
  // request header lines such as "Referer: http://x/".
  virtual std::string Get(const std::string& url, const std::vector<std::string>& headers = {}) = 0;

  // For a body that replaces a stored file: the body only when the status
  // is 2xx and the transfer's own framing proved it complete (a
  // Content-Length that matched, or a chunked body that finished); nothing
  // otherwise, also for a body the server ended by closing the connection.
  // A client that cannot tell gives nothing, so it never replaces a file.
  virtual std::optional<std::string> GetWhole(const std::string& url,
                                              const std::vector<std::string>& headers = {}) {
    (void)url;
    (void)headers;
    return std::nullopt;
  }
};

}  // namespace qv
