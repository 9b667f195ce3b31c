#include "export/export_pictures.h"

#include <algorithm>
#include <span>
#include <vector>

#include "export/video_sound.h"
#include "stream/film_track.h"
#include "viewer/image_folders.h"

namespace qm::exporter {
namespace {

ExportResult Refuse(ExportStatus status, std::string why) {
  ExportResult r;
  r.Status = status;
  r.Error = std::move(why);
  return r;
}

// ms to the writer's 1/1200 s.
int64_t Units(int64_t ms) { return ms * stream::kFilmUnitsPerSecond / 1000; }

// The picture at the top left of a frame of the given size; the rest black.
void Place(const viewer::ScreenBitmap& p, int32_t width, int32_t height,
           std::vector<uint32_t>& frame) {
  frame.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < std::min(p.Height, height); ++y) {
    const uint32_t* row = p.Row(y);
    for (int32_t x = 0; x < std::min(p.Width, width); ++x) {
      // Playback shows a picture without its fourth byte.
      frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          row[x] & 0x00FFFFFFu;
    }
  }
}

// The sound track asked for (or the first), opened to be read a block at a time; a channel asked
// for must be there.
bool PickSound(viewer::FileReading& reading, const ExportOptions& options,
               viewer::SoundBlocks& samples, viewer::SoundTrackFacts& track, bool& found,
               ExportResult& result) {
  found = false;
  for (const viewer::SoundTrackFacts& t : reading.Facts().sound) {
    if (options.SoundChannel && t.channel != *options.SoundChannel) continue;
    std::string error;
    if (reading.OpenChannel(t.channel, track, samples, error) !=
        viewer::FileReading::SoundResult::Ok) {
      result.Warning = error + "; the video has no sound";
      return true;
    }
    found = true;
    return true;
  }
  if (options.SoundChannel) {
    result = Refuse(ExportStatus::WrongInput,
                    "no sound header on channel " + std::to_string(*options.SoundChannel));
    return false;
  }
  return true;
}

}  // namespace

bool ExportsPictures(const viewer::FileFacts& f) {
  return f.kind == viewer::FileKind::Cels || f.kind == viewer::FileKind::CelAnimation;
}

ExportResult ExportPictures(viewer::FileReading& reading, const std::string& target,
                            const ExportOptions& options, const ExportProgress& progress) {
  const viewer::FileFacts& facts = reading.Facts();
  int32_t code = 0;
  viewer::PictureSequence* pictures = reading.Pictures(&code);
  if (!ExportsPictures(facts) || !pictures) {
    return Refuse(ExportStatus::WrongInput, "no pictures to put in a video");
  }
  // The frame: as large as the largest picture (cels of one animation may differ in size).
  const size_t count = pictures->Count();
  VideoSpec layout;
  layout.Format = options.Format;
  for (size_t i = 0; i < count; ++i) {
    if (pictures->Seek(i) != 0) continue;
    layout.Width = std::max(layout.Width, pictures->Picture().Width);
    layout.Height = std::max(layout.Height, pictures->Picture().Height);
  }
  // Video encoders take even sides.
  layout.Width += layout.Width & 1;
  layout.Height += layout.Height & 1;
  ExportResult result;
  viewer::SoundBlocks samples;
  viewer::SoundTrackFacts track;
  bool found = false;
  if (!PickSound(reading, options, samples, track, found, result)) return result;
  const int64_t end = facts.durationMs.value_or(0);
  if (found && track.samples > 0) {
    layout.HasSound = true;
    layout.Rate = track.rate;
    layout.Channels = track.channels;
    const double startMs = track.startMs - static_cast<double>(facts.firstPictureMs);
    layout.SoundStart =
        startMs <= 0 ? 0 : static_cast<int64_t>(startMs * stream::kFilmUnitsPerSecond / 1000 + 0.5);
    // The last picture lasts to the file's end, as the pictures are written below.
    const int64_t lastStart = pictures->TimeMs(count - 1);
    PlaceFarSound(Units(pictures->TimeMs(0)), Units(std::max(end, lastStart + 1)),
                  layout.SoundStart, result);
  }
  VideoWriter writer;
  if (!writer.Open(target, layout)) return Refuse(ExportStatus::Failed, writer.Error());
  const SoundReader readSound = [&samples](uint64_t frames, std::vector<int16_t>& out) {
    return samples.Read(frames, out);
  };
  std::vector<uint32_t> frame;
  uint64_t soundDone = 0;
  for (size_t i = 0; i < count; ++i) {
    if (const int32_t r = pictures->Seek(i); r != 0 && result.Warning.empty()) {
      result.Warning =
          "picture " + std::to_string(i) + " cannot be read (" + std::to_string(r) + ")";
    }
    const int64_t start = pictures->TimeMs(i);
    const int64_t next = i + 1 < count ? pictures->TimeMs(i + 1) : std::max(end, start + 1);
    Place(pictures->Picture(), layout.Width, layout.Height, frame);
    if (!writer.WriteFrame(frame, Units(start), std::max<int64_t>(Units(next - start), 1))) {
      return Refuse(ExportStatus::Failed, writer.Error());
    }
    ++result.Frames;
    // The sound up to this picture's end, so that the file's pictures and sound interleave.
    if (layout.HasSound &&
        !WriteSoundUpTo(readSound, FramesBefore(layout.Rate, layout.SoundStart, Units(next)),
                        soundDone, writer)) {
      return Refuse(ExportStatus::Failed, writer.Error());
    }
    if (progress && !progress(result.Frames, count)) {
      return Refuse(ExportStatus::Cancelled, "cancelled");
    }
  }
  // Sound that goes on after the last picture is kept whole.
  if (layout.HasSound && !WriteSoundUpTo(readSound, UINT64_MAX, soundDone, writer)) {
    return Refuse(ExportStatus::Failed, writer.Error());
  }
  if (!writer.Finish()) return Refuse(ExportStatus::Failed, writer.Error());
  return result;
}

bool SavesAsVideo(const viewer::FileFacts& f) {
  return f.kind == viewer::FileKind::Film || ExportsPictures(f);
}

ExportResult ExportFileVideo(const std::string& path, const std::string& target,
                             const ExportOptions& options, const ExportProgress& progress) {
  viewer::FileReading reading(path, true);
  return ExportFileVideo(reading, target, options, progress);
}

ExportResult ExportFileVideo(viewer::FileReading& reading, const std::string& target,
                             const ExportOptions& options, const ExportProgress& progress) {
  if (ExportsPictures(reading.Facts())) return ExportPictures(reading, target, options, progress);
  // The film is read on the file its reading opened, through the reading's walk.
  return ExportVideo(
      reading.Path(), [&reading] { return reading.File(); }, target, options, progress,
      reading.Stream());
}

}  // namespace qm::exporter
