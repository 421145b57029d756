#include "notepad/note_file.h"

#include "common/encoding.h"
#include "common/file_io.h"
#include "notepad/note_cipher.h"

namespace qv {

std::string NoteReadErrorMessage() {
  std::string text = "打开加密文档错误，可能是解密密码错误，如果是第一次打开，请输入缺省的密码：";
  text += kDefaultNotePassword;
  return text;
}

std::string NoteHelpText() {
  std::string text =
      "把常用的证券账号，工资信息，身份证号，银行卡，email，经常使用，又不方便记忆的，"
      "以及你需要用又不想让太太(丈夫)知道的东东等信息存放到这里，用于加密存储到本地文件"
      "“jsb.data”,这样其他人无法阅读，必须输入你的专用密匙才行哦。(如果忘记了自己的密码，"
      "文件将无法打开，可以删除此文件，用缺省密码：";
  text += kDefaultNotePassword;
  text += "打开，原来的内容会丢失),保存的时候修改成自己希望设置的密码进行保存，这样别人就无法打开了。";
  return text;
}

std::optional<std::string> OpenNoteText(std::string_view fileBytes, std::string_view password) {
  std::optional<std::string> plain = DecryptNote(fileBytes, password);
  if (!plain) return std::nullopt;
  const std::string text = DecodeGb18030(*plain);
  if (text.find(kNoteMarker) == std::string::npos) return std::nullopt;
  std::string note;
  note.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(kNoteMarker, from)) != std::string::npos;
       from = at + kNoteMarker.size()) {
    note.append(text, from, at - from);
  }
  note.append(text, from, std::string::npos);
  return note;
}

std::optional<std::string> ReadNoteFile(const std::filesystem::path& path,
                                        std::string_view password) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return OpenNoteText(*bytes, password);
}

std::string NoteFileBytes(std::string_view noteUtf8, std::string_view password) {
  std::string text(kNoteMarker);
  text += noteUtf8;
  return EncryptNote(EncodeGb18030(text), password);
}

bool SaveNoteFile(const std::filesystem::path& path, std::string_view noteUtf8,
                  std::string_view password) {
  const std::string bytes = NoteFileBytes(noteUtf8, password);
  if (bytes.empty()) return false;
  return WriteFileAtomic(path, bytes, NewFileMode::OwnerOnly);  // the note is secret
}

SaveNoteCheck CheckSaveNote(std::string_view password, bool noteOpened) {
  if (password.empty()) return SaveNoteCheck::NoPassword;
  if (!noteOpened) return SaveNoteCheck::NotOpened;
  return SaveNoteCheck::Ok;
}

// The initial note (kInitialNoteText under kDefaultNotePassword), encrypted
// once ahead of time: deriving its key at first start would delay the window.
// It holds nothing secret; every save derives a new key with a fresh salt.
constexpr unsigned char kInitialNoteFile[] = {
    0x51, 0x56, 0x4a, 0x42, 0x01, 0x00, 0x0f, 0x42, 0x40, 0x1b, 0xed, 0x63,
    0x78, 0xc1, 0xd0, 0x21, 0xdd, 0x98, 0x5a, 0xd0, 0x5d, 0x58, 0xef, 0x87,
    0xea, 0xb6, 0x36, 0xcb, 0x2b, 0x83, 0xe7, 0x62, 0x4d, 0x73, 0x94, 0xe0,
    0x19, 0x5a, 0x3e, 0x34, 0xf3, 0x01, 0xdf, 0x97, 0xe5, 0xff, 0x31, 0x06,
    0xab, 0x76, 0x04, 0x2d, 0x85, 0xc2, 0x91, 0x4a, 0x67, 0xaf, 0xa1, 0xa4,
    0x0d, 0x29, 0x80, 0x0e, 0x62, 0x86, 0xc4, 0x57, 0xe0, 0x6c, 0xdf, 0xe4,
    0x77, 0x8f, 0xd4, 0x6b, 0x0a, 0x09, 0xf4, 0x2e, 0x05, 0xef, 0xde, 0x67,
    0x7a, 0xd3, 0xc1, 0x38, 0x89, 0x44, 0x36};

std::string_view InitialNoteFileBytes() {
  return {reinterpret_cast<const char*>(kInitialNoteFile), sizeof kInitialNoteFile};
}

bool CreateNoteFileIfMissing(const std::filesystem::path& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (ec) return false;
  if (exists) return true;
  return WriteFileAtomic(path, InitialNoteFileBytes(), NewFileMode::OwnerOnly);
}

}  // namespace qv
