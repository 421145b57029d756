#include <gtest/gtest.h>

#include <sys/random.h>

#include <string>

#include "notepad/note_cipher.h"

namespace qv {
namespace {

std::string RandomBytes(std::size_t n) {
  std::string s(n, '\0');
  EXPECT_EQ(::getrandom(s.data(), n, 0), static_cast<ssize_t>(n));
  return s;
}

std::uint32_t Iterations(const std::string& file) {
  auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i])); };
  return (b(5) << 24) | (b(6) << 16) | (b(7) << 8) | b(8);
}

TEST(NoteCipher, RoundTripsAnyBytes) {
  const std::string notes[] = {
      "", "x", std::string("\0\xff\x80 binary\r\n", 13),
      "\xd5\xcb\xba\xc5 6222 0200 1234\r\n",  // GB18030 text
      RandomBytes(100000),
  };
  for (const std::string& note : notes) {
    const std::string file = EncryptNote(note, "947");
    ASSERT_EQ(file.size(), kNoteHeaderSize + note.size());
    EXPECT_EQ(DecryptNote(file, "947"), note);
  }
}

TEST(NoteCipher, HeaderIsMagicVersionIterationsSaltNonceTag) {
  const std::string note = "account 6222020012345678";
  const std::string file = EncryptNote(note, "pw");
  EXPECT_EQ(file.substr(0, 4), "QVJB");
  EXPECT_EQ(static_cast<unsigned char>(file[4]), 1);
  EXPECT_EQ(Iterations(file), kNoteKdfIterations);
  EXPECT_EQ(kNoteHeaderSize, 53u);
  EXPECT_EQ(file.find(note), std::string::npos);  // no plain text in the file
}

TEST(NoteCipher, EverySaveHasItsOwnSaltAndNonce) {
  const std::string a = EncryptNote("same note", "947");
  const std::string b = EncryptNote("same note", "947");
  EXPECT_NE(a.substr(9, 16), b.substr(9, 16));    // salt
  EXPECT_NE(a.substr(25, 12), b.substr(25, 12));  // nonce
  EXPECT_NE(a.substr(kNoteHeaderSize), b.substr(kNoteHeaderSize));
}

TEST(NoteCipher, WrongPasswordGivesNothing) {
  const std::string file = EncryptNote("secret", "947");
  for (const char* wrong : {"948", "", "9470", "94", "947 "}) {
    EXPECT_FALSE(DecryptNote(file, wrong).has_value()) << wrong;
  }
  // Passwords are bytes: upper and lower case differ.
  EXPECT_FALSE(DecryptNote(EncryptNote("x", "Abc"), "abc").has_value());
  EXPECT_EQ(DecryptNote(EncryptNote("x", "密码"), "密码"), "x");
}

TEST(NoteCipher, DamagedOrForeignFilesGiveNothing) {
  const std::string file = EncryptNote("a note of some length", "947");
  EXPECT_FALSE(DecryptNote("", "947").has_value());
  EXPECT_FALSE(DecryptNote(RandomBytes(200), "947").has_value());
  EXPECT_FALSE(DecryptNote("QVJB" + RandomBytes(200), "947").has_value());
  // Cut short anywhere, from inside the header to the last byte.
  for (std::size_t len : {std::size_t{3}, std::size_t{20}, kNoteHeaderSize - 1, kNoteHeaderSize,
                          file.size() - 1}) {
    EXPECT_FALSE(DecryptNote(file.substr(0, len), "947").has_value()) << len;
  }
  EXPECT_FALSE(DecryptNote(file + "x", "947").has_value());
  // One flipped bit in magic, version, iterations, salt, nonce, tag or text.
  for (std::size_t at : {std::size_t{0}, std::size_t{4}, std::size_t{8}, std::size_t{12},
                         std::size_t{30}, std::size_t{40}, kNoteHeaderSize, file.size() - 1}) {
    std::string bad = file;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    EXPECT_FALSE(DecryptNote(bad, "947").has_value()) << "byte " << at;
  }
}

TEST(NoteCipher, OtherVersionsAndIterationCountsAreRefused) {
  const std::string file = EncryptNote("note", "947");
  std::string v2 = file;
  v2[4] = 2;
  EXPECT_FALSE(DecryptNote(v2, "947").has_value());
  // An iteration count outside the accepted range is refused without
  // running the derivation (a crafted 2^32 - 1 would take minutes).
  for (std::uint32_t n : {0u, kNoteKdfMinIterations - 1, kNoteKdfMaxIterations + 1, 0xffffffffu}) {
    std::string bad = file;
    bad[5] = static_cast<char>(n >> 24);
    bad[6] = static_cast<char>(n >> 16);
    bad[7] = static_cast<char>(n >> 8);
    bad[8] = static_cast<char>(n);
    EXPECT_FALSE(DecryptNote(bad, "947").has_value()) << n;
  }
}

}  // namespace
}  // namespace qv
