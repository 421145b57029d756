// The encrypted note "jsb.data": any file, damaged or foreign, opens or is
// refused without harm. The first byte picks one of a few passwords.
#include "fuzz/fuzz_check.h"
#include "notepad/note_cipher.h"
#include "notepad/note_file.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string_view kPasswords[] = {qv::kDefaultNotePassword, "", "密码"};
  const std::string_view password = kPasswords[data[0] % 3];
  const std::string_view file = qv::fuzz::Bytes(data + 1, size - 1);
  const std::optional<std::string> note = qv::OpenNoteText(file, password);
  if (note) QV_FUZZ_CHECK(note->find(qv::kNoteMarker) == std::string::npos);
  return 0;
}
