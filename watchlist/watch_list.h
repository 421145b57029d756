#pragma once
// The watch list in memory: the ordered entries, the two refresh flags and
// the guard that keeps a refresh pass on its worker thread and the window
// thread's changes apart.
//
// Rules of access:
// - The window thread is the only one that changes the list (appends,
//   removes, exchanges, overwrites user fields). It does so inside a change
//   (BeginChange ... EndChange, or a WatchListChange scope), which stops a
//   running pass before its next stock and waits while the pass is inside a
//   stock.
// - The refresh pass reads an entry's Code and writes its quote fields, one
//   stock at a time, never while a change is under way.
// - The window thread may read Code and the user fields at any time; the
//   quote fields only inside a change or through Snapshot() / Visit().
// - Profit and ProfitPct belong to the window thread alone.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "watchlist/watch_entry.h"

namespace qv {

// The editing refuses a 201st entry; loading applies no limit.
inline constexpr std::size_t kMaxWatchEntries = 200;

class WatchList {
 public:
  WatchList() = default;
  WatchList(const WatchList&) = delete;
  WatchList& operator=(const WatchList&) = delete;

  // A running pass must stop before its next stock.
  std::atomic<int> RefreshAbortFlag{0};
  // A refresh pass or a manual profit calculation is running.
  std::atomic<int> RefreshBusyFlag{0};

  // ---- window thread ----
  std::size_t Size() const { return entries_.size(); }
  // User fields and Code; quote fields only inside a change.
  const std::vector<WatchEntry>& Entries() const { return entries_; }
  // For a change (structure, Code, quote fields) and for Profit/ProfitPct.
  std::vector<WatchEntry>& MutableEntries() { return entries_; }
  // Position (0-based) of the entry with `code`, or -1.
  int IndexOf(const std::string& code) const;

  // A consistent copy of every entry, quote fields included.
  std::vector<WatchEntry> Snapshot() const;
  // Runs `read` on the entries while no stock of a pass can write them.
  void Visit(const std::function<void(const std::vector<WatchEntry>&)>& read) const;

  // Starts a change: sets RefreshAbortFlag, makes a running pass end before
  // its next stock, and returns once the pass is not inside a stock. While
  // it waits it calls `whileWaiting` every millisecond or so (the window
  // uses it to keep handling events); without it the call blocks.
  void BeginChange(const std::function<void()>& whileWaiting = {});
  // Ends a change begun with BeginChange. Clearing RefreshAbortFlag is the
  // caller's step (after saving).
  void EndChange();
  bool ChangeActive() const;

  // ---- refresh pass ----
  // Marks a pass as started unless one (or a profit calculation) is busy:
  // RefreshBusyFlag goes from 0 to 1. Window thread, before starting the
  // pass's worker.
  bool ClaimPass();
  // Fetches a stock's quote into `quote`; false leaves it as it was.
  using FetchFn = std::function<bool(const std::string& code, QuoteRecord& quote)>;
  // The pass: for each entry in list order, unless RefreshAbortFlag is 1 or
  // the list was changed since the pass began, fetch its quote. A stopped
  // pass clears RefreshBusyFlag at once and returns false without calling
  // `completed`; a full pass calls `completed` (the grid update), then
  // clears RefreshBusyFlag and returns true.
  bool RunRefreshPass(const FetchFn& fetch, const std::function<void()>& completed = {});
  bool PassRunning() const;

  // ---- manual profit calculation (window thread) ----
  // Raises both flags; a running pass ends before its next stock.
  void BeginProfitCalculation();
  // Clears RefreshAbortFlag, and RefreshBusyFlag unless a pass that was
  // asked to stop is still finishing its stock (that pass clears it).
  void EndProfitCalculation();

 private:
  void EndPassLocked();

  std::vector<WatchEntry> entries_;
  mutable std::mutex mutex_;
  std::condition_variable stockDone_;
  std::uint64_t generation_ = 0;  // counts changes and profit calculations
  int changes_ = 0;               // changes under way (they may nest)
  bool stockInProgress_ = false;  // the pass is fetching one stock
  bool passRunning_ = false;
};

// A change of the list as one scope: begins the change on construction; on
// destruction clears RefreshAbortFlag and ends the change. Save the list
// inside the scope.
class WatchListChange {
 public:
  explicit WatchListChange(WatchList& list, const std::function<void()>& whileWaiting = {})
      : list_(list) {
    list_.BeginChange(whileWaiting);
  }
  ~WatchListChange() {
    list_.RefreshAbortFlag = 0;
    list_.EndChange();
  }
  WatchListChange(const WatchListChange&) = delete;
  WatchListChange& operator=(const WatchListChange&) = delete;

  std::vector<WatchEntry>& Entries() { return list_.MutableEntries(); }

 private:
  WatchList& list_;
};

}  // namespace qv
