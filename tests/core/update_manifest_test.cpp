#include <gtest/gtest.h>

#include <string>

#include "common/file_io.h"
#include "fakes/update_test_key.h"
#include "support/temp_dir.h"
#include "update/update_manifest.h"

namespace qv {
namespace {

class UpdateManifestTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteFileAtomic(archive_, content_)); }

  std::string Manifest(const std::string& version = "20150501",
                       const std::string& name = "q-20150501.tar.gz") const {
    UpdateManifest m{version, name, content_.size(), {}};
    m.sha256 = DigestFile(archive_)->sha256;
    return FormatManifest(m);
  }
  ArchiveVerdict Check(const std::string& manifest, const std::string& signature,
                       const std::string& announced = "20150501") const {
    return CheckArchive(archive_, "q-20150501.tar.gz", manifest, signature, TestKey(), announced,
                        "20150403");
  }
  static Ed25519Key TestKey() { return PublicKeyOf(TestUpdatePrivateKey()); }
  static std::string Sign(const std::string& text) { return SignHex(TestUpdatePrivateKey(), text); }

  test::TempDir dir_{"qv-manifest"};
  std::filesystem::path archive_ = dir_ / "q-20150501.tar.gz";
  std::string content_ = [] {
    std::string bytes(100000, 'x');
    bytes += "end";
    return bytes;
  }();
};

TEST_F(UpdateManifestTest, TheBuildTrustsTheTestKey) {
  EXPECT_EQ(TrustedUpdateKey(), TestKey());
}

TEST_F(UpdateManifestTest, FormatAndParseRoundTrip) {
  const std::string text = Manifest();
  const auto parsed = ParseManifest(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(FormatManifest(*parsed), text);
  EXPECT_EQ(parsed->size, content_.size());
  std::string zeroPadded = text;
  zeroPadded.insert(zeroPadded.find("\nsize ") + 6, "0");  // the same size spelt otherwise
  for (std::string bad : {std::string(), text.substr(0, text.size() - 1), text + "extra\n",
                          "quorvane-update 2" + text.substr(17), zeroPadded}) {
    EXPECT_FALSE(ParseManifest(bad)) << bad;
  }
}

TEST_F(UpdateManifestTest, AcceptsOnlyASignedMatchingNewerArchive) {
  const std::string good = Manifest();
  EXPECT_EQ(Check(good, Sign(good)), ArchiveVerdict::Accepted);
  EXPECT_EQ(Check(good, Sign(good) + "\r\n"), ArchiveVerdict::Accepted);

  EXPECT_EQ(Check(good, ""), ArchiveVerdict::BadSignature);                // unsigned
  EXPECT_EQ(Check(good, Sign(good + " ")), ArchiveVerdict::BadSignature);  // signs other text
  Ed25519Key other{};
  other[0] = 7;
  EXPECT_EQ(Check(good, SignHex(other, good)), ArchiveVerdict::BadSignature);

  const std::string swapped = Manifest("20150501", "other.tar.gz");
  EXPECT_EQ(Check(swapped, Sign(swapped)), ArchiveVerdict::WrongName);
  const std::string replayed = Manifest("20150301");
  EXPECT_EQ(Check(replayed, Sign(replayed), ""), ArchiveVerdict::NotNewer);
  EXPECT_EQ(Check(replayed, Sign(replayed)), ArchiveVerdict::WrongVersion);

  std::string flipped = content_;
  flipped[500] ^= 1;
  ASSERT_TRUE(WriteFileAtomic(archive_, flipped));
  EXPECT_EQ(Check(good, Sign(good)), ArchiveVerdict::WrongContent);
  ASSERT_TRUE(WriteFileAtomic(archive_, content_ + "x"));
  EXPECT_EQ(Check(good, Sign(good)), ArchiveVerdict::WrongContent);
  std::filesystem::remove(archive_);
  EXPECT_EQ(Check(good, Sign(good)), ArchiveVerdict::WrongContent);
}

}  // namespace
}  // namespace qv
