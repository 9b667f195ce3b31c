#include "app/picture_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>

#include "app/picture_view.h"

namespace qm::app {
namespace {

const QString kSizeKey = QStringLiteral("picture/size");
const QString kZoomKey = QStringLiteral("picture/zoom");
constexpr QSize kFirstSize(640, 520);

}  // namespace

PictureWindow::PictureWindow(QWidget* parent, QSettings* settings)
    : QWidget(parent, Qt::Window), settings_(settings) {
  setObjectName(QStringLiteral("PictureWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QMenuBar(this);
  bar->setNativeMenuBar(false);
  layout->setMenuBar(bar);
  QMenu* viewMenu = bar->addMenu(QStringLiteral("View"));

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  view_ = new PictureView(scroll_);
  scroll_->setWidget(view_);
  layout->addWidget(scroll_, 1);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("PictureStatus"));
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status_->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(status_);

  FitToWindow = AddZoom(QStringLiteral("Fit to Window"), {Qt::CTRL | Qt::Key_F}, nullptr);
  FitToWindow->setCheckable(true);
  connect(FitToWindow, &QAction::triggered, this, [this](bool fit) {
    SetZoom(fit ? kFitZoom : std::clamp(static_cast<int>(std::floor(FittedScale())), 1, kMaxZoom));
  });
  ZoomIn = AddZoom(QStringLiteral("Zoom In"), {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal},
                   &PictureWindow::StepIn);
  ZoomOut =
      AddZoom(QStringLiteral("Zoom Out"), {Qt::CTRL | Qt::Key_Minus}, &PictureWindow::StepOut);
  ActualSize = AddZoom(QStringLiteral("Actual Size (1x)"), {Qt::CTRL | Qt::Key_0}, nullptr);
  connect(ActualSize, &QAction::triggered, this, [this] { SetZoom(1); });
  viewMenu->addActions({FitToWindow, ZoomIn, ZoomOut, ActualSize});
  viewMenu->addSeparator();
  // F11 opened it; F11 (or Escape) puts it away again.
  CloseWindow = AddZoom(QStringLiteral("Close"), {Qt::Key_F11, Qt::Key_Escape}, nullptr);
  connect(CloseWindow, &QAction::triggered, this, &QWidget::close);
  viewMenu->addAction(CloseWindow);

  resize(settings_ ? settings_->value(kSizeKey, kFirstSize).toSize() : kFirstSize);
  SetZoom(settings_ ? settings_->value(kZoomKey, kFitZoom).toInt() : kFitZoom);
}

QAction* PictureWindow::AddZoom(const QString& caption, QList<QKeySequence> keys,
                                void (PictureWindow::*step)()) {
  auto* action = new QAction(caption, this);
  action->setShortcuts(keys);
  addAction(action);
  if (step) connect(action, &QAction::triggered, this, step);
  return action;
}

void PictureWindow::Show(const QImage& picture, const QString& facts) {
  view_->SetPicture(picture);
  status_->setText(facts);
  status_->setToolTip(facts);
}

void PictureWindow::SetZoom(int zoom) {
  view_->SetZoom(zoom);
  scroll_->setWidgetResizable(view_->Zoom() == kFitZoom);
  if (view_->Zoom() != kFitZoom) view_->resize(view_->sizeHint());
  const QString shown =
      view_->Zoom() == kFitZoom ? QStringLiteral("fit") : QStringLiteral("%1x").arg(view_->Zoom());
  setWindowTitle(QStringLiteral("Picture Window (%1)").arg(shown));
  if (settings_) settings_->setValue(kZoomKey, view_->Zoom());
  UpdateActions();
}

int PictureWindow::Zoom() const { return view_->Zoom(); }

QString PictureWindow::StatusText() const { return status_->text(); }

// From "fit", the steps go to the whole zooms on either side of the fitted scale.
double PictureWindow::FittedScale() const {
  const QSize room = scroll_->viewport()->size();
  const QSize size = view_->Picture().size();
  if (size.isEmpty()) return 1.0;
  return std::min(double(room.width()) / size.width(), double(room.height()) / size.height());
}

void PictureWindow::StepIn() {
  const int from = Zoom() == kFitZoom ? static_cast<int>(std::floor(FittedScale())) : Zoom();
  SetZoom(std::clamp(from + 1, 1, kMaxZoom));
}

void PictureWindow::StepOut() {
  const int from = Zoom() == kFitZoom ? static_cast<int>(std::ceil(FittedScale())) : Zoom();
  SetZoom(std::clamp(from - 1, 1, kMaxZoom));
}

void PictureWindow::UpdateActions() {
  FitToWindow->setChecked(Zoom() == kFitZoom);
  ZoomIn->setEnabled(Zoom() != kMaxZoom);
  ZoomOut->setEnabled(Zoom() != 1);
}

void PictureWindow::hideEvent(QHideEvent* event) {
  if (settings_) settings_->setValue(kSizeKey, size());
  QWidget::hideEvent(event);
}

}  // namespace qm::app
