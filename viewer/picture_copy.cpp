/*
 * Converts decoded picture words to screen bitmap words in one pass, with the two entry points
 * differing only in the per-word function they hand to the shared loop.
 */
#include "viewer/picture_copy.h"

#include <algorithm>

namespace qm::viewer {
namespace {

template <typename Convert>
void CopyWords(const still::PictureBuffer& p, ScreenBitmap& target, Convert convert) {
  if (target.Width != p.PictureWidth || target.Height != p.PictureHeight) {
    ResizeBitmap(target, p.PictureWidth, p.PictureHeight);
  }
  // A buffer without pixels gives a count of 0, and a short one limits the loop to the words it
  // holds.
  const size_t count = std::min(target.Words.size(), p.PicturePixels ? p.PixelCount : size_t{0});
  const uint32_t* src = p.PicturePixels.get();
  uint32_t* dst = target.Words.data();
  for (size_t i = 0; i < count; ++i) dst[i] = convert(src[i]);
  // A bitmap already of the right size keeps its old words, so the tail must be cleared.
  std::fill(target.Words.begin() + static_cast<std::ptrdiff_t>(count), target.Words.end(), 0u);
}

}  // namespace

void CopyShownPicture(const still::PictureBuffer& p, ScreenBitmap& target) {
  if (p.Channels == still::ChannelOrder::RedHigh) {
    CopyWords(p, target, [](uint32_t w) { return w; });
  } else {
    CopyWords(p, target, [](uint32_t w) { return SwapRedBlue(w); });
  }
}

void CopyStreamFrame(const still::PictureBuffer& p, ScreenBitmap& frameBitmap) {
  // For example, 0xFF123456 becomes 0x00123456.
  CopyWords(p, frameBitmap, [](uint32_t w) { return w & 0x00FFFFFFu; });
}

}  // namespace qm::viewer
