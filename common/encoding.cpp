#include "common/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace qv {
namespace {

// One converter per thread and direction: iconv_open is far slower than a
// short conversion, and an iconv_t must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an invalid or incomplete sequence appends `bad` and
  // skips `skip` input bytes (1, or the length of the bad UTF-8 sequence).
  std::string Run(std::string_view in, std::string_view bad, bool utf8Input) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 3 / 2 + 8);
    char buf[4096];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, dst - buf);
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace and go on after the offending bytes.
      out.append(bad);
      size_t skip = utf8Input ? Utf8SequenceLength(src, srcLeft) : 1;
      src += skip;
      srcLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
    return out;
  }

 private:
  static size_t Utf8SequenceLength(const char* p, size_t left) {
    unsigned char c = static_cast<unsigned char>(*p);
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    size_t i = 1;
    while (i < n && i < left && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
    return i;
  }

  iconv_t cd_;
};

}  // namespace

std::string DecodeGb18030(std::string_view bytes) {
  thread_local Converter conv("UTF-8", "GB18030");
  return conv.Run(bytes, "\xEF\xBF\xBD", false);
}

std::string EncodeGb18030(std::string_view utf8) {
  thread_local Converter conv("GB18030", "UTF-8");
  return conv.Run(utf8, "?", true);
}

}  // namespace qv
