#pragma once
// Progress for work that runs long inside one handler (converting a folder, extracting an
// archive). The playback timer is held while it runs and the window below takes no input, so no
// other handler can start in the middle; the dialog appears only when the work takes a while.

#include <QString>
#include <memory>

class QProgressDialog;
class QTimer;
class QWidget;

namespace qm::app {

class LongRun {
 public:
  LongRun(QWidget* parent, QTimer* held, const QString& label, int total);
  ~LongRun();
  LongRun(const LongRun&) = delete;
  LongRun& operator=(const LongRun&) = delete;

  // Records that `done` of the total are finished.
  void Step(int done, int total);

 private:
  std::unique_ptr<QProgressDialog> dialog_;
  QTimer* held_;
  bool wasRunning_;
};

}  // namespace qm::app
