#pragma once
// The window's client area. Playback draws its frames straight onto it at the picture area's
// place while the picture area is hidden; such a frame belongs to no control and stays until the
// next frame or until it is wiped.

#include <QImage>
#include <QWidget>

#include "viewer/screen_bitmap.h"

namespace qm::app {

class ClientArea : public QWidget {
 public:
  explicit ClientArea(QWidget* parent);

  // Draws the bitmap unscaled with its top-left corner at `at`, at once.
  void DrawFrame(const viewer::ScreenBitmap& bitmap, QPoint at);
  // Forgets the drawn frame; the background shows again.
  void WipeFrame();
  const QImage& DrawnFrame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage frame_;
  QPoint at_;
};

}  // namespace qm::app
