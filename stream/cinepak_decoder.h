#pragma once
// The Cinepak frame decoder: per-stream codebooks and the parse of one frame into strips,
// codebook chunks and block chunks, painted into a picture in 4 x 4 blocks.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "stream/cinepak_codebook.h"

namespace qm::stream {

inline constexpr uint32_t kMaxCinepakStrips = 4800;
// Extended reading takes at most this many strips of a frame, as FFmpeg does.
inline constexpr uint32_t kMaxExtendedStrips = 32;

// Results of DecodeCinepakFrame.
inline constexpr int32_t kCinepakOk = 0;
inline constexpr int32_t kCinepakTooManyStrips = 2;  // 4800 strips or more
inline constexpr int32_t kCinepakNoV4Codebook = 3;   // a V4 codebook cannot be allocated
inline constexpr int32_t kCinepakNoV1Codebook = 4;   // a V1 codebook cannot be allocated
// A chunk runs past the frame data: a stepped-over chunk before a strip header, or (our
// hardening) any header, code or entry that lies beyond the bytes the reader delivered, or a
// chunk whose size cannot move the walk forward.
inline constexpr int32_t kCinepakPastEnd = 5;
inline constexpr int32_t kCinepakBadStrip = 8;  // strip rectangle is not the whole picture

// Every strip's codebooks of one open stream. Strip 0's carry from frame to frame; each later
// strip starts from a copy of the one before it. The slots grow as strips first occur, so
// opening a stream costs nothing for the strips its frames never have.
struct CinepakContext {
  std::vector<std::unique_ptr<Codebook>> V4;  // slot i: strip i
  std::vector<std::unique_ptr<Codebook>> V1;
  uint32_t StripsWithCodebooks = 0;  // strips 0 to this - 1 have both codebooks
};

// A new context with no codebooks, or null when memory is short.
std::unique_ptr<CinepakContext> CreateCinepakContext();

// Decodes one frame. `data` holds every byte the decoder may read: the frame data and the
// spare bytes behind it (the reader zeroes them); nothing outside it is read. `length` is the
// frame length the container states: it bounds the search for strip headers. `pixels` is the
// picture, width x height pixels of 4 bytes (bitsPerPixel 32: 0x00RRGGBB words) or 3 bytes
// (any other value: blue, green, red); only rows that fit in `pixels` are painted.
// Returns 0 or one of the codes above; on failure the blocks and codebook changes made so far
// stay.
int32_t DecodeCinepakFrame(CinepakContext& context, std::span<const uint8_t> data, int32_t length,
                           std::span<uint8_t> pixels, uint32_t width, uint32_t height,
                           int32_t bitsPerPixel);

// The same for Extended reading: several strips, each with its own rectangle (absolute, or
// relative to the strip above), ids of one byte and sizes of 24 bits, as FFmpeg's encoder writes
// them. kCinepakBadStrip for a rectangle outside the picture (rounded up to whole blocks) or
// empty; `length` (the FRME frame size) bounds the search for strip headers.
int32_t DecodeCinepakFrameExtended(CinepakContext& context, std::span<const uint8_t> data,
                                   int32_t length, std::span<uint8_t> pixels, uint32_t width,
                                   uint32_t height, int32_t bitsPerPixel);

}  // namespace qm::stream
