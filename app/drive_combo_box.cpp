/*
 * Lists the volumes and keeps the shown one in shown_, which Drive() returns. Fill rebuilds the
 * entries around a given volume without raising OnChange; only a user's pick of another volume,
 * arriving through Picked, raises it.
 */
#include "app/drive_combo_box.h"

#include <QDir>
#include <QStorageInfo>

#include "app/guard.h"
#include "app/image_folder.h"
#include "app/volumes.h"

namespace qm::app {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  Fill(VolumeOf(QDir::currentPath(), MountedVolumes()));
  connect(this, &QComboBox::activated, this,
          [this](int index) { RunGuarded(ReportFailure, [&] { Picked(index); }); });
}

QString DriveComboBox::Drive() const { return shown_; }

void DriveComboBox::ShowDriveOf(const QString& directory) {
  const QString drive = DriveOf(directory);
  if (drive == shown_) return;
  Fill(drive);
}

void DriveComboBox::showPopup() {
  Fill(shown_);
  QComboBox::showPopup();
}

void DriveComboBox::Fill(const QString& current) {
  QSignalBlocker quiet(this);
  clear();
  QStringList volumes = MountedVolumes();
  // A disc image is not a mounted volume, so the current entry is added when absent; findData
  // below then has a row to find.
  if (!volumes.contains(current)) volumes.append(current);
  for (const QString& root : volumes) {
    QString label = root;
    // The open disc image is listed as a drive of its own, under its volume name.
    const std::optional<ImageFolder> image = root == current ? ImageFolderAt(root) : std::nullopt;
    const QString name =
        image ? QStringLiteral("3DO disc ") + image->label : QStorageInfo(root).name();
    if (!name.isEmpty() && name != root) label += QStringLiteral("  [%1]").arg(name);
    addItem(label, root);
  }
  shown_ = current;
  setCurrentIndex(findData(current));
}

void DriveComboBox::Picked(int index) {
  const QString drive = itemData(index).toString();
  // activated is also sent when the user picks the entry already shown; that must not count as a
  // change.
  if (drive == shown_) return;
  shown_ = drive;
  if (OnChange) OnChange();
}

}  // namespace qm::app
