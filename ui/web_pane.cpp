#include "ui/web_pane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPluginLoader>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>

#include "ui/web_view_module.h"

namespace qv {
namespace {

constexpr char kModuleFileName[] = "quorvane-webview.so";

// Announced as a panel named after its role, not as a window frame.
QAccessibleInterface* WebPaneFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(WebPane::staticMetaObject.className()) && object &&
      object->isWidgetType()) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
  }
  return nullptr;
}

std::optional<QStringList>& ModuleFilesOverride() {
  static std::optional<QStringList> files;
  return files;
}

struct ModuleState {
  bool tried = false;
  WebViewModule* module = nullptr;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

WebViewModule* LoadModule(const QStringList& files) {
  QStringList errors;
  for (const QString& file : files) {
    // Never unloaded: views of the module live until the program ends.
    QPluginLoader loader(file);
    if (QObject* instance = loader.instance()) {
      if (auto* module = qobject_cast<WebViewModule*>(instance)) return module;
    }
    errors << loader.errorString();
  }
  std::fprintf(stderr, "quorvane: no embedded browser (%s); pages open in the browser\n",
               qPrintable(errors.join(QStringLiteral("; "))));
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

QStringList WebPane::ModuleFiles() {
  if (ModuleFilesOverride()) return *ModuleFilesOverride();
  QStringList files{QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                    QLatin1String(kModuleFileName)};
#ifdef QV_WEB_MODULE_BUILD_FILE
  files << QStringLiteral(QV_WEB_MODULE_BUILD_FILE);
#endif
  return files;
}

void WebPane::SetModuleFiles(QStringList files) {
  if (files.isEmpty()) {
    ModuleFilesOverride().reset();
  } else {
    ModuleFilesOverride() = std::move(files);
  }
  State() = {};
}

WebViewModule* WebPane::Module() {
  ModuleState& state = State();
  if (!state.tried) {
    state.tried = true;
    state.module = LoadModule(ModuleFiles());
  }
  return state.module;
}

void WebPane::Load(const QString& url) {
  address_ = url;
  WebViewModule* module = browser_ || !url.isEmpty() ? Module() : nullptr;
  if (!module) {
    // A blank page needs nothing when nothing is shown.
    if (!url.isEmpty() && fallback_) fallback_(url);
    return;
  }
  if (!browser_) {
    browser_ = module->CreateView(this);
    browser_->setAccessibleName(accessibleName());
    layout_->addWidget(browser_);
  }
  module->Load(browser_, url);
}

}  // namespace qv
