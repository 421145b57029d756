#include "mail/password_protection.h"

#include <nettle/des.h>
#include <nettle/md5.h>

#include <array>
#include <cstdint>
#include <random>

#include "common/encoding.h"
#include "common/numbers.h"
#include "common/text.h"

namespace qv {
namespace {

constexpr std::size_t kBlock = DES_BLOCK_SIZE;

std::uint8_t ReverseBits(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & (1u << i)) r |= static_cast<std::uint8_t>(0x80u >> i);
  }
  return r;
}

// The key text folded into 8 bytes by XOR, each byte bit-reversed so that
// standard DES reads its bits from the least significant upwards.
des_ctx KeySchedule(std::string_view keyText) {
  std::array<std::uint8_t, DES_KEY_SIZE> key{};
  for (std::size_t i = 0; i < keyText.size(); ++i) {
    key[i % DES_KEY_SIZE] ^= static_cast<std::uint8_t>(keyText[i]);
  }
  for (std::uint8_t& b : key) b = ReverseBits(b);
  des_ctx ctx;
  // A weak key gives 0 here but its schedule is set all the same; the stored
  // format leaves no room to refuse it.
  (void)des_set_key(&ctx, key.data());
  return ctx;
}

std::string Md5Hex(std::string_view text) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

std::string UpToZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

std::string ByteListText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    text += std::to_string(static_cast<unsigned char>(c));
    text += '?';
  }
  return text;
}

std::string ByteListBytes(std::string_view text) {
  std::string bytes;
  for (const std::string& part : SplitFields(text, "?")) {
    bytes += static_cast<char>(static_cast<std::uint8_t>(ToInteger(part) & 0xFF));
  }
  return bytes;
}

std::string BlockEncrypt(std::string_view plain, std::string_view keyText) {
  if (plain.empty()) return {};
  const std::size_t n = plain.size();
  const std::size_t m = (n + 4 + kBlock - 1) / kBlock * kBlock;
  std::string buffer(m, '\0');
  for (int i = 0; i < 4; ++i) buffer[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  buffer.replace(4, n, plain);

  des_ctx ctx = KeySchedule(keyText);
  auto* data = reinterpret_cast<std::uint8_t*>(buffer.data());
  des_encrypt(&ctx, m, data, data);  // ECB: each block on its own
  return buffer;
}

std::string BlockDecrypt(std::string_view cipher, std::string_view keyText) {
  const std::size_t m = cipher.size();
  if (m == 0 || m % kBlock != 0) return {};
  std::string buffer(cipher);
  des_ctx ctx = KeySchedule(keyText);
  auto* data = reinterpret_cast<std::uint8_t*>(buffer.data());
  des_decrypt(&ctx, m, data, data);

  const std::uint32_t raw = static_cast<std::uint32_t>(data[0]) |
                            static_cast<std::uint32_t>(data[1]) << 8 |
                            static_cast<std::uint32_t>(data[2]) << 16 |
                            static_cast<std::uint32_t>(data[3]) << 24;
  const long long n = static_cast<std::int32_t>(raw);
  const long long size = static_cast<long long>(m);
  if (n <= 0 || n > size - 4 || size >= n + 12) return {};
  return buffer.substr(4, static_cast<std::size_t>(n));
}

int RandomPasswordSalt() {
  std::random_device source;  // the system's random source
  return std::uniform_int_distribution<int>(10, 999)(source);
}

std::string ProtectPassword(std::string_view password, std::string_view key) {
  return ProtectPassword(password, key, RandomPasswordSalt());
}

std::string ProtectPassword(std::string_view password, std::string_view key, int salt) {
  const std::string s = std::to_string(salt);
  const std::string check = BlockEncrypt(Md5Hex(key), s);
  const std::string cipher = BlockEncrypt(EncodeGb18030(password), std::string(key) + s);
  return s + "!" + ByteListText(check) + "!" + ByteListText(cipher);
}

std::string UnprotectPassword(std::string_view stored, std::string_view key) {
  const std::vector<std::string> parts = SplitFields(stored, "!");
  if (parts.size() != 3) return {};
  const std::string& salt = parts[0];
  const std::string check = UpToZero(BlockDecrypt(ByteListBytes(parts[1]), salt));
  if (check != Md5Hex(key)) return {};
  const std::string password =
      UpToZero(BlockDecrypt(ByteListBytes(parts[2]), std::string(key) + salt));
  return DecodeGb18030(password);
}

}  // namespace qv
