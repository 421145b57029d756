#include "ui/first_show.h"

#include <QEvent>
#include <QWidget>

namespace qv {
namespace {

class FirstShowFilter : public QObject {
 public:
  FirstShowFilter(QWidget* page, std::function<void()> work)
      : QObject(page), work_(std::move(work)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent() && work_) {
      watched->removeEventFilter(this);
      std::function<void()> work = std::move(work_);
      work_ = nullptr;
      deleteLater();
      work();
    }
    return false;
  }

 private:
  std::function<void()> work_;
};

}  // namespace

void WhenFirstShown(QWidget* page, std::function<void()> work) {
  if (!page || !work) return;
  if (page->isVisible()) {
    work();
    return;
  }
  page->installEventFilter(new FirstShowFilter(page, std::move(work)));
}

}  // namespace qv
