#pragma once
// Showing one file: the reader cascade (the rows of the reader table in order: cel, then image
// or banner, then stream) and the copy of the decoded picture into the picture area's bitmap.
// Shared by the window's selection, Convert Current Dir and every command of the command line.

#include <cstdint>
#include <string>

#include "viewer/reader_row.h"
#include "viewer/screen_bitmap.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {

inline constexpr int kDisplayShown = 0;
inline constexpr int kDisplayNotShown = 1;

// Releases the previous picture, closes any open stream, then tries the readers in order
// (the extended ones only when v.extended is on), the file opened and read once for all of them.
// On 0 shownBitmap holds the picture at its size (still pictures with bytes 0 and 2 exchanged,
// stream frames unchanged, the fourth byte kept) and frameBitmap has the same size (its pixels
// are playback's business: zero when it was resized, otherwise as playback left them). On 1
// neither bitmap is touched. A cel whose depth code (PRE0 AND 7) is 0 or 7 gives 1 at once,
// without trying the other readers.
int DisplayFile(ViewerState& v, const std::string& name, ScreenBitmap& shownBitmap,
                ScreenBitmap& frameBitmap, DisplayTrace* trace = nullptr);
// The same on a file the caller opened (its archive probe and description read the same input).
int DisplayFile(ViewerState& v, FileInput& input, ScreenBitmap& shownBitmap,
                ScreenBitmap& frameBitmap, DisplayTrace* trace = nullptr);

// The same cascade without allocating or decoding a picture, for `probe` and `info`: each reader
// answers as far as its headers tell (a stream whose first frame would not decode still gives
// 0), v.picture's size is set as showing would set it, and the reader that recognised the file
// says what it is (trace.description). The viewer's picture and stream stay released and closed.
DisplayTrace CheckFile(ViewerState& v, const std::string& name);
DisplayTrace CheckFile(ViewerState& v, FileInput& input);

// The one-line hint when an extended reader would read the file (trace.extendedHint):
// "turn on Extended reading " + where + " to " + phrase; where is "(Options)" in the window,
// "(-x)" on the command line.
std::string ExtendedHintLine(const char* phrase, const std::string& where);
// The hint at the end of a batch, counted: "12 files read better with " + how ("-x", ...).
std::string BatchHintLine(size_t files, const std::string& how);

// The probe every selection makes: ResetBigArchive, then OpenBigArchive. True when the file was
// read as a BIG archive (the window's Extract button follows this). The reader's code goes to
// *code when given.
bool ProbeArchive(ViewerState& v, const std::string& path, int32_t* code = nullptr);
// The same on a file already open: its index header is tested on the head the readers read, and
// only a file that passes is read for its member records.
bool ProbeArchive(ViewerState& v, FileInput& input, int32_t* code = nullptr);

}  // namespace qm::viewer
