#include "infoviews/news_feed.h"

#include <boost/regex.hpp>
#include <array>
#include <cstdint>
#include <exception>
#include <utility>

#include "common/encoding.h"
#include "common/text.h"

namespace qv {
namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(from, start);
    if (at == std::string::npos) break;
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The character of the entity at the start of `text` (after "&", up to and
// with ";"); false when it is none we know.
bool DecodeEntity(std::string_view body, std::string& out) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [name, ch] : kNamed) {
    if (body == name) {
      out += ch;
      return true;
    }
  }
  if (body.size() < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t cp = 0;
  for (const char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  AppendUtf8(out, cp);
  return true;
}

void DecodeEntities(std::string_view text, std::string& out) {
  std::size_t start = 0;
  while (true) {
    const std::size_t amp = text.find('&', start);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(start, amp - start));
    const std::size_t semi = text.find(';', amp + 1);
    if (semi != std::string_view::npos && semi - amp <= 12 &&
        DecodeEntity(text.substr(amp + 1, semi - amp - 1), out)) {
      start = semi + 1;
    } else {
      out += '&';
      start = amp + 1;
    }
  }
  out.append(text.substr(start));
}

// The first group of the first match of `pattern` in [begin, end), or
// nothing.
bool FirstGroup(const char* begin, const char* end, const boost::regex& pattern,
                std::string& out) {
  boost::cmatch m;
  if (!boost::regex_search(begin, end, m, pattern)) return false;
  out.assign(m[1].first, m[1].second);
  return true;
}

std::vector<std::string> AllGroups(const char* begin, const char* end,
                                   const boost::regex& pattern) {
  std::vector<std::string> groups;
  for (boost::cregex_iterator it(begin, end, pattern), last; it != last; ++it) {
    groups.emplace_back((*it)[1].first, (*it)[1].second);
  }
  return groups;
}

bool LinkIsBlank(std::string_view link) {
  static constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";
  while (!link.empty()) {
    if (link.front() == ' ') {
      link.remove_prefix(1);
    } else if (link.starts_with(kFullWidthSpace)) {
      link.remove_prefix(kFullWidthSpace.size());
    } else {
      return false;
    }
  }
  return true;
}

struct Patterns {
  boost::regex item{"<item>(.*?)</item>"};
  boost::regex pubDate{"<pubDate>(.*?)</pubDate>"};
  boost::regex title{"<title>(.*?)</title>"};
  boost::regex link{"<link>(.*?)</link>"};
};

// Compiled once; a compiled expression may be used by several threads.
const Patterns& FeedPatterns() {
  static const Patterns patterns;
  return patterns;
}

void AppendRow(std::vector<NewsRow>& rows, const std::string& date, const std::string& title,
               const std::string& link) {
  if (LinkIsBlank(link)) return;
  rows.push_back({ConvertFeedDate(DecodeXmlText(date)), DecodeXmlText(title), DecodeXmlText(link)});
}

std::vector<NewsRow> CutItems(const std::string& text) {
  const Patterns& p = FeedPatterns();
  std::vector<NewsRow> rows;
  const std::size_t first = text.find("<item>");
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (first == std::string::npos) {
    // The whole text, its three lists paired by order.
    const auto dates = AllGroups(begin, end, p.pubDate);
    const auto titles = AllGroups(begin, end, p.title);
    const auto links = AllGroups(begin, end, p.link);
    static const std::string kNone;
    for (std::size_t i = 0; i < links.size(); ++i) {
      AppendRow(rows, i < dates.size() ? dates[i] : kNone, i < titles.size() ? titles[i] : kNone,
                links[i]);
    }
    return rows;
  }
  begin += first;
  const auto takeItem = [&](const char* from, const char* to) {
    std::string date, title, link;
    FirstGroup(from, to, p.pubDate, date);
    FirstGroup(from, to, p.title, title);
    if (FirstGroup(from, to, p.link, link)) AppendRow(rows, date, title, link);
  };
  const char* after = begin;
  for (boost::cregex_iterator it(begin, end, p.item), last; it != last; ++it) {
    takeItem((*it)[1].first, (*it)[1].second);
    after = (*it)[0].second;
  }
  // An item that the answer leaves open still counts.
  const std::string_view rest(after, static_cast<std::size_t>(end - after));
  const std::size_t open = rest.find("<item>");
  if (open != std::string_view::npos) takeItem(after + open + 6, end);
  return rows;
}

}  // namespace

std::string NewsFeedKey(std::string_view code) {
  return ReplaceAll(ReplaceAll(std::string(code), "sh", "SHA:"), "sz", "SHE:");
}

std::string NewsFeedPath(std::string_view key, std::string_view count) {
  return "/finance/company_news?q=" + PercentEncode(key, ":") +
         "&gl=cn&output=rss&morenews=" + PercentEncode(count, ":");
}

std::string ConvertFeedDate(std::string_view pubDate) {
  std::string text = ReplaceAll(std::string(pubDate), " GMT", "");
  const std::size_t comma = text.find(", ");
  if (comma != std::string::npos) text.erase(0, comma + 2);
  const std::vector<std::string> parts = SplitFields(text, " ");
  if (parts.size() != 4) return {};
  static constexpr std::array<std::string_view, 12> kMonths = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string month = parts[1];
  const std::string lower = AsciiLower(month);
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (lower == kMonths[i]) month = std::to_string(i + 1);
  }
  return parts[2] + "-" + month + "-" + parts[0];
}

std::string DecodeXmlText(std::string_view text) {
  static constexpr std::string_view kOpen = "<![CDATA[";
  static constexpr std::string_view kClose = "]]>";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t open = text.find(kOpen);
    DecodeEntities(text.substr(0, open), out);
    if (open == std::string_view::npos) break;
    text.remove_prefix(open + kOpen.size());
    const std::size_t close = text.find(kClose);
    out.append(text.substr(0, close));
    if (close == std::string_view::npos) break;
    text.remove_prefix(close + kClose.size());
  }
  return out;
}

std::vector<NewsRow> ParseNewsFeed(std::string_view body) {
  if (body.empty()) return {};
  const std::string text = DecodeGb18030(EncodeGb18030(body));
  try {
    return CutItems(text);
  } catch (const std::exception&) {
    // A text too complex for the matcher gives no rows.
    return {};
  }
}

}  // namespace qv
