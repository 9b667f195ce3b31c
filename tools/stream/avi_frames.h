#pragma once
// Takes the video frames out of an AVI file as FFmpeg writes it: the "00dc"/"00db" chunks of
// the "movi" list, in order. Enough to wrap FFmpeg's Cinepak frames into stream files.

#include <string>
#include <vector>

#include "tools/stream/byte_writer.h"

namespace qm::streamgen {

// The frames, or an empty list when the bytes are not a RIFF AVI with a movi list.
std::vector<ByteVector> ExtractAviVideoFrames(std::span<const uint8_t> avi);
// Reads the file first; empty when it cannot be read.
std::vector<ByteVector> ExtractAviVideoFramesFromFile(const std::string& path);

}  // namespace qm::streamgen
