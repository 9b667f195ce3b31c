#pragma once
// Builds 3DO stream files byte by byte: the stream header, FILM chunks (film header and
// frames) and chunks of any other tag, each exactly as the stream reader walks them.

#include <string>

#include "tools/stream/byte_writer.h"

namespace qm::streamgen {

class StreamBuilder {
 public:
  // The stream header: "SHDR", the first chunk's offset (just behind the header unless
  // `firstChunk` is given), and `version` at offset 20.
  explicit StreamBuilder(uint32_t version = 2, uint32_t headerSize = 64);

  // A chunk of any tag: tag, size (8 + body unless `statedSize` is given), body.
  StreamBuilder& Chunk(const char (&tag)[5], std::span<const uint8_t> body,
                       int64_t statedSize = -1);
  // The film header: picture height at 28, width at 32, frame count at 40.
  StreamBuilder& FilmHeader(int32_t width, int32_t height, int32_t frameCount,
                            const char (&codec)[5] = "cvid", uint32_t word20 = 0);
  // One frame: duration at 20, the frame length field (data + 8 unless given) at 24, data at 28.
  StreamBuilder& FilmFrame(int32_t duration, std::span<const uint8_t> cinepak,
                           int64_t lengthField = -1);
  // A FILM chunk with any subtype and body behind offset 20.
  StreamBuilder& Film(const char (&subtype)[5], std::span<const uint8_t> fields,
                      int64_t statedSize = -1);

  // Offset at which the next chunk will start.
  size_t Offset() const { return bytes_.size(); }
  void SetFirstChunk(uint32_t offset) { SetBE32(bytes_, 4, offset); }
  ByteVector& Bytes() { return bytes_; }
  // False when the file cannot be written whole.
  bool WriteFile(const std::string& path) const;

 private:
  ByteVector bytes_;
};

// Writes bytes to a file; false when it cannot be written whole.
bool WriteBytesToFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace qm::streamgen
