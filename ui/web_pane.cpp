#include "ui/web_pane.h"

#include <QUrl>
#include <QVBoxLayout>

#ifdef QV_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace qv {

WebPane::WebPane(const QString& objectName, const QString& accessibleName, QWidget* parent)
    : QFrame(parent), layout_(new QVBoxLayout(this)) {
  setObjectName(objectName);
  setAccessibleName(accessibleName);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  layout_->setContentsMargins(0, 0, 0, 0);
}

bool WebPane::EmbeddedBrowserAvailable() {
#ifdef QV_HAVE_WEBENGINE
  return true;
#else
  return false;
#endif
}

void WebPane::Load(const QString& url) {
  address_ = url;
#ifdef QV_HAVE_WEBENGINE
  auto* view = static_cast<QWebEngineView*>(browser_);
  if (!view) {
    view = new QWebEngineView(this);
    view->setAccessibleName(accessibleName());
    layout_->addWidget(view);
    browser_ = view;
  }
  view->load(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl(url));
#else
  // A blank page needs nothing when nothing is shown.
  if (!url.isEmpty() && fallback_) fallback_(url);
#endif
}

}  // namespace qv
