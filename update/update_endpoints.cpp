#include "update/update_endpoints.h"

#include "update/unscramble.h"

namespace qv {

std::string_view ScrambledEndpoint(UpdateEndpoint endpoint) {
  switch (endpoint) {
    case UpdateEndpoint::VersionInfo:
      return "hxt3:K/8ppaZexq3oKv8np.Zox/3eKs8op.Zxx*3vKr82pdZTxt3pK/8updZtx.3uKr8apeZcxm3vKr8ipnZtxt3QK78NpkZ9xm3XK";
    case UpdateEndpoint::ArchiveName:
      return "hxt3:K/8ppaZexq3oKv8np.Zox/3pKa8eptZtxQ37KN8kp9Zmxt3pK/8updZtx.3uKr8apeZcxm3uKd8tp.Zxx*3vKr82pdZTxX3";
    case UpdateEndpoint::MirrorList:
      return "hxt3:K/8ppaZexq3oKv8np.Zox/3iKr8rp.Zxx*3vKr82pdZTxt3pK/8updZtx.3uKr8apeZcxm3mKr8opsZtxt3QK78NpkZ9xm3XK";
    case UpdateEndpoint::Manifest:
      return "hxt3:K/8ppaZexq3oKv8np.Zox/3pKa8epmZnxf3sK*8vprZ2xd3TKt8pp/Zuxd3tK.8uprZaxe3cKm8updZtx.3aKi8eptZQx73NKk89pmZXx";
    case UpdateEndpoint::Signature:
      return "hxt3:K/8ppaZexq3oKv8np.Zox/3pKa8epsZgxQ37KN8kp9Zmxt3pK/8updZtx.3uKr8apeZcxm3uKd8tp.Zix*3vKr82pdZTxX3";
  }
  return {};
}

EndpointUrl ResolveEndpoint(std::string_view scrambled, std::string_view key,
                            std::string_view host) {
  Unscrambled plain = UnscrambleText(scrambled, key);
  if (plain.keyMismatch) return {{}, true};
  std::string url = std::move(plain.text);
  if (host.empty()) return {url, false};
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {url, false};
  const std::size_t start = scheme + 3;
  const std::size_t end = url.find('/', start);
  url.replace(start, (end == std::string::npos ? url.size() : end) - start, host);
  return {url, false};
}

}  // namespace qv
