#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/text.h"
#include "fakes/fake_http_server.h"
#include "infoviews/index_file.h"
#include "platform/curl_http_client.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

TEST(IndexFile, LinesAndFields) {
  const std::string bytes = EncodeGb18030(
      "道琼斯|http://i/dji.png|美国股市\r\n"
      "only|two\n"
      "纳斯达克|http://i/ixic.gif|科技股|extra\n"
      "原油|http://i/oil.png|\n"
      "||\n"  // two empty fields
      "\n"
      "美元|http://i/usd.png|汇率");
  const IndexList want = {
      {"道琼斯", "http://i/dji.png", "美国股市"},
      {"纳斯达克", "http://i/ixic.gif", "科技股"},
      {"美元", "http://i/usd.png", "汇率"},
  };
  EXPECT_EQ(ParseIndexFile(bytes), want);
  // A byte that is no GB18030 becomes U+FFFD and the line is still read.
  EXPECT_EQ(ParseIndexFile("a\x80|b|c").size(), 1u);
}

TEST(IndexFile, ValidBodies) {
  EXPECT_TRUE(IsValidIndexBody("a|b|c\n"));
  EXPECT_FALSE(IsValidIndexBody(""));
  EXPECT_FALSE(IsValidIndexBody("<html>404 Not Found</html>"));
  EXPECT_FALSE(IsValidIndexBody("<html>a | b</html>"));  // a stray "|" is no list
}

TEST(IndexFile, OnlyWebAddressesAreFetched) {
  EXPECT_TRUE(IsWebAddress("http://i/a.png"));
  EXPECT_TRUE(IsWebAddress("HTTPS://i/a.gif"));
  EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(IsWebAddress("http://"));
  EXPECT_FALSE(IsWebAddress("/relative.png"));
}

class IndexDownload : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_ / kIndexFileName; }

  test::TempDir dir_;
  FakeHttpServer server_;
  CurlHttpClient http_;
};

TEST_F(IndexDownload, GoodBodyReplacesTheFileBadOnesKeepIt) {
  const std::string good = EncodeGb18030("道琼斯|http://i/dji.png|美国\r\n");
  server_.Serve(kIndexFilePath, good);
  ASSERT_TRUE(DownloadIndexFile(http_, server_.host(), File()));
  EXPECT_EQ(ReadFileBytes(File()), good);

  for (FakeFailure failure : {FakeFailure::ErrorPage, FakeFailure::CloseConnection}) {
    server_.SetFailure(failure);
    EXPECT_FALSE(DownloadIndexFile(http_, server_.host(), File()));
    EXPECT_EQ(ReadFileBytes(File()), good);
  }
  server_.SetFailure(FakeFailure::None);
  server_.Serve(kIndexFilePath, "");
  EXPECT_FALSE(DownloadIndexFile(http_, server_.host(), File()));
  EXPECT_EQ(LoadIndexFile(File())->size(), 1u);
  EXPECT_FALSE(LoadIndexFile(dir_ / "missing").has_value());
}

// A body that Get gives but GetWhole does not (cut short, or not 2xx)
// never replaces the file.
TEST(IndexDownloadWhole, OnlyABodyProvenWholeReplacesTheFile) {
  struct GetOnly : HttpClient {
    std::string Get(const std::string&, const std::vector<std::string>&) override {
      return "a|b|c\n";
    }
  } http;
  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / kIndexFileName, "old|list|kept\n"));
  EXPECT_FALSE(DownloadIndexFile(http, "127.0.0.1:1", dir / kIndexFileName));
  EXPECT_EQ(ReadFileBytes(dir / kIndexFileName), "old|list|kept\n");
}

}  // namespace
}  // namespace qv
