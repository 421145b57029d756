#include "watchlist/grid_sort.h"

#include <algorithm>

#include "common/numbers.h"

namespace qv {

int CompareSortKeys(std::string_view a, std::string_view b, SortKind kind) {
  if (kind == SortKind::Number) {
    const double x = ToDouble(a);
    const double y = ToDouble(b);
    if (NearlyEqual(x, y)) return 0;
    return x < y ? -1 : 1;
  }
  // char_traits<char> compares as unsigned char.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int FindInsertPosition(const std::vector<std::string>& keys, std::string_view key, SortKind kind) {
  const int m = static_cast<int>(keys.size());
  if (m == 0) return 1;
  // k(i) is the key at position i, counted from 1.
  auto k = [&keys](int i) -> std::string_view { return keys[static_cast<std::size_t>(i - 1)]; };
  if (CompareSortKeys(key, k(m), kind) >= 0) return m + 1;
  if (CompareSortKeys(key, k(1), kind) <= 0) return 1;
  int lo = 1;
  int hi = m;
  while (lo < hi - 1) {
    const int mid = (lo + hi) / 2;
    const int c = CompareSortKeys(key, k(mid), kind);
    if (c == 0) {
      lo = mid;
      break;
    }
    if (c > 0) lo = mid;
    else hi = mid;
  }
  return lo + 1;
}

std::vector<int> SortRowOrder(const std::vector<std::string>& keys, SortKind kind,
                              SortDirection direction) {
  std::vector<std::string> sortedKeys;
  std::vector<int> rows;
  sortedKeys.reserve(keys.size());
  rows.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int p = FindInsertPosition(sortedKeys, keys[i], kind);
    sortedKeys.insert(sortedKeys.begin() + (p - 1), keys[i]);
    rows.insert(rows.begin() + (p - 1), static_cast<int>(i));
  }
  if (direction == SortDirection::Descending) std::reverse(rows.begin(), rows.end());
  return rows;
}

}  // namespace qv
