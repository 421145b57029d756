#pragma once
// GIO, loaded when the launcher first needs a desktop entry rather than when
// the program starts: libgio and its chain of libraries (gobject, gmodule,
// mount, selinux, ffi...) cost start-up time. Only GIO's types come from its
// headers; every call goes through this table.
#include <string>

// GLib's headers use "signals" as a name; they come before Qt's.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace qv {

struct GioLibrary {
  // GLib and GObject.
  void (*free)(gpointer);
  void (*listFreeFull)(GList*, GDestroyNotify);
  gchar* (*findProgramInPath)(const gchar*);
  void (*objectUnref)(gpointer);
  gboolean (*typeCheckInstanceIsA)(GTypeInstance*, GType);
  GTypeInstance* (*typeCheckInstanceCast)(GTypeInstance*, GType);
  // Applications and their desktop entries.
  GType (*appInfoGetType)();
  const char* (*appInfoGetExecutable)(GAppInfo*);
  GIcon* (*appInfoGetIcon)(GAppInfo*);
  GList* (*appInfoGetAll)();
  gboolean (*appInfoLaunch)(GAppInfo*, GList*, GAppLaunchContext*, GError**);
  GType (*desktopAppInfoGetType)();
  GDesktopAppInfo* (*desktopAppInfoNewFromFilename)(const char*);
  const char* (*desktopAppInfoGetFilename)(GDesktopAppInfo*);
  gchar* (*iconToString)(GIcon*);
  GAppLaunchContext* (*appLaunchContextNew)();

  // G_APP_INFO(): the application side of a desktop entry.
  GAppInfo* AppInfo(GDesktopAppInfo* info) const {
    return reinterpret_cast<GAppInfo*>(
        typeCheckInstanceCast(reinterpret_cast<GTypeInstance*>(info), appInfoGetType()));
  }
  // G_IS_DESKTOP_APP_INFO(): whether an application is a desktop entry.
  bool IsDesktopAppInfo(gpointer object) const {
    return object &&
           typeCheckInstanceIsA(static_cast<GTypeInstance*>(object), desktopAppInfoGetType());
  }
};

// The library, loaded on the first call; nullptr when it cannot be loaded
// (then the desktop has no entries). Safe from any thread.
const GioLibrary* Gio();

// Tests: the library file to load instead of the system's, empty for the
// system's again; the next Gio() loads anew.
void SetGioLibraryFile(std::string file);

}  // namespace qv
