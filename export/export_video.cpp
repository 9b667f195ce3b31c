#include "export/export_video.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/path_parts.h"
#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "stream/film_track.h"
#include "stream/stream_reader.h"

namespace qm::exporter {
namespace {

ExportResult Refuse(ExportStatus status, std::string why) {
  ExportResult r;
  r.Status = status;
  r.Error = std::move(why);
  return r;
}

// The sound to put beside the pictures. A channel asked for must be there; without a request,
// a stream without readable sound still gives its pictures, with a warning.
bool PickSound(const sound::StreamFile& file, const ExportOptions& options,
               std::optional<sound::SoundSource>& out, ExportResult& result) {
  sound::SoundSource s;
  std::string error;
  if (s.Open(file.Bytes, file.Chunks, options.SoundChannel, error)) {
    if (sound::ChannelFrames(s.Source()) > 0) out = std::move(s);
    return true;
  }
  if (options.SoundChannel || !sound::ListSoundChannels(file.Bytes, file.Chunks).empty()) {
    if (options.SoundChannel) {
      result = Refuse(ExportStatus::WrongInput, error);
      return false;
    }
    result.Warning = error + "; the video has no sound";
  }
  return true;
}

// Sample frames at `rate` from `start` to `time` (1/1200 s).
uint64_t FramesBefore(uint32_t rate, int64_t start, int64_t time) {
  if (time <= start) return 0;
  return static_cast<uint64_t>((time - start) * rate / stream::kFilmUnitsPerSecond);
}

// The sound from where it stands up to `frames` sample frames in all, a block at a time.
bool WriteSoundUpTo(sound::SoundSource& sound, uint64_t frames, uint64_t& done,
                    VideoWriter& writer) {
  constexpr uint64_t kBlockFrames = 64 * 1024;
  std::vector<int16_t> block;
  while (done < frames) {
    block.clear();
    const uint64_t n = sound.Read(std::min(kBlockFrames, frames - done), block);
    if (n == 0) break;
    if (!writer.WriteSound(block)) return false;
    done += n;
  }
  return true;
}

// The film's frames decoded one after another as the window steps them: the stream opened the
// way its film was found (several Cinepak strips with Extended reading), codebooks carried from
// frame to frame, each frame in 0x00RRGGBB words.
class FilmFrames {
 public:
  // The first frame; false with `error` when the stream cannot be opened.
  bool Open(platform::FileHandle&& file, const stream::FilmTrack& track, std::string& error) {
    const int32_t r = stream::OpenStreamFile(state_, picture_, std::move(file), track.Extended);
    if (r != stream::kOpenOk) {
      error = std::string("the film cannot be opened: ") + stream::OpenStreamResultText(r);
      return false;
    }
    return true;
  }
  // The next frame over the last one (an inter frame paints only what changed): the decoder's
  // result, 0 or why the frame stopped early (what was painted stays).
  int32_t Next() {
    int32_t r = stream::kNextNotFrame;
    // Other FILM chunks between frames are passed by, as stepping passes them.
    for (size_t guard = 0; r == stream::kNextNotFrame && guard < state_.FilmChunks.size();
         ++guard) {
      r = stream::NextStreamFrame(state_, picture_);
    }
    return r;
  }
  const std::vector<uint32_t>& Pixels() {
    const auto p = picture_.Pixels();
    pixels_.assign(p.begin(), p.end());
    // Playback copies a frame without its fourth byte.
    for (uint32_t& w : pixels_) w &= 0x00FFFFFFu;
    return pixels_;
  }

 private:
  stream::StreamState state_;
  still::PictureBuffer picture_;
  std::vector<uint32_t> pixels_;
};

// Sound whose first chunk is timed long after the last picture (a damaged or hostile time word)
// would make a video of days of nothing: it starts with the film instead, and the note says so.
void PlaceFarSound(const stream::FilmTrack& track, int64_t& soundStart, ExportResult& result) {
  constexpr int64_t kFarUnits = 10 * stream::kFilmUnitsPerSecond;
  const stream::FilmFrameTime& last = track.Frames.back();
  const int64_t filmEnd = last.Start + last.Length;
  if (soundStart <= filmEnd + kFarUnits) return;
  const std::string note = "the sound is timed " +
                           std::to_string((soundStart - filmEnd) / stream::kFilmUnitsPerSecond) +
                           " s after the last picture; it starts with the film instead";
  result.Warning += (result.Warning.empty() ? "" : "; ") + note;
  soundStart = track.Frames.front().Start;
}

}  // namespace

std::string DefaultVideoName(const std::string& stream, VideoFormat format) {
  return stream + (format == VideoFormat::Mkv ? ".mkv" : ".mp4");
}

std::optional<VideoFormat> VideoFormatOfName(const std::string& path) {
  if (platform::HasExtension(path, ".mkv")) return VideoFormat::Mkv;
  if (platform::HasExtension(path, ".mp4")) return VideoFormat::Mp4;
  return std::nullopt;
}

ExportResult ExportVideo(const std::string& stream, const std::string& target,
                         const ExportOptions& options, const ExportProgress& progress) {
  return ExportVideo(
      stream, [stream] { return platform::FileHandle::OpenRead(stream); }, target, options,
      progress);
}

ExportResult ExportVideo(const std::string& stream,
                         const std::function<platform::FileHandle()>& open,
                         const std::string& target, const ExportOptions& options,
                         const ExportProgress& progress) {
  sound::StreamFile file;
  std::string error;
  if (!sound::LoadStreamFile(stream, open, file, error)) return Refuse(ExportStatus::Failed, error);
  stream::StreamFile walked;
  stream::FilmTrack track;
  if (!walked.Open(open())) return Refuse(ExportStatus::Failed, "cannot open the file");
  if (!stream::FindFilmTrack(walked, track, error)) {
    return Refuse(ExportStatus::WrongInput, error);
  }
  if (int64_t{track.Width} * track.Height > stream::kMaxConvertedFilmPixels) {
    return Refuse(ExportStatus::WrongInput,
                  "film of " + std::to_string(track.Width) + " x " + std::to_string(track.Height) +
                      " pixels: a video takes at most " +
                      std::to_string(stream::kMaxConvertedFilmPixels) + " pixels a picture");
  }
  FilmFrames decoder;
  if (!decoder.Open(open(), track, error)) return Refuse(ExportStatus::WrongInput, error);
  ExportResult result;
  std::optional<sound::SoundSource> sound;
  if (!PickSound(file, options, sound, result)) return result;

  VideoSpec layout;
  layout.Format = options.Format;
  layout.Width = track.Width;
  layout.Height = track.Height;
  if (sound) {
    layout.HasSound = true;
    layout.Rate = sound->Source().Header.Rate;
    layout.Channels = sound->Source().Header.Channels;
    layout.SoundStart = int64_t{sound->Source().FirstTime.value_or(0)} * stream::kFilmUnitsPerTick;
    PlaceFarSound(track, layout.SoundStart, result);
  }
  VideoWriter writer;
  if (!writer.Open(target, layout)) return Refuse(ExportStatus::Failed, writer.Error());

  uint64_t soundDone = 0;
  for (const stream::FilmFrameTime& frame : track.Frames) {
    if (result.Frames > 0) {
      if (const int32_t r = decoder.Next(); r != 0 && result.Warning.empty()) {
        result.Warning = "frame " + std::to_string(result.Frames) +
                         ": the Cinepak data stop early (" + std::to_string(r) + ")";
      }
    }
    if (!writer.WriteFrame(decoder.Pixels(), frame.Start, frame.Length)) {
      return Refuse(ExportStatus::Failed, writer.Error());
    }
    ++result.Frames;
    if (sound &&
        !WriteSoundUpTo(*sound,
                        FramesBefore(layout.Rate, layout.SoundStart, frame.Start + frame.Length),
                        soundDone, writer)) {
      return Refuse(ExportStatus::Failed, writer.Error());
    }
    if (progress && !progress(result.Frames, track.Frames.size())) {
      return Refuse(ExportStatus::Cancelled, "cancelled");
    }
  }
  // Sound that goes on after the last picture is kept whole.
  if (sound && !WriteSoundUpTo(*sound, UINT64_MAX, soundDone, writer)) {
    return Refuse(ExportStatus::Failed, writer.Error());
  }
  if (!writer.Finish()) return Refuse(ExportStatus::Failed, writer.Error());
  return result;
}

}  // namespace qm::exporter
