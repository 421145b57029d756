#pragma once
// The texts and rules of the list editor, without widgets.
#include <string>
#include <string_view>

namespace qv {

inline constexpr const char* kMsgEnterCode = "请先输入股票代码【上海代码前加sh,深圳的代码前加sz】";
inline constexpr const char* kMsgCodePrefix = "【上海代码前加sh,深圳的代码前加sz】";
inline constexpr const char* kMsgDuplicate = "该自选股已经在列表中，请不要重复添加";
inline constexpr const char* kMsgNotFound =
    "此股票代码没有发现股票,请确认股票代码输入正确，并且保证你的网络是正常连接到互联网";
inline constexpr const char* kMsgLimit = "不能超过200个自选股";
inline constexpr const char* kMsgAddedSuffix = "已经添加成功，位于自选股列表最后";
inline constexpr const char* kMsgSelectToMove = "请用鼠标点击需要移动的自选股";
inline constexpr const char* kCaptionHint = "提示";
inline constexpr const char* kCaptionAttention = "注意";

// The code the add takes from the code box: A-Z lowered, every half-width
// and full-width space removed.
std::string CandidateCode(std::string_view typed);

// Whether the candidate holds "sh" or "sz" anywhere.
bool HasMarketPrefix(std::string_view candidate);

// The share-count box after it loses the focus: the whole number its text
// denotes (its leading number, truncated toward zero), clamped to the
// signed 32-bit range; 0 gives the empty text.
std::string NormalizedShareCount(std::string_view text);

}  // namespace qv
