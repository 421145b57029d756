#pragma once
// The company-news feed of a stock: its address, the cut of the RSS answer
// into rows and the date text of a pubDate.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One row of the news list.
struct NewsRow {
  std::string date;   // ConvertFeedDate of the item's pubDate
  std::string title;  // entities and CDATA decoded
  std::string link;   // as the feed has it (untrimmed), entities decoded

  bool operator==(const NewsRow&) const = default;
};

// The feed's stock key: every "sh" becomes "SHA:", then every "sz"
// "SHE:" (case-sensitive). sh000001 gives SHA:000001.
std::string NewsFeedKey(std::string_view code);

// "/finance/company_news?q=" + key + "&gl=cn&output=rss&morenews=" + count.
// Both values keep their letters, digits and "-._~:"; every other byte is
// percent-encoded, so no typed text can add a parameter of its own. An
// empty count sends an empty value.
std::string NewsFeedPath(std::string_view key, std::string_view count);

// The date of a pubDate: " GMT" removed, the weekday before the first ", "
// dropped, then day, month, year and time split at spaces; exactly four
// parts give year-month-day with the month as its number (a month name
// that is none stays as it is) and the day as written; anything else
// gives "". "Fri, 03 Apr 2015 08:00:00 GMT" gives "2015-4-03".
std::string ConvertFeedDate(std::string_view pubDate);

// XML entities (&amp; &lt; &gt; &quot; &apos; &#NNN; &#xHH;) and CDATA
// sections of a field as a reader reads them; CDATA content is taken as it
// stands. Unknown or malformed entities stay as written.
std::string DecodeXmlText(std::string_view text);

// The rows of a feed answer (the body bytes, UTF-8). The body goes through
// GB18030 and back, so invalid UTF-8 bytes become "?". Everything before
// the first "<item>" is cut off; each <item>…</item> gives at most one row
// of its own first pubDate, title and link. A feed without "<item>" is
// searched whole and its pubDate, title and link matches are paired by
// their order. A row whose link, without leading half-width and
// full-width spaces, is empty is skipped.
std::vector<NewsRow> ParseNewsFeed(std::string_view body);

}  // namespace qv
