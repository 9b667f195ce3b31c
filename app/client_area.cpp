/*
 * Keeps one converted frame and its corner: drawing replaces both, painting redraws them, and
 * wiping leaves a null image, for which paintEvent draws nothing and the double-click test fails.
 */
#include "app/client_area.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/image_box.h"

namespace qm::app {

ClientArea::ClientArea(QWidget* parent, QSize plain) : QWidget(parent) { setMinimumSize(plain); }

void ClientArea::DrawFrame(const viewer::ScreenBitmap& bitmap, QPoint at) {
  // The old rectangle is taken before frame_ and at_ change; without it, a smaller or moved frame
  // would leave parts of the previous one on screen.
  const QRect before(at_, frame_.size());
  frame_ = ToScreenImage(bitmap, width() - at.x(), height() - at.y());
  at_ = at;
  repaint(before.united(QRect(at_, frame_.size())));
}

void ClientArea::WipeFrame() {
  if (frame_.isNull()) return;
  const QRect drawn(at_, frame_.size());
  frame_ = QImage();
  update(drawn);
}

void ClientArea::resizeEvent(QResizeEvent*) {
  if (OnResize) OnResize();
}

void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnFrameDblClick && QRect(at_, frame_.size()).contains(event->position().toPoint())) {
    OnFrameDblClick();
  }
}

void ClientArea::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(at_, frame_);
}

}  // namespace qm::app
