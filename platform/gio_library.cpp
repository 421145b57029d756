#include "platform/gio_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

namespace qv {
namespace {

constexpr const char* kSystemFile = "libgio-2.0.so.0";

template <typename F>
bool Bind(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

// libgio brings libgobject and libglib; dlsym on its handle finds their
// functions too.
std::optional<GioLibrary> Load(const std::string& file) {
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  GioLibrary api{};
  const bool bound =
      Bind(library, "g_free", api.free) && Bind(library, "g_list_free_full", api.listFreeFull) &&
      Bind(library, "g_find_program_in_path", api.findProgramInPath) &&
      Bind(library, "g_object_unref", api.objectUnref) &&
      Bind(library, "g_type_check_instance_is_a", api.typeCheckInstanceIsA) &&
      Bind(library, "g_type_check_instance_cast", api.typeCheckInstanceCast) &&
      Bind(library, "g_app_info_get_type", api.appInfoGetType) &&
      Bind(library, "g_app_info_get_executable", api.appInfoGetExecutable) &&
      Bind(library, "g_app_info_get_icon", api.appInfoGetIcon) &&
      Bind(library, "g_app_info_get_all", api.appInfoGetAll) &&
      Bind(library, "g_app_info_launch", api.appInfoLaunch) &&
      Bind(library, "g_desktop_app_info_get_type", api.desktopAppInfoGetType) &&
      Bind(library, "g_desktop_app_info_new_from_filename", api.desktopAppInfoNewFromFilename) &&
      Bind(library, "g_desktop_app_info_get_filename", api.desktopAppInfoGetFilename) &&
      Bind(library, "g_icon_to_string", api.iconToString) &&
      Bind(library, "g_app_launch_context_new", api.appLaunchContextNew);
  if (!bound) {
    dlclose(library);
    return std::nullopt;
  }
  // Never unloaded: GObject's types cannot be unregistered.
  return api;
}

struct State {
  std::mutex mutex;
  std::string file = kSystemFile;
  bool tried = false;
  std::optional<GioLibrary> api;
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

const GioLibrary* Gio() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (!s.tried) {
    s.tried = true;
    s.api = Load(s.file);
  }
  return s.api ? &*s.api : nullptr;
}

void SetGioLibraryFile(std::string file) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.file = file.empty() ? kSystemFile : std::move(file);
  s.tried = false;
  s.api.reset();
}

}  // namespace qv
