// The extended IMAG rows: pictures with VDL colour tables, with 32-bit pixel pairs, and with
// the other pixel layouts real tools wrote. Each kind is a row of its own, with its own hint;
// all go before the plain image row, which keeps every IMAG they leave.

#include "still/imag_extended.h"
#include "viewer/reader_row.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

// Every IMAG lies on a word boundary: a file without the word is none of these rows', known
// without reading it whole.
bool NoImagIn(FileInput& input) {
  return input.HeadResult() == still::WholeFileResult::Read && !input.HoldsWordTag("IMAG");
}

template <still::ImagExtra Kind>
RowResult ReadImag(RowContext& c) {
  if (c.StreamFirst() || NoImagIn(c.input)) return RowResult::Refused;
  int32_t r = still::kImagXRead;
  still::ImagFacts facts;
  switch (c.input.BytesResult()) {
    case still::WholeFileResult::CannotOpen: r = still::kImagXCannotOpen; break;
    case still::WholeFileResult::TooLong: r = still::kImagXFileTooLong; break;
    case still::WholeFileResult::Read:
      r = c.mode == ReadMode::Show
              ? still::LoadImagExtendedBytes(c.v.picture, c.input.Bytes(), &facts, Kind)
              : still::CheckImagExtendedBytes(c.v.picture, c.input.Bytes(), &facts, Kind);
      break;
  }
  // A file not of this row's kind leaves no answer: the row is silent, as if absent.
  if (r == still::kImagXNotImag || r == still::kImagXPlain) return RowResult::Refused;
  if (c.Answer(0, r) != still::kImagXRead) return RowResult::Refused;
  FileFacts& f = c.trace.facts;
  f.kind = FileKind::Image;
  f.width = c.v.picture.PictureWidth;
  f.height = c.v.picture.PictureHeight;
  // 32-bit pixel pairs hold 24-bit colour.
  f.depth = Kind == still::ImagExtra::Pixels32 ? 24 : facts.header.bitsPerPixel;
  f.pictures = 1;
  f.pictureTimesMs = {0};
  if (c.mode == ReadMode::Check) c.trace.description = still::DescribeImagFacts(facts);
  return RowResult::Accepted;
}

template <still::ImagExtra Kind>
bool Recognises(FileInput& input) {
  return !BeginsAsStream(input) && !NoImagIn(input) &&
         input.BytesResult() == still::WholeFileResult::Read &&
         still::DescribeImag(input.Bytes()).extra == Kind;
}

constexpr ReaderStage kVdlStages[] = {
    {"imag_vdl", "IMAG with VDL", still::ImagExtendedResultText, still::kImagXCannotOpen},
};
constexpr ReaderStage kPairStages[] = {
    {"imag_32bit", "32-bit IMAG", still::ImagExtendedResultText, still::kImagXCannotOpen},
};
constexpr ReaderStage kLayoutStages[] = {
    {"imag_layout", "IMAG layout", still::ImagExtendedResultText, still::kImagXCannotOpen},
};

}  // namespace

extern const ReaderRow kImagVdlRow;
const ReaderRow kImagVdlRow = {ShownKind::Image,
                               "IMAG with VDL",
                               true,
                               kVdlStages,
                               ReadImag<still::ImagExtra::Vdl>,
                               Recognises<still::ImagExtra::Vdl>,
                               "read its VDL colour tables"};

extern const ReaderRow kImag32BitRow;
const ReaderRow kImag32BitRow = {ShownKind::Image,
                                 "32-bit IMAG",
                                 true,
                                 kPairStages,
                                 ReadImag<still::ImagExtra::Pixels32>,
                                 Recognises<still::ImagExtra::Pixels32>,
                                 "read its 32-bit pixels"};

extern const ReaderRow kImagLayoutRow;
const ReaderRow kImagLayoutRow = {ShownKind::Image,
                                  "IMAG layout",
                                  true,
                                  kLayoutStages,
                                  ReadImag<still::ImagExtra::Layout>,
                                  Recognises<still::ImagExtra::Layout>,
                                  "read its pixel layout"};

}  // namespace qm::viewer
