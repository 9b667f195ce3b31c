#include "export/export_video.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "export/video_sound.h"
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

// The sound to put beside the pictures, read from `file` a block at a time. A channel asked for
// must be there; without a request, a stream without readable sound still gives its pictures,
// with a warning.
bool PickSound(stream::StreamFile&& file, const std::vector<sound::SoundChannel>& listed,
               const ExportOptions& options, std::optional<sound::SoundSource>& out,
               ExportResult& result) {
  sound::SoundSource s;
  std::string error;
  if (s.Open(std::move(file), options.SoundChannel, error, &listed)) {
    if (sound::ChannelFrames(s.Source()) > 0) out = std::move(s);
    return true;
  }
  if (options.SoundChannel || s.ChannelsFound() > 0) {
    if (options.SoundChannel) {
      result = Refuse(ExportStatus::WrongInput, error);
      return false;
    }
    result.Warning = error + "; the video has no sound";
  }
  return true;
}

// The film's frames decoded one after another as the window steps them: the stream opened the
// way its film was found (several Cinepak strips with Extended reading), codebooks carried from
// frame to frame, each frame in 0x00RRGGBB words.
class FilmFrames {
 public:
  // The first frame; false with `error` when the stream cannot be opened.
  bool Open(platform::FileHandle&& file, const stream::FilmTrack& track,
            const stream::StreamIndex& walked, std::string& error) {
    const int32_t r =
        stream::OpenStreamFile(state_, picture_, std::move(file), track.Extended, &walked);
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

ExportResult ExportVideo(const std::string& /*stream*/,
                         const std::function<platform::FileHandle()>& open,
                         const std::string& target, const ExportOptions& options,
                         const ExportProgress& progress,
                         std::shared_ptr<const stream::StreamIndex> walked) {
  // The file is opened once: the walk, the frames and the sound each read it through a handle
  // of their own on that one open file.
  platform::FileHandle opened = open();
  stream::StreamFile file;
  std::string error;
  if (!sound::OpenSoundStream(opened.Duplicate(), file, error)) {
    return Refuse(ExportStatus::Failed, error);
  }
  stream::FilmTrack track;
  if (!walked) walked = stream::IndexStream(opened.Duplicate());
  if (!walked) return Refuse(ExportStatus::Failed, "cannot open the file");
  if (!stream::FindFilmTrack(*walked, track, error)) {
    return Refuse(ExportStatus::WrongInput, error);
  }
  if (int64_t{track.Width} * track.Height > stream::kMaxConvertedFilmPixels) {
    return Refuse(ExportStatus::WrongInput,
                  "film of " + std::to_string(track.Width) + " x " + std::to_string(track.Height) +
                      " pixels: a video takes at most " +
                      std::to_string(stream::kMaxConvertedFilmPixels) + " pixels a picture");
  }
  FilmFrames decoder;
  if (!decoder.Open(opened.Duplicate(), track, *walked, error)) {
    return Refuse(ExportStatus::WrongInput, error);
  }
  ExportResult result;
  std::optional<sound::SoundSource> sound;
  if (!PickSound(std::move(file), sound::ListSoundChannels(*walked), options, sound, result)) {
    return result;
  }

  VideoSpec layout;
  layout.Format = options.Format;
  layout.Width = track.Width;
  layout.Height = track.Height;
  if (sound) {
    layout.HasSound = true;
    layout.Rate = sound->Source().Header.Rate;
    layout.Channels = sound->Source().Header.Channels;
    layout.SoundStart = int64_t{sound->Source().FirstTime.value_or(0)} * stream::kFilmUnitsPerTick;
    const stream::FilmFrameTime& last = track.Frames.back();
    PlaceFarSound(track.Frames.front().Start, last.Start + last.Length, layout.SoundStart, result);
  }
  VideoWriter writer;
  if (!writer.Open(target, layout)) return Refuse(ExportStatus::Failed, writer.Error());

  const SoundReader readSound = [&sound](uint64_t frames, std::vector<int16_t>& out) {
    return sound->Read(frames, out);
  };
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
        !WriteSoundUpTo(readSound,
                        FramesBefore(layout.Rate, layout.SoundStart, frame.Start + frame.Length),
                        soundDone, writer)) {
      return Refuse(ExportStatus::Failed, writer.Error());
    }
    if (progress && !progress(result.Frames, track.Frames.size())) {
      return Refuse(ExportStatus::Cancelled, "cancelled");
    }
  }
  // Sound that goes on after the last picture is kept whole.
  if (sound && !WriteSoundUpTo(readSound, UINT64_MAX, soundDone, writer)) {
    return Refuse(ExportStatus::Failed, writer.Error());
  }
  if (!writer.Finish()) return Refuse(ExportStatus::Failed, writer.Error());
  return result;
}

}  // namespace qm::exporter
