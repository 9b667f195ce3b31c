#include "app/thumbnail_grid.h"

#include <QAbstractListModel>
#include <QFileInfo>
#include <QPixmap>
#include <algorithm>

#include "app/thumbnail.h"

namespace qm::app {

// The tiles as the view asks for them: a folder is one reset, a made tile one changed row.
class TileModel : public QAbstractListModel {
 public:
  explicit TileModel(QObject* parent) : QAbstractListModel(parent) {
    QPixmap blank(kTileSize);
    blank.fill(Qt::transparent);
    waiting_ = QIcon(blank);  // every tile is the tile's size from the start
  }

  void Reset(const QStringList& names) {
    beginResetModel();
    names_ = names;
    icons_.assign(static_cast<size_t>(names.size()), waiting_);
    endResetModel();
  }
  void SetTile(int row, const QImage& tile) {
    icons_.at(static_cast<size_t>(row)) = QIcon(QPixmap::fromImage(tile));
    emit dataChanged(index(row), index(row), {Qt::DecorationRole});
  }
  QString Name(int row) const { return names_.value(row); }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
  }
  QVariant data(const QModelIndex& at, int role) const override {
    if (!at.isValid() || at.row() >= names_.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return names_[at.row()];
    if (role == Qt::DecorationRole) return icons_[static_cast<size_t>(at.row())];
    return {};
  }

 private:
  QStringList names_;
  std::vector<QIcon> icons_;
  QIcon waiting_;
};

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
    : QListView(parent), generation_(std::make_shared<std::atomic<int>>(0)) {
  setObjectName(QStringLiteral("ThumbnailGrid"));
  model_ = new TileModel(this);
  setModel(model_);
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setIconSize(kTileSize);
  setGridSize(kTileSize + QSize(16, 2 * fontMetrics().height() + 8));
  setWordWrap(false);
  setTextElideMode(Qt::ElideMiddle);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A thousand tiles are laid out a hundred at a time, between the window's events.
  setLayoutMode(QListView::Batched);
  setBatchSize(100);
  applier_.setInterval(0);
  connect(&applier_, &QTimer::timeout, this, &ThumbnailGrid::ApplySome);
  // Leave a core to the window where there are several.
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
  connect(this, &QListView::activated, this, [this](const QModelIndex& at) {
    if (OnOpen) OnOpen(at.row());
  });
}

ThumbnailGrid::~ThumbnailGrid() {
  ++*generation_;
  pool_.clear();
  pool_.waitForDone();  // no worker reports to a grid that is gone
}

int ThumbnailGrid::Count() const { return model_->rowCount({}); }

QString ThumbnailGrid::Name(int row) const { return model_->Name(row); }

void ThumbnailGrid::SetCurrentRow(int row) {
  setCurrentIndex(model_->index(row));
  scrollTo(currentIndex());
}

void ThumbnailGrid::ShowFolder(const std::vector<std::string>& natives, const QStringList& names,
                               bool extended, int current) {
  const int generation = ++*generation_;
  pool_.clear();
  arrived_.clear();
  const size_t count = std::min(natives.size(), static_cast<size_t>(names.size()));
  model_->Reset(names.mid(0, static_cast<qsizetype>(count)));
  keys_.clear();
  pending_ = 0;
  for (size_t i = 0; i < count; ++i) {
    const int row = static_cast<int>(i);
    const QString key = CacheKey(natives[i], extended);
    keys_.push_back(key);
    const auto kept = cache_.constFind(key);
    if (kept != cache_.constEnd()) {
      model_->SetTile(row, *kept);
      continue;
    }
    ++pending_;
    pool_.start([this, generation, row, key, native = natives[i], extended, live = generation_] {
      if (*live != generation) return;  // the grid moved on to another folder
      Made made{generation, row, key, MakeThumbnail(native, extended)};
      QMetaObject::invokeMethod(
          this, [this, made = std::move(made)]() mutable { Arrived(std::move(made)); },
          Qt::QueuedConnection);
    });
  }
  if (current >= 0 && current < Count()) SetCurrentRow(current);
}

void ThumbnailGrid::Arrived(Made made) {
  arrived_.push_back(std::move(made));
  if (!applier_.isActive()) applier_.start();
}

// Tiles that arrive together go on a few at a time, so the window handles its events between.
void ThumbnailGrid::ApplySome() {
  constexpr size_t kTilesPerTurn = 32;
  const size_t n = std::min(kTilesPerTurn, arrived_.size());
  for (size_t i = 0; i < n; ++i) Apply(arrived_[i]);
  arrived_.erase(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(n));
  if (arrived_.empty()) applier_.stop();
}

void ThumbnailGrid::Apply(const Made& made) {
  // Kept within bounds on a long browse: past the limit the kept tiles start again.
  constexpr qint64 kCacheBytes = 128 << 20;
  if (cacheBytes_ + made.tile.sizeInBytes() > kCacheBytes) {
    cache_.clear();
    cacheBytes_ = 0;
  }
  cacheBytes_ += made.tile.sizeInBytes() - cache_.value(made.key).sizeInBytes();
  cache_.insert(made.key, made.tile);
  if (made.generation != *generation_) return;
  --pending_;
  model_->SetTile(made.row, made.tile);
}

QImage ThumbnailGrid::Tile(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= keys_.size()) return {};
  return cache_.value(keys_[static_cast<size_t>(row)]);
}

}  // namespace qm::app
