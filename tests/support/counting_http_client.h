#pragma once
// An HTTP client that answers nothing and counts what it was asked.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace qv::test {

class CountingHttpClient : public HttpClient {
 public:
  std::string Get(const std::string& url, const std::vector<std::string>& = {}) override {
    std::lock_guard lock(mutex_);
    urls_.push_back(url);
    return {};
  }
  std::vector<std::string> Urls() const {
    std::lock_guard lock(mutex_);
    return urls_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
};

}  // namespace qv::test
