#include "common/ini_file.h"

#include "common/encoding.h"
#include "common/text.h"

namespace qv {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return AsciiLower(Trim(a)) == AsciiLower(Trim(b));
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
  IniFile ini;
  for (std::string& raw : SplitLines(bytes)) ini.lines_.push_back(ParseLine(std::move(raw)));
  return ini;
}

IniFile::Line IniFile::ParseLine(std::string raw) {
  Line line;
  // Brackets can be the trail byte of a GBK character: parse decoded text.
  std::string text = DecodeGb18030(raw);
  line.raw = std::move(raw);
  std::string_view t = Trim(text);
  if (t.size() >= 2 && t.front() == '[') {
    std::size_t close = t.find(']');
    if (close != std::string_view::npos) {
      line.kind = Kind::Section;
      line.name = std::string(Trim(t.substr(1, close - 1)));
      return line;
    }
  }
  if (!t.empty() && t.front() != ';') {
    std::size_t eq = t.find('=');
    if (eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
      line.kind = Kind::Key;
      line.name = std::string(Trim(t.substr(0, eq)));
      line.value = std::string(Trim(t.substr(eq + 1)));
    }
  }
  return line;
}

IniFile::Line IniFile::MakeKeyLine(std::string_view key, std::string_view value) {
  Line line;
  line.kind = Kind::Key;
  line.name = std::string(key);
  // A line break in a value would start a new line of the file.
  std::string v(value);
  for (char& c : v) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  line.value = v;
  line.raw = EncodeGb18030(std::string(key) + "=" + v);
  return line;
}

std::optional<std::pair<std::size_t, std::size_t>> IniFile::FindSection(
    std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !SameName(lines_[i].name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  for (std::size_t i = range->first + 1; i < range->second; ++i) {
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) return lines_[i].value;
  }
  return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  auto range = FindSection(section);
  if (!range) {
    Line head;
    head.kind = Kind::Section;
    head.name = std::string(section);
    head.raw = EncodeGb18030("[" + std::string(section) + "]");
    lines_.push_back(std::move(head));
    lines_.push_back(MakeKeyLine(key, value));
    return;
  }
  std::size_t insertAt = range->first + 1;
  for (std::size_t i = range->first + 1; i < range->second; ++i) {
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) {
      lines_[i] = MakeKeyLine(lines_[i].name, value);
      return;
    }
    if (!Trim(lines_[i].raw).empty()) insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), MakeKeyLine(key, value));
}

std::string IniFile::Serialize() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.raw;
    out += "\r\n";
  }
  return out;
}

}  // namespace qv
