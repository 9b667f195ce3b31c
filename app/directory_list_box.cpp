/*
 * Shows the open directory as an indented chain of its parents followed by its subdirectories. An
 * activated row goes through SetDirectory, which lets MoveTo change the working directory and
 * dir_, has Read rebuild the rows from dir_, and then raises OnChange. MoveTo also records the
 * directory under its volume, where SetDrive looks it up on a later return.
 */
#include "app/directory_list_box.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "app/guard.h"
#include "app/image_folder.h"
#include "app/list_item_delegate.h"
#include "app/volumes.h"

namespace qm::app {
namespace {

QStringList SubdirectoriesOf(const QString& dir) {
  QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names that differ only in case, such as "Src" and "src", compare as 0; the case-sensitive
    // test then gives them a fixed order.
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

}  // namespace

void EnterDirectory(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  if (::chdir(native.constData()) != 0) {
    // errno is saved first, since building the message may overwrite it.
    const int error = errno;
    throw std::runtime_error("Cannot open the directory \"" + native.toStdString() +
                             "\": " + std::strerror(error) + ".");
  }
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new ListItemDelegate(16, 10, this));
  setUniformItemSizes(true);
  dir_ = QDir::currentPath();
  Read();
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // toString() yields a string that lives through the call, although Read deletes the item it
    // came from.
    RunGuarded(ReportFailure, [&] { SetDirectory(item->data(kPathRole).toString()); });
  });
}

void DirectoryListBox::SetDrive(const QString& drive) {
  if (DriveOf(dir_) == drive) return;
  // The directory last open there, unless it has gone since: then the volume's top (or the
  // root of a disc image).
  const QString last = lastOnDrive_.value(drive, drive);
  SetDirectory(IsListableFolder(last) ? last : drive);
}

void DirectoryListBox::SetDirectory(const QString& path) {
  // A relative path counts from dir_: ".." in /usr/lib gives /usr. Naming the open directory does
  // nothing, not even raise OnChange.
  if (QDir::cleanPath(QDir(dir_).absoluteFilePath(path)) == dir_) return;
  MoveTo(path);
  Read();
  if (OnChange) OnChange();
}

void DirectoryListBox::Update() {
  Read();
  if (OnChange) OnChange();
}

void DirectoryListBox::MoveTo(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(dir_).absoluteFilePath(path));
  // A folder inside a disc image cannot be entered: the folder holding the image is.
  EnterDirectory(HostFolderOf(clean));
  // Reached only once the directory was entered, so a throw leaves dir_ and the remembered places
  // as they were.
  dir_ = clean;
  lastOnDrive_.insert(DriveOf(dir_), dir_);
}

void DirectoryListBox::Read() {
  QSignalBlocker quiet(this);
  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const QIcon disc = style()->standardIcon(QStyle::SP_DriveCDIcon);
  const std::optional<ImageFolder> image = ImageFolderAt(dir_);
  auto add = [this](const QString& label, const QString& path, int level, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, label, this);
    item->setData(kPathRole, path);
    item->setData(kLevelRole, level);
    item->setToolTip(path);
  };
  // The chain from the root down to the open directory.
  add(QStringLiteral("/"), QStringLiteral("/"), 0, open);
  // For /usr/lib the rows are "/", "/usr" and "/usr/lib" at levels 0, 1 and 2; its subdirectories
  // get level 3.
  QString path;
  int level = 0;
  for (const QString& part : dir_.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    path += QLatin1Char('/') + part;
    add(part, path, ++level, image && path == image->image ? disc : open);
  }
  setCurrentRow(count() - 1);
  // At the root the prefix is empty, otherwise the paths would start with "//".
  const QString prefix = dir_ == QLatin1String("/") ? QString() : dir_;
  for (const QString& name : image ? ImageSubfolders(dir_) : SubdirectoriesOf(dir_)) {
    add(name, prefix + QLatin1Char('/') + name, level + 1, closed);
  }
  // The chain has one row per level from 0, so level is also the open directory's row.
  scrollToItem(item(level), QAbstractItemView::PositionAtTop);
}

}  // namespace qm::app
