#include "tools/stream/long_film.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/be_bytes.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/block_stream_builder.h"

namespace qm::streamgen {
namespace {

constexpr uint32_t kBlock = 32768;
constexpr uint32_t kTicksPerFrame = 8;   // 30 frames a second on the 240 Hz clock, as SDK films
constexpr uint32_t kFrameDuration = 20;  // what SDK films store there (1/30 s at 600 units)
constexpr uint32_t kRate = 22050;
// SDX2 bytes (one per sample) in each SSMP chunk, as the SDK's 22 kHz mono films carry them.
constexpr uint32_t kSoundChunk = 16308;
// Whole blocks go to the file once this much is held.
constexpr size_t kDrainAt = 1 << 20;

constexpr uint32_t Tag(const char (&t)[5]) {
  return uint32_t{uint8_t(t[0])} << 24 | uint32_t{uint8_t(t[1])} << 16 |
         uint32_t{uint8_t(t[2])} << 8 | uint32_t{uint8_t(t[3])};
}

// The Cinepak frame of a FRME chunk: its frame-size word counts the bytes, unless the chunk
// holds fewer; the SDK's 6-byte atom after the frame header is taken out (it is put back when
// the frame is written).
ByteVector FrameOf(std::span<const uint8_t> chunk) {
  const size_t held = chunk.size() > 28 ? chunk.size() - 28 : 0;
  const auto frame = chunk.subspan(28, std::min<size_t>(platform::Be32(chunk, 24), held));
  const ByteVector atom = {0xFE, 0, 0, 6, 0, 0};
  if (frame.size() < 16 || !std::equal(atom.begin(), atom.end(), frame.begin() + 10))
    return ByteVector(frame.begin(), frame.end());
  ByteVector out(frame.begin(), frame.begin() + 10);
  out.insert(out.end(), frame.begin() + 16, frame.end());
  return out;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes the builder's whole blocks (every byte when `all`) and drops them from its front; whole
// blocks, so that each chunk it adds still lands where it would in the file.
bool Drain(BlockStreamBuilder& b, std::FILE* f, bool all) {
  ByteVector& bytes = b.Bytes();
  const size_t n = all ? bytes.size() : bytes.size() - bytes.size() % kBlock;
  if (std::fwrite(bytes.data(), 1, n, f) != n) return false;
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
  return true;
}

bool PatchBe32(std::FILE* f, uint64_t at, uint32_t value) {
  ByteVector word;
  PutBE32(word, value);
  return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 &&
         std::fwrite(word.data(), 1, word.size(), f) == word.size();
}

// SNDS/SHDR: version, buffers, amplitude, pan, format, bits, rate, channels, codec, ratio and the
// sample count (SDX2 bytes over all channels), which is patched in once known.
ByteVector SoundHeaderBody() {
  ByteVector b;
  for (uint32_t v : {0u, 8u, 0x7500u, 0x4000u, 0u, 16u, kRate, 1u}) PutBE32(b, v);
  streamgen::PutTag(b, "SDX2");
  PutBE32(b, 2);
  PutBE32(b, 0);
  return b;
}
constexpr size_t kSoundCountAt = 60;  // in the SNDS/SHDR chunk
constexpr size_t kFrameCountAt = 40;  // in the FILM/FHDR chunk

// SNDS/SSMP: the actual size, then the next SDX2 bytes of a one-second sweep played in a loop.
ByteVector SoundChunkBody(const ByteVector& sweep, uint64_t from) {
  ByteVector b;
  PutBE32(b, kSoundChunk);
  for (uint64_t i = from; i < from + kSoundChunk; ++i) b.push_back(sweep[i % sweep.size()]);
  return b;
}

}  // namespace

std::vector<ByteVector> CinepakFramesOf(std::span<const uint8_t> stream) {
  const uint32_t stated = platform::Be32(stream, 0) == Tag("SHDR") ? platform::Be32(stream, 24) : 0;
  const size_t block = stated >= 2048 ? stated : kBlock;
  std::vector<ByteVector> frames;
  for (size_t at = 0; at + 8 <= stream.size();) {
    const size_t left = block - at % block;
    const uint32_t size = platform::Be32(stream, at + 4);
    if (left < 8 || size < 8) {
      at += left;
      continue;
    }
    const auto chunk = stream.subspan(at, std::min<size_t>(size, stream.size() - at));
    if (platform::Be32(chunk, 0) == Tag("FILM") && platform::Be32(chunk, 16) == Tag("FRME"))
      frames.push_back(FrameOf(chunk));
    at += size;
  }
  return frames;
}

std::optional<LongFilm> WriteLongFilm(const std::string& path, uint64_t minBytes,
                                      const std::vector<ByteVector>& frames) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f || frames.empty() || frames[0].size() < 8) return std::nullopt;
  const ByteVector sweep = sound::testing::EncodeSdx2(sound::testing::Tone(kRate, 1), 1);
  BlockStreamBuilder b(kBlock);
  const size_t filmHeaderAt = b.Offset();
  b.FilmHeader(platform::Be16(frames[0], 4), platform::Be16(frames[0], 6), 0, 240 / kTicksPerFrame);
  const size_t soundHeaderAt = b.Offset();
  b.Chunk("SNDS", "SHDR", 0, 0, SoundHeaderBody());
  uint64_t written = 0, sound = 0;
  uint32_t k = 0;
  for (; k == 0 || written + b.Offset() < minBytes; ++k) {
    // The sound that plays until this frame ends comes first, starting at tick 1 as in SDK films.
    for (; sound < uint64_t{k + 1} * kRate * kTicksPerFrame / 240; sound += kSoundChunk)
      b.Chunk("SNDS", "SSMP", static_cast<uint32_t>(1 + sound * 240 / kRate), 0,
              SoundChunkBody(sweep, sound));
    b.FilmFrame(k * kTicksPerFrame, kFrameDuration, frames[k % frames.size()]);
    if (b.Offset() < kDrainAt) continue;
    written += b.Offset() - b.Offset() % kBlock;
    if (!Drain(b, f.get(), false)) return std::nullopt;
  }
  b.EndBlock();
  written += b.Offset();
  bool ok = Drain(b, f.get(), true) && PatchBe32(f.get(), filmHeaderAt + kFrameCountAt, k) &&
            PatchBe32(f.get(), soundHeaderAt + kSoundCountAt, static_cast<uint32_t>(sound));
  // On disk before the commands run, so that no write-back competes with them.
  ok = ok && std::fflush(f.get()) == 0 && ::fsync(::fileno(f.get())) == 0;
  if (std::fclose(f.release()) != 0 || !ok) return std::nullopt;
  return LongFilm{written, k,
                  std::max(k * kTicksPerFrame / 240.0, static_cast<double>(sound) / kRate)};
}

}  // namespace qm::streamgen
