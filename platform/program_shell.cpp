#include "platform/program_shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/gio_library.h"

namespace qv {
namespace {

// GIO is loaded at the first desktop entry; without it the desktop has no
// entries, and programs start directly with no icon of their own.

template <typename T>
struct GObjectRef {
  const GioLibrary& gio;
  T* p = nullptr;
  ~GObjectRef() {
    if (p) gio.objectUnref(p);
  }
};

struct GFreeString {
  const GioLibrary& gio;
  gchar* p = nullptr;
  ~GFreeString() { gio.free(p); }
};

// The full path of the program the entry's Exec line starts (its first word,
// found in PATH); empty without one.
QString ProgramOf(const GioLibrary& gio, GDesktopAppInfo* info) {
  const char* exe = gio.appInfoGetExecutable(gio.AppInfo(info));
  if (!exe || !*exe) return {};
  GFreeString found{gio, gio.findProgramInPath(exe)};
  return found.p ? QString::fromUtf8(found.p) : QString();
}

QString IconOf(const GioLibrary& gio, GDesktopAppInfo* info) {
  GIcon* icon = gio.appInfoGetIcon(gio.AppInfo(info));  // not owned
  if (!icon) return {};
  GFreeString text{gio, gio.iconToString(icon)};
  return text.p ? QString::fromUtf8(text.p) : QString();
}

GDesktopAppInfo* OpenEntry(const GioLibrary& gio, const QString& file) {
  return gio.desktopAppInfoNewFromFilename(QFile::encodeName(file).constData());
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
    const GioLibrary* gio = Gio();
    if (!gio) return {};
    GObjectRef<GDesktopAppInfo> info{*gio, OpenEntry(*gio, shortcut)};
    if (!info.p) return {};
    const QString program = ProgramOf(*gio, info.p);
    if (!program.isEmpty()) resolved_.insert(program, DesktopApp{shortcut, IconOf(*gio, info.p)});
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
    const GioLibrary* gio = Gio();
    if (!gio) return nullptr;
    auto add = [this, gio](GDesktopAppInfo* info) {
      const QString p = ProgramOf(*gio, info);
      const char* file = gio->desktopAppInfoGetFilename(info);
      if (p.isEmpty() || !file || installed_.contains(p)) return;
      installed_.insert(p, DesktopApp{QFile::decodeName(file), IconOf(*gio, info)});
    };
    if (!desktopFolder_.isEmpty()) {
      const QStringList entries =
          QDir(desktopFolder_).entryList({QStringLiteral("*.desktop")}, QDir::Files);
      for (const QString& name : entries) {
        GObjectRef<GDesktopAppInfo> info{*gio, OpenEntry(*gio, QDir(desktopFolder_).filePath(name))};
        if (info.p) add(info.p);
      }
    }
    GList* all = gio->appInfoGetAll();
    for (GList* l = all; l; l = l->next) {
      if (gio->IsDesktopAppInfo(l->data)) add(static_cast<GDesktopAppInfo*>(l->data));
    }
    gio->listFreeFull(all, gio->objectUnref);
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
  const GioLibrary* loaded = Gio();
  if (const DesktopApp* app = loaded ? FindApp(program) : nullptr) {
    const GioLibrary& gio = *loaded;
    GObjectRef<GDesktopAppInfo> info{gio, OpenEntry(gio, app->entryFile)};
    if (info.p && ProgramOf(gio, info.p) == program) {
      GObjectRef<GAppLaunchContext> context{gio, gio.appLaunchContextNew()};
      gio.appInfoLaunch(gio.AppInfo(info.p), nullptr, context.p, nullptr);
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
