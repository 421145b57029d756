// DownloadDirectory over real HTTP against fake update servers on 127.0.0.1,
// and the simulator's "/dm.txt".
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>

#include "common/encoding.h"
#include "common/file_io.h"
#include "fakes/fake_http_server.h"
#include "fakes/market_sim.h"
#include "fakes/raw_http_server.h"
#include "market/directory.h"
#include "market/directory_data.h"
#include "platform/curl_http_client.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const std::string kOld = EncodeGb18030("深发展A|sfza|sz000001\r\n万科A|wka|sz000002");
const std::string kNew = EncodeGb18030("浦发银行|pfyh|sh600000\r\n万科A|wka|sz000002\r\n新股|xg|sh603999");

class DirectoryDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    path_ = dir_ / "dm.data";
    ASSERT_TRUE(WriteFileAtomic(path_, kOld));
  }

  // Downloads from `host` and checks that the file and the loaded directory
  // are the old ones.
  void ExpectOldKept(const std::string& host) {
    DirectorySnapshot loaded = DownloadDirectory(http_, host, path_);
    EXPECT_EQ(ReadFileBytes(path_), kOld);
    ASSERT_EQ(loaded->size(), 2u);
    EXPECT_EQ(loaded->entries()[0].name, "深发展A");
    ExpectNoTemporaryFiles();
  }

  void ExpectNoTemporaryFiles() {
    for (const auto& file : fs::directory_iterator(dir_)) {
      EXPECT_EQ(file.path().filename(), "dm.data") << "left behind: " << file.path();
    }
  }

  CurlHttpClient http_{HttpLimits{1000, 3000}};
  FakeHttpServer server_;
  test::TempDir temp_{"qv-dm-download"};
  fs::path dir_;
  fs::path path_;
};

TEST_F(DirectoryDownloadTest, ValidAnswerReplacesTheFileBytesUnchanged) {
  server_.Serve("/dm.txt", kNew);
  DirectorySnapshot loaded = DownloadDirectory(http_, server_.host(), path_);
  EXPECT_EQ(server_.RequestCount("/dm.txt"), 1u);
  EXPECT_EQ(ReadFileBytes(path_), kNew);
  ASSERT_EQ(loaded->size(), 3u);
  EXPECT_EQ(loaded->entries()[2], (DirectoryEntry{"新股", "xg", "sh603999"}));
  ExpectNoTemporaryFiles();
}

TEST_F(DirectoryDownloadTest, MissingFileIsCreatedFromAValidAnswer) {
  fs::remove(path_);
  server_.Serve("/dm.txt", kNew);
  EXPECT_EQ(DownloadDirectory(http_, server_.host(), path_)->size(), 3u);
  EXPECT_EQ(ReadFileBytes(path_), kNew);
}

TEST_F(DirectoryDownloadTest, ErrorPagesKeepTheOldFile) {
  // The fake's own error page (no "|"), with status 200, 404 and 500.
  server_.Serve("/dm.txt", kNew);
  for (FakeFailure failure : {FakeFailure::ErrorPage, FakeFailure::NotFound, FakeFailure::ServerError}) {
    server_.SetFailure(failure, "/dm.txt");
    ExpectOldKept(server_.host());
  }
  server_.SetFailure(FakeFailure::None, "/dm.txt");

  // An error page that holds a "|" passes the text rule but has no entry.
  server_.Serve("/dm.txt",
                "<!DOCTYPE html><html><head><title>404 | Not Found</title>"
                "<script>var page = window.page || {};</script></head>"
                "<body><p>Home | Help | Contact</p></body></html>",
                "text/html");
  ExpectOldKept(server_.host());
}

TEST_F(DirectoryDownloadTest, EmptyOrBrokenAnswerKeepsTheOldFile) {
  server_.Serve("/dm.txt", "");
  ExpectOldKept(server_.host());
  server_.SetFailure(FakeFailure::CloseConnection, "/dm.txt");
  ExpectOldKept(server_.host());
}

// A body that may have been cut (ended by the closed connection, shorter
// than announced, chunks unfinished) never replaces the directory.
TEST_F(DirectoryDownloadTest, OnlyABodyProvenWholeReplacesTheFile) {
  const std::string full(BuiltInDirectoryBytes());
  const std::string cut = full.substr(0, 10000);
  ASSERT_TRUE(IsValidDirectoryBody(cut)) << "the cut body looks valid";
  RawHttpServer raw;
  const struct {
    std::string answer;
    bool replaces;
  } cases[] = {
      {RawHttpServer::Response(200, cut, "close"), false},
      {RawHttpServer::Response(200, full, "close"), false},
      {RawHttpServer::Response(200, cut, "length", static_cast<long>(full.size())), false},
      {RawHttpServer::Response(200, cut, "chunked", -1, false), false},
      {RawHttpServer::Response(404, full, "length"), false},
      {RawHttpServer::Response(200, full, "length"), true},
      {RawHttpServer::Response(200, full, "chunked"), true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileAtomic(path_, kOld));
    raw.Answer("/dm.txt", c.answer);
    const std::size_t entries = DownloadDirectory(http_, raw.host(), path_)->size();
    EXPECT_EQ(ReadFileBytes(path_), c.replaces ? full : kOld) << c.answer.substr(0, 80);
    EXPECT_EQ(entries, c.replaces ? BuiltInDirectory()->size() : 2u);
    ExpectNoTemporaryFiles();
  }
}

TEST_F(DirectoryDownloadTest, NoServerKeepsTheOldFile) {
  // A bound port that does not listen refuses the connection.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ExpectOldKept("127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
  ::close(fd);
}

TEST_F(DirectoryDownloadTest, NoServerAndNoFileGivesAnEmptyDirectory) {
  fs::remove(path_);
  server_.Stop();
  DirectorySnapshot loaded = DownloadDirectory(http_, server_.host(), path_);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->empty());
  EXPECT_FALSE(FileExists(path_));
}

TEST_F(DirectoryDownloadTest, SimulatorServesTheBuiltInDirectory) {
  MarketSimulator market(1);
  market.Attach(server_);
  DirectorySnapshot loaded = DownloadDirectory(http_, server_.host(), path_);
  EXPECT_EQ(ReadFileBytes(path_), std::string(BuiltInDirectoryBytes()));
  EXPECT_EQ(loaded->entries(), BuiltInDirectory()->entries());
  // The quote route still answers beside it.
  EXPECT_NE(http_.Get(server_.Url("/list=sz000002")).find("hq_str_sz000002"), std::string::npos);
}

}  // namespace
}  // namespace qv
