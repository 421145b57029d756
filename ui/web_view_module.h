#pragma once
// The interface of the embedded browser module. The module (Qt WebEngine
// behind it) is a plugin of ours, loaded by WebPane when a page is first
// shown, so that the program neither links nor starts the browser engine
// until then.
#include <QString>
#include <QtPlugin>

class QWidget;

namespace qv {

class WebViewModule {
 public:
  virtual ~WebViewModule() = default;
  // A browser view, child of `parent`. It shows nothing until Load.
  virtual QWidget* CreateView(QWidget* parent) = 0;
  // Loads `url` into a view made by CreateView; the empty address shows a
  // blank page.
  virtual void Load(QWidget* view, const QString& url) = 0;
};

}  // namespace qv

#define QV_WEB_VIEW_MODULE_IID "com.quorvane.WebViewModule/1"
Q_DECLARE_INTERFACE(qv::WebViewModule, QV_WEB_VIEW_MODULE_IID)
