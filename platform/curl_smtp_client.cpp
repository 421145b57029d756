#include "platform/curl_smtp_client.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/curl_library.h"
#include "platform/mail_message.h"
#include "platform/worker.h"

namespace qv {
namespace {

struct Upload {
  std::string_view rest;
};

size_t OnRead(char* buffer, size_t size, size_t count, void* userp) {
  auto* upload = static_cast<Upload*>(userp);
  const size_t n = std::min(size * count, upload->rest.size());
  std::memcpy(buffer, upload->rest.data(), n);
  upload->rest.remove_prefix(n);
  return n;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return WorkersShuttingDown() ? 1 : 0;
}

class Handle {
 public:
  explicit Handle(const CurlLibrary& api) : api_(api), curl_(api.easyInit()) {}
  ~Handle() {
    if (curl_) api_.easyCleanup(curl_);
    api_.slistFreeAll(recipients_);
  }
  CURL* get() const { return curl_; }
  curl_slist*& recipients() { return recipients_; }

 private:
  const CurlLibrary& api_;
  CURL* curl_;
  curl_slist* recipients_ = nullptr;
};

struct Attempt {
  CURLcode rc = CURLE_OK;
  bool connected = false;
};

std::string Url(const char* scheme, const std::string& host, int port) {
  return std::string(scheme) + "://" + host + ":" + std::to_string(port);
}

}  // namespace

CurlSmtpClient::CurlSmtpClient(SmtpLimits limits) : limits_(std::move(limits)) {
  // Writes to a socket the peer closed must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
}

std::string CurlSmtpClient::Send(const MailSubmission& mail) {
  if (!IsPlainMailAddress(mail.from)) return "错误:发件人地址不正确";
  if (!IsPlainMailAddress(mail.to)) return "错误:收件人地址不正确";
  if (!IsPlainHostName(mail.server) || mail.port <= 0 || mail.port > 65535) {
    return "错误:服务器名不正确";
  }
  if (WorkersShuttingDown()) return "错误:程序正在退出";
  const CurlLibrary* api = Curl();
  if (!api) return "错误:创建对象失败!";

  const std::string message = BuildMailMessage(
      {mail.from, mail.to, mail.subject, MailDate(std::time(nullptr)), NewMessageId(mail.from)},
      mail.body);
  const std::string envelopeFrom = "<" + mail.from + ">";
  const std::string envelopeTo = "<" + mail.to + ">";

  auto attempt = [&](const std::string& url) -> Attempt {
    Handle handle(*api);
    CURL* curl = handle.get();
    if (!curl) return {CURLE_FAILED_INIT, false};
    handle.recipients() = api->slistAppend(nullptr, envelopeTo.c_str());
    if (!handle.recipients()) return {CURLE_OUT_OF_MEMORY, false};
    Upload upload{message};

    api->easySetopt(curl, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
#else
    api->easySetopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_SMTP | CURLPROTO_SMTPS));
#endif
    api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easySetopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment
    // On the submission port STARTTLS must succeed before anything else is
    // sent; a server that does not offer it never sees the login.
    api->easySetopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    api->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.caFile.empty()) api->easySetopt(curl, CURLOPT_CAINFO, limits_.caFile.c_str());
    api->easySetopt(curl, CURLOPT_USERNAME, mail.login.c_str());
    api->easySetopt(curl, CURLOPT_PASSWORD, mail.password.c_str());
    api->easySetopt(curl, CURLOPT_MAIL_FROM, envelopeFrom.c_str());
    api->easySetopt(curl, CURLOPT_MAIL_RCPT, handle.recipients());
    api->easySetopt(curl, CURLOPT_UPLOAD, 1L);
    api->easySetopt(curl, CURLOPT_READFUNCTION, &OnRead);
    api->easySetopt(curl, CURLOPT_READDATA, &upload);
    api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    api->easySetopt(curl, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    api->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);

    Attempt result;
    result.rc = api->easyPerform(curl);
    curl_off_t connectTime = 0;
    if (api->easyGetinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK) {
      result.connected = connectTime > 0;
    }
    return result;
  };

  Attempt first = attempt(Url("smtp", mail.server, mail.port));
  const bool noConnection =
      first.rc == CURLE_COULDNT_CONNECT ||
      (first.rc == CURLE_OPERATION_TIMEDOUT && !first.connected);
  if (noConnection && !mail.tlsServer.empty() && IsPlainHostName(mail.tlsServer) &&
      mail.tlsPort > 0 && mail.tlsPort <= 65535) {
    first = attempt(Url("smtps", mail.tlsServer, mail.tlsPort));
  }
  if (first.rc == CURLE_OK) return {};
  const char* reason = api->easyStrerror(first.rc);
  return std::string("错误:") + (reason ? reason : "发送失败");
}

}  // namespace qv
