#pragma once
// How the decoded picture reaches the screen bitmaps. Pictures with red in the low byte (still
// pictures) have their bytes 0 and 2 exchanged; stream frames are already in screen order.

#include "still/picture_buffer.h"
#include "viewer/screen_bitmap.h"

namespace qm::viewer {

// The picture into a bitmap of its own size (the bitmap is resized first). A RedHigh picture's
// words go over unchanged, a RedLow one has bytes 0 and 2 exchanged; the fourth byte is kept on
// both paths. Rows the buffer does not hold (a reader that failed half way) come out as 0.
void CopyShownPicture(const still::PictureBuffer& p, ScreenBitmap& target);

// Playback's copy of a stream frame: each word AND 0x00FFFFFF, into a bitmap of the picture's
// size (resized when it differs, so a bitmap emptied by a list re-read is simply refilled).
void CopyStreamFrame(const still::PictureBuffer& p, ScreenBitmap& frameBitmap);

inline constexpr uint32_t SwapRedBlue(uint32_t w) {
  return (w & 0xFF00FF00u) | ((w & 0xFFu) << 16) | ((w >> 16) & 0xFFu);
}

}  // namespace qm::viewer
