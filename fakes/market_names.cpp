#include "fakes/market_names.h"

#include <map>

#include "common/text.h"

namespace qv {
namespace market_data {
extern const char kAShares[];
extern const char kIndices[];
}  // namespace market_data

namespace {

using NameTable = std::map<std::string, std::string, std::less<>>;

NameTable BuildTable() {
  NameTable table;
  // code,market,name,list_date
  std::vector<std::string> lines = SplitLines(market_data::kAShares);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = SplitFields(lines[i], ",");
    if (cells.size() >= 3) table[cells[1] + cells[0]] = cells[2];
  }
  // code,name with the market in the code
  lines = SplitLines(market_data::kIndices);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = SplitFields(lines[i], ",");
    if (cells.size() >= 2) table[cells[0]] = cells[1];
  }
  return table;
}

const NameTable& Table() {
  static const NameTable table = BuildTable();
  return table;
}

}  // namespace

std::string BuiltInMarketName(std::string_view code) {
  const NameTable& table = Table();
  auto it = table.find(code);
  return it == table.end() ? std::string() : it->second;
}

std::size_t BuiltInMarketNameCount() { return Table().size(); }

}  // namespace qv
