// The row of standalone sound files (Extended reading): AIFF and AIFC, as 3DO discs carry them.
// Nothing shows; the row says what the sound is, and the window's "->" plays it.

#include <cstdio>
#include <string>

#include "sound/aiff_file.h"
#include "viewer/reader_row.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

constexpr ReaderStage kAiffStages[] = {
    {"aiff", "AIFF sound", sound::AiffResultText, sound::kAiffCannotOpen},
};

std::string Describe(const sound::AiffFile& a, const SoundTrackFacts& t) {
  char length[64];
  std::snprintf(length, sizeof length, " samples (%.2f s)",
                static_cast<double>(t.samples) / t.rate);
  return std::string(a.Compressed ? "AIFC" : "AIFF") + " sound: " + t.codec + ", " +
         std::to_string(t.rate) + " Hz, " + (t.channels == 1 ? "mono" : "stereo") + ", " +
         std::to_string(t.samples) + length + "; \"->\" plays it";
}

RowResult ReadAiff(RowContext& c) {
  sound::AiffFile aiff;
  platform::FileHandle file = c.input.File();
  const int32_t r = sound::ReadAiff(file, aiff);
  // Not a sound file at all: the row is silent, as if absent.
  if (r == sound::kAiffNotAiff) return RowResult::Refused;
  if (c.Answer(0, r) != sound::kAiffRead) return RowResult::Refused;
  FileFacts& f = c.trace.facts;
  f.kind = FileKind::Sound;
  f.sound = {{0, sound::CodecName(aiff.Header.Codec), aiff.Header.Rate, aiff.Header.Channels,
              aiff.Frames, 0}};
  // The sound's length is the file's, as a stream of sound only gives it.
  f.durationMs = static_cast<int64_t>(aiff.Frames * 1000 / aiff.Header.Rate);
  c.trace.description = Describe(aiff, f.sound.front());
  c.v.picture.PictureWidth = 0;
  c.v.picture.PictureHeight = 0;
  return RowResult::Accepted;
}

bool RecognisesAiff(FileInput& input) {
  sound::AiffFile aiff;
  platform::FileHandle file = input.File();
  const int32_t r = sound::ReadAiff(file, aiff);
  return r != sound::kAiffNotAiff && r != sound::kAiffCannotOpen;
}

}  // namespace

extern const ReaderRow kAiffRow;
const ReaderRow kAiffRow = {ShownKind::Sound, "sound file",    true, kAiffStages, ReadAiff,
                            RecognisesAiff,   "read its sound"};

}  // namespace qm::viewer
