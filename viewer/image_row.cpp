// The image row: IMAG images and SCRN banners, both 16-bit pictures stored in row pairs; and the
// extended row of banners whose files end before their pixels do.

#include <string>

#include "still/be_data.h"
#include "still/image_reader.h"
#include "viewer/reader_row.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

constexpr ReaderStage kImageStages[] = {
    {"image", "image", still::ImageResultText, still::kImageCannotOpen},
};

// One 16-bit picture of the size the reader set.
void FillFacts(RowContext& c, FileKind kind) {
  FileFacts& f = c.trace.facts;
  f.kind = kind;
  f.width = c.v.picture.PictureWidth;
  f.height = c.v.picture.PictureHeight;
  f.depth = 16;
  f.pictures = 1;
  f.pictureTimesMs = {0};
}

// Neither a banner header nor an IMAG word: no image, said without reading the file whole.
bool HoldsNoImage(FileInput& input) {
  return input.HeadResult() == still::WholeFileResult::Read &&
         !still::HasBannerHeader(input.Head()) && !input.HoldsWordTag("IMAG");
}

// The reader's answer; the whole file is read only for a file that may be an image.
int32_t ImageAnswer(RowContext& c) {
  if (HoldsNoImage(c.input)) return still::kImageNotImage;
  switch (c.input.BytesResult()) {
    case still::WholeFileResult::CannotOpen: return still::kImageCannotOpen;
    case still::WholeFileResult::TooLong: return still::kImageFileTooLong;
    case still::WholeFileResult::Read: break;
  }
  return c.mode == ReadMode::Show ? still::LoadImageBytes(c.v.picture, c.input.Bytes())
                                  : still::CheckImageBytes(c.v.picture, c.input.Bytes());
}

RowResult ReadImage(RowContext& c) {
  if (c.StreamFirst()) return RowResult::Refused;
  const int32_t r = ImageAnswer(c);
  if (c.Answer(0, r) != still::kImageRead) return RowResult::Refused;
  const auto bytes = c.input.Bytes();
  const bool imag = still::FindChunkTag(bytes, static_cast<int32_t>(bytes.size()), "IMAG") >= 0;
  FillFacts(c, imag ? FileKind::Image : FileKind::Banner);
  if (c.mode == ReadMode::Check) {
    c.trace.description = std::string(imag ? "IMAG image, " : "banner (SCRN), ") +
                          std::to_string(c.v.picture.PictureWidth) + " x " +
                          std::to_string(c.v.picture.PictureHeight) + ", 16 bits per pixel";
  }
  return RowResult::Accepted;
}

constexpr ReaderStage kShortBannerStages[] = {
    {"banner_short", "short banner", still::ImageResultText, still::kImageCannotOpen},
};

RowResult ReadShortBanner(RowContext& c) {
  if (c.StreamFirst() || !still::HasBannerHeader(c.input.Head())) return RowResult::Refused;
  if (c.input.BytesResult() != still::WholeFileResult::Read) return RowResult::Refused;
  const auto bytes = c.input.Bytes();
  // Any file but a short banner leaves no answer: the row is silent, as if absent.
  if (!still::BannerIsShort(bytes)) return RowResult::Refused;
  const int32_t r =
      c.Answer(0, still::LoadShortBannerBytes(c.v.picture, bytes, c.mode == ReadMode::Check));
  if (r != still::kImageRead) return RowResult::Refused;
  FillFacts(c, FileKind::Banner);
  if (c.mode == ReadMode::Check) {
    c.trace.description = "banner (SCRN), " + std::to_string(c.v.picture.PictureWidth) + " x " +
                          std::to_string(c.v.picture.PictureHeight) +
                          ", 16 bits per pixel; the file ends before its last pixels, shown black";
  }
  return RowResult::Accepted;
}

bool RecognisesShortBanner(FileInput& input) {
  return still::HasBannerHeader(input.Head()) &&
         input.BytesResult() == still::WholeFileResult::Read && still::BannerIsShort(input.Bytes());
}

}  // namespace

extern const ReaderRow kBannerShortRow;
const ReaderRow kBannerShortRow = {ShownKind::Image,
                                   "short banner",
                                   true,
                                   kShortBannerStages,
                                   ReadShortBanner,
                                   RecognisesShortBanner,
                                   "read a banner whose file ends before its pixels do"};

extern const ReaderRow kImageRow;
const ReaderRow kImageRow = {ShownKind::Image, "image", false, kImageStages, ReadImage};

}  // namespace qm::viewer
