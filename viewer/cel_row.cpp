// The cel row: the cel reader, then its pixel decoder. A depth code no cel may use ends the
// cascade: the file is a cel, only not one that can be shown, so no other reader is tried.

#include <cstring>
#include <string>

#include "still/be_data.h"
#include "still/ccb_fields.h"
#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "viewer/reader_row.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

using still::ccb::kPre0;

constexpr ReaderStage kCelStages[] = {
    {"cel", "cel", still::CelResultText, still::kCelCannotOpen},
    {"cel_decode", "cel pixels", still::CelDecodeResultText, std::nullopt},
};

int32_t LoadCel(ViewerState& v, FileInput& input) {
  // Not opening with its CCB, the file is refused on its first bytes, as the whole would be: a
  // stream of a hundred megabytes is not read in to find that out.
  const auto head = input.Head();
  if (input.HeadResult() == still::WholeFileResult::Read &&
      (head.size() < 4 || std::memcmp(head.data(), "CCB ", 4) != 0)) {
    return still::kCelNotCcb;
  }
  switch (input.BytesResult()) {
    case still::WholeFileResult::CannotOpen: return still::kCelCannotOpen;
    case still::WholeFileResult::TooLong: return still::kCelFileTooLong;
    case still::WholeFileResult::Read: break;
  }
  return still::LoadCelBytes(v.picture, v.cel, input.Bytes());
}

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

bool HasPalette(FileInput& input) {
  const auto bytes = input.Bytes();
  return still::FindChunkTag(bytes, static_cast<int32_t>(bytes.size()), "PLUT") >= 0;
}

void FillFacts(const ViewerState& v, FileInput& input, FileFacts& f) {
  f.kind = FileKind::Cel;
  f.width = v.picture.PictureWidth;
  f.height = v.picture.PictureHeight;
  const int32_t bpp = still::CelBitsPerPixel[still::ccb::DepthCode(v.cel.CelCcb[kPre0])];
  if (bpp > 0) f.depth = bpp;
  f.packed = (v.cel.CelCcb[still::ccb::kFlags] & still::ccb::kFlagPacked) != 0;
  f.palette = HasPalette(input);
  f.pictures = 1;
  f.pictureTimesMs = {0};
}

std::string DescribeCel(const ViewerState& v, FileInput& input) {
  const uint32_t pre0 = v.cel.CelCcb[kPre0];
  const int32_t bpp = still::CelBitsPerPixel[still::ccb::DepthCode(pre0)];
  std::string s = "cel, " + Size(v.picture.PictureWidth, v.picture.PictureHeight) + ", ";
  if (bpp < 0)
    return s + "invalid depth code " + std::to_string(still::ccb::DepthCode(pre0)) + " (not shown)";
  s += std::to_string(bpp) + (bpp == 1 ? " bit per pixel, " : " bits per pixel, ");
  s += (v.cel.CelCcb[still::ccb::kFlags] & still::ccb::kFlagPacked) ? "packed" : "unpacked";
  const bool uncoded = (pre0 & still::ccb::kPre0Uncoded) && (bpp == 8 || bpp == 16);
  s += uncoded ? ", uncoded" : ", coded";
  if (HasPalette(input)) {
    s += ", with a palette (PLUT)";
  } else {
    s += uncoded ? ", no palette" : ", no palette (uses the last one read)";
  }
  return s;
}

RowResult ReadCel(RowContext& c) {
  if (c.Answer(0, LoadCel(c.v, c.input)) != still::kCelRead) return RowResult::Refused;
  FillFacts(c.v, c.input, c.trace.facts);
  if (c.mode == ReadMode::Check) c.trace.description = DescribeCel(c.v, c.input);
  const uint32_t depthCode = still::ccb::DepthCode(c.v.cel.CelCcb[kPre0]);
  if (still::CelBitsPerPixel[depthCode] == -1) {
    c.trace.stopped = "cel read (0) but its depth code " + std::to_string(depthCode) +
                      " in PRE0 is not valid, so no other reader was tried";
    return RowResult::EndCascade;
  }
  // Checking, the decoder is not run: with a valid depth code it fails only when memory for the
  // picture (at most a million pixels) runs out.
  const int32_t decoded =
      c.mode == ReadMode::Show ? still::DecodeCelPixels(c.v.picture, c.v.cel) : still::kCelDecoded;
  if (c.Answer(1, decoded) != still::kCelDecoded) {
    return RowResult::Refused;
  }
  return RowResult::Accepted;
}

}  // namespace

extern const ReaderRow kCelRow;
const ReaderRow kCelRow = {ShownKind::Cel, "cel", false, kCelStages, ReadCel};

}  // namespace qm::viewer
