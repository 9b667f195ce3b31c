// Stepping and playing a stream. The timer counts each frame's own duration in ticks and draws
// frames straight onto the client area at the picture area's place while the area is hidden.

#include <QPoint>

#include "app/client_area.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "app/sound_player.h"
#include "stream/playback_clock.h"
#include "stream/stream_reader.h"
#include "viewer/cel_playback.h"
#include "viewer/picture_copy.h"

namespace qm::app {
namespace {

// Counters that come from file data may sit at the ends of their range; they wrap as the
// 32-bit registers they model do, instead of overflowing.
int32_t Wrapped(int32_t value, int32_t delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

}  // namespace

void TForm1::Button1Click() {
  auto& v = unit_.Viewer;
  // The cels of a multi-cel file step like a stream's frames.
  if (viewer::CelFramesOpen(v)) {
    if (viewer::StepCelFrameInto(v, Image1->Bitmap())) Image1->Refresh(true);
    ShowCurrent(false);  // the picture window follows the stepped cel
    return;
  }
  if (stream::NextStreamFrame(v.stream, v.picture) != 0) return;
  // After a re-read emptied the picture area the copy gives the bitmap the frame's size again,
  // so the step shows the frame instead of failing.
  viewer::CopyStreamFrame(v.picture, Image1->Bitmap());
  Image1->Refresh(true);
  ShowCurrent(false);
}

void TForm1::Button2Click() {
  auto& s = unit_.Viewer.stream;
  s.StreamPlaying = 1;
  viewer::PlayCelFrames(unit_.Viewer);
  // A stream of sound only has no frame: its sound plays from the start.
  if (unit_.Viewer.extended && (s.StreamOpen || SoundOnlyShown())) {
    Sound->Play(FileListBox1->NativeFileName(), s.StreamOpen ? s.StreamChunkPos : 0);
  }
}

bool TForm1::SoundOnlyShown() const {
  return !unit_.Viewer.stream.StreamOpen && !viewer::CelFramesOpen(unit_.Viewer) &&
         shownKind_ == viewer::ShownKind::Sound;
}

void TForm1::Button3Click() {
  unit_.Viewer.stream.StreamPlaying = 0;
  viewer::StopCelFrames(unit_.Viewer);
  Sound->Stop();
}

void TForm1::Timer1Timer() {
  auto& v = unit_.Viewer;
  auto& s = v.stream;
  if (viewer::CelFramesOpen(v)) {
    if (viewer::CelPlaybackTickInto(v, Image1->Bitmap())) {
      Image1->Refresh();
      ShowCurrent(false);
    }
    s.StreamPlaying = v.cels.playing ? 1 : 0;  // play-or-stop follows the cels
  }
  // A stream of sound only plays to its end, to "X" or to another selection.
  if (s.StreamPlaying != 0 && SoundOnlyShown() && Sound->Playing() &&
      Sound->Path() == FileListBox1->NativeFileName() && !Sound->Finished()) {
    return;
  }
  if (s.StreamPlaying == 0 || s.StreamOpen == 0) {
    if (Sound->Playing()) Sound->Stop();  // playback ended or another file was chosen
    SetImage1Visible(true);
    return;
  }
  SetImage1Visible(false);
  // One tick in plain reading; with the stream clock (Extended reading), the ticks really passed.
  s.FrameTicks = Wrapped(s.FrameTicks, -stream::PlaybackTicksElapsed(s));
  if (s.FrameTicks > 0) return;
  if (s.StreamFrameIndex == s.StreamFrameCount) {
    s.StreamPlaying = 0;
    s.StreamFrameIndex = 0;
    return;
  }
  s.StreamFrameIndex = Wrapped(s.StreamFrameIndex, 1);
  // A frame that fails still counts; whatever the buffer holds is drawn.
  stream::NextStreamFrame(s, v.picture);
  viewer::CopyStreamFrame(v.picture, unit_.FrameBitmap);
  Client->DrawFrame(unit_.FrameBitmap, QPoint(8, 8));
  ShowCurrent(true);
}

void TForm1::SetImage1Visible(bool visible) {
  if (Image1->isVisibleTo(Client) == visible) return;
  Image1->setVisible(visible);
  // The picture area coming back covers what playback drew there.
  if (visible) Client->WipeFrame();
}

}  // namespace qm::app
