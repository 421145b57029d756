#pragma once
// The heading-click sort of the watch-list grid, without widgets: where a
// key belongs in an ascending key list, and the order of the grid's rows.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Number keys compare as the leading number of their text (0 without one),
// equal within 1e-7. Text keys compare byte by byte as unsigned values; pass
// them as GB18030 bytes so that they compare on their GBK codes.
enum class SortKind { Number, Text };
enum class SortDirection { Ascending, Descending };

// -1, 0 or 1 as `a` is less than, equal to or greater than `b`.
int CompareSortKeys(std::string_view a, std::string_view b, SortKind kind);

// The position, from 1 to keys.size() + 1, at which `key` is inserted into
// the ascending `keys` (keys[0] is position 1). A key not less than the
// last goes behind it; a key not greater than the first goes before it;
// otherwise a binary search between them, which stops at the first equal
// key it meets and places the new key right behind it.
int FindInsertPosition(const std::vector<std::string>& keys, std::string_view key, SortKind kind);

// The order of the rows after the sort: `keys` are the cells of the sorted
// column, the first data row first; the result holds their 0-based indices
// as the rows are to be shown, from top to bottom. The rows are inserted
// one after the other at FindInsertPosition; descending is that order
// reversed.
std::vector<int> SortRowOrder(const std::vector<std::string>& keys, SortKind kind,
                              SortDirection direction);

}  // namespace qv
