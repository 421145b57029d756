#pragma once
// The text of a plain-text mail: headers and a base64 UTF-8 body with CR LF
// line ends, ready for the DATA command.
#include <string>
#include <string_view>

namespace qv {

// One bare address usable in a header and in the envelope: no blanks,
// control characters, quotes, brackets, "," or ";", exactly one "@" with
// text on both sides.
bool IsPlainMailAddress(std::string_view address);

// A host name usable in an address: letters, digits, "-", "." and bytes of
// non-ASCII characters; nothing that a URL would read otherwise.
bool IsPlainHostName(std::string_view host);

// The subject as a header value: printable ASCII stays as it is; anything
// else becomes RFC 2047 encoded words (UTF-8, base64) on folded lines, so
// that no CR or LF of the subject reaches the header.
std::string EncodeSubject(std::string_view subject);

// Lines ended by CR LF (lone LF and lone CR become CR LF), in base64 lines
// of 76 characters.
std::string EncodeBody(std::string_view body);

// "Mon, 21 Dec 2026 15:40:46 +0000" for the local time of `time`.
std::string MailDate(long long unixSeconds);

struct MailHeaders {
  std::string from, to, subject, date, messageId;
};
// The whole message; the addresses must be plain (IsPlainMailAddress).
std::string BuildMailMessage(const MailHeaders& headers, std::string_view body);

// "<random hex@domain of from>".
std::string NewMessageId(std::string_view from);

}  // namespace qv
