// Any bytes as Cinepak frames, decoded twice into one picture (codebooks carry over) in the
// mode the first byte picks. The picture takes the size the frame header states, up to 128 x
// 128, so that strip rectangles can match; a stream file's first frame is used as it is.
// Strip counts are kept below 32: thousands of strips (each with its own codebooks) are
// covered by the unit tests and would only slow the search here.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "stream/cinepak_decoder.h"

namespace {

std::span<const uint8_t> FirstFrameOfStream(std::span<const uint8_t> in) {
  if (in.size() < 4 || std::memcmp(in.data(), "SHDR", 4) != 0) return in;
  for (size_t i = 0; i + 12 <= in.size(); i += 4) {
    if (std::memcmp(in.data() + i, "FRME", 4) == 0) return in.subspan(i + 12);
  }
  return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = FirstFrameOfStream({data, size});
  if (input.size() < 10) return 0;
  std::vector<uint8_t> frame(input.begin(), input.end());  // exactly as long as the input
  frame[8] = 0;
  frame[9] &= 31;
  const uint32_t width = std::min<uint32_t>(128, (frame[4] << 8) | frame[5]);
  const uint32_t height = std::min<uint32_t>(128, (frame[6] << 8) | frame[7]);
  const int bits = (frame[0] & 0x80) ? 24 : 32;
  std::vector<uint8_t> pixels(size_t{width} * height * (bits == 32 ? 4 : 3));
  auto ctx = qm::stream::CreateCinepakContext();
  if (!ctx) return 0;
  // The stated length may be anything; the decoder must still stay within `frame`.
  const int32_t length = static_cast<int32_t>((frame[1] << 16) | (frame[2] << 8) | frame[3]);
  for (int pass = 0; pass < 2; ++pass) {
    qm::stream::DecodeCinepakFrame(*ctx, frame,
                                   pass == 0 ? length : static_cast<int32_t>(frame.size()), pixels,
                                   width, height, bits);
  }
  return 0;
}
