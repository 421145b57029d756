#include "common/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <mutex>
#include <set>

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempInfix = ".qv-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr int kMaxLinks = 40;

std::atomic<detail::SaveStepHook> g_hook{nullptr};

void Step(detail::SaveStep step, const fs::path& temp) {
  if (detail::SaveStepHook hook = g_hook.load(std::memory_order_relaxed)) hook(step, temp);
}

// The failed reads of this run.
struct Unreadable {
  std::mutex mutex;
  std::set<std::string> paths;
  std::vector<fs::path> untold;
};

Unreadable& Failures() {
  static Unreadable* u = new Unreadable;  // never destroyed: workers may save at exit
  return *u;
}

std::string Key(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal().string();
}

void RememberFailure(const fs::path& path) {
  Unreadable& u = Failures();
  std::lock_guard lock(u.mutex);
  if (u.paths.insert(Key(path)).second) u.untold.push_back(path);
}

bool ReadFailedBefore(const fs::path& path) {
  Unreadable& u = Failures();
  std::lock_guard lock(u.mutex);
  return !u.paths.empty() && u.paths.count(Key(path)) > 0;
}

// Reads an open regular file to its end; false on a read error.
bool ReadAll(int fd, off_t size, std::string& out) {
  std::string data;
  data.resize(static_cast<std::size_t>(size) + 1);  // +1 sees the end at once
  std::size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  data.resize(used);
  out = std::move(data);
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file a save replaces: `path`, or the end of its chain of links.
struct Target {
  fs::path path;
  bool exists = false;
  struct stat st {};
};

std::optional<Target> ResolveTarget(const fs::path& path) {
  Target t;
  t.path = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (::lstat(t.path.c_str(), &t.st) != 0) {
      if (errno != ENOENT) return std::nullopt;
      return t;  // a new file, or the missing target of a link
    }
    if (S_ISREG(t.st.st_mode)) {
      t.exists = true;
      return t;
    }
    if (!S_ISLNK(t.st.st_mode)) return std::nullopt;  // folder, pipe, device, socket
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(t.path.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return std::nullopt;
    link.resize(static_cast<std::size_t>(n));
    const fs::path next(link);
    t.path = next.is_absolute() ? next : t.path.parent_path() / next;
  }
  return std::nullopt;  // a loop of links
}

fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a folder; their renames are as durable as they get.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

fs::path TempPathFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name += target.filename().string();
  name += kTempInfix;
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  name += kTempSuffix;
  return FolderOf(target) / name;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in one of our temporary names; 0 when it is none.
pid_t TempFilePid(std::string_view name, std::string* ofFile) {
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kTempSuffix)) return 0;
  std::string_view rest = name.substr(1, name.size() - 1 - kTempSuffix.size());
  const std::size_t infix = rest.rfind(kTempInfix);
  if (infix == std::string_view::npos || infix == 0) return 0;
  const std::string_view numbers = rest.substr(infix + kTempInfix.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view pidText = numbers.substr(0, dash);
  if (!AllDigits(pidText) || !AllDigits(numbers.substr(dash + 1))) return 0;
  long pid = 0;
  if (std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid).ec != std::errc() ||
      pid <= 0 || pid > INT_MAX)
    return 0;
  if (ofFile) *ofFile = std::string(rest.substr(0, infix));
  return static_cast<pid_t>(pid);
}

bool ProcessGone(pid_t pid) {
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the stale temporary files in `folder`; only those of `onlyFile`
// when it is given.
void RemoveStaleIn(const fs::path& folder, const std::string* onlyFile) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    std::string ofFile;
    const pid_t pid = TempFilePid(e->d_name, &ofFile);
    if (pid == 0 || (onlyFile && ofFile != *onlyFile)) continue;
    if (ProcessGone(pid)) ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

FileRead ReadFile(const fs::path& path) {
  FileRead result;
  struct stat st {};
  // Only a regular file is opened: opening a pipe waits for a writer, and
  // opening a device may do something.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;
    RememberFailure(path);
    result.status = ReadStatus::Failed;
    return result;
  }
  if (!S_ISREG(st.st_mode)) return result;

  // Non-blocking, in case it was swapped for a pipe since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return result;
    RememberFailure(path);
    result.status = ReadStatus::Failed;
    return result;
  }
  bool ok = false;
  bool regular = true;
  try {
    if (::fstat(fd, &st) != 0) {
      ok = false;
    } else if (!S_ISREG(st.st_mode)) {
      regular = false;
    } else {
      ok = ReadAll(fd, st.st_size, result.bytes);
    }
  } catch (const std::exception&) {
    ok = false;
  }
  ::close(fd);
  if (!regular) return result;
  if (!ok) {
    result.bytes.clear();
    RememberFailure(path);
    result.status = ReadStatus::Failed;
    return result;
  }
  result.status = ReadStatus::Read;
  return result;
}

std::optional<std::string> ReadFileBytes(const fs::path& path) {
  FileRead read = ReadFile(path);
  if (read.status != ReadStatus::Read) return std::nullopt;
  return std::move(read.bytes);
}

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, NewFileMode mode) {
  if (ReadFailedBefore(path)) return false;
  const std::optional<Target> target = ResolveTarget(path);
  if (!target) return false;
  if (target->path != path && ReadFailedBefore(target->path)) return false;

  const fs::path tmp = TempPathFor(target->path);
  const mode_t createMode = mode == NewFileMode::OwnerOnly ? 0600 : 0644;
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
  if (fd < 0) return false;
  bool ok = true;
  if (target->exists) {
    // The new file takes the old one's owner (when we may) and exact mode.
    if (target->st.st_uid != ::geteuid() || target->st.st_gid != ::getegid()) {
      (void)::fchown(fd, target->st.st_uid, target->st.st_gid);
    }
    ok = ::fchmod(fd, target->st.st_mode & 07777) == 0;
  }
  Step(detail::SaveStep::TempCreated, tmp);
  ok = ok && WriteAll(fd, bytes);
  if (ok) Step(detail::SaveStep::TempWritten, tmp);
  ok = ok && ::fsync(fd) == 0;
  if (ok) Step(detail::SaveStep::TempSynced, tmp);
  if (::close(fd) != 0) ok = false;
  ok = ok && std::rename(tmp.c_str(), target->path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  Step(detail::SaveStep::Renamed, tmp);
  // Without this, a power cut could bring the old name back.
  if (!SyncFolder(FolderOf(target->path))) return false;
  Step(detail::SaveStep::FolderSynced, tmp);
  return true;
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void RemoveStaleTempFiles(const fs::path& dir) {
  RemoveStaleIn(dir, nullptr);
  // Files that links in `dir` name are saved beside their targets.
  std::error_code ec;
  std::set<std::string> seen;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code linkEc;
    if (!it->is_symlink(linkEc)) continue;
    const std::optional<Target> target = ResolveTarget(it->path());
    if (!target) continue;
    const fs::path folder = FolderOf(target->path);
    std::error_code same;
    if (fs::equivalent(folder, dir, same)) continue;
    const std::string file = target->path.filename().string();
    if (seen.insert(folder.string() + '/' + file).second) RemoveStaleIn(folder, &file);
  }
}

std::vector<fs::path> TakeUnreadableFiles() {
  Unreadable& u = Failures();
  std::lock_guard lock(u.mutex);
  std::vector<fs::path> untold;
  untold.swap(u.untold);
  return untold;
}

namespace detail {

void SetSaveStepHookForTests(SaveStepHook hook) { g_hook.store(hook); }

bool IsTempFileName(std::string_view name, std::string* ofFile) {
  return TempFilePid(name, ofFile) != 0;
}

void ForgetUnreadableFilesForTests() {
  Unreadable& u = Failures();
  std::lock_guard lock(u.mutex);
  u.paths.clear();
  u.untold.clear();
}

}  // namespace detail

}  // namespace qv
