// Any bytes as a selected file: the archive probe, the whole reader cascade, a few playback
// steps, and the BMP encoding of what was shown.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "stream/stream_reader.h"
#include "viewer/display_file.h"
#include "viewer/picture_copy.h"
#include "viewer/picture_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The readers open files by name; a memory file under /proc gives the bytes one.
  const int fd = ::memfd_create("qm-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  qm::viewer::ViewerState v;
  qm::viewer::ScreenBitmap image1, frame;
  qm::viewer::ProbeArchive(v, path);
  if (qm::viewer::DisplayFile(v, path, image1, frame) == qm::viewer::kDisplayShown) {
    const auto bmp = qm::viewer::EncodeBmp(image1);
    if (!image1.Empty() && bmp.size() != 54 + image1.Words.size() * 4) __builtin_trap();
    // Steps of a film near the picture cap take seconds each under the fuzzer's instrumentation;
    // its first frame, decoded above, already walks that path.
    const int steps = v.picture.PixelCount <= (size_t{1} << 20) ? 3 : 0;
    for (int i = 0; i < steps && v.stream.StreamOpen; ++i) {
      qm::stream::NextStreamFrame(v.stream, v.picture);
      qm::viewer::CopyStreamFrame(v.picture, frame);
    }
  }
  ::close(fd);
  return 0;
}
