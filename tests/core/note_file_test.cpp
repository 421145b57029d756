#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/encoding.h"
#include "common/file_io.h"
#include "notepad/note_cipher.h"
#include "notepad/note_file.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class NoteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    file_ = dir_ / kNoteFileName;
  }

  test::TempDir temp_{"qv-note"};
  fs::path dir_, file_;
};

TEST(NoteMarker, Is38BytesInGb18030) {
  EXPECT_EQ(EncodeGb18030(kNoteMarker).size(), 38u);
  EXPECT_EQ(DecodeGb18030(EncodeGb18030(kNoteMarker)), kNoteMarker);
  EXPECT_EQ(kNoteMarker.front(), '=');
  EXPECT_EQ(kNoteMarker.back(), '=');
}

TEST_F(NoteFile, SavedNoteReadsBackWithEveryCharacter) {
  const std::string note = "证券账号 A123456789\r\n银行卡 6222 0200\r\n😀 € 𠀀\r\n";
  ASSERT_TRUE(SaveNoteFile(file_, note, "my pass"));
  EXPECT_EQ(ReadNoteFile(file_, "my pass"), note);
  // Stored as the GB18030 marker followed directly by the GB18030 note.
  const std::optional<std::string> plain = DecryptNote(*ReadFileBytes(file_), "my pass");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(*plain, EncodeGb18030(std::string(kNoteMarker) + note));
}

TEST_F(NoteFile, OnlyTheLastPasswordReadsTheNote) {
  ASSERT_TRUE(SaveNoteFile(file_, "first", "947"));
  ASSERT_TRUE(SaveNoteFile(file_, "second", "new-pass"));
  EXPECT_FALSE(ReadNoteFile(file_, "947").has_value());
  EXPECT_EQ(ReadNoteFile(file_, "new-pass"), "second");
}

TEST_F(NoteFile, EmptyNoteStoresTheMarkerAlone) {
  ASSERT_TRUE(SaveNoteFile(file_, "", "947"));
  EXPECT_EQ(ReadNoteFile(file_, "947"), "");
  EXPECT_EQ(ReadFileBytes(file_)->size(), kNoteHeaderSize + 38);
}

TEST_F(NoteFile, EveryMarkerInTheNoteIsRemoved) {
  const std::string m(kNoteMarker);
  ASSERT_TRUE(SaveNoteFile(file_, "a" + m + "b" + m, "947"));
  EXPECT_EQ(ReadNoteFile(file_, "947"), "ab");
}

TEST(NoteText, TextWithoutTheMarkerCountsAsWrongPassword) {
  // Right password, but the text does not hold the marker.
  EXPECT_FALSE(OpenNoteText(EncryptNote("just a note", "947"), "947").has_value());
  // A marker cut in half is no marker.
  const std::string half = EncodeGb18030(kNoteMarker).substr(0, 20);
  EXPECT_FALSE(OpenNoteText(EncryptNote(half + "note", "947"), "947").has_value());
  // The marker need not stand first.
  EXPECT_EQ(OpenNoteText(EncryptNote(EncodeGb18030("x" + std::string(kNoteMarker)), "947"), "947"),
            "x");
}

TEST_F(NoteFile, BadFilesGiveTheReadingErrorAndCanBeSavedOver) {
  const std::string good = NoteFileBytes("note", "947");
  const std::string cases[] = {"", "random bytes that are not a note file at all",
                               good.substr(0, good.size() / 2), good.substr(0, good.size() - 1)};
  for (const std::string& bytes : cases) {
    ASSERT_TRUE(WriteFileAtomic(file_, bytes));
    EXPECT_FALSE(ReadNoteFile(file_, "947").has_value()) << bytes.size() << " bytes";
    ASSERT_TRUE(SaveNoteFile(file_, "replaced", "947"));
    EXPECT_EQ(ReadNoteFile(file_, "947"), "replaced");
  }
  fs::remove(file_);
  EXPECT_FALSE(ReadNoteFile(file_, "947").has_value());
}

TEST_F(NoteFile, NewFileOpensWithTheDefaultPassword) {
  ASSERT_TRUE(CreateNoteFileIfMissing(file_));
  EXPECT_EQ(ReadNoteFile(file_, kDefaultNotePassword), kInitialNoteText);
  EXPECT_FALSE(ReadNoteFile(file_, "948").has_value());
  EXPECT_EQ(ReadFileBytes(file_)->size(), kNoteHeaderSize + 38);
}

TEST_F(NoteFile, ExistingFileIsNotRewrittenEvenWhenEmpty) {
  ASSERT_TRUE(WriteFileAtomic(file_, ""));
  EXPECT_TRUE(CreateNoteFileIfMissing(file_));
  EXPECT_EQ(ReadFileBytes(file_), "");
  ASSERT_TRUE(SaveNoteFile(file_, "mine", "pw"));
  const std::optional<std::string> before = ReadFileBytes(file_);
  EXPECT_TRUE(CreateNoteFileIfMissing(file_));
  EXPECT_EQ(ReadFileBytes(file_), before);
}

TEST_F(NoteFile, FailedSaveReportsFalse) {
  EXPECT_FALSE(SaveNoteFile(dir_ / "missing-dir" / "jsb.data", "note", "947"));
  EXPECT_FALSE(CreateNoteFileIfMissing(dir_ / "missing-dir" / "jsb.data"));
}

TEST(NoteSave, ChecksPasswordFirstThenOpened) {
  EXPECT_EQ(CheckSaveNote("", false), SaveNoteCheck::NoPassword);
  EXPECT_EQ(CheckSaveNote("", true), SaveNoteCheck::NoPassword);
  EXPECT_EQ(CheckSaveNote("947", false), SaveNoteCheck::NotOpened);
  EXPECT_EQ(CheckSaveNote("947", true), SaveNoteCheck::Ok);
}

TEST(NoteTexts, NameTheDefaultPassword) {
  EXPECT_EQ(NoteReadErrorMessage(),
            "打开加密文档错误，可能是解密密码错误，如果是第一次打开，请输入缺省的密码：947");
  const std::string help = NoteHelpText();
  EXPECT_NE(help.find("用缺省密码：947打开，原来的内容会丢失"), std::string::npos);
}

}  // namespace
}  // namespace qv
