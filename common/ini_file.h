#pragma once
// An INI document in the layout of Windows profile files: "[section]" lines,
// "key=value" lines, CR LF. Lines it does not understand are kept byte for
// byte. Section and key names match case-insensitively for ASCII letters,
// blanks around names and values are ignored, and with duplicate sections
// or keys the first one counts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class IniFile {
 public:
  // `bytes` is the file content in GB18030.
  static IniFile Parse(std::string_view bytes);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the first matching key line, or adds one at the end of the first
  // matching section, or adds the section at the end of the document.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The document in GB18030, every line ended by CR LF.
  std::string Serialize() const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string raw;   // bytes as read (GB18030), or as written
    Kind kind = Kind::Other;
    std::string name;  // section or key name, UTF-8, trimmed
    std::string value; // key value, UTF-8, trimmed
  };

  static Line ParseLine(std::string raw);
  static Line MakeKeyLine(std::string_view key, std::string_view value);
  // Index range [begin, end) of the first section named `section`; begin is
  // the section line itself. Empty optional when absent.
  std::optional<std::pair<std::size_t, std::size_t>> FindSection(std::string_view section) const;

  std::vector<Line> lines_;
};

}  // namespace qv
