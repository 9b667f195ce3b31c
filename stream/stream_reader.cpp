#include "stream/stream_reader.h"

namespace qm::stream {

void ResetStreamState(StreamState& s) {
  s.StreamOpen = 0;
  s.StreamPlaying = 0;
  s.FrameTicks = 0;
  s.StreamFrameCount = 100;
  s.StreamFrameIndex = 0;
}

int32_t OpenStream(StreamState& s, still::PictureBuffer&, const std::string&) {
  CloseStream(s);
  return kOpenCannotOpen;
}

int32_t NextStreamFrame(StreamState& s, still::PictureBuffer&) {
  return s.StreamOpen ? kNextNoFilmChunk : kNextNotOpen;
}

void CloseStream(StreamState& s) {
  if (!s.StreamOpen) return;
  s.StreamHandle.Close();
  s.CinepakContext.reset();
  ResetStreamState(s);
}

}  // namespace qm::stream
