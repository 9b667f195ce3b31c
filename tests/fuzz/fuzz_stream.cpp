// Any bytes as a stream file: open it, step a bounded number of frames, close it; describe it;
// find its film as the video export does.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "still/picture_buffer.h"
#include "stream/film_track.h"
#include "stream/stream_index.h"
#include "stream/stream_info.h"
#include "stream/stream_reader.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile memory({data, size});
  if (!memory.IsOpen()) return 0;
  {
    qm::stream::StreamState state;
    qm::stream::ResetStreamState(state);
    qm::still::PictureBuffer picture;
    const std::string path = memory.Path();
    // Plain, then with Extended reading (the robust walk, several strips, the clock).
    for (const bool extended : {false, true}) {
      if (qm::stream::OpenStream(state, picture, path, extended) == 0) {
        for (int i = 0; i < 12; ++i) qm::stream::NextStreamFrame(state, picture);
      }
      qm::stream::CloseStream(state);
      qm::stream::StreamInfo info;
      qm::stream::DescribeStream(path, info, extended);
    }
    // The film as `video` and `info --json` find and time it.
    qm::stream::FilmTrack track;
    std::string error;
    const auto walked = qm::stream::IndexStream(qm::platform::FileHandle::OpenRead(path));
    if (walked) qm::stream::FindFilmTrack(*walked, track, error);
  }
  return 0;
}
