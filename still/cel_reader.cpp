#include "still/cel_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "platform/be_bytes.h"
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
  const int32_t size = platform::BeS32(file, 4);
  const int64_t k = std::max<int64_t>((size >> 2) - 2, 3);
  // A block longer than the standard 80 bytes keeps its first words: CelCcb holds no more.
  const int64_t words = std::min<int64_t>(k - 3, static_cast<int64_t>(cel.CelCcb.size()));
  for (int64_t i = 0; i < words; ++i) {
    cel.CelCcb[static_cast<size_t>(i)] = platform::Be32(file, ccb::kFlagsOffset + 4 * i);
  }
  if (4 * (k + 2) > static_cast<int64_t>(file.size()) + kSlackBytes) return false;
  picture.PictureWidth = platform::BeS32(file, static_cast<size_t>(4 * k));
  picture.PictureHeight = platform::BeS32(file, static_cast<size_t>(4 * (k + 1)));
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
    cel.CelPlut[e] = platform::Be16(file, 4 * static_cast<size_t>(p) + 12 + 2 * e);
  }
}

// Where a cel's pixel bytes are: after the PDAT header and after a preamble that the CCB flags
// say the data carries (at preamble). dataLength goes negative for a chunk smaller than those.
struct PixelPlace {
  size_t preamble = 0, start = 0;
  int64_t chunkData = 0, dataLength = 0;
  bool pre0 = false, pre1 = false;
};

std::optional<PixelPlace> LocatePixels(Bytes file, int32_t length, uint32_t flags) {
  const int32_t d = FindChunkTag(file, length, "PDAT");
  if (d < 0) return std::nullopt;
  PixelPlace p;
  const size_t tag = 4 * static_cast<size_t>(d);
  p.chunkData = static_cast<int64_t>(platform::BeS32(file, tag + 4)) - 8;
  p.preamble = p.start = tag + 8;
  p.dataLength = p.chunkData;
  if (int64_t{length} - static_cast<int64_t>(tag) < p.chunkData) return p;
  p.pre0 = (flags & kFlagCcbPreamble) == 0;
  p.pre1 = p.pre0 && (flags & kFlagPacked) == 0;
  const int preambleWords = int{p.pre0} + int{p.pre1};
  p.start += 4 * static_cast<size_t>(preambleWords);
  p.dataLength -= 4 * preambleWords;
  return p;
}

// Copies the pixel bytes into CelData: whole words, or with partialWord also the bytes of a
// word the chunk ends in; bytes of the file's slack come out zero.
int32_t ReadPixelData(Bytes file, int32_t length, CelState& cel, bool partialWord) {
  const auto place = LocatePixels(file, length, cel.CelCcb[ccb::kFlags]);
  if (!place) return kCelNoPdat;
  cel.CelDataLength = static_cast<int32_t>(place->chunkData);
  const size_t tag = place->preamble - 8;
  if (int64_t{length} - static_cast<int64_t>(tag) < cel.CelDataLength) return kCelBadSize;
  if (place->pre0) cel.CelCcb[ccb::kPre0] = platform::Be32(file, place->preamble);
  if (place->pre1) cel.CelCcb[ccb::kPre1] = platform::Be32(file, place->preamble + 4);
  const size_t start = place->start;
  const int64_t dataLength = place->dataLength;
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
  const size_t copied = partialWord ? count : count & ~size_t{3};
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

int32_t LoadCelBytes(PictureBuffer& picture, CelState& cel, std::span<const uint8_t> fileBytes,
                     bool partialWord) {
  if (static_cast<int64_t>(fileBytes.size()) > kMaxStillFileBytes) return kCelFileTooLong;
  const auto length = static_cast<int32_t>(fileBytes.size());
  if (fileBytes.size() < 4 || std::memcmp(fileBytes.data(), "CCB ", 4) != 0) return kCelNotCcb;
  if (!ReadControlBlock(fileBytes, picture, cel) || !SizeAcceptable(picture)) return kCelBadSize;
  ReadPalette(fileBytes, length, cel);
  try {
    return ReadPixelData(fileBytes, length, cel, partialWord);
  } catch (const std::bad_alloc&) {
    ReleaseCelData(cel);
    return kCelBadSize;
  }
}

bool CelDataEndsMidWord(std::span<const uint8_t> fileBytes) {
  if (fileBytes.size() < 4 || std::memcmp(fileBytes.data(), "CCB ", 4) != 0) return false;
  if (static_cast<int64_t>(fileBytes.size()) > kMaxStillFileBytes) return false;
  const auto flags = platform::Be32(fileBytes, ccb::kFlagsOffset);
  const auto place = LocatePixels(fileBytes, static_cast<int32_t>(fileBytes.size()), flags);
  if (!place || place->dataLength <= 0 || place->dataLength % 4 == 0) return false;
  const size_t whole = place->start + static_cast<size_t>(place->dataLength & ~int64_t{3});
  const size_t end = place->start + static_cast<size_t>(place->dataLength);
  for (size_t at = whole; at < end && at < fileBytes.size(); ++at)
    if (fileBytes[at] != 0) return true;
  return false;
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
