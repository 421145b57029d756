#include "platform/curl_http_client.h"

#include <curl/curl.h>

#include <csignal>
#include <mutex>

#include "platform/worker.h"

namespace qv {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36";
constexpr long kMaxRedirects = 5;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Writes to a socket the peer closed must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // No curl_global_cleanup: detached workers may still be inside a transfer at exit.
  });
}

// The calling thread's easy handle; it keeps the connection cache between calls.
class ThreadHandle {
 public:
  ~ThreadHandle() {
    if (handle_) curl_easy_cleanup(handle_);
  }
  CURL* Get() {
    if (!handle_) handle_ = curl_easy_init();
    return handle_;
  }

 private:
  CURL* handle_ = nullptr;
};

thread_local ThreadHandle t_handle;  // cleaned up when its thread ends

struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
};

size_t OnData(char* data, size_t size, size_t count, void* userp) {
  auto* t = static_cast<Transfer*>(userp);
  const size_t n = size * count;
  if (t->body.size() + n > t->maxBytes) return 0;  // aborts with CURLE_WRITE_ERROR
  try {
    t->body.append(data, n);
  } catch (...) {
    return 0;  // no exception may unwind through libcurl
  }
  return n;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return WorkersShuttingDown() ? 1 : 0;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) { InitCurlOnce(); }

std::string CurlHttpClient::Get(const std::string& url, const std::vector<std::string>& headers) {
  if (WorkersShuttingDown()) return {};

  CURL* curl = t_handle.Get();
  if (!curl) return {};

  // Reset drops every option of the previous call but keeps live connections.
  curl_easy_reset(curl);

  Transfer transfer;
  transfer.maxBytes = limits_.maxBodyBytes;
  HeaderList headerList;
  for (const std::string& h : headers) {
    curl_slist* next = curl_slist_append(headerList.list, h.c_str());
    if (!next) return {};
    headerList.list = next;
  }

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // any encoding libcurl can decode
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.list);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);

  const CURLcode rc = curl_easy_perform(curl);
  // The handle must not keep pointers to this call's header list.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  if (rc != CURLE_OK) return {};
  return std::move(transfer.body);
}

}  // namespace qv
