#pragma once
// The update download: an HTTP GET of one file into a local file, on a
// worker thread, reporting its begin (with the total size when the server
// announced one) and its end, and asked at any time for the bytes done and
// the current speed. No Qt.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

struct DownloadLimits {
  long connectTimeoutMs = 5000;
  // A transfer that moves no byte for this long ends as failed.
  long stallTimeoutMs = 20000;
};

// What the download reports while it runs; read from any thread.
struct DownloadProgress {
  std::atomic<std::uint64_t> bytesDone{0};
  std::atomic<std::uint64_t> bytesPerSecond{0};
};

struct DownloadOutcome {
  bool began = false;     // a 2xx answer started
  bool complete = false;  // it ended without error and with the announced size
  std::uint64_t bytes = 0;
};

struct DownloadCallbacks {
  // The answer began: its total size, or nothing when none was announced.
  std::function<void(std::optional<std::uint64_t> total)> began;
  // The transfer ended and the file is closed. Runs on the download's
  // thread, so it may take its time (check the file).
  std::function<void(const DownloadOutcome&)> ended;
};

// Starts the download of `url` into `file` (created or replaced) on a worker
// thread and returns at once. Only a 2xx answer begins; more than `maxBytes`
// ends it as failed. The file is left as it is at the end: the callback
// decides what becomes of it.
std::shared_ptr<const DownloadProgress> StartDownload(std::string url,
                                                      std::filesystem::path file,
                                                      std::uint64_t maxBytes,
                                                      DownloadCallbacks callbacks,
                                                      DownloadLimits limits = {});

}  // namespace qv
