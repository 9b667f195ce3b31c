#include "stream/stream_info.h"

namespace qm::stream {

int32_t DescribeStream(const std::string&, StreamInfo& info) {
  info = StreamInfo{};
  return 1;
}

}  // namespace qm::stream
