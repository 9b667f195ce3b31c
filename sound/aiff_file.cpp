/*
 * Describes an AIFF or AIFC file from its chunks, then decodes its samples. The chunk walk takes
 * the format from COMM and the place of the data from SSND, and only after the walk is the frame
 * count cut to the bytes present. Decoding relies on that description, so it needs one for which
 * reading returned kAiffRead; it then passes the sample bytes through a single decoder, window by
 * window.
 */
#include "sound/aiff_file.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/be_bytes.h"
#include "sound/sound_decoder.h"

namespace qm::sound {
namespace {

// Packs four characters big-endian, to compare with a 32-bit read: "FORM" gives 0x464F524D. The
// array size of 5 admits four-character literals with their terminator.
constexpr uint32_t Tag(const char (&t)[5]) {
  return uint32_t{static_cast<uint8_t>(t[0])} << 24 | uint32_t{static_cast<uint8_t>(t[1])} << 16 |
         uint32_t{static_cast<uint8_t>(t[2])} << 8 | uint32_t{static_cast<uint8_t>(t[3])};
}

// The 80-bit IEEE extended sample rate of COMM (Apple's AIFF 1.3 and AIFF-C documents), to
// whole samples per second; 0 when it is not a positive number in range.
uint32_t ExtendedRate(std::span<const uint8_t> b) {
  const int exponent = (platform::Be16(b, 0) & 0x7FFF) - 16383;
  const uint64_t mantissa = uint64_t{platform::Be32(b, 2)} << 32 | platform::Be32(b, 6);
  if ((b[0] & 0x80) || exponent < 0 || exponent > 31) return 0;
  // The mantissa's point is behind its top bit: shift the whole part down, rounding half up.
  const int shift = 63 - exponent;
  // For 44100 Hz the exponent is 15 and the mantissa is 0xAC44 followed by 48 zero bits; shift is
  // 48 and the result 0xAC44 = 44100.
  return static_cast<uint32_t>((mantissa + (uint64_t{1} << (shift - 1))) >> shift);
}

// A short read counts as a failure, the same as an error.
bool ReadExactly(platform::FileHandle& file, uint64_t at, std::span<uint8_t> out) {
  return file.ReadAt(at, out) == static_cast<int64_t>(out.size());
}

// COMM: channels, frames, sample size, rate; AIFC adds the compression type.
int32_t ReadCommon(platform::FileHandle& file, uint64_t at, uint32_t size, AiffFile& out) {
  std::array<uint8_t, 22> c{};
  // The compression type of AIFC takes bytes 18 to 21, so its COMM must be four bytes longer.
  const size_t need = out.Compressed ? 22 : 18;
  if (size < need || !ReadExactly(file, at, std::span(c).first(need))) return kAiffNoCommon;
  const uint32_t channels = platform::Be16(c, 0);
  out.Frames = platform::Be32(c, 2);
  const uint32_t bits = platform::Be16(c, 6);
  const uint32_t rate = ExtendedRate(std::span(c).subspan(8, 10));
  const uint32_t type = out.Compressed ? platform::Be32(c, 18) : Tag("NONE");
  if (channels < 1 || channels > 2 || rate < kMinSoundRate || rate > kMaxSoundRate) {
    return kAiffUnsupported;
  }
  // The declared sample size is not checked for SDX2, only for uncompressed sound.
  if (type == Tag("SDX2") || type == Tag("sdx2")) {
    out.Header.Codec = SoundCodec::Sdx2;
  } else if (type == Tag("NONE") && (bits == 8 || bits == 16)) {
    out.Header.Codec = bits == 8 ? SoundCodec::Pcm8 : SoundCodec::Pcm16;
  } else {
    return kAiffUnsupported;
  }
  out.Header.Rate = rate;
  out.Header.Channels = channels;
  return kAiffRead;
}

// Bytes one sample frame takes in SSND.
uint64_t FrameBytes(const AiffFile& a) {
  return a.Header.Codec == SoundCodec::Pcm16 ? 2u * a.Header.Channels : a.Header.Channels;
}

}  // namespace

const char* AiffResultText(int32_t code) {
  switch (code) {
    case kAiffRead: return "sound read";
    case kAiffCannotOpen: return "cannot open the file";
    case kAiffNotAiff: return "no FORM AIFF or AIFC header";
    case kAiffNoCommon: return "no COMM chunk";
    case kAiffNoSound: return "no SSND chunk";
    case kAiffUnsupported: return "a sound format no 3DO player has";
    default: return "unknown result";
  }
}

int32_t ReadAiff(platform::FileHandle& file, AiffFile& out) {
  out = AiffFile{};
  if (!file.IsOpen()) return kAiffCannotOpen;
  std::array<uint8_t, 12> head{};
  if (!ReadExactly(file, 0, head) || platform::Be32(head, 0) != Tag("FORM")) return kAiffNotAiff;
  const uint32_t form = platform::Be32(head, 8);
  if (form != Tag("AIFF") && form != Tag("AIFC")) return kAiffNotAiff;
  out.Compressed = form == Tag("AIFC");
  const auto length = static_cast<uint64_t>(std::max<int64_t>(file.Length(), 0));
  // The FORM size leaves out its own 8-byte header. A file cut short ends the walk earlier.
  const uint64_t end = std::min<uint64_t>(length, 8 + uint64_t{platform::Be32(head, 4)});
  int32_t common = kAiffNoCommon;
  bool sound = false;
  // Chunks are padded to even sizes; COMM and SSND may come in either order.
  for (uint64_t at = 12; at + 8 <= end;) {
    std::array<uint8_t, 16> h{};
    if (!ReadExactly(file, at, std::span(h).first(8))) break;
    const uint32_t tag = platform::Be32(h, 0);
    const uint32_t size = platform::Be32(h, 4);
    // A repeated COMM replaces the earlier result, even a success by a failure.
    if (tag == Tag("COMM")) common = ReadCommon(file, at + 8, size, out);
    if (tag == Tag("SSND") && size >= 8 && ReadExactly(file, at + 8, std::span(h).subspan(8, 8))) {
      const uint64_t offset = platform::Be32(h, 8);
      // The size of SSND covers its own 8 bytes ahead of the samples. For a chunk at 38 with size
      // 1008 and offset 0, the data starts at 54, stops at 1054 and is 1000 bytes long.
      out.DataStart = at + 16 + offset;
      const uint64_t stop = std::min(end, at + 8 + size);
      out.DataBytes = stop > out.DataStart ? stop - out.DataStart : 0;
      sound = true;
    }
    at += 8 + uint64_t{size} + (size & 1);
  }
  // This must come before the division by FrameBytes below: only an accepted COMM guarantees a
  // channel count other than 0.
  if (common != kAiffRead) return common;
  if (!sound) return kAiffNoSound;
  out.Frames = std::min(out.Frames, out.DataBytes / FrameBytes(out));
  out.Header.SampleCount =
      static_cast<uint32_t>(std::min<uint64_t>(out.Frames * out.Header.Channels, UINT32_MAX));
  return kAiffRead;
}

bool DecodeAiff(platform::FileHandle& file, const AiffFile& aiff, std::vector<int16_t>& samples,
                std::string& error) {
  samples.clear();
  // One decoder serves all windows, since an SDX2 delta at the start of a window builds on the
  // last sample of the window before.
  SoundDecoder decoder(aiff.Header);
  const uint64_t bytes = aiff.Frames * FrameBytes(aiff);
  std::vector<uint8_t> window(64 * 1024);
  for (uint64_t done = 0; done < bytes;) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(window.size(), bytes - done));
    if (!ReadExactly(file, aiff.DataStart + done, std::span(window).first(n))) {
      // The samples of the windows decoded before the failure stay in `samples`.
      error = "the sound data cannot be read";
      return false;
    }
    decoder.Decode(std::span<const uint8_t>(window).first(n), samples);
    done += n;
  }
  samples.resize(aiff.Frames * aiff.Header.Channels);
  return true;
}

}  // namespace qm::sound
