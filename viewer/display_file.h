#pragma once
// Showing one file: the reader cascade (cel, then image or banner, then stream) and the copy of
// the decoded picture into the picture area's bitmap. Shared by the window's selection, Convert
// Current Dir and every command of the command line.

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/screen_bitmap.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {

// Which reader produced the shown picture.
enum class ShownKind { None, Cel, Image, Stream };
const char* ShownKindName(ShownKind kind);  // "cel", "image", "stream"; nullptr for None

// What each reader answered, for diagnosis (`probe`): a reader that was not tried stays empty.
struct DisplayTrace {
  std::optional<int32_t> cel;         // LoadCelFile
  std::optional<int32_t> celDecode;   // DecodeCelPixels (not tried when the depth code is 0 or 7)
  std::optional<int32_t> image;       // LoadImageFile
  std::optional<int32_t> stream;      // OpenStream
  bool badDepth = false;              // the cel's PRE0 depth code was 0 or 7: cascade ended
  ShownKind shown = ShownKind::None;
};

inline constexpr int kDisplayShown = 0;
inline constexpr int kDisplayNotShown = 1;

// Releases the previous picture, closes any open stream, then tries the readers in order. On 0
// image1 holds the picture at its size (still pictures with bytes 0 and 2 exchanged, stream
// frames unchanged, the fourth byte kept) and frameBitmap has the same size (its pixels are
// playback's business: zero when it was resized, otherwise as playback left them). On 1 neither
// bitmap is touched. A cel whose depth code (PRE0 AND 7) is 0 or 7 gives 1 at once, without
// trying the other readers.
int DisplayFile(ViewerState& v, const std::string& name, ScreenBitmap& image1,
                ScreenBitmap& frameBitmap, DisplayTrace* trace = nullptr);

// The probe every selection makes: ResetBigArchive, then OpenBigArchive. True when the file was
// read as a BIG archive (the window's Extract button follows this). The reader's code goes to
// *code when given.
bool ProbeArchive(ViewerState& v, const std::string& path, int32_t* code = nullptr);

}  // namespace qm::viewer
