#pragma once
// An embedded web pane. With Qt WebEngine the browser view is created inside
// the pane when a page is first loaded, so startup pays nothing for it.
// Without WebEngine the pane stays empty and a page is handed to `fallback`
// (the default browser).
#include <QFrame>
#include <functional>

class QVBoxLayout;

namespace qv {

class WebPane : public QFrame {
  Q_OBJECT
 public:
  WebPane(const QString& objectName, const QString& accessibleName, QWidget* parent = nullptr);

  // Where a page goes when no embedded browser is built in.
  void SetFallback(std::function<void(const QString& url)> fallback) {
    fallback_ = std::move(fallback);
  }
  // Loads `url`; the empty address shows a blank page.
  void Load(const QString& url);
  // The address last loaded ("" for none or blank).
  QString Address() const { return address_; }
  // True once the embedded browser exists.
  bool HasBrowser() const { return browser_ != nullptr; }
  static bool EmbeddedBrowserAvailable();

 private:
  QVBoxLayout* layout_;
  QWidget* browser_ = nullptr;
  QString address_;
  std::function<void(const QString&)> fallback_;
};

}  // namespace qv
