#pragma once
// An embedded web pane. The browser view comes from our browser module
// (ui/web_view_module.h), loaded when a page is first shown, so start-up
// pays nothing for it. When the module cannot be loaded the pane stays
// empty and a page is handed to `fallback` (the default browser).
#include <QFrame>
#include <QStringList>
#include <functional>

class QVBoxLayout;

namespace qv {

class WebViewModule;

class WebPane : public QFrame {
  Q_OBJECT
 public:
  WebPane(const QString& objectName, const QString& accessibleName, QWidget* parent = nullptr);

  // Where a page goes when the browser module is not there.
  void SetFallback(std::function<void(const QString& url)> fallback) {
    fallback_ = std::move(fallback);
  }
  // Loads `url`; the empty address shows a blank page.
  void Load(const QString& url);
  // The address last loaded ("" for none or blank).
  QString Address() const { return address_; }
  // The browser view, once a page was loaded into the pane; else nullptr.
  QWidget* Browser() const { return browser_; }

  // The browser module, loaded at the first call from the files of
  // ModuleFiles (the first that loads); nullptr when none loads.
  static WebViewModule* Module();
  // The module's file beside the executable, then the one of the build.
  static QStringList ModuleFiles();
  // Replaces ModuleFiles (an empty list restores them) and forgets a module
  // already looked for (tests).
  static void SetModuleFiles(QStringList files);

 private:
  QVBoxLayout* layout_;
  QWidget* browser_ = nullptr;
  QString address_;
  std::function<void(const QString&)> fallback_;
};

}  // namespace qv
