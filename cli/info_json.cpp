// info --json: the facts `info` prints, one JSON object per file and line, for scripts.

#include "cli/info_json.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "archive/big_archive.h"
#include "cli/command.h"
#include "cli/reader_reasons.h"
#include "export/film_track.h"
#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "still/be_data.h"
#include "still/ccb_fields.h"
#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "still/image_reader.h"
#include "still/whole_file.h"
#include "stream/stream_info.h"
#include "viewer/display_file.h"

namespace qm::cli {
namespace {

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

bool StillFacts(const std::string& path, Facts& f) {
  still::PictureBuffer p;
  still::CelState cel;
  if (still::LoadCelFile(p, cel, path) == 0) {
    f.kind = "cel";
    const int32_t bpp =
        still::CelBitsPerPixel[still::ccb::DepthCode(cel.CelCcb[still::ccb::kPre0])];
    if (bpp > 0) f.depth = bpp;
  } else {
    still::FreePicture(p, cel);
    if (still::LoadImageFile(p, path) != 0) return false;
    std::vector<uint8_t> bytes;
    const bool imag = still::ReadStillFile(path, bytes) == still::WholeFileResult::Read &&
                      still::FindChunkTag(bytes, static_cast<int32_t>(bytes.size()), "IMAG") >= 0;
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
void ClockTiming(const exporter::FilmTrack& t, Facts& f) {
  f.frames = static_cast<int64_t>(t.Frames.size());
  const int64_t units = t.Frames.back().Time - t.Frames.front().Time + t.MedianSpacing;
  f.durationMs = units * 1000 / exporter::kTimeUnitsPerSecond;
  f.fps = std::round(static_cast<double>(exporter::kTimeUnitsPerSecond) * 1000.0 /
                     static_cast<double>(t.MedianSpacing)) /
          1000.0;
}

bool StreamFacts(const std::string& path, bool extended, Facts& f) {
  sound::StreamFile file;
  std::string error;
  if (!sound::LoadStreamFile(path, file, error)) return false;
  stream::StreamInfo info;
  const bool playable = stream::DescribeStream(path, info) == 0;
  exporter::FilmTrack track;
  const bool film = exporter::FindFilmTrack(file, track, error);
  for (const auto& c : sound::ListSoundChannels(file.Bytes, file.Chunks)) {
    if (c.HeaderValid) {
      f.audio = c;
      break;
    }
  }
  if (!playable && !(extended && film) && !f.audio) return false;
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
  const bool extended = args.Flag("-x");
  int status = kExitOk;
  for (const auto& path : args.operands) {
    Facts f;
    // What the file is comes first: an archive whose members the picture readers happen to find
    // is still an archive.
    viewer::ViewerState v;
    if (viewer::ProbeArchive(v, path)) {
      f.kind = "archive";
    } else if (!StillFacts(path, f)) {
      StreamFacts(path, extended, f);
    }
    std::cout << Json(path, f) << '\n';
    if (!f.kind) {
      Complain(path + ": not a file quillmoor reads");
      status = std::max(status, kExitWrongInput);
    }
  }
  return status;
}

}  // namespace qm::cli
