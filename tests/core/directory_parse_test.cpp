// ParseDirectory against the plain reading of the file: the whole text
// decoded by DecodeGb18030, cut by SplitLines and SplitFields. Tricky bytes
// and random byte strings must give the same entries, items, joined texts
// and lowered abbreviations.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/text.h"
#include "market/directory.h"
#include "market/directory_data.h"

namespace qv {
namespace {

struct Row {
  DirectoryEntry entry;
  std::string item, joined, lower;

  bool operator==(const Row&) const = default;
};

std::vector<Row> PlainReading(std::string_view bytes) {
  std::vector<Row> rows;
  for (std::string& line : SplitLines(DecodeGb18030(bytes))) {
    std::vector<std::string> fields = SplitFields(line, "|", 5);
    if (fields.size() == 2) fields.emplace_back();
    if (fields.size() < 3 || fields[0].empty()) continue;
    DirectoryEntry entry{fields[0], fields[1], fields[2]};
    rows.push_back({entry, line, fields[0] + "|" + fields[1] + "|" + fields[2],
                    AsciiLower(fields[1])});
  }
  return rows;
}

std::vector<Row> Parsed(std::string_view bytes) {
  DirectorySnapshot directory = ParseDirectory(bytes);
  std::vector<Row> rows;
  for (std::size_t i = 0; i < directory->size(); ++i) {
    rows.push_back({directory->entry(i), std::string(directory->item(i)),
                    std::string(directory->joined(i)), std::string(directory->lowerAbbreviation(i))});
  }
  return rows;
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    out += ' ';
  }
  return out;
}

void ExpectSameAsPlainReading(std::string_view bytes) {
  EXPECT_EQ(DecodeDirectoryBytes(bytes), DecodeGb18030(bytes)) << Hex(bytes);
  EXPECT_EQ(Parsed(bytes), PlainReading(bytes)) << Hex(bytes);
}

TEST(DirectoryParseTest, TrickyLinesReadAsThePlainReading) {
  const std::string cases[] = {
      "",
      "\n",
      "\r\n\r\n",
      "\r",
      "a|b|c",                     // no line break at the end
      "a|b|c\n\nd|e|f\n",          // LF only, a blank line, a final LF
      "a|b\r\r\n",                 // only one CR is dropped
      "a|b\rc|d|e",                // a CR alone breaks no line
      "a|b|\r\na||\r\na|\r\n|a|b", // empty fields; "|" at the end; empty name
      "a|b|c|d|e|f|g",
      "Name|STab|SZ1\r\nN|AB",     // A-Z in the abbreviation, of three and of two fields
      std::string("a\0|b|c\r\n\0|x|y", 13),
      EncodeGb18030("億|y\r\n億億|億|億\r\n万科A|wka|sz000002"),  // 億 ends in "|"
      EncodeGb18030("😀|xl|sh600000\r\n\u0080|u|sz1"),          // four-byte sequences
      "\x81\nA|b|c",               // a lead byte before LF does not take it
      "\x81\r\na|b|c",
      "\xb7|x|sz000003\n",         // a lead byte takes the "|" after it
      "a|b|\x81\x30",              // a four-byte sequence cut short at the end
      "a|b|\x81\x30\x81\r\nc|d|e", // and at the end of a line
      "\x81\x30\x81\x30|a\x81\x30|b",
      "\xff\x80|bad|sz000001\n\x80\n\xff",
      "\x81\x7f|a|b\r\n\x81\x40|a|b\r\n\xfe\xfe|a|b",
      "\x81" "ab|c|d\x81" "1|2|3",
  };
  for (const std::string& bytes : cases) ExpectSameAsPlainReading(bytes);
}

TEST(DirectoryParseTest, RandomBytesReadAsThePlainReading) {
  // Bytes that start, continue or end GB18030 sequences, separators, line
  // ends, letters to lower and bytes no sequence takes.
  const char kBytes[] = {'\x81', '\xb7', '\xfe', '\xff', '\x80', '0', '9', '@', '~',
                         '|',    'a',    'S',    '\r',   '\n',   '\0', '\x7f'};
  // Whole characters, some with a second byte below 0x80, so that long runs
  // to convert end at every place of an eight-byte word.
  const char* const kPieces[] = {"\x81\x40", "\x83|", "\xb7" "a", "\xd6\xd0", "\x81\x30\x81\x30",
                                 "a",        "|",     "S",         "\r\n",     "\xff"};
  std::mt19937 random(20240517);
  std::uniform_int_distribution<std::size_t> pickByte(0, std::size(kBytes) - 1);
  std::uniform_int_distribution<std::size_t> pickPiece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int n = 0; n < 4000 && !HasFailure(); ++n) {
    std::string bytes;
    for (int i = length(random); i > 0; --i) bytes += kBytes[pickByte(random)];
    ExpectSameAsPlainReading(bytes);
    bytes.clear();
    for (int i = length(random); i > 0; --i) bytes += kPieces[pickPiece(random)];
    ExpectSameAsPlainReading(bytes);
  }
}

TEST(DirectoryParseTest, BuiltInDirectoryReadsAsThePlainReading) {
  ExpectSameAsPlainReading(BuiltInDirectoryBytes());
}

TEST(DirectoryParseTest, AppendedEntriesReadBack) {
  Directory directory;
  directory.Append({"万科A", "WKa", "sz000002"}, "万科A|WKa|sz000002|x");
  directory.Append({"两段", "ld", ""}, "两段|ld");
  ASSERT_EQ(directory.size(), 2u);
  EXPECT_EQ(directory.entry(0), (DirectoryEntry{"万科A", "WKa", "sz000002"}));
  EXPECT_EQ(directory.item(0), "万科A|WKa|sz000002|x");
  EXPECT_EQ(directory.joined(0), "万科A|WKa|sz000002");
  EXPECT_EQ(directory.lowerAbbreviation(0), "wka");
  EXPECT_EQ(directory.joined(1), "两段|ld|");
  EXPECT_EQ(directory.item(1), "两段|ld");
  EXPECT_EQ(SearchByAbbreviation(directory, "wk"), std::vector<std::string>{"万科A|WKa|sz000002"});
}

}  // namespace
}  // namespace qv
