/*
 * Sets a bitmap's sides and refills its words with zeros, dropping the old pixels.
 */
#include "viewer/screen_bitmap.h"

namespace qm::viewer {

void ResizeBitmap(ScreenBitmap& bitmap, int32_t width, int32_t height) {
  bitmap.Width = width > 0 ? width : 0;
  bitmap.Height = height > 0 ? height : 0;
  // Each side is widened before multiplying, so the product is not computed in int32_t.
  bitmap.Words.assign(
      static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height), 0u);
}

}  // namespace qm::viewer
