#pragma once
// What a file holds, in the words the doors use: its kind and its facts. The reader rows fill
// them as they read a file; `info`, `info --json`, `probe`, the status line and the picture
// window's line are all made from them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::viewer {

// What a file holds, as a user names it.
enum class FileKind {
  Nothing,       // no reader reads it; FileFacts::reason says why
  Cel,           // one cel
  Cels,          // several cels: an ANIM, or cels glued together (Extended reading)
  Image,         // an IMAG image
  Banner,        // a SCRN banner
  Film,          // a stream with a Cinepak film (and maybe sound)
  CelAnimation,  // a stream with a SANM cel animation (and maybe sound)
  Sound,         // sound alone: a stream of sound chunks, or an AIFF/AIFC file
  Archive,       // a BIG archive
  DiscImage,     // a 3DO disc image
};

// "cel", "cels", "image", "banner", "film", "cel animation", "sound", "archive", "disc image";
// "nothing" for Nothing.
const char* FileKindName(FileKind kind);

// One track of sound: a channel of a stream's sound chunks, or a sound file's samples.
struct SoundTrackFacts {
  uint32_t channel = 0;   // the stream's logical channel; 0 for a sound file
  std::string codec;      // as `info` names it: "SDX2", "PCM", ...
  uint32_t rate = 0;      // samples per second
  uint32_t channels = 0;  // 1 mono, 2 stereo
  uint64_t samples = 0;   // sample frames (per channel)
  double startMs = 0;     // where its first sample plays, on the file's clock
};

struct FileFacts {
  FileKind kind = FileKind::Nothing;
  // Nothing: why, in the words of the command line's reasons; cannotOpen when the file could not
  // be opened or read at all (the system's reason is then in `reason`).
  std::string reason;
  bool cannotOpen = false;
  // The line of `info` (without the file's name); more than one line for a file that is two
  // things (a picture the readers find in an archive), joined by '\n'.
  std::string description;
  // With Extended reading off, the phrase of an extended reader that would read the file.
  const char* extendedHint = nullptr;
  // The file is a stream (its chunks walked): `info --json` calls every kind of it "stream".
  bool stream = false;

  // The first picture: its size, bits per pixel, packing and palette, where the file says.
  std::optional<int64_t> width, height, depth;
  std::optional<bool> packed;
  std::optional<bool> palette;
  // Pictures as `info --json` counts them (a film: its header's count when read plainly).
  std::optional<int64_t> pictures;
  // Each picture's start in ms from the first, when the file times them; duration and rate.
  // firstPictureMs: the first picture's start on the file's clock (a stream's chunk time).
  std::vector<int64_t> pictureTimesMs;
  int64_t firstPictureMs = 0;
  std::optional<int64_t> durationMs;
  std::optional<double> fps;
  // Sound tracks, the lowest channel with a usable header first.
  std::vector<SoundTrackFacts> sound;

  // Disc images: the volume label and the image's sectors; archives and discs: their members.
  std::string label;
  std::optional<int64_t> sectors;
  std::optional<int64_t> members;
};

// A rate to thousandths, halves up, as `info --json` gives it; `thousandfold` is the rate times
// 1000.
double RateInThousandths(double thousandfold);

// Text as a JSON string (platform::JsonString): bytes that are not UTF-8 escaped too.
std::string JsonQuoted(const std::string& text);

// The facts as `info --json` prints them: one JSON object, without a line end.
std::string FactsJson(const std::string& file, const FileFacts& facts);

}  // namespace qm::viewer
