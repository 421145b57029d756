#pragma once
// Process-wide state of the market information views: the busy flags and
// last codes of the news and chart windows (they outlive the windows), the
// chart window's lock and the guard of the index list's refreshes. Workers
// hold it by shared pointer, so it outlives every fetch.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace qv {

// Both windows' check boxes with no stock selected (caption "提示").
inline constexpr const char* kNoStockSelected = "请先添加自选股并用鼠标点击需要查看的自选股";

struct NewsState {
  // Claimed by the starter before the worker starts, cleared by the worker
  // when it ends.
  std::atomic<bool> NewsBusy{false};
  // Window thread.
  std::string LastNewsCode;
};

struct ChartState {
  std::atomic<bool> ChartBusy{false};
  // Window thread.
  std::string LastChartCode;
  // Held by a fetch from its first to its last step. Made when the window
  // opens; a fetch keeps its own reference, so the lock outlives it even
  // when the window has closed.
  std::shared_ptr<std::mutex> ChartLock;
};

struct IndexState {
  // The download and load of one refresh run under it, so two refreshes
  // never interleave their writes and reads of the file.
  std::mutex refreshLock;
};

struct InfoViewsState {
  NewsState news;
  ChartState chart;
  IndexState index;
};

}  // namespace qv
