#include <gtest/gtest.h>

#include <string>

#include "infoviews/news_feed.h"

namespace qv {
namespace {

TEST(NewsFeed, KeyAndAddress) {
  EXPECT_EQ(NewsFeedKey("sh000001"), "SHA:000001");
  EXPECT_EQ(NewsFeedKey("sz000002"), "SHE:000002");
  EXPECT_EQ(NewsFeedKey("SH600000"), "SH600000");  // upper case is no prefix
  EXPECT_EQ(NewsFeedPath("SHA:000001", "50"),
            "/finance/company_news?q=SHA:000001&gl=cn&output=rss&morenews=50");
  // An empty count sends an empty value; a typed "&" adds no parameter.
  EXPECT_EQ(NewsFeedPath("SHE:000002", ""),
            "/finance/company_news?q=SHE:000002&gl=cn&output=rss&morenews=");
  EXPECT_EQ(NewsFeedPath("SHA:1", "5&x=1 "),
            "/finance/company_news?q=SHA:1&gl=cn&output=rss&morenews=5%26x%3D1%20");
}

TEST(NewsFeed, ConvertFeedDate) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"Fri, 03 Apr 2015 08:00:00 GMT", "2015-4-03"},
      {"Mon, 5 Oct 2015 01:02:03 GMT", "2015-10-5"},
      {"03 DEC 2014 08:00:00", "2014-12-03"},     // no weekday; month in any case
      {"Fri, 03 Foo 2015 08:00:00 GMT", "2015-Foo-03"},  // unknown month stays
      {"2026-03-05T08:00:00Z", ""},
      {"Fri, 3 Apr 2015", ""},
      {"Fri, 03 Apr 2015 08:00:00 +0800", ""},    // five parts
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertFeedDate(c.in), c.want) << c.in;
}

TEST(NewsFeed, DecodesEntitiesAndCdata) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"A &amp; B &lt;C&gt; &quot;d&quot; &apos;e&apos;", "A & B <C> \"d\" 'e'"},
      {"&#20013;&#x6587;", "中文"},
      {"<![CDATA[a < b &amp; c]]>", "a < b &amp; c"},  // CDATA stands as it is
      {"x <![CDATA[<y>]]> &amp; z", "x <y> & z"},
      {"&nbsp; &#0; &#xD800; & alone &amp", "&nbsp; &#0; &#xD800; & alone &amp"},
      {"<![CDATA[open", "open"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeXmlText(c.in), c.want) << c.in;
}

TEST(NewsFeed, RowsArePairedWithinEachItem) {
  // The second item has no pubDate and the third no title: pairing the
  // three lists by position would shift dates and titles onto other items.
  const std::string feed =
      "<rss><channel><title>Channel</title><link>http://c/</link>"
      "<item><title>One &amp; only</title><link>http://n/1</link>"
      "<pubDate>Fri, 03 Apr 2015 08:00:00 GMT</pubDate></item>\n"
      "<item><title><![CDATA[Two <b>]]></title><link>http://n/2?a=1&amp;b=2</link></item>\n"
      "<item><link>http://n/3</link><pubDate>Mon, 5 Oct 2015 01:02:03 GMT</pubDate></item>\n"
      "<item><title>No link</title><link> \xE3\x80\x80 </link></item>"
      "<item><title>Last</title><link> http://n/5</link></item>"
      "</channel></rss>";
  const std::vector<NewsRow> want = {
      {"2015-4-03", "One & only", "http://n/1"},
      {"", "Two <b>", "http://n/2?a=1&b=2"},
      {"2015-10-5", "", "http://n/3"},
      {"", "Last", " http://n/5"},  // the link cell keeps its spaces
  };
  EXPECT_EQ(ParseNewsFeed(feed), want);
}

TEST(NewsFeed, WithoutItemsTheWholeTextIsSearched) {
  const std::string feed =
      "<rss><channel><title>频道</title><link>http://c/</link>"
      "<title>second</title><link>http://c/2</link><pubDate>Fri, 03 Apr 2015 08:00:00 "
      "GMT</pubDate></channel></rss>";
  const std::vector<NewsRow> want = {
      {"2015-4-03", "频道", "http://c/"},
      {"", "second", "http://c/2"},
  };
  EXPECT_EQ(ParseNewsFeed(feed), want);
}

TEST(NewsFeed, BadAnswers) {
  EXPECT_TRUE(ParseNewsFeed("").empty());
  EXPECT_TRUE(ParseNewsFeed("<html><body>502 Bad Gateway</body></html>").empty());
  // Invalid UTF-8 bytes become "?"; characters outside GBK survive.
  const auto rows = ParseNewsFeed(
      "<item><title>a\xFF\xFE b \xF0\x9F\x93\x88 \xE4\xB8\xAD</title><link>http://x/</link></item>");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "a?? b \xF0\x9F\x93\x88 \xE4\xB8\xAD");
  // An item the answer leaves open still gives its row.
  const auto open = ParseNewsFeed(
      "<item><title>A</title><link>http://a/</link></item><item><title>B</title><link>http://b/"
      "</link>");
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[1].title, "B");
}

TEST(NewsFeed, LargeAnswer) {
  // 5 MB: one item in the middle of filler without any tag.
  std::string feed(5u << 20, 'x');
  feed.replace(feed.size() / 2, 0, "<item><title>T</title><link>http://t/</link></item>");
  const auto rows = ParseNewsFeed(feed);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "T");
}

}  // namespace
}  // namespace qv
