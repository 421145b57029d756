#pragma once
// Stock and index names built into the fakes (from fakes/data/*.csv).
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// The name (UTF-8) of `code` ("sh600000"), empty when the tables lack it.
std::string BuiltInMarketName(std::string_view code);
// Number of codes in the tables.
std::size_t BuiltInMarketNameCount();

}  // namespace qv
