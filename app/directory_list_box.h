#pragma once
// The directory tree list: the chain of directories from the root down to the open one, then the
// open directory's subdirectories. Opening a row (double-click or Enter) moves there. Moving makes
// the directory the process's working directory, which the file list and Convert Current Dir
// rely on.

#include <QHash>
#include <QListWidget>
#include <functional>

namespace qm::app {

class DirectoryListBox : public QListWidget {
 public:
  explicit DirectoryListBox(QWidget* parent);

  QString Directory() const { return dir_; }
  // When `drive` is not the volume of the open directory, moves to the directory last open on
  // that volume (its mount point the first time, or when that directory has gone), re-reads and
  // raises OnChange.
  void SetDrive(const QString& drive);
  // Moves to `path`, re-reads and raises OnChange. Throws when the directory cannot be entered.
  void SetDirectory(const QString& path);
  // Re-reads the tree from the disk and raises OnChange.
  void Update();

  std::function<void()> OnChange;
  std::function<void(const QString&)> ReportFailure;

 private:
  void MoveTo(const QString& path);
  void Read();
  QString dir_;
  QHash<QString, QString> lastOnDrive_;
};

// Enters `path` as the process's working directory; throws with the system's reason on failure.
void EnterDirectory(const QString& path);

}  // namespace qm::app
