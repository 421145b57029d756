#include "platform/http_download.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "platform/curl_library.h"
#include "platform/uptime.h"
#include "platform/worker.h"

namespace qv {
namespace {

struct Transfer {
  const CurlLibrary* api = nullptr;
  CURL* curl = nullptr;
  std::FILE* out = nullptr;
  std::uint64_t maxBytes = 0;
  std::uint64_t bytes = 0;
  bool began = false;
  bool failedWrite = false;
  std::optional<std::uint64_t> announced;
  long stallTimeoutMs = 0;
  std::uint64_t lastBytes = 0;
  std::uint64_t lastMoveMs = 0;  // uptime when a byte last arrived
  DownloadProgress* progress = nullptr;
  const DownloadCallbacks* callbacks = nullptr;
};

long ResponseCode(const Transfer& t) {
  long code = 0;
  t.api->easyGetinfo(t.curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

// Header lines; the empty line ends one answer's headers.
size_t OnHeader(char* data, size_t size, size_t count, void* userp) {
  auto* t = static_cast<Transfer*>(userp);
  const size_t n = size * count;
  const bool endOfHeaders = n <= 2 && (n == 0 || data[0] == '\r' || data[0] == '\n');
  if (endOfHeaders && !t->began) {
    const long code = ResponseCode(*t);
    if (code >= 200 && code < 300) {
      t->began = true;
      curl_off_t length = -1;
      t->api->easyGetinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length >= 0) t->announced = static_cast<std::uint64_t>(length);
      if (t->callbacks->began) t->callbacks->began(t->announced);
    }
  }
  return n;
}

size_t OnData(char* data, size_t size, size_t count, void* userp) {
  auto* t = static_cast<Transfer*>(userp);
  const size_t n = size * count;
  if (!t->began || t->bytes + n > t->maxBytes || std::fwrite(data, 1, n, t->out) != n) {
    t->failedWrite = true;
    return 0;  // aborts with CURLE_WRITE_ERROR
  }
  t->bytes += n;
  t->progress->bytesDone.store(t->bytes);
  return n;
}

int OnProgress(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(userp);
  curl_off_t speed = 0;
  if (t->api->easyGetinfo(t->curl, CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK && speed >= 0) {
    t->progress->bytesPerSecond.store(static_cast<std::uint64_t>(speed));
  }
  // No byte for too long, before or during the answer: give up.
  const std::uint64_t now = UptimeMs();
  if (t->bytes != t->lastBytes || t->lastMoveMs == 0) {
    t->lastBytes = t->bytes;
    t->lastMoveMs = now;
  } else if (now - t->lastMoveMs > static_cast<std::uint64_t>(t->stallTimeoutMs)) {
    return 1;
  }
  return WorkersShuttingDown() ? 1 : 0;
}

DownloadOutcome Run(const std::string& url, const std::filesystem::path& file,
                    std::uint64_t maxBytes, const DownloadCallbacks& callbacks,
                    const DownloadLimits& limits, DownloadProgress& progress) {
  DownloadOutcome outcome;
  const CurlLibrary* api = Curl();
  if (!api) return outcome;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return outcome;
  CURL* curl = api->easyInit();
  if (!curl) {
    std::fclose(out);
    return outcome;
  }
  Transfer t;
  t.api = api;
  t.curl = curl;
  t.out = out;
  t.maxBytes = maxBytes;
  t.progress = &progress;
  t.callbacks = &callbacks;
  t.stallTimeoutMs = limits.stallTimeoutMs;

  api->easySetopt(curl, CURLOPT_URL, url.c_str());
  api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  api->easySetopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  api->easySetopt(curl, CURLOPT_PROXY, "");
  api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  api->easySetopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  api->easySetopt(curl, CURLOPT_HEADERDATA, &t);
  api->easySetopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  api->easySetopt(curl, CURLOPT_WRITEDATA, &t);
  api->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  api->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  api->easySetopt(curl, CURLOPT_XFERINFODATA, &t);
  api->easySetopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);

  const CURLcode rc = api->easyPerform(curl);
  const long code = ResponseCode(t);
  api->easyCleanup(curl);
  const bool closed = std::fclose(out) == 0;

  outcome.began = t.began;
  outcome.bytes = t.bytes;
  outcome.complete = rc == CURLE_OK && closed && !t.failedWrite && t.began && code >= 200 &&
                     code < 300 && (!t.announced || *t.announced == t.bytes);
  return outcome;
}

}  // namespace

std::shared_ptr<const DownloadProgress> StartDownload(std::string url, std::filesystem::path file,
                                                      std::uint64_t maxBytes,
                                                      DownloadCallbacks callbacks,
                                                      DownloadLimits limits) {
  std::signal(SIGPIPE, SIG_IGN);
  auto progress = std::make_shared<DownloadProgress>();
  StartWorker([url = std::move(url), file = std::move(file), maxBytes,
               callbacks = std::move(callbacks), limits, progress] {
    const DownloadOutcome outcome = Run(url, file, maxBytes, callbacks, limits, *progress);
    if (callbacks.ended) callbacks.ended(outcome);
  });
  return progress;
}

}  // namespace qv
