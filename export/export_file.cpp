#include "export/export_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "export/apng_writer.h"
#include "export/cel_video.h"
#include "export/export_video.h"
#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "sound/wav_writer.h"
#include "viewer/display_file.h"
#include "viewer/image_folders.h"
#include "viewer/picture_copy.h"
#include "viewer/picture_writer.h"

namespace qm::exporter {
namespace {

namespace fs = std::filesystem;

// Where an output of `rel` goes, its folders made inside the export folder. Empty with `error`
// when a name would lead elsewhere ("..", or a link left in the folder's place).
std::string OutputPath(const std::string& folder, const std::string& rel, std::string& error) {
  const fs::path relative(rel);
  fs::path at(folder);
  for (auto it = relative.begin(); it != relative.end(); ++it) {
    const std::string part = it->string();
    if (part.empty() || part == "." || part == ".." || relative.is_absolute()) {
      error = "the name " + rel + " would be written outside the export folder";
      return {};
    }
    if (std::next(it) == relative.end()) break;
    at /= part;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(at, ec);
    if (fs::exists(st) && !fs::is_directory(st)) {
      error = "cannot make the folder " + at.string() + ": something else has its name";
      return {};
    }
    if (!fs::exists(st) && !fs::create_directory(at, ec) && ec) {
      error = "cannot make the folder " + at.string() + ": " + ec.message();
      return {};
    }
  }
  return (fs::path(folder) / relative).string();
}

class Job {
 public:
  Job(const ExportSource& s, const ExportSettings& settings) : s_(s), settings_(settings) {}
  FileExport Run();

 private:
  // True when `suffix`'s output is to be written; false when a rerun keeps it (it is listed).
  bool Wanted(const std::string& suffix, std::string& target) {
    target = OutputPath(settings_.folder, s_.rel + suffix, result_.error);
    if (target.empty()) return false;
    result_.outputs.push_back(s_.rel + suffix);
    std::error_code ec;
    return settings_.force || !fs::exists(fs::symlink_status(target, ec));
  }
  void Write(const std::string& suffix, std::span<const uint8_t> bytes) {
    std::string target;
    if (!Wanted(suffix, target)) return;
    if (const viewer::WriteResult w = viewer::WriteWholeFile(target, bytes); !w) {
      result_.error = w.error;
    }
  }
  void Picture(const std::string& suffix, const viewer::ScreenBitmap& bitmap) {
    std::string target;
    if (!Wanted(suffix, target)) return;
    if (const viewer::WriteResult w = viewer::WritePng(bitmap, target); !w) result_.error = w.error;
  }
  void Animation();
  void Film(const viewer::ScreenBitmap& first);
  void CelFilm();
  bool Sound();
  void AsItIs();
  std::function<platform::FileHandle()> Opener() const {
    return [read = s_.read] { return viewer::OpenFileOrInImage(read, true); };
  }

  const ExportSource& s_;
  const ExportSettings& settings_;
  viewer::ViewerState v_;
  FileExport result_;
};

FileExport Job::Run() {
  if (s_.archive) {
    result_.kind = ExportKind::Archive;
    return result_;
  }
  v_.extended = true;
  viewer::ScreenBitmap image1, frameBitmap;
  viewer::DisplayTrace trace;
  const int shown = viewer::DisplayFile(v_, s_.read, image1, frameBitmap, &trace);
  if (shown == viewer::kDisplayShown && viewer::CelFramesOpen(v_)) {
    v_.cels.clockTicks.empty() ? Animation() : CelFilm();
  } else if (shown == viewer::kDisplayShown && v_.stream.StreamOpen == 1) {
    Film(image1);
  } else if (shown == viewer::kDisplayShown && trace.shown != viewer::ShownKind::Sound) {
    result_.kind = ExportKind::Picture;
    Picture(".png", image1);
  } else if (!Sound()) {
    AsItIs();
  }
  return result_;
}

void Job::Animation() {
  result_.kind = ExportKind::Animation;
  std::string target;
  if (!Wanted(".png", target)) return;
  std::vector<ApngFrame> frames(v_.cels.list.frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    // The cel state carries from cel to cel as the window steps them.
    if (i > 0) viewer::StepCelFrame(v_);
    viewer::CopyShownPicture(v_.picture, frames[i].picture);
    frames[i].delayMs = static_cast<uint32_t>(viewer::ShownCelTicks(v_.cels)) * viewer::kCelTickMs;
  }
  const std::vector<uint8_t> png = EncodeApng(frames);
  if (png.empty()) {
    result_.error = "every cel is empty";
    result_.outputs.pop_back();
    return;
  }
  if (const viewer::WriteResult w = viewer::WriteWholeFile(target, png); !w)
    result_.error = w.error;
}

const char* VideoSuffix(VideoFormat f) { return f == VideoFormat::Mkv ? ".mkv" : ".mp4"; }

void Job::Film(const viewer::ScreenBitmap& first) {
  result_.kind = ExportKind::Film;
  viewer::ScreenBitmap poster = first;
  // Playback shows a frame without its fourth byte.
  for (uint32_t& w : poster.Words) w &= 0x00FFFFFFu;
  Picture(".png", poster);
  std::string target;
  if (!Wanted(VideoSuffix(settings_.video), target)) return;
  ExportOptions options;
  options.Format = settings_.video;
  const auto goOn = [this](size_t, size_t) { return !settings_.stop || !*settings_.stop; };
  const ExportResult r = ExportVideo(s_.read, Opener(), target, options, goOn);
  result_.warning = r.Warning;
  if (r.Status != ExportStatus::Ok) result_.error = r.Error;
}

void Job::CelFilm() {
  result_.kind = ExportKind::CelAnimation;
  viewer::ScreenBitmap poster;
  viewer::CopyShownPicture(v_.picture, poster);
  Picture(".png", poster);
  std::string target;
  if (!Wanted(VideoSuffix(settings_.video), target)) return;
  const CelVideoResult r =
      ExportCelVideo(v_, s_.read, Opener(), target, settings_.video, settings_.stop);
  result_.warning = r.warning;
  result_.error = r.error;
}

bool Job::Sound() {
  sound::StreamFile file;
  std::string error;
  sound::StreamSound s;
  if (!sound::LoadStreamFile(s_.read, Opener(), file, error) ||
      !sound::DecodeStreamSound(file.Bytes, file.Chunks, std::nullopt, s, error)) {
    return false;
  }
  result_.kind = ExportKind::Sound;
  const std::vector<uint8_t> wav =
      sound::EncodeWav(s.Source.Header.Rate, s.Source.Header.Channels, s.Samples);
  if (wav.empty()) {
    result_.error = "the sound is too long for one WAV file";
    return true;
  }
  Write(".wav", wav);
  return true;
}

void Job::AsItIs() {
  if (!s_.member) {
    result_.skipped = "not a file quillmoor reads";
    return;
  }
  // A member that is no media is still part of what the archive holds.
  result_.kind = ExportKind::Member;
  std::string target;
  if (!Wanted("", target)) return;
  std::ifstream in(s_.read, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    result_.error = "cannot read " + s_.read;
    return;
  }
  if (const viewer::WriteResult w = viewer::WriteWholeFile(target, bytes); !w)
    result_.error = w.error;
}

}  // namespace

const char* ExportKindName(ExportKind kind) {
  switch (kind) {
    case ExportKind::Picture: return "picture";
    case ExportKind::Animation: return "animation";
    case ExportKind::Film: return "film";
    case ExportKind::CelAnimation: return "cel animation";
    case ExportKind::Sound: return "sound";
    case ExportKind::Archive: return "archive";
    case ExportKind::Member: return "file";
    case ExportKind::None: break;
  }
  return nullptr;
}

FileExport ExportFile(const ExportSource& source, const ExportSettings& settings) {
  if (!source.error.empty()) {
    FileExport r;
    r.error = source.error;
    return r;
  }
  return Job(source, settings).Run();
}

}  // namespace qm::exporter
