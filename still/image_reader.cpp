#include "still/image_reader.h"

#include <cstring>
#include <vector>

#include "platform/be_bytes.h"
#include "still/be_data.h"
#include "still/picture_buffer.h"
#include "still/whole_file.h"

namespace qm::still {
namespace {

constexpr int64_t kSlackBytes = 64;
constexpr uint8_t kBannerMagic[8] = {0x01, 'A', 'P', 'P', 'S', 'C', 'R', 'N'};
constexpr size_t kBannerPixels = 24;
// A banner must be this much longer than its pixel data start suggests: the check counts
// from byte 84, not 24, and stored banners are written to pass it.
constexpr int64_t kBannerCheckBase = 84;

struct PixelData {
  size_t start;
  int64_t checkBase;
};

// Where the pixels are and what the size check counts from; kImageRead when found.
int32_t LocateImage(Bytes file, PictureBuffer& picture, PixelData& where) {
  const auto length = static_cast<int32_t>(file.size());
  const int32_t k = FindChunkTag(file, length, "IMAG");
  if (k >= 0) {
    picture.PictureWidth = platform::BeS32(file, 4 * static_cast<size_t>(k) + 8);
    picture.PictureHeight = platform::BeS32(file, 4 * static_cast<size_t>(k) + 12);
    const int32_t p = FindChunkTag(file, length, "PDAT");
    if (p < 0) return kImageNotImage;
    where = {4 * static_cast<size_t>(p) + 8, 4 * int64_t{p}};
    return kImageRead;
  }
  if (file.size() < sizeof kBannerMagic || std::memcmp(file.data(), kBannerMagic, 8) != 0) {
    return kImageNotImage;
  }
  picture.PictureHeight = platform::Be16(file, 12);
  picture.PictureWidth = platform::Be16(file, 14);
  where = {kBannerPixels, kBannerCheckBase};
  return kImageRead;
}

bool SizeAcceptable(int64_t length, const PictureBuffer& picture, const PixelData& where) {
  const int64_t w = picture.PictureWidth;
  const int64_t h = picture.PictureHeight;
  if (w < 0 || h < 0 || w * h > kMaxPicturePixels) return false;
  if (length - where.checkBase < 2 * w * h) return false;
  // An odd last row reads the first half of each word of its pair.
  const int64_t reads = w == 0 || h == 0 ? 0 : (h % 2 == 0 ? 2 * w * h : 2 * w * h + 2 * w - 2);
  return static_cast<int64_t>(where.start) + reads <= length + kSlackBytes;
}

// Rows come in pairs: one 32-bit word per column holds the upper row's pixel, then the lower's.
void ConvertRowPair(const uint8_t* p, uint32_t* upper, uint32_t* lower, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    upper[x] = Rgb555ToPixel(platform::LoadBe16(p + 4 * x));
    if (lower != nullptr) {
      lower[x] = Rgb555ToPixel(platform::LoadBe16(p + 4 * x + 2));
    }
  }
}

// Pairs that lie wholly in the file are converted directly; the last ones may reach into the
// zero slack after it, so they go through the bounded reads.
void ConvertPixels(Bytes file, size_t start, PictureBuffer& picture) {
  const auto width = static_cast<size_t>(picture.PictureWidth);
  const auto height = static_cast<size_t>(picture.PictureHeight);
  uint32_t* pixels = picture.PicturePixels.get();
  const size_t pairBytes = 4 * width;
  // A picture without pixels has nothing to convert, however many empty rows it claims.
  if (width == 0 || height == 0) return;
  for (size_t row = 0; row < height; row += 2) {
    const size_t pairStart = start + pairBytes * (row / 2);
    uint32_t* upper = pixels + row * width;
    uint32_t* lower = row + 1 < height ? upper + width : nullptr;
    if (pairStart <= file.size() && file.size() - pairStart >= pairBytes) {
      if (lower != nullptr) {
        ConvertRowPair(file.data() + pairStart, upper, lower, width);
      } else {
        ConvertRowPair(file.data() + pairStart, upper, nullptr, width);
      }
      continue;
    }
    for (size_t x = 0; x < width; ++x) {
      upper[x] = Rgb555ToPixel(platform::Be16(file, pairStart + 4 * x));
      if (lower != nullptr) lower[x] = Rgb555ToPixel(platform::Be16(file, pairStart + 4 * x + 2));
    }
  }
}

// The header and size checks, in the order the reader runs them.
int32_t CheckImage(Bytes file, PictureBuffer& picture, PixelData& where) {
  if (static_cast<int64_t>(file.size()) > kMaxStillFileBytes) return kImageFileTooLong;
  if (const int32_t r = LocateImage(file, picture, where); r != kImageRead) return r;
  if (!SizeAcceptable(static_cast<int64_t>(file.size()), picture, where)) return kImageBadSize;
  return kImageRead;
}

}  // namespace

const char* ImageResultText(int32_t code) {
  switch (code) {
    case kImageRead: return "image read";
    case kImageCannotOpen: return "cannot open the file";
    case kImageFileTooLong: return "the file is longer than 100,000,000 bytes";
    case kImageNotImage: return "no IMAG chunk with its PDAT, and no banner header";
    case kImageBadSize: return "bad size: too many pixels or too few bytes for them";
    default: return "unknown result";
  }
}

int32_t CheckImageBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes) {
  PixelData where{};
  return CheckImage(fileBytes, picture, where);
}

int32_t LoadImageBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes) {
  PixelData where{};
  if (const int32_t r = CheckImage(fileBytes, picture, where); r != kImageRead) return r;
  if (!AllocatePicture(picture)) return kImageBadSize;
  ConvertPixels(fileBytes, where.start, picture);
  return kImageRead;
}

bool BannerIsShort(std::span<const uint8_t> fileBytes) {
  PictureBuffer probe;
  PixelData where{};
  const auto length = static_cast<int64_t>(fileBytes.size());
  // A banner header, and no IMAG chunk anywhere (the reader would take the file as an IMAG).
  if (length > kMaxStillFileBytes || fileBytes.size() < kBannerPixels ||
      std::memcmp(fileBytes.data(), kBannerMagic, sizeof kBannerMagic) != 0 ||
      FindChunkTag(fileBytes, static_cast<int32_t>(length), "IMAG") >= 0) {
    return false;
  }
  LocateImage(fileBytes, probe, where);
  const int64_t w = probe.PictureWidth, h = probe.PictureHeight;
  return w > 0 && h > 0 && w * h <= kMaxPicturePixels && !SizeAcceptable(length, probe, where);
}

int32_t LoadShortBannerBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes,
                             bool check) {
  if (!BannerIsShort(fileBytes)) return kImageNotImage;
  PixelData where{};
  LocateImage(fileBytes, picture, where);
  if (check) return kImageRead;
  if (!AllocatePicture(picture)) return kImageBadSize;
  // Pixels past the end of the file read as 0: black.
  ConvertPixels(fileBytes, where.start, picture);
  return kImageRead;
}

int32_t LoadImageFile(PictureBuffer& picture, const std::string& path) {
  std::vector<uint8_t> bytes;
  switch (ReadStillFile(path, bytes)) {
    case WholeFileResult::CannotOpen: return kImageCannotOpen;
    case WholeFileResult::TooLong: return kImageFileTooLong;
    case WholeFileResult::Read: break;
  }
  return LoadImageBytes(picture, bytes);
}

}  // namespace qm::still
