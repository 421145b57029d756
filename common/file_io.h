#pragma once
// Whole-file access for the program's data files. Reads never block and
// read regular files only; saves are atomic and durable, keep the file's
// mode, follow a symbolic link to the file it names and leave no temporary
// file behind that the next start does not remove. A file whose read failed
// is never overwritten in that run: a failed read is not an empty file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class ReadStatus {
  Read,    // the bytes are the whole file
  Absent,  // missing, or no regular file (folder, pipe, device, socket)
  Failed,  // a regular file (or one that may be) that could not be read
};

struct FileRead {
  ReadStatus status = ReadStatus::Absent;
  std::string bytes;  // empty unless status is Read
};

// The file's bytes. A pipe or a device is not opened for reading, so the
// call returns at once. A Failed read is remembered for the rest of the
// run: WriteFileAtomic then refuses that path, and TakeUnreadableFiles
// reports it once.
FileRead ReadFile(const std::filesystem::path& path);

// The bytes when ReadFile read them; nothing when the file is absent or its
// read failed.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// The mode of a file that a save creates; an existing file keeps its own.
enum class NewFileMode {
  Shared,     // 0644, less the umask
  OwnerOnly,  // 0600: files that hold a password
};

// Replaces the file as a whole: writes a temporary file beside it, syncs it,
// renames it over the old one and syncs the folder, so a crash or a power
// cut leaves either the old or the new content, and a save that returned
// true stays done. A symbolic link is followed: its target is replaced and
// the link stays. False, with nothing changed, when the path (or the file a
// link names) exists but is no regular file, when a read of it failed
// earlier in this run, or when writing failed.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     NewFileMode mode = NewFileMode::Shared);

// A regular file, or a link to one, is there.
bool FileExists(const std::filesystem::path& path);

// Removes the temporary files of saves that did not finish (their process
// is gone) from `dir`, and those beside the files that symbolic links in
// `dir` point to. Files of running processes stay.
void RemoveStaleTempFiles(const std::filesystem::path& dir);

// The paths whose read failed since the last call, in the order they
// failed; each path is given once per run.
std::vector<std::filesystem::path> TakeUnreadableFiles();

namespace detail {

// The steps of WriteFileAtomic, for tests that stop a save between them.
enum class SaveStep { TempCreated, TempWritten, TempSynced, Renamed, FolderSynced };
using SaveStepHook = void (*)(SaveStep step, const std::filesystem::path& temp);
// Called after each step of every save; nullptr removes it.
void SetSaveStepHookForTests(SaveStepHook hook);
// Whether `name` is the name of one of our temporary files, and of which file.
bool IsTempFileName(std::string_view name, std::string* ofFile = nullptr);
// Forgets the failed reads of this run.
void ForgetUnreadableFilesForTests();

}  // namespace detail

}  // namespace qv
