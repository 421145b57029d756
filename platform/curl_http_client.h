#pragma once
#include <cstddef>

#include "platform/http_client.h"

namespace qv {

struct HttpLimits {
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 8000;
  std::size_t maxBodyBytes = 8u << 20;  // larger answers count as failures
};

// libcurl; one easy handle per thread, so connections are reused between
// calls on the same thread. Every request sends a browser User-Agent.
// Transfers end early once worker shutdown has begun (platform/worker.h).
class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(HttpLimits limits = {});
  std::string Get(const std::string& url, const std::vector<std::string>& headers = {}) override;
  std::optional<std::string> GetWhole(const std::string& url,
                                      const std::vector<std::string>& headers = {}) override;

 private:
  struct Answer;
  Answer Perform(const std::string& url, const std::vector<std::string>& headers);

  HttpLimits limits_;
};

}  // namespace qv
