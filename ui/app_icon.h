#pragma once
#include <QIcon>

namespace qv {
// The program's icon, drawn at run time (window and notification area).
QIcon AppIcon();
}  // namespace qv
