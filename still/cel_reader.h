#pragma once
// Reads a 3DO cel file (a "CCB " control block, an optional "PLUT" palette and a "PDAT" block of
// pixel bytes) into the cel state and the picture size. Decodes no pixels: DecodeCelPixels does.

#include <cstdint>
#include <span>
#include <string>

#include "still/cel_state.h"
#include "still/picture_buffer.h"

namespace qm::still {

// Result codes of the cel reader, in the order its checks run.
inline constexpr int32_t kCelRead = 0;
inline constexpr int32_t kCelCannotOpen = 1;
inline constexpr int32_t kCelFileTooLong = 2;
inline constexpr int32_t kCelNotCcb = 3;
inline constexpr int32_t kCelNoPdat = 4;
inline constexpr int32_t kCelBadSize = 5;

// The codes above in words, for the line a command prints when a file is not a cel.
const char* CelResultText(int32_t code);

// Reads the file at path. The caller has released the previous picture and cel data.
int32_t LoadCelFile(PictureBuffer& picture, CelState& cel, const std::string& path);

// The same on a file already in memory (fileBytes is the whole file, nothing more). The pixel
// data is read in whole 32-bit words, as the format stores it; with partialWord (Extended
// reading) also the 1 to 3 bytes of a PDAT that ends inside a word, as real cels do.
int32_t LoadCelBytes(PictureBuffer& picture, CelState& cel, std::span<const uint8_t> fileBytes,
                     bool partialWord = false);

// True when a cel's pixel data ends inside a word with a byte that is not 0 there: the part
// whole-word reading leaves black.
bool CelDataEndsMidWord(std::span<const uint8_t> fileBytes);

}  // namespace qm::still
