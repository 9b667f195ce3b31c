#include "app/long_run.h"

#include <QCloseEvent>
#include <QProgressDialog>
#include <QTimer>

namespace qm::app {
namespace {

// Without a cancel button the work finishes what it started: neither Escape nor the window's
// close button may hide the dialog, which would let the window below take input mid-run.
class UnstoppableProgress : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

LongRun::LongRun(QWidget* parent, QTimer* held, const QString& label, int total)
    : dialog_(std::make_unique<UnstoppableProgress>(label, QString(), 0, total, parent)),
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
  dialog_->hide();
  if (wasRunning_) held_->start();
}

void LongRun::Step(int done, int total) {
  if (dialog_->maximum() != total) dialog_->setMaximum(total);
  dialog_->setValue(done);
}

}  // namespace qm::app
