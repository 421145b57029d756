#pragma once
// Programs on the desktop, as the launcher needs them: a shortcut's target,
// a program's icon, starting a program and opening a folder. On Linux a
// shortcut is a ".desktop" entry (read by GIO) or a symbolic link; a
// program's icon is the icon of the desktop entry that starts it.
#include <QHash>
#include <QIcon>
#include <QString>

namespace qv {

class ProgramShell {
 public:
  virtual ~ProgramShell() = default;
  // The program a shortcut file starts (a full path), or empty when the
  // file is no shortcut or its program cannot be found.
  virtual QString ResolveShortcut(const QString& shortcut) = 0;
  // The program's own icon; a null icon when it has none.
  virtual QIcon ProgramIcon(const QString& program) = 0;
  // Starts the program without waiting; failures are not reported.
  virtual void StartProgram(const QString& program, const QString& workDir) = 0;
  // Opens the folder in the file manager; failures are not reported.
  virtual void OpenFolder(const QString& folder) = 0;
};

// The real service: GIO for desktop entries, the icon theme for their icons.
class SystemProgramShell : public ProgramShell {
 public:
  // `desktopFolder`: the user's desktop, whose entries are known beside the
  // installed applications.
  explicit SystemProgramShell(QString desktopFolder) : desktopFolder_(std::move(desktopFolder)) {}

  QString ResolveShortcut(const QString& shortcut) override;
  QIcon ProgramIcon(const QString& program) override;
  void StartProgram(const QString& program, const QString& workDir) override;
  void OpenFolder(const QString& folder) override;

 private:
  struct DesktopApp {
    QString entryFile;  // the ".desktop" file
    QString icon;       // icon theme name or image path; may be empty
  };
  // The desktop entry that starts `program`: one resolved in this run first,
  // then the installed applications and the desktop folder (read once).
  const DesktopApp* FindApp(const QString& program);

  QString desktopFolder_;
  QHash<QString, DesktopApp> resolved_;
  QHash<QString, DesktopApp> installed_;
  bool installedRead_ = false;
};

}  // namespace qv
