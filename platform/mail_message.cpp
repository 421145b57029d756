#include "platform/mail_message.h"

#include <nettle/base64.h>
#include <sys/random.h>

#include <cstdint>
#include <ctime>

namespace qv {
namespace {

std::string Base64(std::string_view bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  return out;
}

bool IsPrintableAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xf0 && lead < 0xf8) return 4;
  if (lead >= 0xe0) return lead < 0xf0 ? 3 : 1;
  if (lead >= 0xc0) return 2;
  return 1;
}

}  // namespace

bool IsPlainMailAddress(std::string_view address) {
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f) return false;
    switch (c) {
      case ',': case ';': case '<': case '>': case '"': case '(': case ')':
      case '[': case ']': case '\\': case ':':
        return false;
      default:
        break;
    }
  }
  return IsPlainHostName(address.substr(at + 1));
}

bool IsPlainHostName(std::string_view host) {
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  for (unsigned char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

std::string EncodeSubject(std::string_view subject) {
  if (IsPrintableAscii(subject) && subject.size() <= 900 &&
      subject.find("=?") == std::string_view::npos) {
    return std::string(subject);
  }
  // At most 45 bytes per word: 60 base64 characters, 72 with the frame.
  constexpr std::size_t kWordBytes = 45;
  std::string out;
  std::size_t i = 0;
  while (i < subject.size()) {
    std::size_t end = i;
    while (end < subject.size()) {
      const std::size_t len = SequenceLength(static_cast<unsigned char>(subject[end]));
      if (end + len - i > kWordBytes) break;
      end += len;
    }
    if (end == i) end = i + 1;
    end = std::min(end, subject.size());
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(subject.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string EncodeBody(std::string_view body) {
  std::string text;
  text.reserve(body.size() + body.size() / 16);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r') {
      text += "\r\n";
      if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  const std::string encoded = Base64(text);
  std::string out;
  out.reserve(encoded.size() + encoded.size() / 38 + 2);
  for (std::size_t i = 0; i < encoded.size(); i += 76) {
    out.append(encoded, i, 76);
    out += "\r\n";
  }
  return out;
}

std::string MailDate(long long unixSeconds) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  const long offset = local.tm_gmtoff / 60;
  const long absOffset = offset < 0 ? -offset : offset;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld",
                kDays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60);
  return buffer;
}

std::string BuildMailMessage(const MailHeaders& headers, std::string_view body) {
  std::string m;
  m += "Date: " + headers.date + "\r\n";
  m += "From: " + headers.from + "\r\n";
  m += "To: " + headers.to + "\r\n";
  m += "Subject: " + EncodeSubject(headers.subject) + "\r\n";
  m += "Message-ID: " + headers.messageId + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: text/plain; charset=UTF-8\r\n";
  m += "Content-Transfer-Encoding: base64\r\n";
  m += "\r\n";
  m += EncodeBody(body);
  return m;
}

std::string NewMessageId(std::string_view from) {
  std::uint8_t random[16] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto now = static_cast<std::uint64_t>(std::time(nullptr));
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] ^= static_cast<std::uint8_t>(now >> (i % 8 * 8));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "<";
  for (std::uint8_t b : random) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  const std::size_t at = from.rfind('@');
  std::string_view domain = at == std::string_view::npos ? "" : from.substr(at + 1);
  if (!IsPlainHostName(domain)) domain = "localhost";
  id += "@";
  id += domain;
  id += ">";
  return id;
}

}  // namespace qv
