#pragma once
// The watch-list file "zxg.data": GB18030 text, one entry per line as
// Code|Name|EntryPrice|ShareCount|BuyReason, CR LF between lines and none
// after the last; an empty list is a file of 0 bytes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "watchlist/watch_entry.h"
#include "watchlist/watch_list.h"

namespace qv {

// The entries of the file's bytes, in file order. Each line is split at "|"
// into at most 5 fields; a line of exactly 4 fields gains an empty reason;
// lines of fewer fields or with an empty code are skipped. No entry limit
// and no duplicate test.
std::vector<WatchEntry> ParseWatchListFile(std::string_view bytes);

// The file's bytes for `entries`.
std::string FormatWatchListFile(const std::vector<WatchEntry>& entries);

// Replaces the list with the file's entries; a missing or unreadable file
// leaves it empty. Runs before any refresh pass exists.
void LoadWatchList(const std::filesystem::path& file, WatchList& list);

// Replaces the file with the list: the new content goes to a temporary file
// that is renamed over the old one, so a failed save leaves the old file
// whole. False when the save failed; the list is untouched either way and
// the next save writes it again.
bool SaveWatchList(const std::filesystem::path& file, const WatchList& list);

}  // namespace qv
