#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/file_io.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(ReadFileBytes, GivesEveryByteOrNothing) {
  const test::TempDir temp("qv-file-io");
  const fs::path dir = temp.path();
  fs::create_directories(dir / "folder");

  std::string binary;
  for (int i = 0; i < 3 * 65536 + 7; ++i) binary.push_back(static_cast<char>(i * 31 % 256));
  binary[10] = '\0';
  for (const std::string& bytes : {std::string(), std::string("a"), binary}) {
    ASSERT_TRUE(WriteFileAtomic(dir / "f", bytes));
    EXPECT_EQ(ReadFileBytes(dir / "f"), bytes) << bytes.size();
  }
  EXPECT_EQ(ReadFileBytes(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir / "folder"), std::nullopt);
}

}  // namespace
}  // namespace qv
