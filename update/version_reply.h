#pragma once
// The version reply of our update server and what the two version checks
// make of it. Plain functions; the controller shows the results.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The product name a version reply must contain.
inline constexpr std::string_view kProductName = "Quorvane";
// Larger replies count as not valid: no version text comes near this.
inline constexpr std::size_t kMaxVersionReplyBytes = 64 * 1024;

// A server body counts as valid when it is not empty and holds neither
// "HTML" nor "html" (the archive-name and mirror-list replies).
bool IsValidServerBody(std::string_view body);
// The same, and it holds the product name and is not over the size limit.
bool IsValidVersionReply(std::string_view body);

struct VersionInfo {
  std::string date;  // field 2, eight digits
  std::string note;  // field 3
  std::string mode;  // field 4
};

enum class VersionVerdict {
  Unreachable,  // no valid reply
  Maintenance,  // fewer than four fields, or field 2 is no date of eight digits
  Current,      // the local version is not older
  Newer,
};

struct VersionCheck {
  VersionVerdict verdict = VersionVerdict::Unreachable;
  VersionInfo info;  // filled for Newer
};

// Judges the reply `body` (GB18030 bytes) against `localDate`.
VersionCheck JudgeVersionReply(std::string_view body, std::string_view localDate);

// What the manual check says for the verdicts other than Newer.
std::string ManualCheckMessage(VersionVerdict verdict);

// What the automatic check does with a newer version, by field 4.
enum class AutomaticAction {
  StartUpdate,  // "0"
  Ask,          // "1": OK starts the update, Cancel signals
  Signal,       // "2": the date is kept and the label signals
  Nothing,      // any other value: only the balloon text is set
};
AutomaticAction AutomaticActionFor(std::string_view mode);

std::string BalloonText(const VersionInfo& info);
std::string QuestionText(const VersionInfo& info);

// True when `date` is newer than `localDate` read as numbers (beyond 1e-7).
bool IsNewerDate(std::string_view date, std::string_view localDate);

}  // namespace qv
