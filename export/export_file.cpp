#include "export/export_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "export/apng_writer.h"
#include "export/export_pictures.h"
#include "export/export_video.h"
#include "sound/wav_writer.h"
#include "viewer/cel_playback.h"
#include "viewer/file_reading.h"
#include "viewer/picture_writer.h"
#include "viewer/viewer_state.h"
#include "viewer/wav_file.h"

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
  Job(const ExportSource& s, const ExportSettings& settings)
      : s_(s), settings_(settings), reading_(s.read, true, settings.images) {}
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
  // The first picture as PNG; false when the file's pictures do not decode.
  bool FirstPicture() {
    int32_t code = 0;
    viewer::PictureSequence* pictures = reading_.Pictures(&code);
    if (!pictures) {
      result_.error = "its first picture does not decode (" + std::to_string(code) + ")";
      return false;
    }
    std::string target;
    if (!Wanted(".png", target)) return true;
    const viewer::WriteResult w = viewer::WritePng(pictures->Picture(), target);
    if (!w) result_.error = w.error;
    return true;
  }
  void Animation();
  void Video(ExportKind kind);
  void Sound();
  void AsItIs(const std::string& why);

  const ExportSource& s_;
  const ExportSettings& settings_;
  viewer::FileReading reading_;
  FileExport result_;
};

FileExport Job::Run() {
  const viewer::FileFacts& f = reading_.Facts();
  result_.facts = viewer::FactsJson(s_.rel, f);
  if (s_.archive) {
    result_.kind = ExportKind::Archive;
    return result_;
  }
  switch (f.kind) {
    case viewer::FileKind::Cel:
    case viewer::FileKind::Image:
    case viewer::FileKind::Banner:
      result_.kind = ExportKind::Picture;
      FirstPicture();
      break;
    case viewer::FileKind::Cels: Animation(); break;
    case viewer::FileKind::Film: Video(ExportKind::Film); break;
    case viewer::FileKind::CelAnimation: Video(ExportKind::CelAnimation); break;
    case viewer::FileKind::Sound: Sound(); break;
    // An archive or disc image met where it is not walked (too deep) is a file like another.
    case viewer::FileKind::Archive:
    case viewer::FileKind::DiscImage: AsItIs(f.description); break;
    case viewer::FileKind::Nothing:
      AsItIs(f.reason.empty() ? "not a file quillmoor reads" : f.reason);
      break;
  }
  return result_;
}

void Job::Animation() {
  result_.kind = ExportKind::Animation;
  viewer::PictureSequence* cels = reading_.Pictures();
  std::string target;
  if (!cels) {
    result_.error = "its first cel does not decode";
    return;
  }
  if (!Wanted(".png", target)) return;
  viewer::ViewerState& v = reading_.State();
  std::vector<ApngFrame> frames(cels->Count());
  for (size_t i = 0; i < frames.size(); ++i) {
    // The cel state carries from cel to cel as the window steps them.
    if (i > 0) cels->Next();
    frames[i].picture = cels->Picture();
    // As long as the window's timer shows it.
    frames[i].delayMs = static_cast<uint32_t>(viewer::ShownCelTicks(v.cels)) * viewer::kCelTickMs;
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

// A film, or a stream's cel animation, as `video` writes it, with its first picture beside it.
void Job::Video(ExportKind kind) {
  result_.kind = kind;
  if (!FirstPicture()) return;
  std::string target;
  if (!Wanted(VideoSuffix(settings_.video), target)) return;
  ExportOptions options;
  options.Format = settings_.video;
  const auto goOn = [this](size_t, size_t) { return !settings_.stop || !*settings_.stop; };
  const ExportResult r = ExportFileVideo(reading_, target, options, goOn);
  result_.warning = r.Warning;
  if (r.Status != ExportStatus::Ok) result_.error = r.Error;
}

// As `audio` writes it: the track decoded a block at a time into the WAV file.
void Job::Sound() {
  result_.kind = ExportKind::Sound;
  viewer::SoundTrackFacts track;
  viewer::SoundBlocks samples;
  std::string error;
  if (reading_.OpenChannel(std::nullopt, track, samples, error) !=
      viewer::FileReading::SoundResult::Ok) {
    result_.error = error;
    return;
  }
  if (!sound::FitsOneWav(track.samples, track.channels)) {
    result_.error = "the sound is too long for one WAV file";
    return;
  }
  std::string target;
  if (!Wanted(".wav", target)) return;
  if (const viewer::WriteResult w = viewer::WriteWavFile(target, track, samples); !w) {
    result_.error = w.error;
  }
}

void Job::AsItIs(const std::string& why) {
  if (!s_.member) {
    result_.skipped = why;
    return;
  }
  // A member that is no media is still part of what the archive holds.
  result_.kind = ExportKind::Member;
  std::ifstream in(s_.read, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) {
    result_.error = "cannot read " + s_.read;
    return;
  }
  Write("", bytes);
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
