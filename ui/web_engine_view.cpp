// The embedded browser module: views of Qt WebEngine behind WebViewModule.
// Built as a plugin of its own (quorvane-webview.so beside the executable).
#include <unistd.h>

#include <QObject>
#include <QUrl>
#include <QWebEngineView>

#include "ui/web_view_module.h"

// The engine's start-up (the shared OpenGL context and the attribute that
// asks for it). It runs by itself only when the engine's library is loaded
// before the application object exists; loaded later, as here, it is
// called before the first view.
namespace QtWebEngineCore {
void initialize();
}

namespace qv {

class WebEngineViewModule : public QObject, public WebViewModule {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QV_WEB_VIEW_MODULE_IID)
  Q_INTERFACES(qv::WebViewModule)

 public:
  QWidget* CreateView(QWidget* parent) override {
    // The engine's sandbox refuses to run as root and ends the process;
    // there the pages run without it. Read when the engine starts, that is
    // when the first view is made.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    static const bool started = [] {
      QtWebEngineCore::initialize();
      return true;
    }();
    (void)started;
    return new QWebEngineView(parent);
  }

  void Load(QWidget* view, const QString& url) override {
    auto* web = qobject_cast<QWebEngineView*>(view);
    if (!web) return;
    web->load(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl(url));
  }
};

}  // namespace qv

#include "web_engine_view.moc"
