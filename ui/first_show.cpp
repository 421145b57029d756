#include "ui/first_show.h"

#include <QEvent>
#include <QWidget>
#include <vector>

namespace qv {
namespace {

// One per page; holds the page's work in the order it was registered.
class FirstShowFilter : public QObject {
 public:
  explicit FirstShowFilter(QWidget* page) : QObject(page) {
    setObjectName(QStringLiteral("qv_first_show"));
  }

  void Add(std::function<void()> work) { work_.push_back(std::move(work)); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent() && !work_.empty()) {
      watched->removeEventFilter(this);
      std::vector<std::function<void()>> work = std::move(work_);
      work_.clear();
      setObjectName(QString());  // later work gets a filter of its own
      deleteLater();
      for (const std::function<void()>& w : work) w();
    }
    return false;
  }

 private:
  std::vector<std::function<void()>> work_;
};

}  // namespace

void WhenFirstShown(QWidget* page, std::function<void()> work) {
  if (!page || !work) return;
  if (page->isVisible()) {
    work();
    return;
  }
  auto* filter = dynamic_cast<FirstShowFilter*>(page->findChild<QObject*>(
      QStringLiteral("qv_first_show"), Qt::FindDirectChildrenOnly));
  if (!filter) {
    filter = new FirstShowFilter(page);
    page->installEventFilter(filter);
  }
  filter->Add(std::move(work));
}

}  // namespace qv
