#include "app/thumbnail_grid.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <algorithm>

#include "app/thumbnail.h"

namespace qm::app {
namespace {

// A file's tile stays good while the file and the reading are the same.
QString CacheKey(const std::string& native, bool extended) {
  const QString path = QString::fromLocal8Bit(native.data(), static_cast<qsizetype>(native.size()));
  const QFileInfo info(path);
  return QStringLiteral("%1|%2|%3|%4")
      .arg(path)
      .arg(extended)
      .arg(info.exists() ? info.size() : -1)
      .arg(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0);
}

}  // namespace

ThumbnailGrid::ThumbnailGrid(QWidget* parent)
    : QListWidget(parent), generation_(std::make_shared<std::atomic<int>>(0)) {
  setObjectName(QStringLiteral("ThumbnailGrid"));
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setIconSize(kTileSize);
  setGridSize(kTileSize + QSize(16, 2 * fontMetrics().height() + 8));
  setWordWrap(false);
  setTextElideMode(Qt::ElideMiddle);
  // Leave a core to the window where there are several.
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
  QImage blank(kTileSize, QImage::Format_ARGB32);
  blank.fill(Qt::transparent);
  waiting_ = QPixmap::fromImage(blank);
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (OnOpen) OnOpen(row(item));
  });
}

ThumbnailGrid::~ThumbnailGrid() {
  ++*generation_;
  pool_.clear();
  pool_.waitForDone();  // no worker reports to a grid that is gone
}

void ThumbnailGrid::ShowFolder(const std::vector<std::string>& natives, const QStringList& names,
                               bool extended, int current) {
  const int generation = ++*generation_;
  pool_.clear();
  clear();
  keys_.clear();
  pending_ = 0;
  for (size_t i = 0; i < natives.size() && i < static_cast<size_t>(names.size()); ++i) {
    const QString key = CacheKey(natives[i], extended);
    keys_.push_back(key);
    auto* item = new QListWidgetItem(names[static_cast<qsizetype>(i)], this);
    item->setToolTip(item->text());
    const auto kept = cache_.constFind(key);
    if (kept != cache_.constEnd()) {
      item->setIcon(QPixmap::fromImage(*kept));
      continue;
    }
    item->setIcon(waiting_);
    ++pending_;
    const int row = static_cast<int>(i);
    pool_.start([this, generation, row, key, native = natives[i], extended, live = generation_] {
      if (*live != generation) return;  // the grid moved on to another folder
      const QImage tile = MakeThumbnail(native, extended);
      QMetaObject::invokeMethod(
          this, [this, generation, row, key, tile] { Made(generation, row, key, tile); },
          Qt::QueuedConnection);
    });
  }
  if (current >= 0 && current < count()) {
    setCurrentRow(current);
    scrollToItem(item(current));
  }
}

void ThumbnailGrid::Made(int generation, int row, const QString& key, const QImage& tile) {
  // Kept within bounds on a long browse: past the limit the kept tiles start again.
  constexpr qint64 kCacheBytes = 128 << 20;
  if (cacheBytes_ + tile.sizeInBytes() > kCacheBytes) {
    cache_.clear();
    cacheBytes_ = 0;
  }
  cacheBytes_ += tile.sizeInBytes() - cache_.value(key).sizeInBytes();
  cache_.insert(key, tile);
  if (generation != *generation_) return;
  --pending_;
  if (QListWidgetItem* it = item(row)) it->setIcon(QPixmap::fromImage(tile));
}

QImage ThumbnailGrid::Tile(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= keys_.size()) return {};
  return cache_.value(keys_[static_cast<size_t>(row)]);
}

}  // namespace qm::app
