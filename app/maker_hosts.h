#pragma once
// Hosts of our own web site, forum and download page (section "hosts").
#include <string>
#include <string_view>

#include "common/settings.h"

namespace qv {

// The host of `key`: the setting when it holds a host, else the built-in one.
inline std::string MakerHost(const Settings& settings, std::string_view key) {
  return settings.Host(key);
}

// "http://" + the host of `key` + `path` ("/" when empty).
std::string MakerUrl(const Settings& settings, std::string_view key, std::string_view path = "/");

}  // namespace qv
