#include "app/maker_hosts.h"

namespace qv {

std::string MakerUrl(const Settings& settings, std::string_view key, std::string_view path) {
  std::string url = "http://" + MakerHost(settings, key);
  url += path.empty() ? std::string_view("/") : path;
  return url;
}

}  // namespace qv
