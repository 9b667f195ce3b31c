#pragma once
// The drive chooser: the mounted volumes, named by their mount points, and the disc image open in
// the lists, named by its path. It shows the volume of the working directory at start; a pick by
// the user raises OnChange.

#include <QComboBox>
#include <functional>

namespace qm::app {

class DriveComboBox : public QComboBox {
 public:
  explicit DriveComboBox(QWidget* parent);

  // Mount point of the chosen volume.
  QString Drive() const;
  // Shows the volume that holds `directory`, without a change notification: a directory tree on
  // Linux crosses mount points, which a drive letter never does.
  void ShowDriveOf(const QString& directory);

  std::function<void()> OnChange;
  std::function<void(const QString&)> ReportFailure;

 protected:
  void showPopup() override;  // volumes come and go: list them again before each pick

 private:
  void Fill(const QString& current);
  void Picked(int index);
  QString shown_;
};

}  // namespace qm::app
