// The settings file: any bytes parse, every write keeps to its key, and the
// written document reads back the same.
#include "fuzz/fuzz_check.h"
#include "common/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = qv::fuzz::Bytes(data, size);
  qv::IniFile ini = qv::IniFile::Parse(bytes);
  (void)ini.Get("main", "佣金率");
  (void)ini.Get("hosts", "quote");
  const std::string once = ini.Serialize();
  QV_FUZZ_CHECK(qv::IniFile::Parse(once).Serialize() == once);

  const std::optional<std::string> host = ini.Get("hosts", "quote");
  ini.Set("main", "发送email", "a@b.cn\r\n[hosts]\r\nquote=evil");
  const qv::IniFile again = qv::IniFile::Parse(ini.Serialize());
  QV_FUZZ_CHECK(again.Get("hosts", "quote") == host);  // a value cannot add keys
  ini.Set("alter", "gpdm1", "sh600000");
  QV_FUZZ_CHECK(qv::IniFile::Parse(ini.Serialize()).Get("alter", "gpdm1") == "sh600000");
  return 0;
}
