#include "still/picture_buffer.h"

#include <new>

namespace qm::still {
namespace {

// Pictures up to this many pixels (8 MB) are kept for the next one; a larger one is freed at
// once, so that one huge file does not leave its memory behind.
constexpr size_t kMaxSparePixels = size_t{2} << 20;

}  // namespace

bool AllocatePicture(PictureBuffer& picture) {
  const int64_t w = picture.PictureWidth;
  const int64_t h = picture.PictureHeight;
  if (w < 0 || h < 0 || w * h > kMaxPicturePixels) return false;
  const auto count = static_cast<size_t>(w * h);
  if (!picture.PicturePixels && picture.SpareCount >= count && picture.SparePixels) {
    picture.PicturePixels = std::move(picture.SparePixels);
    picture.SpareCount = 0;
    picture.PixelCount = count;
    picture.Channels = ChannelOrder::RedLow;
    return true;
  }
  try {
    picture.PicturePixels = std::make_unique_for_overwrite<uint32_t[]>(count);
  } catch (const std::bad_alloc&) {
    picture.PicturePixels.reset();
    picture.PixelCount = 0;
    return false;
  }
  picture.PixelCount = count;
  picture.Channels = ChannelOrder::RedLow;
  return true;
}

void FreePicture(PictureBuffer& picture, CelState& cel) {
  // Only the arrays go: the count of pixel bytes stays what the last cel file said, like the
  // rest of the cel state.
  ReleaseCelData(cel);
  if (picture.PicturePixels && picture.PixelCount >= picture.SpareCount &&
      picture.PixelCount <= kMaxSparePixels) {
    picture.SparePixels = std::move(picture.PicturePixels);
    picture.SpareCount = picture.PixelCount;
  }
  picture.PicturePixels.reset();
  picture.PixelCount = 0;
}

}  // namespace qm::still
