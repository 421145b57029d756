#pragma once
// Process-wide state of the monitor: the last good quote of each slot, the
// four alert latches and the newest alert's texts, which the pop-up shows.
// Created by start-up; used on the window thread only.
#include <array>
#include <string>

#include "market/quote.h"
#include "monitor/monitor_rules.h"

namespace qv {

struct MonitorState {
  // The last quote FetchQuote delivered for slot n (index n - 1); all
  // fields empty until then. A failed read leaves it as it was.
  std::array<QuoteRecord, kMonitorSlotCount> SlotQuote;
  // 1: no alert may be raised for the slot; 0: armed.
  std::array<int, kMonitorSlotCount> AlertLatch{1, 1, 1, 1};

  // The newest alert.
  std::string AlertName;
  std::string AlertPrice;
  std::string AlertQuoteTime;  // the quote's Date " " Time
};

}  // namespace qv
