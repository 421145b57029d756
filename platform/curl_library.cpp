#include "platform/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace qv {
namespace {

template <typename F>
bool Bind(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

const CurlLibrary* Load() {
  void* library = nullptr;
  for (const char* name : {"libcurl.so.4", "libcurl.so"}) {
    library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library) break;
  }
  if (!library) return nullptr;

  static CurlLibrary api{};
  CURLcode (*globalInit)(long) = nullptr;
  const bool bound = Bind(library, "curl_global_init", globalInit) &&
                     Bind(library, "curl_easy_init", api.easyInit) &&
                     Bind(library, "curl_easy_cleanup", api.easyCleanup) &&
                     Bind(library, "curl_easy_reset", api.easyReset) &&
                     Bind(library, "curl_easy_setopt", api.easySetopt) &&
                     Bind(library, "curl_easy_perform", api.easyPerform) &&
                     Bind(library, "curl_slist_append", api.slistAppend) &&
                     Bind(library, "curl_slist_free_all", api.slistFreeAll) &&
                     Bind(library, "curl_easy_getinfo", api.easyGetinfo) &&
                     Bind(library, "curl_easy_strerror", api.easyStrerror);
  if (!bound || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  // Never unloaded and no curl_global_cleanup: detached workers may still be
  // inside a transfer at exit.
  return &api;
}

}  // namespace

const CurlLibrary* Curl() {
  static std::once_flag once;
  static const CurlLibrary* api = nullptr;
  std::call_once(once, [] { api = Load(); });
  return api;
}

}  // namespace qv
