#pragma once
// The stored mail password "密码": salt "!" check "!" cipher, where check and
// cipher are byte lists ("7?200?0?") of DES blocks. The layout is fixed so
// that a value written by any program that follows it loads here.
#include <string>
#include <string_view>

namespace qv {

// Each byte as a decimal number followed by "?"; empty for no bytes.
std::string ByteListText(std::string_view bytes);
// Read back: split at every "?", no byte for the empty text after the last
// one; every other part is the leading decimal number of its text (0 when
// there is none), kept modulo 256 as a byte is.
std::string ByteListBytes(std::string_view text);

// 4-byte little-endian length, the bytes, zeros to a multiple of 8, each
// block DES-encrypted (ECB) under the key text folded by XOR into 8 bytes,
// whose bits the key schedule reads from the least significant upwards.
// Empty plaintext gives empty bytes.
std::string BlockEncrypt(std::string_view plain, std::string_view keyText);
// The inverse; empty when the length is not a positive multiple of 8 or the
// stored length does not fit (n <= 0, n > m - 4, or 8 or more bytes of padding).
std::string BlockDecrypt(std::string_view cipher, std::string_view keyText);

// Salt drawn uniformly from 10..999 from the system's random source.
int RandomPasswordSalt();

// The stored text of a password (UTF-8; its GB18030 bytes are enciphered).
std::string ProtectPassword(std::string_view password, std::string_view key);
std::string ProtectPassword(std::string_view password, std::string_view key, int salt);
// The password of a stored text; empty when it has not exactly three parts,
// its check was written under another key, or it cannot be deciphered.
std::string UnprotectPassword(std::string_view stored, std::string_view key);

}  // namespace qv
