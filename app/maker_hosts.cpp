#include "app/maker_hosts.h"

namespace qv {
namespace {

struct MakerDefault {
  const char* key;
  const char* host;
};

constexpr MakerDefault kMakerDefaults[] = {
    {kHostSite, "www.quorvane.com"},
    {kHostForum, "bbs.quorvane.com"},
    {kHostDownload, "www.quorvane.com"},
};

}  // namespace

std::string MakerHost(const Settings& settings, std::string_view key) {
  std::string host = settings.Host(key);
  if (!host.empty()) return host;
  for (const MakerDefault& d : kMakerDefaults) {
    if (key == d.key) return d.host;
  }
  return {};
}

std::string MakerUrl(const Settings& settings, std::string_view key, std::string_view path) {
  std::string url = "http://" + MakerHost(settings, key);
  url += path.empty() ? std::string_view("/") : path;
  return url;
}

}  // namespace qv
