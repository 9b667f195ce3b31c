#include "app/thumbnail.h"

#include <QPainter>

#include "app/image_box.h"
#include "app/picture_view.h"
#include "viewer/file_reading.h"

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
  viewer::FileReading reading(native, extended);
  const viewer::FileKind kind = reading.Facts().kind;
  viewer::PictureSequence* pictures = reading.Pictures();
  if (pictures == nullptr || pictures->Picture().Empty()) {
    // What the file is instead: "sound", "archive", "disc image"; "nothing" we read.
    return WordTile(QString::fromLatin1(viewer::FileKindName(kind)));
  }
  // Only still pictures mark the pixels they never painted; a film's frame is opaque.
  return FitTile(ToPictureImage(pictures->Picture(), kind != viewer::FileKind::Film));
}

}  // namespace qm::app
