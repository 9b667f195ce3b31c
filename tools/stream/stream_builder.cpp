/*
 * Builds a stream in one growing byte vector, bytes_, and writes it out in a single go. The
 * constructor lays the header, then every later call appends at the end, so chunks lie in call
 * order. FilmHeader and FilmFrame prepare their fields, Film puts the shared front before them,
 * and Chunk adds tag and size.
 */
#include "tools/stream/stream_builder.h"

#include "platform/file_handle.h"

namespace qm::streamgen {

// A shorter header is raised to 24 bytes, because the version fills bytes 20 to 23. Offset 4 gets
// the resulting size, which is where the first Chunk call appends.
StreamBuilder::StreamBuilder(uint32_t version, uint32_t headerSize) {
  bytes_.assign(headerSize < 24 ? 24 : headerSize, 0);
  bytes_[0] = 'S', bytes_[1] = 'H', bytes_[2] = 'D', bytes_[3] = 'R';
  SetBE32(bytes_, 4, static_cast<uint32_t>(bytes_.size()));
  SetBE32(bytes_, 20, version);
}

StreamBuilder& StreamBuilder::Chunk(const char (&tag)[5], std::span<const uint8_t> body,
                                    int64_t statedSize) {
  PutTag(bytes_, tag);
  // Zero counts as a given size; only a negative one asks for the real size. A stated size alters
  // this field alone, as the body still goes in whole.
  PutBE32(bytes_, static_cast<uint32_t>(statedSize >= 0 ? statedSize : 8 + int64_t(body.size())));
  PutBytes(bytes_, body);
  return *this;
}

StreamBuilder& StreamBuilder::Film(const char (&subtype)[5], std::span<const uint8_t> fields,
                                   int64_t statedSize) {
  // With the 8-byte chunk head, these 8 bytes and the subtype put `fields` at offset 20.
  ByteVector body(8, 0);  // time and channel: not read
  PutTag(body, subtype);
  PutBytes(body, fields);
  return Chunk("FILM", body, statedSize);
}

StreamBuilder& StreamBuilder::FilmHeader(int32_t width, int32_t height, int32_t frameCount,
                                         const char (&codec)[5], uint32_t word20) {
  ByteVector f;
  PutBE32(f, word20);
  PutTag(f, codec);
  PutBE32(f, static_cast<uint32_t>(height));
  PutBE32(f, static_cast<uint32_t>(width));
  PutBE32(f, 1);  // scale: not read
  PutBE32(f, static_cast<uint32_t>(frameCount));
  return Film("FHDR", f);
}

StreamBuilder& StreamBuilder::FilmFrame(int32_t duration, std::span<const uint8_t> cinepak,
                                        int64_t lengthField) {
  ByteVector f;
  PutBE32(f, static_cast<uint32_t>(duration));
  // For 100 bytes of data this field holds 108 and the chunk size is 128.
  PutBE32(f, static_cast<uint32_t>(lengthField >= 0 ? lengthField : int64_t(cinepak.size()) + 8));
  PutBytes(f, cinepak);
  return Film("FRME", f);
}

bool StreamBuilder::WriteFile(const std::string& path) const {
  return WriteBytesToFile(path, bytes_);
}

bool WriteBytesToFile(const std::string& path, std::span<const uint8_t> bytes) {
  platform::FileHandle f = platform::FileHandle::Create(path);
  if (!f.IsOpen()) return false;
  if (f.Write(bytes) != static_cast<int64_t>(bytes.size())) return false;
  // An error reported only on closing also counts as a failed write.
  return f.Close() == 0;
}

}  // namespace qm::streamgen
