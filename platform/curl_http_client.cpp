#include "platform/curl_http_client.h"

#include <cctype>
#include <csignal>
#include <string_view>

#include "platform/curl_library.h"
#include "platform/worker.h"

namespace qv {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36";
constexpr long kMaxRedirects = 5;

// The calling thread's easy handle; it keeps the connection cache between calls.
class ThreadHandle {
 public:
  ~ThreadHandle() {
    if (handle_) curl_->easyCleanup(handle_);
  }
  CURL* Get(const CurlLibrary& curl) {
    if (!handle_) {
      handle_ = curl.easyInit();
      curl_ = &curl;
    }
    return handle_;
  }

 private:
  CURL* handle_ = nullptr;
  const CurlLibrary* curl_ = nullptr;
};

thread_local ThreadHandle t_handle;  // cleaned up when its thread ends

struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
  bool chunked = false;  // of the last answer's headers (after redirects)
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Notes whether the answer's body is chunked; a status line starts the
// headers of a new answer (a redirect or a 100 Continue came before).
size_t OnHeader(char* data, size_t size, size_t count, void* userp) {
  auto* t = static_cast<Transfer*>(userp);
  const std::string_view line(data, size * count);
  if (StartsWithNoCase(line, "http/")) {
    t->chunked = false;
  } else if (StartsWithNoCase(line, "transfer-encoding:")) {
    std::string value(line.substr(18));
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value.find("chunked") != std::string::npos) t->chunked = true;
  }
  return size * count;
}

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
  const CurlLibrary& curl;
  curl_slist* list = nullptr;
  ~HeaderList() { curl.slistFreeAll(list); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {
  // Writes to a socket the peer closed must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
}

struct CurlHttpClient::Answer {
  bool ok = false;        // a 2xx answer arrived and the transfer did not fail
  bool provenWhole = false;  // and its framing proved the body complete
  std::string body;
};

std::string CurlHttpClient::Get(const std::string& url, const std::vector<std::string>& headers) {
  Answer answer = Perform(url, headers);
  return answer.ok ? std::move(answer.body) : std::string();
}

std::optional<std::string> CurlHttpClient::GetWhole(const std::string& url,
                                                    const std::vector<std::string>& headers) {
  Answer answer = Perform(url, headers);
  if (!answer.ok || !answer.provenWhole) return std::nullopt;
  return std::move(answer.body);
}

CurlHttpClient::Answer CurlHttpClient::Perform(const std::string& url,
                                               const std::vector<std::string>& headers) {
  if (WorkersShuttingDown()) return {};

  const CurlLibrary* api = Curl();
  if (!api) return {};
  CURL* curl = t_handle.Get(*api);
  if (!curl) return {};

  // Reset drops every option of the previous call but keeps live connections.
  api->easyReset(curl);

  Transfer transfer;
  transfer.maxBytes = limits_.maxBodyBytes;
  HeaderList headerList{*api};
  for (const std::string& h : headers) {
    curl_slist* next = api->slistAppend(headerList.list, h.c_str());
    if (!next) return {};
    headerList.list = next;
  }

  api->easySetopt(curl, CURLOPT_URL, url.c_str());
  api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  api->easySetopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  api->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api->easySetopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  api->easySetopt(curl, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  api->easySetopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment
  api->easySetopt(curl, CURLOPT_USERAGENT, kUserAgent);
  api->easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // any encoding libcurl can decode
  api->easySetopt(curl, CURLOPT_HTTPHEADER, headerList.list);
  api->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  api->easySetopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  api->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
  api->easySetopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  api->easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
  api->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  api->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);

  const CURLcode rc = api->easyPerform(curl);
  // The handle must not keep pointers to this call's header list.
  api->easySetopt(curl, CURLOPT_HTTPHEADER, nullptr);
  if (rc != CURLE_OK) return {};

  // libcurl itself fails a transfer whose Content-Length did not match, or
  // whose chunked body did not finish; a body without either framing ends
  // when the connection closes, which a cut connection does too.
  long status = 0;
  curl_off_t length = -1;
  if (api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return {};
  if (api->easyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
  Answer answer;
  answer.ok = status >= 200 && status <= 299;
  answer.provenWhole = length >= 0 || transfer.chunked;
  answer.body = std::move(transfer.body);
  return answer;
}

}  // namespace qv
