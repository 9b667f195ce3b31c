#pragma once
// Streamed cel animations (SANM chunks): each FRME chunk carries the pixels of one cel (an
// embedded PDAT chunk, maybe a PLUT) drawn with the CCB of the channel's last ACCB chunk. The
// cels of one channel are gathered into a cel file of their own (a "CCB ", PLUT and PDAT chunk
// per cel), so the ordinary cel reader and decoder read each exactly as a cel of a multi-cel
// file, and timed by their chunk times on the 240 Hz stream clock.

#include <cstdint>
#include <vector>

#include "still/cel_frames.h"
#include "stream/chunk_list.h"
#include "stream/stream_file.h"

namespace qm::stream {

enum class SanmTiming { ChunkTimes, FrameDurations, HeaderRate, Fixed15 };

struct SanmCels {
  uint16_t Channel = 0;   // the channel shown: the first whose frame has a CCB to draw with
  uint32_t Channels = 0;  // SANM channels in the stream
  bool HasHeader = false;
  uint32_t DeclaredFrames = 0;  // as the AHDR says; real streams often say too few
  uint32_t DeclaredRate = 0;    // frames per second as the AHDR says; often 0
  uint32_t Skipped = 0;         // FRME chunks of the channel that frame nothing (no CCB or PDAT)
  bool Capped = false;          // the cels stop where kMaxSanmBytes was reached

  std::vector<uint8_t> CelBytes;  // the channel's cels as one cel file
  still::CelFrameList List;       // its frames, one per FRME, in file order
  std::vector<uint32_t> Times;    // each cel's chunk time
  std::vector<uint32_t> Ticks;    // stream-clock ticks each cel shows

  SanmTiming Timing = SanmTiming::ChunkTimes;
  double Fps = 0;
  uint32_t MedianTicks = 0;  // the usual spacing, in ticks
  double DurationMs = 0;     // from the first cel's start to the last cel's end
};

// The cels gathered stop here (a stream's cels are small; a hostile one cannot make us copy it
// all).
inline constexpr size_t kMaxSanmBytes = 64u << 20;

// Results of the SANM reader (the first cel's own reading gives the cel reader's codes).
inline constexpr int32_t kSanmRead = 0;
inline constexpr int32_t kSanmCannotOpen = 1;
inline constexpr int32_t kSanmNoCels = 2;    // no SANM frame has a CCB to draw with and pixels
inline constexpr int32_t kSanmNoMemory = 3;  // memory ran short walking or gathering
const char* SanmResultText(int32_t code);

// True when the stream has SANM chunks.
bool HasSanmChunks(const StreamChunkList& list);

// Gathers the first drawable channel's cels, up to the first CTRL/GOTO (a loop is not
// followed). kSanmRead, kSanmNoCels or kSanmNoMemory.
int32_t ReadSanmCels(StreamFile& file, const StreamChunkList& list, SanmCels& out);

}  // namespace qm::stream
