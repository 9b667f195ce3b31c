/*
 * Finds a chunk tag by comparing raw bytes at each aligned word, so the host's byte order plays no
 * part.
 */
#include "still/be_data.h"

#include <algorithm>
#include <cstring>

namespace qm::still {

int32_t FindChunkTag(Bytes buf, int32_t length, const char (&tag)[5]) {
  // Length 11 gives 2 words; -1 stays negative.
  int32_t n = length >> 2;
  int64_t words = std::min<int64_t>(n, static_cast<int64_t>(buf.size() / 4));
  for (int64_t i = 0; i < words; ++i) {
    if (std::memcmp(buf.data() + 4 * i, tag, 4) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace qm::still
