#include "ui/web_pane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QUrl>
#include <QVBoxLayout>

#ifdef QV_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace qv {
namespace {

// Announced as a panel named after its role, not as a window frame.
QAccessibleInterface* WebPaneFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(WebPane::staticMetaObject.className()) && object &&
      object->isWidgetType()) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
  }
  return nullptr;
}

}  // namespace

WebPane::WebPane(const QString& objectName, const QString& accessibleName, QWidget* parent)
    : QFrame(parent), layout_(new QVBoxLayout(this)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&WebPaneFactory);
    return true;
  }();
  (void)factoryInstalled;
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
