#pragma once
// The addresses of our update server, kept only in scrambled form and
// turned into addresses when a check or the update window needs them. The
// host part is replaced by the "update" host of section "hosts" when that
// is set (tests and the simulator point it at 127.0.0.1).
#include <string>
#include <string_view>

namespace qv {

enum class UpdateEndpoint {
  VersionInfo,  // the version reply
  ArchiveName,  // the update archive's file name
  MirrorList,   // the download mirrors
  Manifest,     // the signed manifest of the archive
  Signature,    // its Ed25519 signature
};

// The fixed key the scrambled texts carry (not a secret: a check value).
inline constexpr std::string_view kUnscrambleKey = "Qv7rN2kd9TmX";

// The stored scrambled text of `endpoint`.
std::string_view ScrambledEndpoint(UpdateEndpoint endpoint);

struct EndpointUrl {
  std::string url;          // empty when the key check failed
  bool keyMismatch = false;
};

// Unscrambles `scrambled` with `key` and puts `host` in place of the host
// of the address (when `host` is not empty).
EndpointUrl ResolveEndpoint(std::string_view scrambled, std::string_view key,
                            std::string_view host);
inline EndpointUrl ResolveEndpoint(UpdateEndpoint endpoint, std::string_view host) {
  return ResolveEndpoint(ScrambledEndpoint(endpoint), kUnscrambleKey, host);
}

}  // namespace qv
