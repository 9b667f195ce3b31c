#include "app/file_list_box.h"

#include <QDir>

#include "app/directory_list_box.h"
#include "app/guard.h"
#include "app/list_item_delegate.h"
#include "app/volumes.h"

namespace qm::app {
namespace {

QStringList PlainFilesOf(const QString& dir) {
  QStringList names = QDir(dir).entryList(QDir::Files, QDir::NoSort);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), dir_(QDir::currentPath()) {
  setItemDelegate(new ListItemDelegate(13, 0, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemSelectionChanged, this,
          [this] { RunGuarded(ReportFailure, [&] { SelectionMoved(); }); });
}

void FileListBox::SetDrive(const QString& drive) {
  if (VolumeOf(dir_, MountedVolumes()) == drive) return;
  SetDirectory(drive);
}

void FileListBox::SetDirectory(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(dir_).absoluteFilePath(path));
  if (clean == dir_) return;
  EnterDirectory(clean);
  dir_ = clean;
  Update();
}

void FileListBox::Update() {
  EnterDirectory(dir_);
  {
    QSignalBlocker quiet(this);
    clear();
    addItems(PlainFilesOf(dir_));
    setCurrentRow(-1);
    clearSelection();
  }
  notifiedRow_ = -1;
  if (OnChange) OnChange();
}

QString FileListBox::Entry(int i) const {
  const QListWidgetItem* entry = item(i);
  return entry ? entry->text() : QString();
}

QString FileListBox::FileName() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return {};
  const QString sep = dir_.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
  return dir_ + sep + selected.first()->text();
}

void FileListBox::SelectionMoved() {
  const QList<QListWidgetItem*> selected = selectedItems();
  const int now = selected.isEmpty() ? -1 : row(selected.first());
  if (now == notifiedRow_) return;
  notifiedRow_ = now;
  if (now >= 0 && OnChange) OnChange();
}

}  // namespace qm::app
