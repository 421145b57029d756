#pragma once
// The stored form of our server addresses: scrambled texts that are turned
// back into addresses at run time, checked against a fixed key.
#include <string>
#include <string_view>

namespace qv {

struct Unscrambled {
  std::string text;         // the plain text; empty when the key check failed
  bool keyMismatch = false; // the text carried a key and it was not `key`
};

// Texts of fewer than 4 bytes come back reversed. Longer ones keep their
// bytes at odd positions (1-based), re-interleaved first half with second
// half. When the result holds a "*", the part after the first "*" (trailing
// spaces removed) must equal `key` and the part before it is the result.
Unscrambled UnscrambleText(std::string_view scrambled, std::string_view key);

// The inverse, for making the stored texts: `plain` + "*" + `key`, laid out
// so that UnscrambleText gives `plain` back. The filler bytes at the even
// positions come from `filler`, repeated.
std::string ScrambleText(std::string_view plain, std::string_view key,
                         std::string_view filler = "qv");

}  // namespace qv
