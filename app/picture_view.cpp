#include "app/picture_view.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace qm::app {
namespace {

constexpr int kCheckerCell = 8;  // screen pixels per checkerboard square
constexpr QRgb kCheckerLight = 0xFFCCCCCCu;
constexpr QRgb kCheckerDark = 0xFF999999u;

QRgb CheckerAt(int x, int y) {
  return ((x / kCheckerCell + y / kCheckerCell) & 1) != 0 ? kCheckerDark : kCheckerLight;
}

void PaintChecker(QPainter& painter, const QRect& area) {
  QImage tile(2 * kCheckerCell, 2 * kCheckerCell, QImage::Format_RGB32);
  for (int y = 0; y < tile.height(); ++y) {
    for (int x = 0; x < tile.width(); ++x) tile.setPixel(x, y, CheckerAt(x, y));
  }
  painter.fillRect(area, QBrush(tile));
}

}  // namespace

QImage ZoomedPicture(const QImage& picture, int zoom) {
  if (picture.isNull() || zoom < 1) return {};
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  QImage out(source.width() * zoom, source.height() * zoom, QImage::Format_RGB32);
  const auto rowBytes = static_cast<size_t>(out.bytesPerLine());
  for (int y = 0; y < out.height(); ++y) {
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    // A row repeats the one above it unless it starts a source row or a checkerboard square
    // (played frames are drawn at every tick, so the copy matters at 8x).
    if (y % zoom != 0 && y % kCheckerCell != 0) {
      std::memcpy(to, out.constScanLine(y - 1), rowBytes);
      continue;
    }
    const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / zoom));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = from[x / zoom];
      to[x] = qAlpha(p) == 0 ? CheckerAt(x, y) : (p | 0xFF000000u);
    }
  }
  return out;
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::SetPicture(const QImage& picture) {
  picture_ = picture;
  zoomed_ = zoom_ == kFitZoom ? QImage() : ZoomedPicture(picture_, zoom_);
  if (zoom_ != kFitZoom) resize(sizeHint());
  update();
}

void PictureView::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, kFitZoom, kMaxZoom);
  SetPicture(picture_);
}

QSize PictureView::sizeHint() const {
  if (zoom_ == kFitZoom || picture_.isNull()) return {1, 1};
  return picture_.size() * zoom_;
}

QRect PictureView::FittedRect() const {
  // The largest size of the picture's shape that the window holds, centred.
  const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
  return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

QPointF PictureView::PictureAt(QPoint at) const {
  if (picture_.isNull()) return {};
  if (zoom_ != kFitZoom) return QPointF(at) / zoom_;
  const QRect target = FittedRect();
  if (target.isEmpty()) return {};
  return {double(at.x() - target.x()) * picture_.width() / target.width(),
          double(at.y() - target.y()) * picture_.height() / target.height()};
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (picture_.isNull()) return;
  if (zoom_ != kFitZoom) {
    painter.drawImage(QPoint(0, 0), zoomed_);
    return;
  }
  // Fitted: each source pixel still a block of screen pixels (no smoothing).
  const QRect target = FittedRect();
  PaintChecker(painter, target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, picture_);
}

}  // namespace qm::app
