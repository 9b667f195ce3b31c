#pragma once
// A description of a stream file for people (the command line's `info`): its header, its
// film and every chunk kind, found by walking the chunk headers without decoding anything.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "stream/stream_clock.h"
#include "stream/stream_index.h"

namespace qm::stream {

struct StreamFrameInfo {
  uint32_t Offset = 0;   // of the FRME chunk in the file
  uint32_t Size = 0;     // its stated size
  int32_t Duration = 0;  // playback timer ticks
};

struct StreamInfo {
  uint32_t FileSize = 0;
  uint32_t FirstChunk = 0;                  // offset from the stream header
  int32_t Width = 0, Height = 0;            // from the film header
  int32_t FrameCount = 0;                   // as the film header states it
  std::vector<StreamFrameInfo> Frames;      // every FRME chunk, in file order
  std::vector<StreamChunkKind> ChunkKinds;  // in order of first appearance
  bool WalkEndedEarly = false;  // a chunk of size 0 or a header past the end stopped the walk
  // Extended reading: the robust walk (chunk kinds of the whole file, the film's frames up to
  // the first GOTO) and the film's timing.
  bool Extended = false;
  uint32_t UnknownChunks = 0;
  FilmTiming Timing;
};

// Fills `info` and returns what OpenStream would say of the header and film header (0, or
// 1 to 6 as OpenStream's codes); the frames themselves are not decoded. Frames and chunk kinds
// are filled as far as the walk got, also when the result is not 0.
int32_t DescribeStream(const std::string& path, StreamInfo& info, bool extended = false);
// The same on a file already open (the viewer's cascade opens each file once); the handle is
// taken whatever the outcome.
int32_t DescribeStreamFile(platform::FileHandle&& handle, StreamInfo& info, bool extended = false);
// The same from the file's one walk.
int32_t DescribeStream(const StreamIndex& stream, StreamInfo& info, bool extended = false);

}  // namespace qm::stream
