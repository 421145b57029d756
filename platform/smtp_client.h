#pragma once
// Mail submission as the program's logic relies on it: one plain-text
// message to one recipient, with login. The calling thread waits until the
// server has answered or the time-out has passed.
#include <string>

namespace qv {

struct MailSubmission {
  // Submission with STARTTLS, which must succeed before the login is sent.
  std::string server;
  int port = 25;
  // Implicit TLS, tried when no connection to `server`:`port` can be made.
  std::string tlsServer;
  int tlsPort = 465;

  std::string login;
  std::string password;
  std::string from;  // one address, also the envelope sender
  std::string to;    // one address, the only envelope recipient
  std::string subject;
  std::string body;  // plain text, UTF-8
};

class SmtpClient {
 public:
  virtual ~SmtpClient() = default;
  // Empty when the server accepted the message, else the reason.
  virtual std::string Send(const MailSubmission& mail) = 0;
};

}  // namespace qv
