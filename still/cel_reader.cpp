#include "still/cel_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "still/be_data.h"
#include "still/ccb_fields.h"
#include "still/whole_file.h"

namespace qm::still {
namespace {

constexpr int64_t kMaxCelPixels = 1'000'000;
using ccb::kFlagCcbPreamble;
using ccb::kFlagPacked;
// The reader's buffer holds the file followed by this many zero bytes; fields that lie in it
// read as zero, fields beyond it are not read at all.
constexpr int64_t kSlackBytes = 64;

// Fills CelCcb, PictureWidth and PictureHeight from the CCB chunk. The width and height are the
// last two words the chunk size covers. False when they lie beyond the file and its slack.
bool ReadControlBlock(Bytes file, PictureBuffer& picture, CelState& cel) {
  const int32_t size = ReadBE32(file, 4);
  const int64_t k = std::max<int64_t>((size >> 2) - 2, 3);
  // A block longer than the standard 80 bytes keeps its first words: CelCcb holds no more.
  const int64_t words = std::min<int64_t>(k - 3, static_cast<int64_t>(cel.CelCcb.size()));
  for (int64_t i = 0; i < words; ++i) {
    cel.CelCcb[static_cast<size_t>(i)] =
        static_cast<uint32_t>(ReadBE32(file, ccb::kFlagsOffset + 4 * i));
  }
  if (4 * (k + 2) > static_cast<int64_t>(file.size()) + kSlackBytes) return false;
  picture.PictureWidth = ReadBE32(file, static_cast<size_t>(4 * k));
  picture.PictureHeight = ReadBE32(file, static_cast<size_t>(4 * (k + 1)));
  return true;
}

bool SizeAcceptable(const PictureBuffer& picture) {
  const int64_t w = picture.PictureWidth;
  const int64_t h = picture.PictureHeight;
  return w >= 0 && h >= 0 && w * h <= kMaxCelPixels;
}

void ReadPalette(Bytes file, int32_t length, CelState& cel) {
  const int32_t p = FindChunkTag(file, length, "PLUT");
  if (p < 0) return;
  for (size_t e = 0; e < cel.CelPlut.size(); ++e) {
    cel.CelPlut[e] = ReadBE16(file, 4 * static_cast<size_t>(p) + 12 + 2 * e);
  }
}

// Copies the pixel bytes after the PDAT header (and after a preamble that the flags say the
// data carries) into CelData. Whole words only, as the format stores them; bytes of the file's
// slack come out zero.
int32_t ReadPixelData(Bytes file, int32_t length, CelState& cel) {
  const int32_t d = FindChunkTag(file, length, "PDAT");
  if (d < 0) return kCelNoPdat;
  const size_t tag = 4 * static_cast<size_t>(d);
  cel.CelDataLength = static_cast<int32_t>(static_cast<int64_t>(ReadBE32(file, tag + 4)) - 8);
  if (int64_t{length} - static_cast<int64_t>(tag) < cel.CelDataLength) return kCelBadSize;

  size_t start = tag + 8;
  int64_t dataLength = cel.CelDataLength;
  const uint32_t flags = cel.CelCcb[ccb::kFlags];
  if ((flags & kFlagCcbPreamble) == 0) {
    cel.CelCcb[ccb::kPre0] = static_cast<uint32_t>(ReadBE32(file, start));
    start += 4;
    dataLength -= 4;
    if ((flags & kFlagPacked) == 0) {
      cel.CelCcb[ccb::kPre1] = static_cast<uint32_t>(ReadBE32(file, start));
      start += 4;
      dataLength -= 4;
    }
  }
  // A PDAT chunk smaller than its own header and preamble holds no pixels. Its length is still
  // kept as the chunk's size field gives it, negative then.
  cel.CelDataLength = static_cast<int32_t>(std::max<int64_t>(dataLength, INT32_MIN));
  const size_t count = static_cast<size_t>(std::max<int64_t>(dataLength, 0));
  ReleaseCelData(cel);
  if (cel.SpareCelData && cel.SpareCelDataBytes >= count) {
    cel.CelData = std::move(cel.SpareCelData);
    cel.CelDataBytes = std::exchange(cel.SpareCelDataBytes, 0);
  } else {
    cel.CelData = std::make_unique_for_overwrite<uint8_t[]>(count);
    cel.CelDataBytes = count;
  }
  const size_t copied = count & ~size_t{3};
  const size_t inFile = start < file.size() ? std::min(copied, file.size() - start) : 0;
  if (inFile > 0) std::memcpy(cel.CelData.get(), file.data() + start, inFile);
  std::fill(cel.CelData.get() + inFile, cel.CelData.get() + count, uint8_t{0});
  return kCelRead;
}

}  // namespace

const char* CelResultText(int32_t code) {
  switch (code) {
    case kCelRead: return "cel read";
    case kCelCannotOpen: return "cannot open the file";
    case kCelFileTooLong: return "the file is longer than 100,000,000 bytes";
    case kCelNotCcb: return "does not begin with a \"CCB \" chunk";
    case kCelNoPdat: return "no aligned PDAT chunk";
    case kCelBadSize:
      return "bad size: negative, over 1,000,000 pixels, or more pixel data than the file holds";
    default: return "unknown result";
  }
}

int32_t LoadCelBytes(PictureBuffer& picture, CelState& cel, std::span<const uint8_t> fileBytes) {
  if (static_cast<int64_t>(fileBytes.size()) > kMaxStillFileBytes) return kCelFileTooLong;
  const auto length = static_cast<int32_t>(fileBytes.size());
  if (fileBytes.size() < 4 || std::memcmp(fileBytes.data(), "CCB ", 4) != 0) return kCelNotCcb;
  if (!ReadControlBlock(fileBytes, picture, cel) || !SizeAcceptable(picture)) return kCelBadSize;
  ReadPalette(fileBytes, length, cel);
  try {
    return ReadPixelData(fileBytes, length, cel);
  } catch (const std::bad_alloc&) {
    ReleaseCelData(cel);
    return kCelBadSize;
  }
}

int32_t LoadCelFile(PictureBuffer& picture, CelState& cel, const std::string& path) {
  std::vector<uint8_t> bytes;
  switch (ReadStillFile(path, bytes)) {
    case WholeFileResult::CannotOpen: return kCelCannotOpen;
    case WholeFileResult::TooLong: return kCelFileTooLong;
    case WholeFileResult::Read: break;
  }
  return LoadCelBytes(picture, cel, bytes);
}

}  // namespace qm::still
