#pragma once
// The signed manifest of an update: the version date, the archive's file
// name, its size and its SHA-256, signed with Ed25519 by the maker. The
// program and the updater accept an archive only when all of it holds.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::size_t kEd25519KeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;
using Ed25519Key = std::array<std::uint8_t, kEd25519KeyBytes>;
using Sha256Digest = std::array<std::uint8_t, 32>;

// Largest archive an update may bring.
inline constexpr std::uint64_t kMaxArchiveBytes = 512ull << 20;
// Largest manifest or signature reply taken.
inline constexpr std::size_t kMaxManifestBytes = 4096;

// Names of the manifest and its signature beside an installed archive.
inline constexpr const char* kManifestFileName = "update.manifest";
inline constexpr const char* kSignatureFileName = "update.sig";

struct UpdateManifest {
  std::string version;  // eight digits
  std::string archive;  // plain file name
  std::uint64_t size = 0;
  Sha256Digest sha256{};
};

// The text that is signed, lines ending in LF:
//   quorvane-update 1
//   version 20150501
//   archive quorvane-20150501.tar.gz
//   size 1234
//   sha256 <64 lower-case hex digits>
std::string FormatManifest(const UpdateManifest& manifest);
// Nothing when the text is not exactly of that form.
std::optional<UpdateManifest> ParseManifest(std::string_view text);

// Lower-case hex and back; nothing for a wrong length or a non-hex digit.
std::string ToHex(const std::uint8_t* bytes, std::size_t size);
std::optional<Ed25519Key> KeyFromHex(std::string_view hex);

// The public half of a private key (the 32-byte seed).
Ed25519Key PublicKeyOf(const Ed25519Key& privateKey);
// The signature of `message` as 128 hex digits.
std::string SignHex(const Ed25519Key& privateKey, std::string_view message);
// True when `signatureHex` (blanks and line breaks at the ends ignored) is a
// valid signature of `message` under `publicKey`.
bool VerifySignature(const Ed25519Key& publicKey, std::string_view message,
                     std::string_view signatureHex);

// SHA-256 and size of a file; nothing when it cannot be read.
struct FileDigest {
  std::uint64_t size = 0;
  Sha256Digest sha256{};
};
std::optional<FileDigest> DigestFile(const std::filesystem::path& file);

// The whole check. `file` is the downloaded or stored archive, `name` the
// archive name it was announced under, `announcedVersion` the version date
// the version check announced (empty: not checked), `localVersion` the
// running version. The manifest must verify under `publicKey`, name the
// same archive, announce the same version, be newer than `localVersion`,
// and its size and SHA-256 must match the file's.
enum class ArchiveVerdict {
  Accepted,
  BadSignature,   // missing, malformed or wrong signature, or a malformed manifest
  WrongName,
  WrongVersion,   // not the announced one
  NotNewer,       // a replayed older (or the current) version
  WrongContent,   // size or SHA-256 differ, or the file cannot be read
};
ArchiveVerdict CheckArchive(const std::filesystem::path& file, std::string_view name,
                            std::string_view manifestText, std::string_view signatureHex,
                            const Ed25519Key& publicKey, std::string_view announcedVersion,
                            std::string_view localVersion);

// The public key that the program and its updater trust (set when the
// program is built).
const Ed25519Key& TrustedUpdateKey();

}  // namespace qv
