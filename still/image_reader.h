#pragma once
// Reads a 16-bit 3DO picture: an IMAG image ("IMAG" gives the size, "PDAT" the pixels) or a
// banner (0x01 "APP" "SCRN" header). Both store rows in pairs, the two rows' pixels of one
// column sharing a 32-bit word.

#include <cstdint>
#include <span>
#include <string>

#include "still/picture_buffer.h"

namespace qm::still {

inline constexpr int32_t kImageRead = 0;
inline constexpr int32_t kImageCannotOpen = 1;
inline constexpr int32_t kImageFileTooLong = 2;
inline constexpr int32_t kImageNotImage = 3;
inline constexpr int32_t kImageBadSize = 4;

// The codes above in words, for the line a command prints when a file is not an image.
const char* ImageResultText(int32_t code);

// Reads the file at path. The caller has released the previous picture.
int32_t LoadImageFile(PictureBuffer& picture, const std::string& path);

// The same on a file already in memory (fileBytes is the whole file, nothing more).
int32_t LoadImageBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes);

// What LoadImageBytes would answer, and the size it would give, without allocating or
// converting the picture (for describing a file).
int32_t CheckImageBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes);

// A banner whose header is sound but whose file ends before its pixels do, so that the size
// check refuses it: real BannerScreens hold exactly 24 + 2 x w x h bytes (the check counts from
// byte 84), or end inside the last row of an odd height. Extended reading reads them.
bool BannerIsShort(std::span<const uint8_t> fileBytes);
// Whether the file's first bytes are a banner's header: without it and without an IMAG chunk,
// no file is an image.
bool HasBannerHeader(std::span<const uint8_t> head);

// Reads such a banner as far as its file goes, the missing pixels black; with check, only sets
// the size (nothing allocated or converted). kImageNotImage for any other file.
int32_t LoadShortBannerBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes,
                             bool check = false);

}  // namespace qm::still
