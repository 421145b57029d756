#pragma once
// The encrypted-file form of the note: AES-256-GCM under a key derived from
// the password with PBKDF2-HMAC-SHA256 and a random salt.
//
// Layout (integers big-endian):
//   magic "QVJB" | version u8 = 1 | iterations u32 | salt[16] | nonce[12] |
//   tag[16] | ciphertext
// The 37 bytes before the tag are authenticated with the ciphertext, so a
// changed header fails like a changed body.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view kNoteMagic = "QVJB";
inline constexpr std::uint8_t kNoteFormatVersion = 1;
// About 150 ms of key derivation on a current desktop core.
inline constexpr std::uint32_t kNoteKdfIterations = 1'000'000;
// Files asking for fewer or more iterations than this are refused unread.
inline constexpr std::uint32_t kNoteKdfMinIterations = 100'000;
inline constexpr std::uint32_t kNoteKdfMaxIterations = 4'000'000;
inline constexpr std::size_t kNoteSaltSize = 16;
inline constexpr std::size_t kNoteNonceSize = 12;
inline constexpr std::size_t kNoteTagSize = 16;
inline constexpr std::size_t kNoteHeaderSize =
    4 + 1 + 4 + kNoteSaltSize + kNoteNonceSize + kNoteTagSize;

// Encrypts the note bytes (GB18030) under `password` (UTF-8) with a fresh
// salt and nonce. Empty only when the system gives no random bytes.
std::string EncryptNote(std::string_view noteBytes, std::string_view password);

// The note bytes, or nothing when the password is wrong or the file is not
// one of ours, of another version, damaged or cut short.
std::optional<std::string> DecryptNote(std::string_view fileBytes, std::string_view password);

}  // namespace qv
