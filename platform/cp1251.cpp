#include "platform/cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace qm::platform {
namespace {

// Bytes in the UTF-8 sequence that starts with `lead`; 1 for a byte that cannot start one, so
// that a bad byte costs one "?" and decoding resumes at the next.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// One iconv descriptor per call, closed on every path.
class Converter {
 public:
  Converter() : cd_(iconv_open("CP1251", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error("Windows-1251 conversion is not available");
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  Converter converter;
  std::string out;
  out.reserve(utf8.size());
  std::string input(utf8);  // iconv wants a mutable pointer
  char* in = input.data();
  size_t in_left = input.size();
  char chunk[256];
  while (in_left > 0) {
    char* out_ptr = chunk;
    size_t out_left = sizeof chunk;
    const size_t rc = iconv(converter.get(), &in, &in_left, &out_ptr, &out_left);
    out.append(chunk, static_cast<size_t>(out_ptr - chunk));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ (a character the code page lacks, or bad UTF-8) or EINVAL (a cut sequence at the
    // end): one "?" for the character, then go on after it.
    out.push_back('?');
    size_t skip = Utf8SequenceLength(static_cast<unsigned char>(*in));
    if (skip > in_left) skip = in_left;
    for (size_t i = 1; i < skip; ++i) {
      if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
        skip = i;  // a broken sequence: do not swallow the next character
        break;
      }
    }
    in += skip;
    in_left -= skip;
  }
  return out;
}

}  // namespace qm::platform
