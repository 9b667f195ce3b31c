// The image row: IMAG images and SCRN banners, both 16-bit pictures stored in row pairs.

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

RowResult ReadImage(RowContext& c) {
  if (c.StreamFirst()) return RowResult::Refused;
  int32_t r = still::kImageRead;
  switch (c.input.BytesResult()) {
    case still::WholeFileResult::CannotOpen: r = still::kImageCannotOpen; break;
    case still::WholeFileResult::TooLong: r = still::kImageFileTooLong; break;
    case still::WholeFileResult::Read:
      r = c.mode == ReadMode::Show ? still::LoadImageBytes(c.v.picture, c.input.Bytes())
                                   : still::CheckImageBytes(c.v.picture, c.input.Bytes());
      break;
  }
  if (c.Answer(0, r) != still::kImageRead) return RowResult::Refused;
  const auto bytes = c.input.Bytes();
  const bool imag = still::FindChunkTag(bytes, static_cast<int32_t>(bytes.size()), "IMAG") >= 0;
  FileFacts& f = c.trace.facts;
  f.kind = imag ? FileKind::Image : FileKind::Banner;
  f.width = c.v.picture.PictureWidth;
  f.height = c.v.picture.PictureHeight;
  f.depth = 16;
  f.pictures = 1;
  f.pictureTimesMs = {0};
  if (c.mode == ReadMode::Check) {
    c.trace.description = std::string(imag ? "IMAG image, " : "banner (SCRN), ") +
                          std::to_string(c.v.picture.PictureWidth) + " x " +
                          std::to_string(c.v.picture.PictureHeight) + ", 16 bits per pixel";
  }
  return RowResult::Accepted;
}

}  // namespace

extern const ReaderRow kImageRow;
const ReaderRow kImageRow = {ShownKind::Image, "image", false, kImageStages, ReadImage};

}  // namespace qm::viewer
