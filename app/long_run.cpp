#include "app/long_run.h"

#include <QProgressDialog>
#include <QTimer>

namespace qm::app {

LongRun::LongRun(QWidget* parent, QTimer* held, const QString& label, int total)
    : dialog_(std::make_unique<QProgressDialog>(label, QString(), 0, total, parent)),
      held_(held),
      wasRunning_(held != nullptr && held->isActive()) {
  if (wasRunning_) held_->stop();
  dialog_->setCancelButton(nullptr);  // the work finishes what it started
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(500);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setValue(0);
}

LongRun::~LongRun() {
  dialog_->close();
  if (wasRunning_) held_->start();
}

void LongRun::Step(int done, int total) {
  if (dialog_->maximum() != total) dialog_->setMaximum(total);
  dialog_->setValue(done);
}

}  // namespace qm::app
