#pragma once
// The file list: the plain files of one directory, sorted by name without regard to case. OnChange
// is raised when the user selects another entry, and at the end of every re-reading of the
// entries, then with nothing selected.

#include <QListWidget>
#include <functional>
#include <string>

namespace qm::app {

class FileListBox : public QListWidget {
 public:
  explicit FileListBox(QWidget* parent);

  QString Directory() const { return dir_; }
  // When its directory is not on `drive`, moves to that volume's mount point and re-reads.
  void SetDrive(const QString& drive);
  // When `path` is not its directory, moves there and re-reads. Throws when it cannot be entered.
  void SetDirectory(const QString& path);
  // Re-reads the entries from the disk; the directory becomes the working directory again.
  void Update();

  int Count() const { return count(); }
  QString Entry(int i) const;
  // The directory and the selected entry joined by "/"; empty when nothing is selected.
  QString FileName() const;
  // The same names as the file system holds them, for opening: a name that is not valid text in
  // the locale's encoding would not survive the round trip through the shown text.
  std::string NativeEntry(int i) const;
  std::string NativeFileName() const;
  std::string NativePath(int i) const;  // entry i with its directory

  std::function<void()> OnChange;
  std::function<void(const QString&)> ReportFailure;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;

 private:
  void SelectionMoved();
  QString dir_;
  int notifiedRow_ = -1;
};

}  // namespace qm::app
