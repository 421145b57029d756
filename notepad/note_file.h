#pragma once
// The note file "jsb.data": the marker followed by the note, GB18030,
// in the encrypted form of note_cipher.h. A text without the marker counts
// as read with a wrong password.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view kNoteFileName = "jsb.data";
// 38 bytes in GB18030; stored in front of every note.
inline constexpr std::string_view kNoteMarker = "=请勿删除本行，否则此文档将无法被打开=";
inline constexpr std::string_view kDefaultNotePassword = "947";
// What a new note file holds besides the marker.
inline constexpr std::string_view kInitialNoteText = "";

inline constexpr std::string_view kNoteReadErrorTitle = "错误";
inline constexpr std::string_view kNoteSaveTitle = "注意";
inline constexpr std::string_view kNoteNoPasswordMessage =
    "请输入需要对文本加密的密码，可以是英文和数字的组合";
inline constexpr std::string_view kNoteNotOpenedMessage = "你没有成功打开文件无法保存";

// The reading error, naming the default password.
std::string NoteReadErrorMessage();
// The help label of the notepad tab, naming the default password.
std::string NoteHelpText();

// The note (UTF-8, line breaks as stored) with every marker removed, or
// nothing when the decrypted text holds no marker: wrong password, damaged,
// cut short, empty or foreign file.
std::optional<std::string> OpenNoteText(std::string_view fileBytes, std::string_view password);
// The same for the file at `path`; a missing or unreadable file gives nothing.
std::optional<std::string> ReadNoteFile(const std::filesystem::path& path,
                                        std::string_view password);

// The file bytes of marker + note under `password`; empty when encryption failed.
std::string NoteFileBytes(std::string_view noteUtf8, std::string_view password);
// Replaces the file atomically, so a failed save keeps the old note.
// False (file unchanged) when encrypting or writing failed.
bool SaveNoteFile(const std::filesystem::path& path, std::string_view noteUtf8,
                  std::string_view password);

enum class SaveNoteCheck { Ok, NoPassword, NotOpened };
SaveNoteCheck CheckSaveNote(std::string_view password, bool noteOpened);

// Writes the initial note under the default password when no file exists at
// `path`; an existing file, even an empty one, is left alone. False only when
// the file was missing and could not be written.
bool CreateNoteFileIfMissing(const std::filesystem::path& path);

// The bytes that CreateNoteFileIfMissing writes.
std::string_view InitialNoteFileBytes();

}  // namespace qv
