#pragma once
// The picture window's drawing: the picture scaled by whole pixels (1x to 8x) or fitted to the
// window, each source pixel a square of screen pixels, transparent pixels over a checkerboard.

#include <QImage>
#include <QWidget>

namespace qm::app {

inline constexpr int kFitZoom = 0;  // zoom value for "fit to the window"
inline constexpr int kMaxZoom = 8;

// Each pixel of `picture` as a zoom x zoom square, over a checkerboard where it is transparent.
QImage ZoomedPicture(const QImage& picture, int zoom);

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent);

  void SetPicture(const QImage& picture);  // ARGB32; alpha 0 where nothing was painted
  const QImage& Picture() const { return picture_; }
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  QSize sizeHint() const override;
  // The point of the picture (in its own pixels) under `at`, a point of this widget.
  QPointF PictureAt(QPoint at) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect FittedRect() const;  // where a fitted picture is drawn
  QImage picture_;
  QImage zoomed_;  // picture_ at zoom_ (whole-pixel zooms only)
  int zoom_ = 1;
};

}  // namespace qm::app
