#pragma once
// SmtpClient on libcurl: STARTTLS required before the login on the
// submission port, implicit TLS on the fallback port, the server's
// certificate checked against the system's CA store.
#include <string>

#include "platform/smtp_client.h"

namespace qv {

struct SmtpLimits {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;  // per attempt, greeting to the answer after DATA
  // A CA bundle used instead of the system's store. Only tests set it, for
  // the certificate of their local server; the program never does.
  std::string caFile;
};

class CurlSmtpClient final : public SmtpClient {
 public:
  explicit CurlSmtpClient(SmtpLimits limits = {});
  std::string Send(const MailSubmission& mail) override;

 private:
  SmtpLimits limits_;
};

}  // namespace qv
