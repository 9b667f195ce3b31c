#pragma once
// AIFF and AIFC sound files built byte by byte, as 3DO discs carry them.

#include <cstdint>
#include <string>

#include "tests/sound/sound_fixtures.h"
#include "tools/stream/stream_builder.h"

namespace qm::sound::testing {

struct AiffSpec {
  std::string codec = "NONE";  // AIFC compression type; "" for a plain AIFF
  uint32_t channels = 1;
  uint32_t bits = 16;
  uint32_t frames = 0;
  bool soundFirst = false;  // SSND before COMM, as one real file has it
};

inline void PutChunk(ByteVector& out, const char* tag, const ByteVector& body) {
  out.insert(out.end(), tag, tag + 4);
  streamgen::PutBE32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
}

// 22050 Hz as COMM's 80-bit extended number.
inline void PutRate22050(ByteVector& out) {
  for (const uint8_t b : {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) out.push_back(b);
}

inline ByteVector BuildAiff(const AiffSpec& shape, const ByteVector& data) {
  ByteVector comm;
  comm.push_back(0);
  comm.push_back(static_cast<uint8_t>(shape.channels));
  streamgen::PutBE32(comm, shape.frames);
  comm.push_back(0);
  comm.push_back(static_cast<uint8_t>(shape.bits));
  PutRate22050(comm);
  if (!shape.codec.empty()) {
    comm.insert(comm.end(), shape.codec.begin(), shape.codec.end());
    comm.push_back(0);  // an empty name, padded
    comm.push_back(0);
  }
  ByteVector ssnd(8, 0);  // offset and block size
  ssnd.insert(ssnd.end(), data.begin(), data.end());
  ByteVector body;
  const char* form = shape.codec.empty() ? "AIFF" : "AIFC";
  body.insert(body.end(), form, form + 4);
  if (shape.soundFirst) PutChunk(body, "SSND", ssnd);
  PutChunk(body, "COMM", comm);
  if (!shape.soundFirst) PutChunk(body, "SSND", ssnd);
  ByteVector file;
  PutChunk(file, "FORM", body);
  return file;
}

}  // namespace qm::sound::testing
