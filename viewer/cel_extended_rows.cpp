// The extended cel rows. "cel frames": a file of several cels (ANIM files, CCB/PDAT pairs glued
// together, many PDATs under one CCB), or one cel behind an ANIM or OFST chunk or a "3DO "
// wrapper: the first cel shows and the others are kept for stepping. "cel, extended": one cel
// through the extended decoder (LRFORM rows, PLUTA bits, the black rules); "cel, last bytes":
// one cel whose pixel data ends inside a word, with those bytes read. All go before the plain
// cel row, which keeps what they refuse (a depth code no cel may use ends the cascade
// there).

#include <cstring>
#include <string>
#include <vector>

#include "still/be_data.h"
#include "still/ccb_fields.h"
#include "still/cel_decoder.h"
#include "still/cel_extended.h"
#include "still/cel_extra.h"
#include "still/cel_frames.h"
#include "still/cel_reader.h"
#include "still/chunk_walk.h"
#include "viewer/cel_playback.h"
#include "viewer/reader_row.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

using still::ccb::kPre0;

int32_t BytesCode(FileInput& input) {
  switch (input.BytesResult()) {
    case still::WholeFileResult::CannotOpen: return still::kCelCannotOpen;
    case still::WholeFileResult::TooLong: return still::kCelFileTooLong;
    case still::WholeFileResult::Read: break;
  }
  return still::kCelRead;
}

bool CcbFirst(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "CCB ", 4) == 0;
}

// Every cel these rows take is found by a chunk walk from the file's start or opens with its
// CCB: a file whose first bytes are neither is known from its head, and never read whole.
bool NoCelWalk(FileInput& input) {
  if (input.HeadResult() != still::WholeFileResult::Read) return false;
  const auto head = input.Head();
  return !CcbFirst(head) && !still::OpensWithChunk(head);
}

bool DepthValid(const ViewerState& v) {
  return still::CelBitsPerPixel[still::ccb::DepthCode(v.cel.CelCcb[kPre0])] > 0;
}

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

int32_t Depth(const ViewerState& v) {
  return still::CelBitsPerPixel[still::ccb::DepthCode(v.cel.CelCcb[kPre0])];
}

bool Packed(const ViewerState& v) {
  return (v.cel.CelCcb[still::ccb::kFlags] & still::ccb::kFlagPacked) != 0;
}

void FillFacts(const ViewerState& v, int64_t height, FileFacts& f) {
  f.kind = FileKind::Cel;
  f.width = v.picture.PictureWidth;
  f.height = height;
  f.depth = Depth(v);
  f.packed = Packed(v);
  f.pictures = 1;
  f.pictureTimesMs = {0};
}

// Each cel shown for the file's rate in 1/60 s.
void FillFramesFacts(const ViewerState& v, const still::CelExtraFacts& facts, FileFacts& f) {
  FillFacts(v, v.picture.PictureHeight, f);
  if (facts.frames < 2) return;  // one cel behind an ANIM or OFST chunk, or a wrapper
  f.kind = FileKind::Cels;
  const uint32_t rate = facts.frameRate ? facts.frameRate : still::kDefaultCelFrameRate;
  f.pictures = static_cast<int64_t>(facts.frames);
  f.pictureTimesMs.clear();
  for (size_t i = 0; i < facts.frames; ++i) {
    f.pictureTimesMs.push_back(static_cast<int64_t>(i * rate * 1000 / 60));
  }
  f.durationMs = static_cast<int64_t>(facts.frames * rate * 1000 / 60);
  f.fps = 60.0 / rate;
}

std::string DepthText(const ViewerState& v) {
  const int32_t bpp = still::CelBitsPerPixel[still::ccb::DepthCode(v.cel.CelCcb[kPre0])];
  return std::to_string(bpp) + (bpp == 1 ? " bit per pixel" : " bits per pixel");
}

std::string Timing(const still::CelExtraFacts& f) {
  if (f.frameRate == 0) {
    return "no ANIM chunk: each shown " + std::to_string(still::kDefaultCelFrameRate) + "/60 s";
  }
  return "each shown " + std::to_string(f.frameRate) + "/60 s (ANIM chunk)";
}

// The first cel: as the plain reader reads a file that opens with its CCB, else as a frame.
int32_t LoadFirstCel(ViewerState& v, std::span<const uint8_t> bytes) {
  if (CcbFirst(bytes)) return still::LoadCelBytes(v.picture, v.cel, bytes);
  const still::CelFrameList list = still::FindCelFrames(bytes);
  if (list.frames.empty()) return still::kCelNoPdat;
  return still::LoadCelFrame(v.picture, v.cel, bytes, list.frames.front());
}

RowResult ReadCelFrames(RowContext& c) {
  // A stream holds no cel file: its film is the stream row's, read through its chunk walk.
  if (c.StreamFirst() || NoCelWalk(c.input)) return RowResult::Refused;
  int32_t r = BytesCode(c.input);
  still::CelExtraFacts facts;
  if (r == still::kCelRead) {
    facts = still::DescribeCelExtra(c.input.Bytes());
    // Not a file of several cels: the row stays silent, as if it were not there.
    if (facts.extra != still::CelExtra::Frames) return RowResult::Refused;
    r = LoadFirstCel(c.v, c.input.Bytes());
  }
  if (c.Answer(0, r) != still::kCelRead || !DepthValid(c.v)) return RowResult::Refused;
  FillFramesFacts(c.v, facts, c.trace.facts);
  if (c.mode == ReadMode::Check) {
    c.trace.description =
        std::to_string(facts.frames) + " cels, " + Timing(facts) +
        "; the first: " + Size(c.v.picture.PictureWidth, c.v.picture.PictureHeight) + ", " +
        DepthText(c.v);
    return RowResult::Accepted;
  }
  if (c.Answer(1, still::DecodeCelPixelsExtended(c.v.picture, c.v.cel)) != still::kCelDecoded) {
    return RowResult::Refused;
  }
  const auto bytes = c.input.Bytes();
  OpenCelFrames(c.v, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return RowResult::Accepted;
}

// Only cels the plain reader or decoder reads wrongly (Takes: LRFORM rows, PLUTA bits a 1-,
// 2- or 4-bit index needs; or pixel data ending inside a word); other cels stay with the plain
// row, read as before.
template <bool (*Takes)(std::span<const uint8_t>)>
RowResult ReadCelExtended(RowContext& c) {
  if (c.StreamFirst() || NoCelWalk(c.input)) return RowResult::Refused;
  int32_t r = BytesCode(c.input);
  if (r == still::kCelRead) {
    if (!Takes(c.input.Bytes())) return RowResult::Refused;
    r = still::LoadCelBytes(c.v.picture, c.v.cel, c.input.Bytes(), true);
  }
  if (c.Answer(0, r) != still::kCelRead || !DepthValid(c.v)) return RowResult::Refused;
  const bool lrform = still::CelIsLrform(c.v.cel);
  const int32_t h =
      lrform ? still::LrformHeight(c.v.cel, c.v.picture.PictureHeight) : c.v.picture.PictureHeight;
  FillFacts(c.v, h, c.trace.facts);
  c.trace.facts.palette =
      still::FindChunkTag(c.input.Bytes(), static_cast<int32_t>(c.input.Bytes().size()), "PLUT") >=
      0;
  if (c.mode == ReadMode::Check) {
    c.trace.description =
        "cel, " + Size(c.v.picture.PictureWidth, h) + ", " + DepthText(c.v) +
        ((c.v.cel.CelCcb[still::ccb::kFlags] & still::ccb::kFlagPacked) ? ", packed"
                                                                        : ", unpacked") +
        (lrform ? ", LRFORM rows" : "");
    return RowResult::Accepted;
  }
  if (c.Answer(1, still::DecodeCelPixelsExtended(c.v.picture, c.v.cel)) != still::kCelDecoded) {
    return RowResult::Refused;
  }
  return RowResult::Accepted;
}

bool RecognisesFrames(FileInput& input) {
  return !BeginsAsStream(input) && !NoCelWalk(input) &&
         input.BytesResult() == still::WholeFileResult::Read &&
         still::DescribeCelExtra(input.Bytes()).extra == still::CelExtra::Frames;
}

bool RecognisesLrform(FileInput& input) {
  return !BeginsAsStream(input) && !NoCelWalk(input) &&
         input.BytesResult() == still::WholeFileResult::Read &&
         still::DescribeCelExtra(input.Bytes()).extra == still::CelExtra::Lrform;
}

// Ending inside a word, and read wrongly in no other way (the row above takes those).
bool EndsMidWordOnly(std::span<const uint8_t> bytes) {
  return still::CelDataEndsMidWord(bytes) && !still::CelReadsBetterExtended(bytes);
}

bool RecognisesMidWordEnd(FileInput& input) {
  return !BeginsAsStream(input) && !NoCelWalk(input) &&
         input.BytesResult() == still::WholeFileResult::Read && EndsMidWordOnly(input.Bytes());
}

constexpr ReaderStage kFramesStages[] = {
    {"cel_frames", "cel frames", still::CelFramesResultText, still::kCelCannotOpen},
    {"cel_frames_decode", "cel frames pixels", still::CelDecodeResultText, std::nullopt},
};
constexpr ReaderStage kExtendedStages[] = {
    {"cel_x", "cel, extended", still::CelResultText, still::kCelCannotOpen},
    {"cel_x_decode", "cel pixels, extended", still::CelDecodeResultText, std::nullopt},
};
constexpr ReaderStage kTailStages[] = {
    {"cel_tail", "cel, last bytes", still::CelResultText, still::kCelCannotOpen},
    {"cel_tail_decode", "cel pixels, last bytes", still::CelDecodeResultText, std::nullopt},
};

}  // namespace

extern const ReaderRow kCelFramesRow;
const ReaderRow kCelFramesRow = {ShownKind::Cel, "cel frames",     true,           kFramesStages,
                                 ReadCelFrames,  RecognisesFrames, "read its cels"};

extern const ReaderRow kCelExtendedRow;
const ReaderRow kCelExtendedRow = {ShownKind::Cel,
                                   "cel, extended",
                                   true,
                                   kExtendedStages,
                                   ReadCelExtended<still::CelReadsBetterExtended>,
                                   RecognisesLrform,
                                   "read its LRFORM rows"};

extern const ReaderRow kCelTailRow;
const ReaderRow kCelTailRow = {ShownKind::Cel,
                               "cel, last bytes",
                               true,
                               kTailStages,
                               ReadCelExtended<EndsMidWordOnly>,
                               RecognisesMidWordEnd,
                               "read the last bytes of its pixel data"};

}  // namespace qm::viewer
