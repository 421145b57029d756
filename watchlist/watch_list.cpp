#include "watchlist/watch_list.h"

#include <chrono>

namespace qv {

int WatchList::IndexOf(const std::string& code) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].Code == code) return static_cast<int>(i);
  }
  return -1;
}

std::vector<WatchEntry> WatchList::Snapshot() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void WatchList::Visit(const std::function<void(const std::vector<WatchEntry>&)>& read) const {
  std::lock_guard lock(mutex_);
  read(entries_);
}

void WatchList::BeginChange(const std::function<void()>& whileWaiting) {
  std::unique_lock lock(mutex_);
  RefreshAbortFlag = 1;
  ++generation_;
  ++changes_;
  while (stockInProgress_) {
    if (!whileWaiting) {
      stockDone_.wait(lock, [this] { return !stockInProgress_; });
      break;
    }
    stockDone_.wait_for(lock, std::chrono::milliseconds(1), [this] { return !stockInProgress_; });
    if (!stockInProgress_) break;
    lock.unlock();
    whileWaiting();
    lock.lock();
  }
}

void WatchList::EndChange() {
  std::lock_guard lock(mutex_);
  if (changes_ > 0) --changes_;
}

bool WatchList::ChangeActive() const {
  std::lock_guard lock(mutex_);
  return changes_ > 0;
}

bool WatchList::ClaimPass() {
  std::lock_guard lock(mutex_);
  if (RefreshBusyFlag == 1) return false;
  RefreshBusyFlag = 1;
  passRunning_ = true;
  return true;
}

bool WatchList::PassRunning() const {
  std::lock_guard lock(mutex_);
  return passRunning_;
}

void WatchList::EndPassLocked() {
  RefreshBusyFlag = 0;
  passRunning_ = false;
}

bool WatchList::RunRefreshPass(const FetchFn& fetch, const std::function<void()>& completed) {
  std::uint64_t generation = 0;
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    RefreshBusyFlag = 1;
    passRunning_ = true;
    // A change under way owns the entries, and stops the pass anyway.
    if (changes_ > 0) {
      EndPassLocked();
      return false;
    }
    generation = generation_;
    count = entries_.size();
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::string code;
    QuoteRecord quote;
    {
      std::lock_guard lock(mutex_);
      if (RefreshAbortFlag == 1 || generation_ != generation || changes_ > 0 ||
          i >= entries_.size()) {
        EndPassLocked();
        return false;
      }
      code = entries_[i].Code;
      quote = entries_[i].Quote();
      stockInProgress_ = true;
    }
    bool fetched = false;
    try {
      fetched = fetch && fetch(code, quote);
    } catch (...) {
      fetched = false;  // a failed fetch leaves the entry as it was
    }
    {
      std::lock_guard lock(mutex_);
      if (fetched) entries_[i].Quote() = std::move(quote);
      stockInProgress_ = false;
    }
    stockDone_.notify_all();
  }
  if (completed) {
    try {
      completed();
    } catch (...) {
    }
  }
  std::lock_guard lock(mutex_);
  EndPassLocked();
  return true;
}

void WatchList::BeginProfitCalculation() {
  std::lock_guard lock(mutex_);
  RefreshAbortFlag = 1;
  RefreshBusyFlag = 1;
  ++generation_;
}

void WatchList::EndProfitCalculation() {
  std::lock_guard lock(mutex_);
  RefreshAbortFlag = 0;
  RefreshBusyFlag = passRunning_ ? 1 : 0;
}

}  // namespace qv
