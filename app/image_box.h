#pragma once
// The picture area: a 32-bit bitmap shown unscaled with its top-left corner at the control's
// top-left corner. What lies outside the bitmap (or outside the control) is not drawn, so the
// window's background shows there.

#include <QImage>
#include <QWidget>
#include <functional>

#include "viewer/screen_bitmap.h"

namespace qm::app {

// The visible part (at most maxWidth x maxHeight from the top-left) of a screen bitmap as an
// opaque image; the fourth byte of each word carries no colour on screen.
QImage ToScreenImage(const viewer::ScreenBitmap& bitmap, int maxWidth, int maxHeight);

// The whole bitmap as the picture window draws it: with `still`, a fourth byte of 0xFF (a pixel
// the cel data never painted) is transparent, as in a saved PNG.
QImage ToPictureImage(const viewer::ScreenBitmap& bitmap, bool still);

class ImageBox : public QWidget {
 public:
  explicit ImageBox(QWidget* parent);

  viewer::ScreenBitmap& Bitmap() { return bitmap_; }
  const viewer::ScreenBitmap& Bitmap() const { return bitmap_; }
  // Takes up the bitmap's new content; `now` repaints before returning.
  void Refresh(bool now = false);

  std::function<void()> OnDblClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  viewer::ScreenBitmap bitmap_;
  QImage shown_;
};

}  // namespace qm::app
