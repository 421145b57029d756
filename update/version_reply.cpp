#include "update/version_reply.h"

#include <algorithm>

#include "common/encoding.h"
#include "common/numbers.h"
#include "common/text.h"

namespace qv {
namespace {

bool IsEightDigits(std::string_view s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Announcement(const VersionInfo& info, std::string_view tail) {
  std::string text = "发现新版本：\r\n---------\r\n\r\n版本日期：";
  text += info.date;
  text += "\r\n";
  text += info.note;
  text += "\r\n\r\n---------\r\n";
  text += tail;
  return text;
}

}  // namespace

bool IsValidServerBody(std::string_view body) {
  return !body.empty() && body.find("HTML") == std::string_view::npos &&
         body.find("html") == std::string_view::npos;
}

bool IsValidVersionReply(std::string_view body) {
  return IsValidServerBody(body) && body.size() <= kMaxVersionReplyBytes &&
         body.find(kProductName) != std::string_view::npos;
}

bool IsNewerDate(std::string_view date, std::string_view localDate) {
  return ToDouble(localDate) - ToDouble(date) < -kEpsilon;
}

VersionCheck JudgeVersionReply(std::string_view body, std::string_view localDate) {
  VersionCheck check;
  if (!IsValidVersionReply(body)) return check;
  const std::vector<std::string> fields = SplitFields(DecodeGb18030(body), "|");
  check.verdict = VersionVerdict::Maintenance;
  if (fields.size() < 4 || !IsEightDigits(fields[1])) return check;
  if (!IsNewerDate(fields[1], localDate)) {
    check.verdict = VersionVerdict::Current;
    return check;
  }
  check.verdict = VersionVerdict::Newer;
  check.info = {fields[1], fields[2], fields[3]};
  return check;
}

std::string ManualCheckMessage(VersionVerdict verdict) {
  switch (verdict) {
    case VersionVerdict::Unreachable:
      return "暂时无法连接到更新服务器，稍后再连！";
    case VersionVerdict::Maintenance:
      return "远程更新服务器维护中，稍后再连";
    case VersionVerdict::Current:
      return "你现在使用的版本已经是最新版本！";
    case VersionVerdict::Newer:
      break;
  }
  return {};
}

AutomaticAction AutomaticActionFor(std::string_view mode) {
  if (mode == "0") return AutomaticAction::StartUpdate;
  if (mode == "1") return AutomaticAction::Ask;
  if (mode == "2") return AutomaticAction::Signal;
  return AutomaticAction::Nothing;
}

std::string BalloonText(const VersionInfo& info) {
  return Announcement(info, "【点击我】立刻自动更新");
}

std::string QuestionText(const VersionInfo& info) {
  return Announcement(info, "点【确定】自动升级，点【取消】放弃升级");
}

}  // namespace qv
