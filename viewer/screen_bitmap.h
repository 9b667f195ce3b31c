#pragma once
// The 32-bit bitmaps the window draws: the picture area's bitmap and the playback frame bitmap.
// One word per pixel, rows top to bottom as seen on screen; blue in bits 0-7, green in 8-15,
// red in 16-23. Bits 24-31 carry no colour but are kept (0xFF marks cel pixels the cel data never
// wrote, which the PNG writer turns transparent).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::viewer {

struct ScreenBitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Words;  // Width x Height words, row-major, top row first

  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint32_t* Row(int32_t y) {
    return Words.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
  }
  const uint32_t* Row(int32_t y) const {
    return Words.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
  }
};

// Gives the bitmap a new size with every word 0 (negative sides become 0).
void ResizeBitmap(ScreenBitmap& bitmap, int32_t width, int32_t height);

// Makes the bitmap 0 x 0, as the picture area is emptied when the selection changes.
inline void ClearBitmap(ScreenBitmap& bitmap) { ResizeBitmap(bitmap, 0, 0); }

}  // namespace qm::viewer
