#pragma once
// Decodes a film track's frames one after another, codebooks carried from frame to frame, into
// a picture of 0x00RRGGBB words: the bytes a frame file of `frames` holds.

#include <cstdint>
#include <memory>
#include <vector>

#include "export/film_track.h"
#include "stream/cinepak_decoder.h"

namespace qm::exporter {

class FrameDecoder {
 public:
  FrameDecoder(const sound::StreamFile& file, const FilmTrack& track);
  // Decodes the next frame over the last one (an inter frame paints only what changed). The
  // Cinepak result: 0, or why the frame stopped early (what was painted stays).
  int32_t Next(const FilmFrame& frame);
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  const sound::StreamFile& file_;
  const FilmTrack& track_;
  std::unique_ptr<stream::CinepakContext> context_;
  std::vector<uint32_t> pixels_;
  std::vector<uint8_t> chunk_;  // one FRME chunk and the spare zero bytes behind it
};

}  // namespace qm::exporter
