#pragma once
// The one decoded picture a viewer holds, with the order of its colour bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "still/cel_state.h"

namespace qm::still {

// No 3DO picture comes near this many pixels (4096 x 4096; the screen is 320 x 240); it keeps a
// hostile header from asking for gigabytes. A picture is held up to four times while it is
// shown and saved (decoded, on screen, playback's frame, the encoded file), so this bounds a
// command at about 256 MB whatever a file declares. A picture that would be larger is treated
// as one that cannot be allocated.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 24;

// Still pictures keep red in bits 0-7 and blue in 16-23; the Cinepak decoder writes stream frames
// the other way round, as the screen bitmap has them.
enum class ChannelOrder : uint8_t { RedLow, RedHigh };

struct PictureBuffer {
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  std::unique_ptr<uint32_t[]> PicturePixels;     // null when there is no picture
  size_t PixelCount = 0;                         // words behind PicturePixels
  ChannelOrder Channels = ChannelOrder::RedLow;  // set by the reader that fills the pixels
  // The words of a freed picture, kept for the next one: a batch of pictures of one size
  // allocates once (and the kernel maps fresh pages once), not for every file.
  std::unique_ptr<uint32_t[]> SparePixels;
  size_t SpareCount = 0;

  std::span<uint32_t> Pixels() { return {PicturePixels.get(), PixelCount}; }
  std::span<const uint32_t> Pixels() const { return {PicturePixels.get(), PixelCount}; }
};

// Allocates PictureWidth x PictureHeight words, uninitialised (the spare words when there are
// enough), for a still reader (RedLow). False (and no picture) when either side is negative, the
// product is over kMaxPicturePixels, or memory runs out.
bool AllocatePicture(PictureBuffer& picture);

// Releases the cel data, then the picture (both kept as spares for the next file); harmless
// when both are already gone. The picture size and the rest of the cel state are kept.
void FreePicture(PictureBuffer& picture, CelState& cel);

}  // namespace qm::still
