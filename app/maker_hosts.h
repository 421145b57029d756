#pragma once
// Hosts of our own web site, forum and download page (section "hosts").
#include <string>
#include <string_view>

#include "app/settings.h"

namespace qv {

inline constexpr const char* kHostSite = "site";          // our web site
inline constexpr const char* kHostForum = "forum";        // our forum
inline constexpr const char* kHostDownload = "download";  // our download page

// The host of `key`: the setting when it holds a host, else the built-in one.
std::string MakerHost(const Settings& settings, std::string_view key);

// "http://" + the host of `key` + `path` ("/" when empty).
std::string MakerUrl(const Settings& settings, std::string_view key, std::string_view path = "/");

}  // namespace qv
