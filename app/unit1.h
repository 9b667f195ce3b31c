#pragma once
// What exists before the window: the title, the off-screen frame bitmap that playback draws
// through, and the viewer state (picture, cel, stream and BigArchive) that the window works on.
// main() owns one; tests make their own.

#include <QSettings>
#include <QString>
#include <memory>

#include "viewer/screen_bitmap.h"
#include "viewer/viewer_state.h"

namespace qm::app {

struct Unit1 {
  const QString AppTitle =
      QStringLiteral("Quillmoor " QM_VERSION " ");  // the trailing blank is meant
  viewer::ScreenBitmap FrameBitmap;                 // 0 x 0 until a file is shown
  viewer::ViewerState Viewer;
  // Where the window remembers its options between runs; none (nothing remembered) when null.
  std::unique_ptr<QSettings> Settings;
};

}  // namespace qm::app
