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
  return WriteFileAtomic(path, bytes);
}

SaveNoteCheck CheckSaveNote(std::string_view password, bool noteOpened) {
  if (password.empty()) return SaveNoteCheck::NoPassword;
  if (!noteOpened) return SaveNoteCheck::NotOpened;
  return SaveNoteCheck::Ok;
}

bool CreateNoteFileIfMissing(const std::filesystem::path& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (ec) return false;
  if (exists) return true;
  return SaveNoteFile(path, kInitialNoteText, kDefaultNotePassword);
}

}  // namespace qv
