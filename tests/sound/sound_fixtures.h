#pragma once
// Stream files with sound, built byte by byte for the tests: chunks with their times and
// channels packed into stream blocks (FILL at each block's end, as the 3DO's stream writer does),
// and a small SDX2 encoder, since no Debian tool writes SDX2.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/stream/byte_writer.h"

namespace qm::sound::testing {

using streamgen::ByteVector;
}  // namespace qm::sound::testing
namespace qm::sound {
using streamgen::ByteVector;
}  // namespace qm::sound
namespace qm::sound::testing {

class TimedStream {
 public:
  // With `streamHeader` the file starts with a version 2 SHDR naming `block` as its block size.
  explicit TimedStream(uint32_t block = 32768, bool streamHeader = true) : block_(block) {
    if (!streamHeader) return;
    ByteVector body(244 - 20, 0);
    streamgen::SetBE32(body, 0, 2);
    streamgen::SetBE32(body, 4, block);
    Chunk("SHDR", "\0\0\0\0", 0, 0, body);
  }

  // A chunk: tag, size, time, channel, subtype, body, and zeros up to a multiple of 4 bytes, as
  // the 3DO's writer pads every chunk. When it would cross the block's end, the block is padded
  // first: a FILL chunk, or only the bare tag when fewer than 8 bytes remain.
  TimedStream& Chunk(const char (&tag)[5], const char (&subtype)[5], uint32_t time,
                     uint32_t channel, const ByteVector& body, int64_t statedSize = -1) {
    const size_t size = (20 + body.size() + 3) & ~size_t{3};
    const size_t left = block_ - bytes_.size() % block_;
    if (size > left) PadBlock(left);
    streamgen::PutTag(bytes_, tag);
    streamgen::PutBE32(
        bytes_, statedSize >= 0 ? static_cast<uint32_t>(statedSize) : static_cast<uint32_t>(size));
    streamgen::PutBE32(bytes_, time);
    streamgen::PutBE32(bytes_, channel);
    bytes_.insert(bytes_.end(), subtype, subtype + 4);
    streamgen::PutBytes(bytes_, body);
    bytes_.resize(bytes_.size() + (size - 20 - body.size()), 0);
    return *this;
  }

  // SNDS/SHDR: 64 bytes; `codec` "SDX2", "CBD2", "ADP4" or "\0\0\0\0" for PCM.
  TimedStream& SoundHeader(uint32_t channel, uint32_t rate, uint32_t channels, uint32_t bits,
                           const char (&codec)[5], uint32_t sampleCount) {
    ByteVector b;
    for (uint32_t v : {0u, 8u, 0x7500u, 0x4000u, 0u, bits, rate, channels})
      streamgen::PutBE32(b, v);
    b.insert(b.end(), codec, codec + 4);
    streamgen::PutBE32(b, 2);
    streamgen::PutBE32(b, sampleCount);
    return Chunk("SNDS", "SHDR", 0, channel, b);
  }

  // SNDS/SSMP: the actual size (the data's length unless given), the data, `padding` zeros.
  TimedStream& Samples(uint32_t channel, uint32_t time, const ByteVector& data, int64_t actual = -1,
                       size_t padding = 0) {
    ByteVector b(4 + data.size() + padding, 0);
    streamgen::SetBE32(
        b, 0, actual >= 0 ? static_cast<uint32_t>(actual) : static_cast<uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), b.begin() + 4);
    return Chunk("SNDS", "SSMP", time, channel, b);
  }

  // Pads the current block to its end with `fill` bytes (when 8 or more remain, a FILL chunk).
  TimedStream& EndBlock() {
    const size_t left = block_ - bytes_.size() % block_;
    if (left != block_) PadBlock(left);
    return *this;
  }

  const ByteVector& Bytes() const { return bytes_; }

 private:
  void PadBlock(size_t left) {
    if (left >= 8) {
      streamgen::PutTag(bytes_, "FILL");
      streamgen::PutBE32(bytes_, static_cast<uint32_t>(left));
      bytes_.resize(bytes_.size() + left - 8, 0);
    } else {
      streamgen::PutTag(bytes_, "FILL");
      bytes_.resize(bytes_.size() + left - 4, 0);
    }
  }
  uint32_t block_;
  ByteVector bytes_;
};

// SDX2 as the 3DO's squasher thinks of it: for each sample, the even ("exact") code whose step is
// nearest the sample and the odd ("delta") code whose step is nearest the change from the last
// decoded value; whichever decodes closer wins. A change beyond 32767 takes the exact code.
inline ByteVector EncodeSdx2(const std::vector<int16_t>& samples, int channels) {
  auto step = [](int c) { return 2 * c * (c < 0 ? -c : c); };
  int last[2] = {0, 0};
  ByteVector out;
  int ch = 0;
  for (const int16_t x : samples) {
    int best = 0, bestErr = 1 << 30, bestValue = 0;
    const int diff = x - last[ch];
    for (int c = -128; c < 128; ++c) {
      const bool odd = (c & 1) != 0;
      if (odd && (diff > 32767 || diff < -32768)) continue;
      const int v = std::clamp(odd ? last[ch] + step(c) : step(c), -32768, 32767);
      const int err = std::abs(v - x);
      if (err < bestErr) best = c, bestErr = err, bestValue = v;
    }
    out.push_back(static_cast<uint8_t>(best));
    last[ch] = bestValue;
    ch = (ch + 1) % channels;
  }
  return out;
}

// A sine sweep, loud enough to reach the largest steps.
inline std::vector<int16_t> Tone(size_t frames, int channels) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double t = static_cast<double>(i) / 22050.0;
      s.push_back(static_cast<int16_t>(30000.0 *
                                       std::sin(6.2831853 * (200.0 + 800.0 * c + 3000.0 * t) * t)));
    }
  }
  return s;
}

// The standard output of a shell command, as bytes; empty when it fails.
inline ByteVector RunAndRead(const std::string& command) {
  ByteVector out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
  if (!p) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p.get())) > 0) out.insert(out.end(), buf, buf + n);
  return out;
}

}  // namespace qm::sound::testing
