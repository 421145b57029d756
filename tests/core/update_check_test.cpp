#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "update/unscramble.h"
#include "update/update_endpoints.h"
#include "update/update_sources.h"
#include "update/version_reply.h"

namespace qv {
namespace {

TEST(UnscrambleText, ShortTextsComeBackReversedWithoutKeyCheck) {
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""}, {"a", "a"}, {"ab", "ba"}, {"a*c", "c*a"}};
  for (const Case& c : cases) {
    const Unscrambled u = UnscrambleText(c.in, "wrongkey");
    EXPECT_EQ(u.text, c.out) << c.in;
    EXPECT_FALSE(u.keyMismatch) << c.in;
  }
}

TEST(UnscrambleText, KeepsOddBytesAndReinterleaves) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a-b-c-d-e", "acbde"},   // m = 5, the worked example
      {"a-b-c-d-e-", "acbde"},  // an even length drops its last filler as well
      {"a-b-c-d", "acbd"},      // m = 4
      {"a-b-c-d-", "acbd"},
      {"abcd", "ac"},           // four bytes: the interleaving path
  };
  for (const Case& c : cases) EXPECT_EQ(UnscrambleText(c.in, "k").text, c.out) << c.in;
}

TEST(UnscrambleText, KeyAfterTheStarIsChecked) {
  const std::string key = "Ab3dEf6hIj9L";
  const std::string scrambled = ScrambleText("http://h/x.txt", key);
  EXPECT_EQ(UnscrambleText(scrambled, key).text, "http://h/x.txt");

  const Unscrambled wrong = UnscrambleText(scrambled, "Ab3dEf6hIj9M");
  EXPECT_TRUE(wrong.keyMismatch);
  EXPECT_EQ(wrong.text, "");

  // Blanks after the stored key are dropped before the comparison; the
  // expected key itself is compared as given.
  EXPECT_EQ(UnscrambleText(ScrambleText("plain", key + "   "), key).text, "plain");
  EXPECT_TRUE(UnscrambleText(ScrambleText("plain", key), key + " ").keyMismatch);
}

TEST(UnscrambleText, ScrambleRoundTripsOddAndEvenLengths) {
  for (std::string plain : {"", "a", "ab", "abc", "http://update.quorvane.com/version.txt"}) {
    EXPECT_EQ(UnscrambleText(ScrambleText(plain, "K1"), "K1").text, plain) << plain;
  }
}

TEST(UpdateEndpoints, StoredTextsGiveOurAddressesAndTakeTheHostsSetting) {
  EXPECT_EQ(ResolveEndpoint(UpdateEndpoint::VersionInfo, "").url,
            "http://update.quorvane.com/version.txt");
  EXPECT_EQ(ResolveEndpoint(UpdateEndpoint::ArchiveName, "127.0.0.1:8123").url,
            "http://127.0.0.1:8123/update.txt");
  EXPECT_EQ(ResolveEndpoint(UpdateEndpoint::MirrorList, "h").url, "http://h/mirrors.txt");
  EXPECT_EQ(ResolveEndpoint(UpdateEndpoint::Manifest, "h").url, "http://h/update.manifest");
  EXPECT_EQ(ResolveEndpoint(UpdateEndpoint::Signature, "h").url, "http://h/update.sig");
  EXPECT_EQ(kUnscrambleKey.size(), 12u);

  const EndpointUrl bad = ResolveEndpoint(ScrambledEndpoint(UpdateEndpoint::VersionInfo),
                                          "NotTheKey123", "h");
  EXPECT_TRUE(bad.keyMismatch);
  EXPECT_EQ(bad.url, "");
}

TEST(VersionReply, Verdicts) {
  const std::string desc = "修正若干问题";
  struct Case {
    std::string body;
    VersionVerdict verdict;
  } cases[] = {
      {"", VersionVerdict::Unreachable},
      {"<HTML><body>Quorvane|20160101|x|1</body></HTML>", VersionVerdict::Unreachable},
      {"<html>Quorvane|20160101|x|1", VersionVerdict::Unreachable},
      {"Other|20160101|x|1", VersionVerdict::Unreachable},       // no product name
      {"Quorvane|20160101|x", VersionVerdict::Maintenance},      // three fields
      {"Quorvane|abcdefgh|x|1", VersionVerdict::Maintenance},    // a date of letters
      {"Quorvane|12345678901234567890|x|1", VersionVerdict::Maintenance},
      {"Quorvane|-20160101|x|1", VersionVerdict::Maintenance},
      {"Quorvane|20150403|x|1", VersionVerdict::Current},        // the running version
      {"Quorvane|20150402|x|1", VersionVerdict::Current},
      {"Quorvane|20150404|" + desc + "|1|extra", VersionVerdict::Newer},
      {"Quorvane|20160101|" + std::string(kMaxVersionReplyBytes, 'x') + "|1",
       VersionVerdict::Unreachable},  // far too large for a version reply
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeVersionReply(EncodeGb18030(c.body), "20150403").verdict, c.verdict)
        << c.body.substr(0, 60);
  }
  const VersionCheck newer =
      JudgeVersionReply(EncodeGb18030("Quorvane 6.50|20150501|第一行\r\n第二行|2"), "20150403");
  ASSERT_EQ(newer.verdict, VersionVerdict::Newer);
  EXPECT_EQ(newer.info.date, "20150501");
  EXPECT_EQ(newer.info.note, "第一行\r\n第二行");
  EXPECT_EQ(newer.info.mode, "2");
}

TEST(VersionReply, TextsAndModes) {
  const VersionInfo info{"20150501", "说明", "1"};
  EXPECT_EQ(BalloonText(info),
            "发现新版本：\r\n---------\r\n\r\n版本日期：20150501\r\n说明\r\n\r\n---------\r\n"
            "【点击我】立刻自动更新");
  EXPECT_EQ(QuestionText(info),
            "发现新版本：\r\n---------\r\n\r\n版本日期：20150501\r\n说明\r\n\r\n---------\r\n"
            "点【确定】自动升级，点【取消】放弃升级");
  EXPECT_EQ(AutomaticActionFor("0"), AutomaticAction::StartUpdate);
  EXPECT_EQ(AutomaticActionFor("1"), AutomaticAction::Ask);
  EXPECT_EQ(AutomaticActionFor("2"), AutomaticAction::Signal);
  EXPECT_EQ(AutomaticActionFor("3"), AutomaticAction::Nothing);
  EXPECT_EQ(AutomaticActionFor(" 1"), AutomaticAction::Nothing);
}

TEST(UpdateSources, ArchiveNames) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"quorvane-20150501.tar.gz", true},
      {"升级包.zip", true},
      {"", false},
      {"../x", false},
      {"C:\\x", false},
      {"C:x", false},
      {"a/b", false},
      {"a\\b", false},
      {"a..b", false},
      {std::string(300, 'a'), false},
      {"x.zip\r\n", false},
      {" x.zip", false},
      {"zxg.data", false},  // the user's data and the program's own files
      {"LVDLQ.INI", false},
      {"quorvane", false},
      {"更新", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidArchiveName(c.name), c.valid) << c.name;
}

TEST(UpdateSources, MirrorList) {
  const std::vector<Mirror> mirrors = ParseMirrorList(
      "电信|dx.example.com\r\n\r\n单独\r\n三|a|b\r\n本地|127.0.0.1:8080\r\n"
      "坏端口|h:99999\r\n路径|h/x\r\n网通|wt.example.com");
  ASSERT_EQ(mirrors.size(), 3u);
  EXPECT_EQ(mirrors[0].name, "电信");
  EXPECT_EQ(mirrors[0].host, "dx.example.com");
  EXPECT_EQ(mirrors[1].host, "127.0.0.1:8080");
  EXPECT_EQ(mirrors[2].host, "wt.example.com");

  std::string many;
  for (int i = 0; i < 1000; ++i) many += "m" + std::to_string(i) + "|h" + std::to_string(i) + "\r\n";
  EXPECT_EQ(ParseMirrorList(many).size(), 1000u);

  EXPECT_EQ(SplitHostPort("h", 80).port, 80);
  EXPECT_EQ(SplitHostPort("127.0.0.1:8080", 80).host, "127.0.0.1");
  EXPECT_EQ(SplitHostPort("127.0.0.1:8080", 80).port, 8080);
}

TEST(UpdateSources, ArchiveUrl) {
  EXPECT_EQ(ArchiveUrl("h:81", "a-1.tar.gz  "), "http://h:81/a-1.tar.gz");
  EXPECT_EQ(ArchiveUrl("h", "a b#?.zip"), "http://h/a%20b%23%3F.zip");
}

}  // namespace
}  // namespace qv
