// The update server's replies: the version reply, the archive name, the
// mirror list and the signed manifest, and the unscrambler. Any bytes are
// judged without a crash, and what is taken keeps its rules.
#include <string>

#include "common/encoding.h"
#include "fuzz/fuzz_check.h"
#include "update/unscramble.h"
#include "update/update_manifest.h"
#include "update/update_sources.h"
#include "update/version_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = qv::fuzz::Bytes(data, size);
  const std::string text = qv::DecodeGb18030(bytes);

  const qv::VersionCheck check = qv::JudgeVersionReply(bytes, "20150403");
  if (check.verdict == qv::VersionVerdict::Newer) {
    QV_FUZZ_CHECK(check.info.date.size() == 8);
    QV_FUZZ_CHECK(qv::IsNewerDate(check.info.date, "20150403"));
  }

  if (qv::IsValidArchiveName(text)) {
    QV_FUZZ_CHECK(text.find_first_of("/\\:") == std::string::npos);
    QV_FUZZ_CHECK(text.find("..") == std::string::npos);
  }

  for (const qv::Mirror& m : qv::ParseMirrorList(text)) {
    QV_FUZZ_CHECK(qv::IsMirrorHost(m.host));
    QV_FUZZ_CHECK(m.name.find('|') == std::string::npos);
    const qv::HostPort hp = qv::SplitHostPort(m.host, 80);
    QV_FUZZ_CHECK(hp.port >= 1 && hp.port <= 65535);
  }

  if (const auto manifest = qv::ParseManifest(bytes)) {
    QV_FUZZ_CHECK(qv::FormatManifest(*manifest) == bytes);
    QV_FUZZ_CHECK(qv::IsValidArchiveName(manifest->archive));
  }

  const qv::Unscrambled plain = qv::UnscrambleText(bytes, "Qv7rN2kd9TmX");
  if (plain.keyMismatch) QV_FUZZ_CHECK(plain.text.empty());
  if (bytes.find('*') == std::string_view::npos) {
    const std::string scrambled = qv::ScrambleText(bytes, "Qv7rN2kd9TmX");
    QV_FUZZ_CHECK(qv::UnscrambleText(scrambled, "Qv7rN2kd9TmX").text == bytes);
  }
  return 0;
}
