#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mail/password_protection.h"

namespace qv {
namespace {

constexpr const char* kKey = "mvk806608kvm";

// Stored values derived outside this program from the layout alone: MD5 by
// md5sum, GBK bytes by iconv, the 8-byte key folded and bit-reversed by hand,
// DES-ECB by the openssl command line. Key "mvk806608kvm".
struct Vector {
  const char* password;
  int salt;
  const char* stored;
};
const Vector kVectors[] = {
    // 4 bytes: one 8-byte block. DES key aab8b8aa8020a00c.
    {"abcd", 123,
     "123!218?141?9?172?9?64?255?13?127?140?29?135?198?248?55?175?215?229?202?66?178?127?73?96?"
     "36?150?86?149?169?133?131?91?171?173?44?21?243?47?105?223?!229?156?89?224?214?21?105?55?"},
    // 5 bytes: two blocks.
    {"abcde", 123,
     "123!218?141?9?172?9?64?255?13?127?140?29?135?198?248?55?175?215?229?202?66?178?127?73?96?"
     "36?150?86?149?169?133?131?91?171?173?44?21?243?47?105?223?!70?116?40?4?208?148?134?6?189?"
     "65?54?30?77?102?83?166?"},
    // GBK b9 c9 c6 b1 31 32 33, a two-digit salt. DES key aab8b8aaa0806c0c.
    {"股票123", 57,
     "57!2?121?149?131?206?146?177?113?187?73?86?218?49?196?90?209?49?224?124?4?144?171?196?202?"
     "222?46?147?226?66?103?205?133?206?49?85?33?255?243?222?20?!70?115?30?109?226?137?8?227?188?"
     "218?244?228?25?208?189?37?"},
};

TEST(PasswordProtection, FixedVectorsBothWays) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.password);
    EXPECT_EQ(ProtectPassword(v.password, kKey, v.salt), v.stored);
    EXPECT_EQ(UnprotectPassword(v.stored, kKey), v.password);
  }
}

TEST(PasswordProtection, RandomSaltsDifferAndLoadBack) {
  std::set<std::string> stored;
  for (int i = 0; i < 20; ++i) {
    const std::string s = ProtectPassword("密码 secret", kKey);
    const int salt = std::stoi(s.substr(0, s.find('!')));
    EXPECT_GE(salt, 10);
    EXPECT_LE(salt, 999);
    EXPECT_EQ(UnprotectPassword(s, kKey), "密码 secret");
    stored.insert(s);
  }
  EXPECT_GT(stored.size(), 10u);
}

TEST(PasswordProtection, UnreadableValuesGiveEmptyPassword) {
  const std::string good = kVectors[0].stored;
  const std::string check = good.substr(4, good.rfind('!') - 4);  // "218?...?223?"
  const std::string thousands = [] {
    std::string s;
    for (int i = 0; i < 10000; ++i) s += "7?";
    return s;
  }();
  const struct {
    const char* why;
    std::string stored;
  } cases[] = {
      {"empty", ""},
      {"two parts", "123!" + check},
      {"four parts", good + "!1?"},
      {"empty password: check and a final '!'", ProtectPassword("", kKey, 500)},
      {"check written under another key",
       "123!201?132?59?53?203?107?26?30?202?182?247?97?149?18?4?145?83?66?240?160?78?226?188?"
       "112?207?215?179?241?87?125?118?26?82?231?184?90?130?91?70?202?!253?119?217?157?220?173?"
       "168?217?"},
      {"cipher part of 256, -1 and letters", "123!" + check + "!256?-1?x?y?0?0?0?0?"},
      {"cipher part of 10,000 bytes", "123!" + check + "!" + thousands},
      {"cipher part not a multiple of 8", "123!" + check + "!229?156?89?224?214?21?105?"},
      {"check part of 10,000 bytes", "123!" + thousands + "!229?156?89?224?214?21?105?55?"},
      {"salt changed", "124" + good.substr(3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnprotectPassword(c.stored, kKey), "") << c.why;
  }
  // The good value loads under its own key only.
  EXPECT_EQ(UnprotectPassword(good, kKey), "abcd");
  EXPECT_EQ(UnprotectPassword(good, "otherkey1234"), "");
}

TEST(PasswordProtection, ByteListText) {
  EXPECT_EQ(ByteListText(std::string("\x07\xc8\x00", 3)), "7?200?0?");
  EXPECT_EQ(ByteListText(""), "");
  EXPECT_EQ(ByteListBytes("7?200?0?"), std::string("\x07\xc8\x00", 3));
  EXPECT_EQ(ByteListBytes(""), "");
  // A missing final "?" still yields the last byte; empty parts are zeros;
  // out-of-range numbers keep their low byte; no number reads as 0.
  EXPECT_EQ(ByteListBytes("1??2"), std::string("\x01\x00\x02", 3));
  EXPECT_EQ(ByteListBytes("256?-1?x?"), std::string("\x00\xff\x00", 3));
}

TEST(PasswordProtection, BlockLengthRules) {
  EXPECT_EQ(BlockEncrypt("", "k"), "");
  EXPECT_EQ(BlockDecrypt("", "k"), "");
  EXPECT_EQ(BlockEncrypt("abcd", "k").size(), 8u);
  EXPECT_EQ(BlockEncrypt("abcde", "k").size(), 16u);
  EXPECT_EQ(BlockEncrypt(std::string(12, 'x'), "k").size(), 16u);
  EXPECT_EQ(BlockEncrypt(std::string(13, 'x'), "k").size(), 24u);

  // Blocks are enciphered on their own, so the second block of a 12-byte
  // plaintext, taken alone, reads its first 4 plaintext bytes as the length.
  auto secondBlock = [](std::string lengthBytes) {
    return BlockEncrypt("head" + lengthBytes + "tail", "k").substr(8, 8);
  };
  EXPECT_EQ(BlockDecrypt(secondBlock(std::string("\x04\0\0\0", 4)), "k"), "tail");
  EXPECT_EQ(BlockDecrypt(secondBlock(std::string("\x03\0\0\0", 4)), "k"), "tai");
  EXPECT_EQ(BlockDecrypt(secondBlock(std::string("\x05\0\0\0", 4)), "k"), "") << "n > m - 4";
  EXPECT_EQ(BlockDecrypt(secondBlock(std::string("\0\0\0\0", 4)), "k"), "") << "n = 0";
  EXPECT_EQ(BlockDecrypt(secondBlock("\xff\xff\xff\xff"), "k"), "") << "n < 0";

  const std::string one = BlockEncrypt("a", "k");
  EXPECT_EQ(BlockDecrypt(one, "k"), "a");
  EXPECT_EQ(BlockDecrypt(one + one, "k"), "") << "m >= n + 12";
  EXPECT_EQ(BlockDecrypt(one.substr(0, 7), "k"), "") << "not a multiple of 8";
}

}  // namespace
}  // namespace qv
