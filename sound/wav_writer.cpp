/*
 * Builds a 16-bit PCM WAV image in memory. EncodeWav checks the size limit, then puts the
 * WavHeader bytes first and has AppendWavSamples add the samples behind them.
 */
#include "sound/wav_writer.h"

namespace qm::sound {
namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<uint8_t> WavHeader(uint32_t rate, uint32_t channels, uint64_t dataBytes) {
  std::vector<uint8_t> out;
  out.reserve(kWavHeaderBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data. A
  // dataBytes above kMaxWavDataBytes would wrap here.
  PutLE(out, static_cast<uint32_t>(36 + dataBytes), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, channels, 2);
  PutLE(out, rate, 4);
  PutLE(out, rate * channels * 2, 4);
  PutLE(out, channels * 2, 2);
  PutLE(out, 16, 2);
  PutTag(out, "data");
  PutLE(out, static_cast<uint32_t>(dataBytes), 4);
  return out;
}

void AppendWavSamples(std::span<const int16_t> samples, std::vector<uint8_t>& out) {
  size_t at = out.size();
  out.resize(at + samples.size() * 2);
  for (const int16_t s : samples) {
    out[at++] = static_cast<uint8_t>(s);
    // Through uint16_t the shift brings in zeros, not sign bits: -2 is stored as FE FF.
    out[at++] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
  }
}

std::vector<uint8_t> EncodeWav(uint32_t rate, uint32_t channels, std::span<const int16_t> samples) {
  const uint64_t dataBytes = uint64_t{samples.size()} * 2;
  // Checked before the header is built, since its size fields are cut to 32 bits.
  if (dataBytes > kMaxWavDataBytes) return {};
  std::vector<uint8_t> out = WavHeader(rate, channels, dataBytes);
  out.reserve(kWavHeaderBytes + dataBytes);
  AppendWavSamples(samples, out);
  return out;
}

}  // namespace qm::sound
