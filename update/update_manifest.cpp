#include "update/update_manifest.h"

#include <nettle/eddsa.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <vector>

#include "common/text.h"
#include "update/build_config.h"
#include "update/update_sources.h"
#include "update/version_reply.h"

namespace qv {
namespace {

constexpr std::string_view kHeaderLine = "quorvane-update 1";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> FromHex(std::string_view hex) {
  if (hex.size() != 2 * N) return std::nullopt;
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const int hi = HexValue(hex[2 * i]);
    const int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}

std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool TakeField(std::string_view line, std::string_view key, std::string_view& value) {
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return false;
  }
  value = line.substr(key.size() + 1);
  return true;
}

}  // namespace

std::string ToHex(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

std::optional<Ed25519Key> KeyFromHex(std::string_view hex) {
  return FromHex<kEd25519KeyBytes>(TrimSpace(hex));
}

std::string FormatManifest(const UpdateManifest& m) {
  std::string text(kHeaderLine);
  text += "\nversion " + m.version;
  text += "\narchive " + m.archive;
  text += "\nsize " + std::to_string(m.size);
  text += "\nsha256 " + ToHex(m.sha256.data(), m.sha256.size());
  text += "\n";
  return text;
}

std::optional<UpdateManifest> ParseManifest(std::string_view text) {
  if (text.size() > kMaxManifestBytes || text.empty() || text.back() != '\n') return std::nullopt;
  text.remove_suffix(1);
  const std::vector<std::string> lines = SplitFields(text, "\n");
  if (lines.size() != 5 || lines[0] != kHeaderLine) return std::nullopt;
  std::string_view version, archive, size, sha;
  if (!TakeField(lines[1], "version", version) || !TakeField(lines[2], "archive", archive) ||
      !TakeField(lines[3], "size", size) || !TakeField(lines[4], "sha256", sha)) {
    return std::nullopt;
  }
  UpdateManifest m;
  if (version.size() != 8 ||
      !std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  m.version = version;
  if (!IsValidArchiveName(archive)) return std::nullopt;
  m.archive = archive;
  // One spelling only: no leading zero.
  if (size.size() > 1 && size.front() == '0') return std::nullopt;
  const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), m.size);
  if (ec != std::errc() || end != size.data() + size.size() || m.size > kMaxArchiveBytes) {
    return std::nullopt;
  }
  if (sha.size() != 64 || std::any_of(sha.begin(), sha.end(), [](char c) {
        return c >= 'A' && c <= 'F';  // one spelling only
      })) {
    return std::nullopt;
  }
  const auto digest = FromHex<32>(sha);
  if (!digest) return std::nullopt;
  m.sha256 = *digest;
  return m;
}

Ed25519Key PublicKeyOf(const Ed25519Key& privateKey) {
  Ed25519Key pub{};
  ed25519_sha512_public_key(pub.data(), privateKey.data());
  return pub;
}

std::string SignHex(const Ed25519Key& privateKey, std::string_view message) {
  const Ed25519Key pub = PublicKeyOf(privateKey);
  std::uint8_t signature[kEd25519SignatureBytes];
  ed25519_sha512_sign(pub.data(), privateKey.data(), message.size(),
                      reinterpret_cast<const std::uint8_t*>(message.data()), signature);
  return ToHex(signature, sizeof signature);
}

bool VerifySignature(const Ed25519Key& publicKey, std::string_view message,
                     std::string_view signatureHex) {
  if (publicKey == Ed25519Key{}) return false;  // no key: nothing verifies
  const auto signature = FromHex<kEd25519SignatureBytes>(TrimSpace(signatureHex));
  if (!signature) return false;
  return ed25519_sha512_verify(publicKey.data(), message.size(),
                               reinterpret_cast<const std::uint8_t*>(message.data()),
                               signature->data()) == 1;
}

std::optional<FileDigest> DigestFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  sha256_ctx ctx;
  sha256_init(&ctx);
  FileDigest d;
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    sha256_update(&ctx, static_cast<std::size_t>(got), reinterpret_cast<const std::uint8_t*>(buf.data()));
    d.size += static_cast<std::uint64_t>(got);
  }
  if (in.bad()) return std::nullopt;
  sha256_digest(&ctx, d.sha256.size(), d.sha256.data());
  return d;
}

ArchiveVerdict CheckArchive(const std::filesystem::path& file, std::string_view name,
                            std::string_view manifestText, std::string_view signatureHex,
                            const Ed25519Key& publicKey, std::string_view announcedVersion,
                            std::string_view localVersion) {
  if (!VerifySignature(publicKey, manifestText, signatureHex)) return ArchiveVerdict::BadSignature;
  const std::optional<UpdateManifest> m = ParseManifest(manifestText);
  if (!m) return ArchiveVerdict::BadSignature;
  if (m->archive != name) return ArchiveVerdict::WrongName;
  if (!announcedVersion.empty() && m->version != announcedVersion) {
    return ArchiveVerdict::WrongVersion;
  }
  if (!IsNewerDate(m->version, localVersion)) return ArchiveVerdict::NotNewer;
  const std::optional<FileDigest> d = DigestFile(file);
  if (!d || d->size != m->size || d->sha256 != m->sha256) return ArchiveVerdict::WrongContent;
  return ArchiveVerdict::Accepted;
}

const Ed25519Key& TrustedUpdateKey() {
  static const Ed25519Key key = [] {
    const auto parsed = KeyFromHex(kTrustedUpdateKeyHex);
    // A build with a malformed key trusts nothing: all zero never verifies.
    return parsed ? *parsed : Ed25519Key{};
  }();
  return key;
}

}  // namespace qv
