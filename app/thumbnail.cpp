#include "app/thumbnail.h"

#include <QPainter>

#include "app/image_box.h"
#include "app/picture_view.h"
#include "viewer/display_file.h"

namespace qm::app {
namespace {

QImage WordTile(const QString& word) {
  QImage tile(kTileSize.width(), 24, QImage::Format_ARGB32);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setPen(Qt::gray);
  painter.drawText(tile.rect(), Qt::AlignCenter, word);
  return tile;
}

}  // namespace

QImage FitTile(const QImage& picture) {
  const QImage shown = ZoomedPicture(picture, 1);  // the checkerboard where it is transparent
  if (shown.width() <= kTileSize.width() && shown.height() <= kTileSize.height()) return shown;
  return shown.scaled(kTileSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage MakeThumbnail(const std::string& native, bool extended) {
  viewer::ViewerState v;
  v.extended = extended;
  viewer::ScreenBitmap picture, frame;
  viewer::DisplayTrace trace;
  if (viewer::DisplayFile(v, native, picture, frame, &trace) != viewer::kDisplayShown ||
      picture.Empty()) {
    return WordTile(trace.shown == viewer::ShownKind::Sound ? QStringLiteral("sound")
                                                            : QStringLiteral("no picture"));
  }
  // Only still pictures mark the pixels they never painted; a film's frame is opaque.
  return FitTile(ToPictureImage(picture, trace.shown != viewer::ShownKind::Stream));
}

}  // namespace qm::app
