// The picture window follows the main window: the selected picture, each frame as it plays or
// steps, and after "X" the frame where playback stopped (the picture area then shows the film's
// first frame again, as the plain window does; the picture window keeps what was last drawn).

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "app/form1.h"
#include "app/image_box.h"
#include "app/picture_window.h"
#include "stream/stream_clock.h"

namespace qm::app {
namespace {

QString FrameFact(size_t i, size_t count, double seconds) {
  return QStringLiteral("frame %1 of %2 at %3 s").arg(i + 1).arg(count).arg(seconds, 0, 'f', 2);
}

// With the stream clock (Extended reading), the frame's time is its chunk's time on the 240 Hz
// clock, as playback shows it, counted from the film's first frame.
QString ClockFrameFacts(const stream::StreamState& s) {
  stream::FilmTiming timing;
  timing.Source = stream::FrameTiming::ChunkTimes;
  const std::vector<double> starts = stream::FrameStartsMs(s.FilmChunks, timing);
  size_t frame = 0;
  for (const stream::FilmChunk& c : s.FilmChunks) {
    if (c.Subtype != stream::ChunkTag("FRME")) continue;
    if (c.Offset == s.StreamChunkPos && frame < starts.size()) {
      return FrameFact(frame, starts.size(), (starts[frame] - starts.front()) / 1000.0);
    }
    ++frame;
  }
  return {};
}

}  // namespace

void TForm1::PictureWindow1Click() {
  Picture1->show();
  Picture1->raise();
  Picture1->activateWindow();
  ShowCurrent(frameIsCurrent_);
}

void TForm1::ShowCurrent(bool frame) {
  frameIsCurrent_ = frame;
  if (!Picture1->isVisible()) return;  // nothing to keep up while it is closed
  Picture1->Show(CurrentPicture(), CurrentFacts(frame));
}

QImage TForm1::CurrentPicture() const {
  const viewer::ScreenBitmap& shown = frameIsCurrent_ ? unit_.FrameBitmap : Image1->Bitmap();
  // Only still pictures mark unpainted pixels (0xFF in the fourth byte); frames are opaque.
  const bool still = !frameIsCurrent_ && unit_.Viewer.stream.StreamOpen == 0;
  return ToPictureImage(shown, still);
}

void TForm1::CopyPicture() {
  const QImage picture = CurrentPicture();
  if (picture.isNull()) {
    ShowStatus(QStringLiteral("No picture shown: nothing copied"));
    return;
  }
  // As an image with its alpha, so a paint program pastes the cel's holes as holes.
  QGuiApplication::clipboard()->setImage(picture);
}

QString TForm1::CurrentFacts(bool frame) const {
  const viewer::ScreenBitmap& shown = frame ? unit_.FrameBitmap : Image1->Bitmap();
  if (shown.Empty()) return QStringLiteral("No picture shown");
  QStringList facts;
  if (!shownName_.isEmpty()) facts << QFileInfo(shownName_).fileName();
  facts << (shownFacts_.isEmpty() ? QStringLiteral("%1 x %2").arg(shown.Width).arg(shown.Height)
                                  : shownFacts_);
  const auto& s = unit_.Viewer.stream;
  if (s.StreamOpen != 0 && s.ClockTimed) {
    facts << ClockFrameFacts(s);
    return facts.join(QStringLiteral(", "));
  }
  if (s.StreamOpen == 0 || frames_.empty()) return facts.join(QStringLiteral(", "));
  // The frame is the FILM chunk the stream read last; its time is the durations before it, at
  // the playback timer's 10 ms a tick.
  int64_t ticks = 0;
  for (size_t i = 0; i < frames_.size(); ++i) {
    if (frames_[i].Offset == s.StreamChunkPos) {
      facts << FrameFact(i, frames_.size(), static_cast<double>(ticks) / 100.0);
      break;
    }
    ticks += frames_[i].Duration;
  }
  return facts.join(QStringLiteral(", "));
}

}  // namespace qm::app
