#include "notepad/note_cipher.h"

#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace qv {
namespace {

using Key = std::array<std::uint8_t, 32>;

const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Clears secrets in a way the compiler does not drop as a dead store.
void Wipe(void* p, std::size_t n) {
  volatile auto* v = static_cast<volatile std::uint8_t*>(p);
  while (n--) *v++ = 0;
}

bool FillRandom(std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    ssize_t got = ::getrandom(out, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

Key DeriveKey(std::string_view password, const std::uint8_t* salt, std::uint32_t iterations) {
  Key key;
  pbkdf2_hmac_sha256(password.size(), Bytes(password), iterations, kNoteSaltSize, salt,
                     key.size(), key.data());
  return key;
}

constexpr std::size_t kAadSize = kNoteHeaderSize - kNoteTagSize;
constexpr std::size_t kSaltOffset = 9;
constexpr std::size_t kNonceOffset = kSaltOffset + kNoteSaltSize;
constexpr std::size_t kTagOffset = kNonceOffset + kNoteNonceSize;

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

}  // namespace

std::string EncryptNote(std::string_view noteBytes, std::string_view password) {
  std::string file(kNoteHeaderSize + noteBytes.size(), '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(file.data());
  std::memcpy(out, kNoteMagic.data(), kNoteMagic.size());
  out[4] = kNoteFormatVersion;
  PutU32(out + 5, kNoteKdfIterations);
  if (!FillRandom(out + kSaltOffset, kNoteSaltSize + kNoteNonceSize)) return {};

  Key key = DeriveKey(password, out + kSaltOffset, kNoteKdfIterations);
  gcm_aes256_ctx ctx;
  gcm_aes256_set_key(&ctx, key.data());
  gcm_aes256_set_iv(&ctx, kNoteNonceSize, out + kNonceOffset);
  gcm_aes256_update(&ctx, kAadSize, out);
  gcm_aes256_encrypt(&ctx, noteBytes.size(), out + kNoteHeaderSize, Bytes(noteBytes));
  gcm_aes256_digest(&ctx, kNoteTagSize, out + kTagOffset);
  Wipe(key.data(), key.size());
  Wipe(&ctx, sizeof ctx);
  return file;
}

std::optional<std::string> DecryptNote(std::string_view fileBytes, std::string_view password) {
  if (fileBytes.size() < kNoteHeaderSize) return std::nullopt;
  const std::uint8_t* in = Bytes(fileBytes);
  if (fileBytes.substr(0, kNoteMagic.size()) != kNoteMagic) return std::nullopt;
  if (in[4] != kNoteFormatVersion) return std::nullopt;
  const std::uint32_t iterations = GetU32(in + 5);
  if (iterations < kNoteKdfMinIterations || iterations > kNoteKdfMaxIterations) {
    return std::nullopt;
  }

  const std::size_t size = fileBytes.size() - kNoteHeaderSize;
  std::string note(size, '\0');
  Key key = DeriveKey(password, in + kSaltOffset, iterations);
  gcm_aes256_ctx ctx;
  gcm_aes256_set_key(&ctx, key.data());
  gcm_aes256_set_iv(&ctx, kNoteNonceSize, in + kNonceOffset);
  gcm_aes256_update(&ctx, kAadSize, in);
  gcm_aes256_decrypt(&ctx, size, reinterpret_cast<std::uint8_t*>(note.data()),
                     in + kNoteHeaderSize);
  std::uint8_t tag[kNoteTagSize];
  gcm_aes256_digest(&ctx, kNoteTagSize, tag);
  Wipe(key.data(), key.size());
  Wipe(&ctx, sizeof ctx);
  if (!memeql_sec(tag, in + kTagOffset, kNoteTagSize)) {
    Wipe(note.data(), note.size());
    return std::nullopt;
  }
  return note;
}

}  // namespace qv
