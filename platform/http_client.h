#pragma once
// HTTP GET as the program's logic relies on it: the whole body as bytes,
// empty bytes on any failure. The calling thread waits until it returns.
#include <string>
#include <vector>

namespace qv {

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // `headers` are extra request header lines such as "Referer: http://x/".
  virtual std::string Get(const std::string& url, const std::vector<std::string>& headers = {}) = 0;
};

}  // namespace qv
