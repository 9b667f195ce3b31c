#include "app/file_list_box.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/directory_list_box.h"
#include "app/guard.h"
#include "app/image_folder.h"
#include "app/list_item_delegate.h"
#include "app/native_name.h"
#include "app/volumes.h"
#include "viewer/directory_list.h"
#include "viewer/image_folders.h"

namespace qm::app {
namespace {

constexpr int kNativeNameRole = Qt::UserRole + 3;  // the entry's bytes as the file system has them

// The same names in the same order as the command line's convert-dir sees them, less the hidden
// files that no Linux file chooser shows.
std::vector<std::string> PlainFilesOf(const QString& dir) {
  std::string error;
  // A folder inside a disc image lists its files as `disc list` names them; none is hidden.
  if (ImageFolderAt(dir)) {
    std::vector<std::string> names = viewer::ListFolderFiles(NativeName(dir), true, &error);
    if (!error.empty()) throw std::runtime_error(error);
    return names;
  }
  std::vector<std::string> names = viewer::ListPlainFiles(NativeName(dir), &error);
  if (!error.empty()) throw std::runtime_error(error);
  std::erase_if(names, [](const std::string& name) { return name.empty() || name.front() == '.'; });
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
  if (DriveOf(dir_) == drive) return;
  SetDirectory(drive);
}

void FileListBox::SetDirectory(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(dir_).absoluteFilePath(path));
  if (clean == dir_) return;
  EnterDirectory(HostFolderOf(clean));
  dir_ = clean;
  Update();
}

void FileListBox::Update() {
  EnterDirectory(HostFolderOf(dir_));
  {
    QSignalBlocker quiet(this);
    clear();
    for (const std::string& name : PlainFilesOf(dir_)) {
      auto* entry = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(name)), this);
      entry->setData(kNativeNameRole, QByteArray::fromStdString(name));
    }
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

QItemSelectionModel::SelectionFlags FileListBox::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  // A Ctrl-click on the selected entry would leave nothing selected while its picture is still
  // shown; only a re-read empties the selection.
  const auto command = QListWidget::selectionCommand(index, event);
  return command.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate : command;
}

std::string FileListBox::NativeEntry(int i) const {
  const QListWidgetItem* entry = item(i);
  return entry ? entry->data(kNativeNameRole).toByteArray().toStdString() : std::string();
}

std::string FileListBox::NativeFileName() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return {};
  return NativePath(row(selected.first()));
}

std::string FileListBox::NativePath(int i) const {
  std::string path = NativeName(dir_);
  if (path.empty() || path.back() != '/') path += '/';
  return path + NativeEntry(i);
}

void FileListBox::SelectionMoved() {
  const QList<QListWidgetItem*> selected = selectedItems();
  const int now = selected.isEmpty() ? -1 : row(selected.first());
  if (now == notifiedRow_) return;
  notifiedRow_ = now;
  if (now >= 0 && OnChange) OnChange();
}

}  // namespace qm::app
