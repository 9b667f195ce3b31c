#include "stream/cinepak_decoder.h"

namespace qm::stream {

std::unique_ptr<CinepakContext> CreateCinepakContext() { return std::make_unique<CinepakContext>(); }

int32_t DecodeCinepakFrame(CinepakContext&, std::span<const uint8_t>, int32_t, std::span<uint8_t>,
                           uint32_t, uint32_t, int32_t) {
  return kCinepakPastEnd;
}

}  // namespace qm::stream
