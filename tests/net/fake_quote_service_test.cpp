// The fake quote service answers in the live service's format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/text.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_quote_service.h"
#include "fakes/quote_answer_format.h"
#include "platform/curl_http_client.h"

namespace qv {
namespace {

// The values between the quotes of a decoded answer line.
std::vector<std::string> ValuesOf(const std::string& line) {
  std::size_t open = line.find('"');
  std::size_t close = line.rfind('"');
  if (open == std::string::npos || close <= open) return {};
  return SplitFields(line.substr(open + 1, close - open - 1), ",");
}

class FakeQuoteServiceTest : public ::testing::Test {
 protected:
  FakeQuoteServiceTest() : quotes_(server_) {}
  std::string Get(const std::string& path) { return http_.Get(server_.Url(path)); }

  FakeHttpServer server_;
  FakeQuoteService quotes_;
  CurlHttpClient http_;
};

TEST_F(FakeQuoteServiceTest, StocksGet34ValuesIndices33InGb18030) {
  quotes_.SetQuote("sh600010", SampleQuote());
  quotes_.SetQuote("sz399001", SampleQuote());

  std::string bytes = Get("/list=sh600010");
  EXPECT_NE(bytes.find(EncodeGb18030("包钢股份")), std::string::npos);
  std::string line = DecodeGb18030(bytes);
  EXPECT_EQ(line.rfind("var hq_str_sh600010=\"包钢股份,5.98,5.99,", 0), 0u) << line;
  EXPECT_EQ(line.substr(line.size() - 3), "\";\n");
  std::vector<std::string> stock = ValuesOf(line);
  ASSERT_EQ(stock.size(), 34u);
  EXPECT_EQ(stock[31], "15:03:05");
  EXPECT_EQ(stock[32], "00");
  EXPECT_EQ(stock[33], "D|1900|2363372.00");

  std::vector<std::string> index = ValuesOf(DecodeGb18030(Get("/list=sz399001")));
  ASSERT_EQ(index.size(), 33u);
  EXPECT_EQ(index[32], "00");
}

TEST_F(FakeQuoteServiceTest, UnknownRawAndRedirectedCodes) {
  EXPECT_EQ(Get("/list=sz160923"), "var hq_str_sz160923=\"\";\n");

  quotes_.SetPayload("sz000002", "万 科Ａ,1,2");
  EXPECT_EQ(DecodeGb18030(Get("/list=sz000002")), "var hq_str_sz000002=\"万 科Ａ,1,2\";\n");
  quotes_.SetBody("sz000003", "raw\xff");
  EXPECT_EQ(Get("/list=sz000003"), "raw\xff");

  quotes_.AnswerAs("sh600000", "sz000002");
  EXPECT_EQ(DecodeGb18030(Get("/list=sh600000")), "var hq_str_sz000002=\"万 科Ａ,1,2\";\n");
  quotes_.Remove("sh600000");
  quotes_.Remove("sz000002");
  EXPECT_EQ(Get("/list=sh600000"), "var hq_str_sh600000=\"\";\n");
  EXPECT_EQ(Get("/list=sz000002"), "var hq_str_sz000002=\"\";\n");

  // Several codes in one request give one line each.
  quotes_.SetPayload("sz000002", "a");
  EXPECT_EQ(Get("/list=sz000002,sz160923"),
            "var hq_str_sz000002=\"a\";\nvar hq_str_sz160923=\"\";\n");
  EXPECT_EQ(quotes_.RequestCount("sz000002"), 3u);
}

}  // namespace
}  // namespace qv
