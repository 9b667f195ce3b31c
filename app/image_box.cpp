/*
 * Shows a 32-bit bitmap through a converted copy. Callers draw into Bitmap() and then call
 * Refresh, which cuts the copy to the control's current size; painting uses only that copy, so a
 * changed bitmap stays unseen until Refresh runs.
 */
#include "app/image_box.h"

#include <QPainter>
#include <algorithm>

namespace qm::app {

// A 320 x 240 bitmap in a 300 x 200 control gives a 300 x 200 image: cut, not scaled.
QImage ToScreenImage(const viewer::ScreenBitmap& bitmap, int maxWidth, int maxHeight) {
  if (bitmap.Empty()) return {};
  const int width = std::min<int>(bitmap.Width, maxWidth);
  const int height = std::min<int>(bitmap.Height, maxHeight);
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = bitmap.Row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  return image;
}

QImage ToPictureImage(const viewer::ScreenBitmap& bitmap, bool still) {
  if (bitmap.Empty()) return {};
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.Height; ++y) {
    const uint32_t* from = bitmap.Row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width; ++x) {
      // With `still`, 0xFF102030 becomes 0, fully transparent, while 0x00102030 becomes
      // 0xFF102030, opaque.
      const bool transparent = still && (from[x] >> 24) == 0xFFu;
      to[x] = transparent ? 0u : (from[x] | 0xFF000000u);
    }
  }
  return image;
}

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::Refresh(bool now) {
  shown_ = ToScreenImage(bitmap_, width(), height());
  // repaint() draws before returning, while update() waits for the event loop and merges repeated
  // requests.
  if (now) {
    repaint();
  } else {
    update();
  }
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDblClick) OnDblClick();
}

void ImageBox::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), shown_);
}

}  // namespace qm::app
