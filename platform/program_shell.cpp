// GLib's headers use "signals" as a name; they come before Qt's.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

#include "platform/program_shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace qv {
namespace {

template <typename T>
struct GObjectRef {
  T* p = nullptr;
  ~GObjectRef() {
    if (p) g_object_unref(p);
  }
};

struct GFreeString {
  gchar* p = nullptr;
  ~GFreeString() { g_free(p); }
};

// The full path of the program the entry's Exec line starts (its first word,
// found in PATH); empty without one.
QString ProgramOf(GDesktopAppInfo* info) {
  const char* exe = g_app_info_get_executable(G_APP_INFO(info));
  if (!exe || !*exe) return {};
  GFreeString found{g_find_program_in_path(exe)};
  return found.p ? QString::fromUtf8(found.p) : QString();
}

QString IconOf(GDesktopAppInfo* info) {
  GIcon* icon = g_app_info_get_icon(G_APP_INFO(info));  // not owned
  if (!icon) return {};
  GFreeString text{g_icon_to_string(icon)};
  return text.p ? QString::fromUtf8(text.p) : QString();
}

GDesktopAppInfo* OpenEntry(const QString& file) {
  return g_desktop_app_info_new_from_filename(QFile::encodeName(file).constData());
}

// Qt looks icons up in a theme only when it has a theme name.
void EnsureIconTheme() {
  static const bool done = [] {
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
      QStringList paths = QIcon::themeSearchPaths();
      if (!paths.contains(QStringLiteral("/usr/share/icons"))) {
        paths.append(QStringLiteral("/usr/share/icons"));
        QIcon::setThemeSearchPaths(paths);
      }
      const bool adwaita = QFileInfo::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme"));
      QIcon::setThemeName(adwaita ? QStringLiteral("Adwaita") : QStringLiteral("hicolor"));
    }
    return true;
  }();
  (void)done;
}

}  // namespace

QString SystemProgramShell::ResolveShortcut(const QString& shortcut) {
  if (shortcut.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
    GObjectRef<GDesktopAppInfo> info{OpenEntry(shortcut)};
    if (!info.p) return {};
    const QString program = ProgramOf(info.p);
    if (!program.isEmpty()) resolved_.insert(program, DesktopApp{shortcut, IconOf(info.p)});
    return program;
  }
  // A shortcut that is a symbolic link (and a shell link where Qt reads them).
  const QFileInfo link(shortcut);
  return link.isSymLink() ? link.symLinkTarget() : QString();
}

const SystemProgramShell::DesktopApp* SystemProgramShell::FindApp(const QString& program) {
  if (auto it = resolved_.constFind(program); it != resolved_.constEnd()) return &it.value();
  if (!installedRead_) {
    installedRead_ = true;
    auto add = [this](GDesktopAppInfo* info) {
      const QString p = ProgramOf(info);
      const char* file = g_desktop_app_info_get_filename(info);
      if (p.isEmpty() || !file || installed_.contains(p)) return;
      installed_.insert(p, DesktopApp{QFile::decodeName(file), IconOf(info)});
    };
    if (!desktopFolder_.isEmpty()) {
      const QStringList entries =
          QDir(desktopFolder_).entryList({QStringLiteral("*.desktop")}, QDir::Files);
      for (const QString& name : entries) {
        GObjectRef<GDesktopAppInfo> info{OpenEntry(QDir(desktopFolder_).filePath(name))};
        if (info.p) add(info.p);
      }
    }
    GList* all = g_app_info_get_all();
    for (GList* l = all; l; l = l->next) {
      if (G_IS_DESKTOP_APP_INFO(l->data)) add(G_DESKTOP_APP_INFO(l->data));
    }
    g_list_free_full(all, g_object_unref);
  }
  if (auto it = installed_.constFind(program); it != installed_.constEnd()) return &it.value();
  return nullptr;
}

QIcon SystemProgramShell::ProgramIcon(const QString& program) {
  const DesktopApp* app = FindApp(program);
  if (!app || app->icon.isEmpty()) return {};
  if (QDir::isAbsolutePath(app->icon)) {
    return QFileInfo(app->icon).isFile() ? QIcon(app->icon) : QIcon();
  }
  EnsureIconTheme();
  return QIcon::fromTheme(app->icon);
}

void SystemProgramShell::StartProgram(const QString& program, const QString& workDir) {
  // A program that has a desktop entry starts as the desktop starts it (its
  // arguments, its terminal).
  if (const DesktopApp* app = FindApp(program)) {
    GObjectRef<GDesktopAppInfo> info{OpenEntry(app->entryFile)};
    if (info.p && ProgramOf(info.p) == program) {
      GObjectRef<GAppLaunchContext> context{g_app_launch_context_new()};
      g_app_info_launch(G_APP_INFO(info.p), nullptr, context.p, nullptr);
      return;
    }
  }
  const QFileInfo file(program);
  // A program that is gone starts nothing, and the desktop is not asked to
  // say so.
  if (!file.isFile()) return;
  if (file.isExecutable()) {
    QProcess::startDetached(program, {}, workDir);
    return;
  }
  // ".exe", ".com" and ".bat" files go to the application the desktop has
  // for them.
  QDesktopServices::openUrl(QUrl::fromLocalFile(program));
}

void SystemProgramShell::OpenFolder(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace qv
