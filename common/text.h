#pragma once
// Text helpers shared by every subsystem (UTF-8 text).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Splits `text` at every `separator`. Empty fields between separators count,
// an empty field after the last separator does not, an empty text gives no
// fields, and with `maxCount` > 0 only the first `maxCount` fields are kept.
// On decoded (UTF-8) text a "|" byte that was the trail byte of a GBK
// character can no longer occur, so it is never taken for a separator.
std::vector<std::string> SplitFields(std::string_view text, std::string_view separator,
                                     std::size_t maxCount = 0);

// Lower-cases A-Z only; every other byte stays as it is.
std::string AsciiLower(std::string_view text);

// Joins lines with CR LF between them and none after the last.
std::string JoinCrLf(const std::vector<std::string>& lines);

// Splits at LF, dropping a CR before it; a final line break gives no extra line.
std::vector<std::string> SplitLines(std::string_view text);

// `text` for a part of a web address: letters, digits, "-._~" and the bytes
// of `keep` stay, every other byte becomes "%XX".
std::string PercentEncode(std::string_view text, std::string_view keep = {});

// Whether `url` is a web address: "http://" or "https://" (any case) and a
// host. Addresses from downloaded files are fetched or opened only then.
bool IsWebAddress(std::string_view url);

}  // namespace qv
