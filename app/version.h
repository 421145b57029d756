#pragma once
// Fixed texts of this version.
#include "update/build_config.h"

namespace qv {

inline constexpr const char* kWindowTitle = "Quorvanev6.41";
// Compared as a number with the remote version by the online update; set
// when the program is built (QV_VERSION_DATE, "20150403" by default).
inline constexpr const char* kVersionDate = kBuildVersionDate;
inline constexpr const char* kVersionLabelPrefix = "版本日期：";
// Name of the program on the desktop and in the notification area.
inline constexpr const char* kProgramName = "Quorvane";

}  // namespace qv
