#include "update/unscramble.h"

#include <algorithm>
#include <cstddef>

namespace qv {

Unscrambled UnscrambleText(std::string_view scrambled, std::string_view key) {
  const std::size_t n = scrambled.size();
  if (n < 4) return {std::string(scrambled.rbegin(), scrambled.rend()), false};

  std::string kept;
  kept.reserve((n + 1) / 2);
  for (std::size_t i = 0; i < n; i += 2) kept.push_back(scrambled[i]);

  const std::size_t m = kept.size();
  const std::size_t h = m / 2;
  std::string text;
  text.reserve(m);
  for (std::size_t i = 0; i < h; ++i) {
    text.push_back(kept[i]);
    text.push_back(kept[i + h]);
  }
  if (m % 2 == 1) text.push_back(kept[m - 1]);

  const std::size_t star = text.find('*');
  if (star == std::string::npos) return {std::move(text), false};
  std::string_view tail = std::string_view(text).substr(star + 1);
  while (!tail.empty() && tail.back() == ' ') tail.remove_suffix(1);
  if (tail != key) return {{}, true};
  text.resize(star);
  return {std::move(text), false};
}

std::string ScrambleText(std::string_view plain, std::string_view key, std::string_view filler) {
  std::string text(plain);
  text += '*';
  text += key;
  const std::size_t m = text.size();
  const std::size_t h = m / 2;
  // Undo the re-interleaving: even places hold the first half, odd places
  // the second, an odd last byte stays last.
  std::string kept(m, '\0');
  for (std::size_t i = 0; i < h; ++i) {
    kept[i] = text[2 * i];
    kept[i + h] = text[2 * i + 1];
  }
  if (m % 2 == 1) kept[m - 1] = text[m - 1];

  if (filler.empty()) filler = " ";
  std::string out;
  out.reserve(2 * m);
  for (std::size_t i = 0; i < m; ++i) {
    out.push_back(kept[i]);
    out.push_back(filler[i % filler.size()]);
  }
  return out;
}

}  // namespace qv
