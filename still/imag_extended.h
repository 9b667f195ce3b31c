#pragma once
// The extended IMAG reader: what the plain image reader leaves out of real IMAG files. It
// reads VDL colour tables (one record, or one per line), 32-bit "24-bit" pixel pairs (pixel
// order 3), linear and swapped row orders, and 24- and 8-bit chunky pixels. Plain 16-bit
// pictures in paired rows without a VDL are left to the plain reader.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "still/picture_buffer.h"
#include "still/vdl.h"

namespace qm::still {

inline constexpr int32_t kImagXRead = 0;
inline constexpr int32_t kImagXCannotOpen = 1;
inline constexpr int32_t kImagXFileTooLong = 2;
inline constexpr int32_t kImagXNotImag = 3;  // no IMAG chunk
inline constexpr int32_t kImagXPlain = 4;    // nothing the plain reader misses
inline constexpr int32_t kImagXNoPdat = 5;
inline constexpr int32_t kImagXUnsupported = 6;  // a layout no tool wrote (planar, coded, ...)
inline constexpr int32_t kImagXBadSize = 7;
inline constexpr int32_t kImagXBadVdl = 8;  // VDL with no records or records of no known size

// The IMAG control chunk.
struct ImagHeader {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t bytesPerRow = 0;
  uint8_t bitsPerPixel = 0;
  uint8_t numComponents = 0;
  uint8_t numPlanes = 0;
  uint8_t colorSpace = 0;
  uint8_t compType = 0;
  uint8_t hvFormat = 0;
  uint8_t pixelOrder = 0;
};

// What the plain reader would miss in a file, for the hint and for `info`.
enum class ImagExtra { None, Vdl, Pixels32, Layout };

struct ImagFacts {
  bool isImag = false;
  ImagHeader header;
  bool hasVdl = false;
  VdlFacts vdl;  // records read, when hasVdl and the read got that far
  ImagExtra extra = ImagExtra::None;
};

// Looks at the chunks only (decodes nothing).
ImagFacts DescribeImag(std::span<const uint8_t> fileBytes);

// Reads the picture; the caller has released the previous one. facts, when given, is filled
// even when the result is not kImagXRead. With `only`, a file whose extra is another gives
// kImagXPlain (each kind is a reader of its own in the viewer's table).
int32_t LoadImagExtendedBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes,
                              ImagFacts* facts = nullptr,
                              std::optional<ImagExtra> only = std::nullopt);

// Every check of LoadImagExtendedBytes and the picture size, without allocating or decoding.
int32_t CheckImagExtendedBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes,
                               ImagFacts* facts = nullptr,
                               std::optional<ImagExtra> only = std::nullopt);

// The result code in words ("no VDL record of a known size", ...).
const char* ImagExtendedResultText(int32_t code);

// What the file is, for `info`: "IMAG image, 320 x 240, 16 bits per pixel, pixel order 1,
// VDL: 240 records (one per line), 160-byte records".
std::string DescribeImagFacts(const ImagFacts& facts);
int32_t LoadImagExtendedFile(PictureBuffer& picture, const std::string& path);

// The end of the hint line ("... turn on Extended reading (Options) to read its ..."), or
// nullptr when the extended reader adds nothing.
const char* ImagExtraPhrase(ImagExtra extra);

}  // namespace qm::still
