#pragma once
// GB18030 at the edges: files and network bodies are GB18030 (a superset of
// GBK); everything inside the program is UTF-8.
#include <string>
#include <string_view>

namespace qv {

// Bytes in GB18030 to UTF-8. A byte sequence that is not GB18030 becomes
// U+FFFD, one per bad byte, so decoding never fails.
std::string DecodeGb18030(std::string_view bytes);

// UTF-8 to GB18030. Malformed UTF-8 bytes become "?".
std::string EncodeGb18030(std::string_view utf8);

}  // namespace qv
