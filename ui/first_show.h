#pragma once
// Work that only a shown page needs. Measuring a text loads the glyphs of
// its characters, which is slow for CJK fonts; a page that starts hidden
// measures its long texts when it is first opened instead of at start-up.
#include <functional>

class QWidget;

namespace qv {

// Runs `work` once: when `page` is shown for the first time, before it is
// painted, or at once when it is visible already. Work registered for the
// same page runs in the order it was registered.
void WhenFirstShown(QWidget* page, std::function<void()> work);

}  // namespace qv
