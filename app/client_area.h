#pragma once
// The window's client area. Playback draws its frames straight onto it at the picture area's
// place while the picture area is hidden; such a frame belongs to no control and stays until the
// next frame or until it is wiped.

#include <QImage>
#include <QWidget>
#include <functional>

#include "viewer/screen_bitmap.h"

namespace qm::app {

class ClientArea : public QWidget {
 public:
  // `plain` is the size the controls were laid out in: the area's size hint and its minimum.
  ClientArea(QWidget* parent, QSize plain);
  QSize sizeHint() const override { return minimumSize(); }

  // Draws the bitmap unscaled with its top-left corner at `at`, at once.
  void DrawFrame(const viewer::ScreenBitmap& bitmap, QPoint at);
  // Forgets the drawn frame; the background shows again.
  void WipeFrame();
  const QImage& DrawnFrame() const { return frame_; }

  std::function<void()> OnResize;  // places the controls for the new size
  // A double-click on the drawn frame, where the hidden picture area lies during playback.
  std::function<void()> OnFrameDblClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage frame_;
  QPoint at_;
};

}  // namespace qm::app
