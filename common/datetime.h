#pragma once
#include <string>

namespace qv {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "2015年4月3日14时5分9秒": no leading zeros; ends after "分" when the
// seconds are 0, after "时" when minutes and seconds are 0, and is the date
// alone at midnight.
std::string DateTimeText(const DateTime& t);

// The local time now.
DateTime LocalNow();

}  // namespace qv
