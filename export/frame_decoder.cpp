#include "export/frame_decoder.h"

#include <algorithm>

#include "still/be_data.h"
#include "stream/stream_reader.h"

namespace qm::exporter {

FrameDecoder::FrameDecoder(const sound::StreamFile& file, const FilmTrack& track)
    : file_(file),
      track_(track),
      context_(stream::CreateCinepakContext()),
      pixels_(static_cast<size_t>(track.Width) * static_cast<size_t>(track.Height), 0) {}

int32_t FrameDecoder::Next(const FilmFrame& frame) {
  if (!context_) return stream::kCinepakNoV4Codebook;
  // As the player reads it: the frame data start at 28, and the spare bytes behind the chunk
  // read as zero.
  const auto chunk = std::span(file_.Bytes).subspan(frame.Offset, frame.Size);
  chunk_.assign(chunk.begin(), chunk.end());
  chunk_.resize(chunk.size() + stream::kChunkSpareBytes, 0);
  const int64_t stated = int64_t{still::ReadBE32(chunk, 24)} - 8;
  const auto length = static_cast<int32_t>(std::clamp<int64_t>(stated, INT32_MIN, INT32_MAX));
  const auto data = std::span<const uint8_t>(chunk_).subspan(std::min<size_t>(28, chunk_.size()));
  std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(pixels_.data()), pixels_.size() * 4);
  const int32_t r = stream::DecodeCinepakFrame(*context_, data, length, bytes,
                                               static_cast<uint32_t>(track_.Width),
                                               static_cast<uint32_t>(track_.Height), 32);
  // Playback copies a frame without its fourth byte.
  for (uint32_t& w : pixels_) w &= 0x00FFFFFFu;
  return r;
}

}  // namespace qm::exporter
