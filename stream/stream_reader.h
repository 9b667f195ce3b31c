#pragma once
// Opening a 3DO stream file, stepping from one FILM frame chunk to the next (wrapping to the
// start of the film after the last one) and closing it.

#include <cstdint>
#include <string>

#include "still/picture_buffer.h"
#include "stream/stream_index.h"
#include "stream/stream_state.h"

namespace qm::stream {

// A FILM chunk larger than this is not read.
inline constexpr uint32_t kMaxFilmChunkSize = 1000000;
// Bytes behind a chunk's data that the decoder may look at; they read as zero.
inline constexpr uint32_t kChunkSpareBytes = 256;
// The window of the file read to check the stream header.
inline constexpr uint32_t kStreamHeaderWindow = 10000;

// Results of OpenStream.
inline constexpr int32_t kOpenOk = 0;
inline constexpr int32_t kOpenCannotOpen = 1;
inline constexpr int32_t kOpenNoStreamHeader = 2;  // no "SHDR" at offset 0
inline constexpr int32_t kOpenBadVersion = 3;      // header version is not 2
inline constexpr int32_t kOpenNoFilmChunk = 4;     // first chunk past the end, or no FILM chunk
inline constexpr int32_t kOpenNoFilmHeader = 5;    // first FILM chunk is not "FHDR"
inline constexpr int32_t kOpenNotCinepak = 6;      // FHDR word 20 not 0, or codec not "cvid"
inline constexpr int32_t kOpenNoFirstFrame = 7;    // first frame not found or not decoded
// Ours: the film's width x height cannot be allocated (negative, over the picture cap, or
// memory is short), or the decoder context cannot be made.
inline constexpr int32_t kOpenCannotAllocate = 8;

// The kOpen* codes in words, for the line a command prints when a file is not a stream.
const char* OpenStreamResultText(int32_t code);

// Results of NextStreamFrame (a nonzero decoder result is passed on as it is).
inline constexpr int32_t kNextOk = 0;
inline constexpr int32_t kNextNotOpen = 1;
inline constexpr int32_t kNextNoFilmChunk = 2;
inline constexpr int32_t kNextChunkTooLarge = 3;
inline constexpr int32_t kNextNotFrame = 4;  // e.g. the film header, met once per wrap

// Playback values to their start; the file, if any, is not touched.
void ResetStreamState(StreamState& s);

// Opens the stream file at `path`, sizes `picture` for the film and decodes the first frame into
// it (stream-frame layout: blue in bits 0-7, red in 16-23, fourth byte 0). The film's chunks are
// indexed once here. The file stays open on success; on any failure no stream is open.
// Results: the kOpen* codes.
// `extended` (Extended reading): the robust chunk walk of real streams (blocks, FILL, bare
// chunk lists, the film's channel up to the first GOTO), several Cinepak strips, the FRME frame
// size, and frames timed by the stream clock where the chunks give times.
int32_t OpenStream(StreamState& s, still::PictureBuffer& picture, const std::string& path,
                   bool extended = false);
// The same on a file already open (the viewer's cascade opens each file once); the stream takes
// the handle whatever the outcome. With `index`, the file's one walk made before (the reading
// of the file), the file is not walked again.
int32_t OpenStreamFile(StreamState& s, still::PictureBuffer& picture, platform::FileHandle&& handle,
                       bool extended = false, const StreamIndex* index = nullptr);

// The stream header as opening checks it from the file's first bytes (24 are enough):
// kOpenOk, kOpenNoStreamHeader or kOpenBadVersion. Nothing needs walking when it fails.
int32_t CheckStreamHeader(std::span<const uint8_t> head, bool extended);

// What opening checks and indexes, without decoding: the stream header, the film's FILM chunks
// (the film header first) and that header. kOpenOk or the kOpen* code opening would give.
int32_t IndexStreamFilm(const StreamIndex& stream, bool extended, std::vector<FilmChunk>& index);

// Decodes the next frame of the open stream into `picture`, following the index: after the last
// FILM chunk comes the film header again. Results: the kNext* codes or the decoder's nonzero
// result.
int32_t NextStreamFrame(StreamState& s, still::PictureBuffer& picture);

// FRME chunks in the open stream's index: the frames the file holds.
int32_t CountFrameChunks(const StreamState& s);

// Closes the file, releases the decoder context and resets the playback values; the picture is
// left alone. Nothing happens when no stream is open.
void CloseStream(StreamState& s);

}  // namespace qm::stream
