#include "still/cel_decoder.h"

#include <algorithm>
#include <cstddef>

#include "still/be_data.h"
#include "still/ccb_fields.h"
#include "still/cel_colors.h"
#include "still/cel_rows.h"

namespace qm::still {
namespace {

// Runs decodeRow over every row, top first. A row decoder paints its whole row and returns
// false when the pixel data ran out; the rows below are then left unpainted.
template <typename RowDecoder>
void DecodeRows(PictureBuffer& picture, RowDecoder&& decodeRow) {
  const auto width = static_cast<size_t>(picture.PictureWidth);
  const auto height = static_cast<size_t>(picture.PictureHeight);
  uint32_t* pixels = picture.PicturePixels.get();
  // A picture without pixels has nothing to decode, however many empty rows it claims.
  if (width == 0 || height == 0) return;
  size_t y = 0;
  for (; y < height; ++y) {
    if (!decodeRow(y, pixels + y * width)) {
      ++y;
      break;
    }
  }
  std::fill(pixels + y * width, pixels + height * width, kCelUnpainted);
}

}  // namespace

const char* CelDecodeResultText(int32_t code) {
  switch (code) {
    case kCelBadDepth: return "depth code 0 or 7 in PRE0";
    case kCelNoPicture: return "the picture cannot be allocated";
    default: return "unknown result";
  }
}

int32_t DecodeCelPixels(PictureBuffer& picture, const CelState& cel) {
  if (!AllocatePicture(picture)) return kCelNoPicture;
  const uint32_t pre0 = cel.CelCcb[ccb::kPre0];
  const int32_t bpp = CelBitsPerPixel[ccb::DepthCode(pre0)];
  if (bpp < 0) {
    std::fill_n(picture.PicturePixels.get(), picture.PixelCount, kCelUnpainted);
    return kCelBadDepth;
  }
  const CelData data{cel.CelData.get(),
                     cel.CelData ? static_cast<size_t>(std::max(cel.CelDataLength, 0)) : 0};
  const auto width = static_cast<size_t>(picture.PictureWidth);
  const bool packed = (cel.CelCcb[ccb::kFlags] & ccb::kFlagPacked) != 0;
  const CelColorTable colors = MakeCelColorTable(cel.CelPlut, bpp, pre0);

  if (packed) {
    PackedRowChain chain{data, bpp == 8 || bpp == 16 ? size_t{2} : size_t{1}};
    DecodeRows(picture, [&](size_t, uint32_t* out) {
      return DecodePackedRow(chain, static_cast<unsigned>(bpp), colors, out, width);
    });
  } else {
    const size_t stride = UnpackedStride(width, static_cast<unsigned>(bpp));
    DecodeRows(picture, [&](size_t y, uint32_t* out) {
      return DecodeUnpackedRow(data, y * stride, static_cast<unsigned>(bpp), colors, out, width);
    });
  }
  return kCelDecoded;
}

}  // namespace qm::still
