#pragma once
// The picture window's thumbnails: every file of the main window's folder (or disc image
// folder) as a tile with its name. Tiles are made on worker threads, so a folder of a thousand
// files opens and scrolls at once while they fill in, and kept, so coming back shows them again
// without reading the files. Enter or a double-click opens a tile.

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::app {

class TileModel;

class ThumbnailGrid : public QListView {
 public:
  explicit ThumbnailGrid(QWidget* parent);
  ~ThumbnailGrid() override;
  ThumbnailGrid(const ThumbnailGrid&) = delete;
  ThumbnailGrid& operator=(const ThumbnailGrid&) = delete;

  // The files to show, as the file list names them (`names`) and as they are opened (`natives`);
  // `current` is the selected one. Tiles already made for the same files are kept.
  void ShowFolder(const std::vector<std::string>& natives, const QStringList& names, bool extended,
                  int current);
  int Count() const;
  QString Name(int row) const;
  int CurrentRow() const { return currentIndex().row(); }
  void SetCurrentRow(int row);
  // Tiles not made yet.
  int Pending() const { return pending_; }
  // What the tile of `row` shows; null until it is made.
  QImage Tile(int row) const;

  std::function<void(int row)> OnOpen;

 private:
  struct Made {
    int generation, row;
    QString key;
    QImage tile;
  };
  void Arrived(Made made);
  void ApplySome();
  void Apply(const Made& made);
  TileModel* model_ = nullptr;
  QThreadPool pool_;
  std::shared_ptr<std::atomic<int>> generation_;  // the folder shown; workers of an older one stop
  QHash<QString, QImage> cache_;                  // tiles by file and reading
  qint64 cacheBytes_ = 0;
  std::vector<QString> keys_;  // each row's cache key
  std::vector<Made> arrived_;  // made, not yet on their tiles
  QTimer applier_;
  int pending_ = 0;
};

}  // namespace qm::app
