#pragma once
// Fixed texts of this version.

namespace qv {

inline constexpr const char* kWindowTitle = "Quorvanev6.41";
// Compared as a number with the remote version by the online update.
inline constexpr const char* kVersionDate = "20150403";
inline constexpr const char* kVersionLabelPrefix = "版本日期：";
// Name of the program on the desktop and in the notification area.
inline constexpr const char* kProgramName = "Quorvane";

}  // namespace qv
