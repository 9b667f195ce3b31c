// Any bytes as a selected file, with Extended reading off and on: the archive probe, the whole
// reader cascade (checking and showing), a few playback or cel steps, and the BMP encoding of
// what was shown.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "stream/stream_reader.h"
#include "tests/fuzz/memory_file.h"
#include "viewer/cel_playback.h"
#include "viewer/display_file.h"
#include "viewer/picture_copy.h"
#include "viewer/picture_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The readers open files by name; a memory file under /proc gives the bytes one.
  const MemoryFile file({data, size});
  if (!file.IsOpen()) return 0;
  const std::string path = file.Path();
  // Plain, then with Extended reading (multi-cel files, SANM, sound only, ...).
  for (const bool extended : {false, true}) {
    qm::viewer::ViewerState v;
    v.extended = extended;
    qm::viewer::ScreenBitmap shownBitmap, frame;
    qm::viewer::ProbeArchive(v, path);
    qm::viewer::CheckFile(v, path);
    if (qm::viewer::DisplayFile(v, path, shownBitmap, frame) == qm::viewer::kDisplayShown) {
      const auto bmp = qm::viewer::EncodeBmp(shownBitmap);
      if (!shownBitmap.Empty() && bmp.size() != 54 + shownBitmap.Words.size() * 4) __builtin_trap();
      // Steps of a film near the picture cap take seconds each under the fuzzer's
      // instrumentation; its first frame, decoded above, already walks that path, and the
      // second pass would only double it.
      const bool huge = v.picture.PixelCount > (size_t{1} << 20);
      const int steps = huge ? 0 : 3;
      for (int i = 0; i < steps && v.stream.StreamOpen; ++i) {
        qm::stream::NextStreamFrame(v.stream, v.picture);
        qm::viewer::CopyStreamFrame(v.picture, frame);
      }
      for (int i = 0; i < 3 && qm::viewer::CelFramesOpen(v); ++i) {
        qm::viewer::StepCelFrameInto(v, shownBitmap);
      }
      if (huge) break;
    }
  }
  return 0;
}
