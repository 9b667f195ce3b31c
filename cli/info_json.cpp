// info --json: the facts `info` prints, one JSON object per file and line, for scripts.

#include "cli/info_json.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "archive/big_archive.h"
#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/reader_reasons.h"
#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "still/be_data.h"
#include "still/ccb_fields.h"
#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "still/image_reader.h"
#include "still/whole_file.h"
#include "stream/film_track.h"
#include "stream/sanm_cels.h"
#include "stream/stream_info.h"
#include "viewer/display_file.h"
#include "viewer/file_input.h"
#include "viewer/image_folders.h"

namespace qm::cli {
namespace {

// To the nearest whole number, halves away from zero, as std::round gives it; worked out here
// so that quillmoor-cli loads no maths library at every start for two figures of `info`.
double RoundHalfAway(double x) {
  if (!(std::fabs(x) < 0x1p52)) return x;  // whole already, or not a number
  const double whole = static_cast<double>(static_cast<int64_t>(x));
  const double rest = x - whole;
  return std::copysign(rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole, x);
}

struct Facts {
  const char* kind = nullptr;
  std::optional<int64_t> width, height, depth, frames, durationMs;
  std::optional<double> fps;
  std::optional<sound::SoundChannel> audio;
};

std::string Quoted(const std::string& text) {
  std::string s = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
      s += esc;
    } else {
      s += c;
    }
  }
  return s + '"';
}

std::string Number(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "null"; }

// Up to three decimals, without trailing zeros: 30, 29.97, 6.667.
std::string Number(const std::optional<double>& v) {
  if (!v) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", *v);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Json(const std::string& file, const Facts& f) {
  std::string s = "{\"file\": " + Quoted(file) + ", \"kind\": ";
  s += f.kind ? Quoted(f.kind) : "null";
  s += ", \"width\": " + Number(f.width) + ", \"height\": " + Number(f.height);
  s += ", \"depth\": " + Number(f.depth) + ", \"frames\": " + Number(f.frames);
  s += ", \"duration_ms\": " + Number(f.durationMs) + ", \"fps\": " + Number(f.fps);
  s += ", \"audio\": ";
  if (!f.audio) return s + "null}";
  const sound::SoundHeader& h = f.audio->Header;
  return s + "{\"codec\": " + Quoted(sound::CodecName(h.Codec)) +
         ", \"rate\": " + std::to_string(h.Rate) + ", \"channels\": " + std::to_string(h.Channels) +
         ", \"samples\": " + std::to_string(sound::ChannelFrames(*f.audio)) + "}}";
}

// With `extended`, a file inside a disc image is read in place.
bool StillFacts(const std::string& path, bool extended, Facts& f) {
  viewer::FileInput input(path, extended);
  if (input.BytesResult() != still::WholeFileResult::Read) return false;
  const std::span<const uint8_t> bytes = input.Bytes();
  still::PictureBuffer p;
  still::CelState cel;
  if (still::LoadCelBytes(p, cel, bytes) == 0) {
    f.kind = "cel";
    const int32_t bpp =
        still::CelBitsPerPixel[still::ccb::DepthCode(cel.CelCcb[still::ccb::kPre0])];
    if (bpp > 0) f.depth = bpp;
  } else {
    still::FreePicture(p, cel);
    if (still::LoadImageBytes(p, bytes) != 0) return false;
    const bool imag = still::FindChunkTag(bytes, static_cast<int32_t>(bytes.size()), "IMAG") >= 0;
    f.kind = imag ? "image" : "banner";
    f.depth = 16;
  }
  f.width = p.PictureWidth;
  f.height = p.PictureHeight;
  f.frames = 1;
  return true;
}

// The film as the specified player shows it: the film header's count, 10 ms duration ticks.
void PlayerTiming(const stream::StreamInfo& info, Facts& f) {
  f.frames = info.FrameCount;
  int64_t ticks = 0;
  for (const auto& frame : info.Frames) ticks += frame.Duration;
  f.durationMs = ticks * 10;
  if (ticks > 0 && !info.Frames.empty()) {
    f.fps = 100.0 * static_cast<double>(info.Frames.size()) / static_cast<double>(ticks);
  }
}

// The film on the stream clock (FORMATS.md 6.5): its frames, first to last plus one spacing.
void ClockTiming(const stream::FilmTrack& t, Facts& f) {
  f.frames = static_cast<int64_t>(t.Frames.size());
  const int64_t units = t.Frames.back().Start - t.Frames.front().Start + t.Frames.back().Length;
  f.durationMs = units * 1000 / stream::kFilmUnitsPerSecond;
  f.fps = RoundHalfAway(static_cast<double>(stream::kFilmUnitsPerSecond) * 1000.0 /
                        static_cast<double>(t.MedianLength)) /
          1000.0;
}

// A cel animation (SANM) in place of a film: its first channel's cels and their first size.
bool SanmFacts(stream::StreamFile& file, Facts& f) {
  stream::StreamChunkList list;
  stream::SanmCels cels;
  if (!stream::ListStreamChunks(file, list) || !stream::HasSanmChunks(list) ||
      stream::ReadSanmCels(file, list, cels) != stream::kSanmRead) {
    return false;
  }
  still::PictureBuffer p;
  still::CelState cel;
  if (still::LoadCelFrame(p, cel, cels.CelBytes, cels.List.frames.front()) != still::kCelRead) {
    return false;
  }
  f.width = p.PictureWidth;
  f.height = p.PictureHeight;
  const int32_t bpp = still::CelBitsPerPixel[cel.CelCcb[13] & 7u];
  if (bpp > 0) f.depth = bpp;
  f.frames = static_cast<int64_t>(cels.List.frames.size());
  f.durationMs = static_cast<int64_t>(cels.DurationMs);
  f.fps = RoundHalfAway(cels.Fps * 1000.0) / 1000.0;
  return true;
}

bool StreamFacts(const std::string& path, bool extended, Facts& f) {
  sound::StreamFile file;
  std::string error;
  const auto open = [path, extended] { return viewer::OpenFileOrInImage(path, extended); };
  if (!sound::LoadStreamFile(path, open, file, error)) return false;
  stream::StreamInfo info;
  const bool playable = stream::DescribeStreamFile(open(), info) == 0;
  stream::StreamFile walked;
  stream::FilmTrack track;
  const bool film = walked.Open(open()) && stream::FindFilmTrack(walked, track, error);
  const bool cels = extended && !film && walked.IsOpen() && SanmFacts(walked, f);
  for (const auto& c : sound::ListSoundChannels(file.Bytes, file.Chunks)) {
    if (c.HeaderValid) {
      f.audio = c;
      break;
    }
  }
  if (!playable && !(extended && film) && !cels && !f.audio) return false;
  f.kind = "stream";
  if (playable || film) {
    f.width = playable ? info.Width : track.Width;
    f.height = playable ? info.Height : track.Height;
    f.depth = 24;
  }
  if (extended && film) {
    ClockTiming(track, f);
  } else if (playable) {
    PlayerTiming(info, f);
  }
  if (extended && f.audio && f.audio->HeaderValid) {
    const auto soundMs =
        static_cast<int64_t>(sound::ChannelFrames(*f.audio) * 1000 / f.audio->Header.Rate);
    if (!f.durationMs || soundMs > *f.durationMs) f.durationMs = soundMs;
  }
  return true;
}

}  // namespace

int RunInfoJson(const CommandArgs& args) {
  const bool extended = args.Flag(kExtendedOption);
  int status = kExitOk;
  for (const auto& path : args.operands) {
    Facts f;
    // What the file is comes first: an archive whose members the picture readers happen to find
    // is still an archive.
    viewer::ViewerState v;
    v.extended = extended;
    if (viewer::ProbeArchive(v, path)) {
      f.kind = "archive";
    } else if (!StillFacts(path, extended, f)) {
      StreamFacts(path, extended, f);
    }
    Print(Json(path, f) + '\n');
    if (!f.kind) {
      Complain(path + ": not a file quillmoor reads");
      status = std::max(status, kExitWrongInput);
    }
  }
  return status;
}

}  // namespace qm::cli
