#pragma once
// One tile of the thumbnail grid: a file's first picture (a still, the first cel of an ANIM, the
// first frame of a film) fitted into 160 x 120: a picture that fits is kept at 1x, a larger one
// scaled down; transparent pixels over the checkerboard. The grid centres it in its tile. Safe to
// call on a worker thread: each call reads with a viewer state of its own.

#include <QImage>
#include <QSize>
#include <string>

namespace qm::app {

inline constexpr QSize kTileSize(160, 120);

// The tile for the file at `native` (a path as the file system spells it, also through a disc
// image); a tile with the word for what the file is when it has no picture.
QImage MakeThumbnail(const std::string& native, bool extended);
// `picture` (ARGB32, alpha 0 where transparent) as its tile shows it.
QImage FitTile(const QImage& picture);

}  // namespace qm::app
