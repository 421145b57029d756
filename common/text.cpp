#include "common/text.h"

namespace qv {

std::vector<std::string> SplitFields(std::string_view text, std::string_view separator,
                                     std::size_t maxCount) {
  std::vector<std::string> fields;
  if (text.empty() || separator.empty()) {
    if (!text.empty()) fields.emplace_back(text);
    return fields;
  }
  std::size_t start = 0;
  while (true) {
    if (maxCount > 0 && fields.size() == maxCount) break;
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) fields.emplace_back(text.substr(start));
      break;
    }
    fields.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  return fields;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t at = text.find('\n', start);
    std::size_t end = at == std::string_view::npos ? text.size() : at;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return lines;
}

std::string PercentEncode(std::string_view text, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' ||
                       keep.find(ch) != std::string_view::npos;
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool IsWebAddress(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (url.size() > scheme.size() && AsciiLower(url.substr(0, scheme.size())) == scheme) {
      const char c = url[scheme.size()];
      return c != '/' && c != '?' && c != '#';
    }
  }
  return false;
}

}  // namespace qv
