// The picture window's transport bar: where the film, the cels or a stream of sound only stand,
// and seeking. A seek goes where stepping from the first picture would: a film's codebooks and
// a cel's palette carry from picture to picture, so the pictures before are decoded on the way.

#include "app/client_area.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "app/picture_window.h"
#include "app/sound_player.h"
#include "app/transport_bar.h"
#include "stream/stream_clock.h"
#include "stream/stream_reader.h"
#include "viewer/cel_playback.h"
#include "viewer/picture_copy.h"

namespace qm::app {
namespace {

constexpr double kTickSeconds = 0.01;  // the playback timer's tick

// Each frame's start and the film's length in seconds, and which frame the stream read last.
struct FilmPlace {
  std::vector<double> starts;
  double total = 0;
  int index = 0;
};

FilmPlace ClockPlace(const stream::StreamState& s) {
  stream::FilmTiming timing;
  timing.Source = stream::FrameTiming::ChunkTimes;
  const std::vector<double> ms = stream::FrameStartsMs(s.FilmChunks, timing);
  FilmPlace place;
  size_t frame = 0;
  for (const stream::FilmChunk& c : s.FilmChunks) {
    if (c.Subtype != stream::ChunkTag("FRME") || frame >= ms.size()) continue;
    const double start = (ms[frame] - ms.front()) / 1000.0;
    if (c.Offset == s.StreamChunkPos) place.index = static_cast<int>(frame);
    place.starts.push_back(start);
    place.total = start + c.ClockTicks / stream::kStreamClockHz;
    ++frame;
  }
  return place;
}

}  // namespace

PlaybackPosition TForm1::CurrentPosition() const {
  const auto& v = unit_.Viewer;
  PlaybackPosition at;
  at.playing = v.stream.StreamPlaying != 0;
  if (viewer::CelFramesOpen(v)) {
    const auto& c = v.cels;
    at.unit = QStringLiteral("cel");
    at.index = static_cast<int>(c.index);
    at.count = static_cast<int>(c.list.frames.size());
    // Streamed cels carry their own times; the others show for the file's rate each.
    const bool clocked = c.clockTicks.size() == c.list.frames.size();
    for (size_t i = 0; i < c.list.frames.size(); ++i) {
      const double lasts = clocked ? c.clockTicks[i] / stream::kStreamClockHz
                                   : viewer::CelFrameTicks(c.list) * kTickSeconds;
      if (i < c.index) at.seconds += lasts;
      at.totalSeconds += lasts;
    }
    return at;
  }
  const auto& s = v.stream;
  if (s.StreamOpen != 0) {
    at.unit = QStringLiteral("frame");
    at.sound = v.extended && Sound->HasSound() && Sound->Path() == shownNative_;
    if (s.ClockTimed) {
      const FilmPlace place = ClockPlace(s);
      at.count = static_cast<int>(place.starts.size());
      at.index = place.index;
      at.seconds = place.starts.empty() ? 0 : place.starts.at(static_cast<size_t>(at.index));
      at.totalSeconds = place.total;
      return at;
    }
    // Without the stream clock each frame lasts its duration in timer ticks.
    at.count = static_cast<int>(frames_.size());
    for (size_t i = 0; i < frames_.size(); ++i) {
      if (frames_[i].Offset == s.StreamChunkPos) {
        at.index = static_cast<int>(i);
        at.seconds = at.totalSeconds;
      }
      at.totalSeconds += frames_[i].Duration * kTickSeconds;
    }
    return at;
  }
  if (SoundOnlyShown()) {
    at.sound = Sound->Path() == shownNative_ && Sound->HasSound();
    at.seconds = Sound->Playing() ? Sound->PlayedSeconds() : 0;
    at.totalSeconds = Sound->TotalSeconds();
  }
  return at;
}

void TForm1::UpdateTransport() {
  if (!Picture1->isVisible()) return;
  // Sound is decoded ahead only to show its length and volume while the bar is in sight.
  if (unit_.Viewer.extended && !shownNative_.empty() &&
      (unit_.Viewer.stream.StreamOpen != 0 || SoundOnlyShown()) && Sound->Path() != shownNative_) {
    Sound->Prepare(shownNative_);
  }
  Picture1->Transport->Show(CurrentPosition());
}

void TForm1::SeekTo(int index) {
  auto& v = unit_.Viewer;
  Button3Click();  // a seek stops playback where it lands
  if (viewer::CelFramesOpen(v)) {
    for (size_t n = 0; n < v.cels.list.frames.size() && v.cels.index != size_t(index); ++n) {
      viewer::StepCelFrameInto(v, Image1->Bitmap());
    }
  } else if (v.stream.StreamOpen != 0 && !shownNative_.empty()) {
    // The film again from its first frame, as selecting it shows it, then stepped to `index`.
    DisplayNative(shownNative_);
    for (int i = 0; i < index; ++i) stream::NextStreamFrame(v.stream, v.picture);
    if (index > 0) viewer::CopyStreamFrame(v.picture, Image1->Bitmap());
  } else {
    return;
  }
  SetImage1Visible(true);
  Image1->Refresh();
  ShowCurrent(false);
}

}  // namespace qm::app
