/*
 * Builds the window around one PictureView in a scroll area, stacked with the thumbnail grid, and
 * turns menu entries, keys and wheel notches into zooms or callbacks. Zooming by any route ends in
 * SetZoom, which sets the view first and then brings the scroll area, title, stored setting and
 * action states into line. Moving between files, playing and copying go out through the On...
 * members, which may be empty and are tested before each call. The constructor calls SetZoom last
 * because it needs the view, the scroll area and the zoom actions.
 */
#include "app/picture_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "app/elided_label.h"
#include "app/picture_view.h"
#include "app/thumbnail_grid.h"
#include "app/transport_bar.h"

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
  pages_ = new QStackedWidget(this);
  pages_->addWidget(scroll_);
  Thumbnails = new ThumbnailGrid(pages_);
  pages_->addWidget(Thumbnails);
  layout->addWidget(pages_, 1);
  Transport = new TransportBar(this);
  layout->addWidget(Transport);
  status_ = new ElidedLabel(this);
  status_->setObjectName(QStringLiteral("PictureStatus"));
  status_->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(status_);

  FitToWindow = AddZoom(QStringLiteral("Fit to Window"), {Qt::CTRL | Qt::Key_F}, nullptr);
  FitToWindow->setCheckable(true);
  connect(FitToWindow, &QAction::triggered, this, [this](bool fit) {
    // `fit` is the state after the click. Unchecking takes the largest whole zoom that fits, or 1x
    // when none does: a 320x200 picture in a 700x500 viewport has scale 2.19, so 2x.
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
  NextFile = AddZoom(QStringLiteral("Next File"), {Qt::Key_PageDown}, nullptr);
  connect(NextFile, &QAction::triggered, this, [this] {
    if (OnGoToFile) OnGoToFile(1);
  });
  PreviousFile = AddZoom(QStringLiteral("Previous File"), {Qt::Key_PageUp}, nullptr);
  connect(PreviousFile, &QAction::triggered, this, [this] {
    if (OnGoToFile) OnGoToFile(-1);
  });
  FullScreen = AddZoom(QStringLiteral("Full Screen"), {Qt::Key_F, Qt::Key_F11}, nullptr);
  FullScreen->setCheckable(true);
  connect(FullScreen, &QAction::triggered, this, &PictureWindow::ToggleFullScreen);
  ShowThumbnails = AddZoom(QStringLiteral("Thumbnails"), {Qt::CTRL | Qt::Key_G}, nullptr);
  ShowThumbnails->setCheckable(true);
  connect(ShowThumbnails, &QAction::triggered, this, &PictureWindow::SetThumbnailsShown);
  viewMenu->addActions({NextFile, PreviousFile, FullScreen, ShowThumbnails});
  viewMenu->addSeparator();
  // Escape leaves full screen first, then the thumbnails, then puts the window away.
  CloseWindow = AddZoom(QStringLiteral("Close"), {Qt::Key_Escape}, nullptr);
  connect(CloseWindow, &QAction::triggered, this, &PictureWindow::LeaveOrClose);
  viewMenu->addAction(CloseWindow);
  // The main window's keys for playing, stepping and copying work here too.
  pictureKeys_ = {NextFile, PreviousFile, AddKey({Qt::Key_Space}, &OnPlayOrStop),
                  AddKey({Qt::Key_Period}, &OnStep)};
  AddKey({QKeySequence::Copy}, &OnCopy);
  scroll_->viewport()->installEventFilter(this);

  resize(settings_ ? settings_->value(kSizeKey, kFirstSize).toSize() : kFirstSize);
  SetZoom(settings_ ? settings_->value(kZoomKey, kFitZoom).toInt() : kFitZoom);
}

// addAction on the window makes the keys work without a menu entry, which AddKey relies on. With a
// null `step` the caller connects the action itself.
QAction* PictureWindow::AddZoom(const QString& caption, QList<QKeySequence> keys,
                                void (PictureWindow::*step)()) {
  auto* action = new QAction(caption, this);
  action->setShortcuts(keys);
  addAction(action);
  if (step) connect(action, &QAction::triggered, this, step);
  return action;
}

// Takes the handler's address, not its value: the callbacks are still empty while the constructor
// runs, so whatever is set later is looked up at each key press.
QAction* PictureWindow::AddKey(QList<QKeySequence> keys, const std::function<void()>* handler) {
  auto* action = AddZoom(QString(), std::move(keys), nullptr);
  connect(action, &QAction::triggered, this, [handler] {
    if (*handler) (*handler)();
  });
  return action;
}

void PictureWindow::Show(const QImage& picture, const QString& facts) {
  view_->SetPicture(picture);
  status_->SetSentence(facts);
}

void PictureWindow::SetZoom(int zoom) {
  view_->SetZoom(zoom);
  // Fitted, the scroll area stretches the view to the viewport; at whole zooms the view keeps its
  // own size. The resize below repeats the view's own one, which came while the scroll area could
  // still stretch it back.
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

// The rounding from fit follows the direction, so a step does not skip a whole zoom: at scale 2.6,
// in gives 2 + 1 = 3 and out gives 3 - 1 = 2. The lower bound of 1 keeps a step from landing on 0,
// which means fit.
int PictureWindow::SteppedZoom(int steps) const {
  if (steps > 0) {
    const int from = Zoom() == kFitZoom ? static_cast<int>(std::floor(FittedScale())) : Zoom();
    return std::clamp(from + 1, 1, kMaxZoom);
  }
  const int from = Zoom() == kFitZoom ? static_cast<int>(std::ceil(FittedScale())) : Zoom();
  return std::clamp(from - 1, 1, kMaxZoom);
}

void PictureWindow::StepIn() { SetZoom(SteppedZoom(1)); }

void PictureWindow::StepOut() { SetZoom(SteppedZoom(-1)); }

// The spot is taken in picture pixels before the zoom changes. With the view scrolled by 50 at 2x,
// x = 100 is view x 150 and picture x 75; at 3x that pixel lies at 225, so the bar goes to 125.
void PictureWindow::ZoomAbout(int steps, QPoint at) {
  const QPointF spot = view_->PictureAt(view_->mapFrom(scroll_->viewport(), at));
  SetZoom(SteppedZoom(steps));
  // The scroll bars have taken the new size, so the spot can be brought back under `at`.
  scroll_->horizontalScrollBar()->setValue(qRound(spot.x() * Zoom() - at.x()));
  scroll_->verticalScrollBar()->setValue(qRound(spot.y() * Zoom() - at.y()));
}

// Sees the wheel before the scroll area does; Wheel returns true, so the picture is not scrolled
// as well.
bool PictureWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    return Wheel(static_cast<QWheelEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

// A notch of the wheel goes to the next or previous file; with Ctrl it zooms about the pointer.
bool PictureWindow::Wheel(QWheelEvent* event) {
  constexpr int kNotch = 120;  // eighths of a degree in one notch of a common wheel
  wheelRest_ += event->angleDelta().y();
  // Fine wheels send less than a notch at a time: three turns of 50 give one notch at 150 and
  // leave 30. Division rounds towards zero, so the rest keeps the sign of the turn.
  const int notches = wheelRest_ / kNotch;
  wheelRest_ -= notches * kNotch;
  const bool zoom = event->modifiers().testFlag(Qt::ControlModifier);
  for (int i = 0; i < std::abs(notches); ++i) {
    // Turned towards oneself, as to scroll down, the wheel goes on to the next file; turned
    // away it zooms in.
    if (zoom) {
      // Only the sign of `notches` counts in a step, so the loop is what makes two notches two
      // zooms.
      ZoomAbout(notches, event->position().toPoint());
    } else if (OnGoToFile) {
      OnGoToFile(notches > 0 ? -1 : 1);
    }
  }
  event->accept();
  return true;
}

// LeaveOrClose calls this too, not just the action, so the check mark is set here; setChecked does
// not emit triggered, so nothing calls back.
void PictureWindow::SetThumbnailsShown(bool shown) {
  if (shown && OnThumbnails) OnThumbnails();
  pages_->setCurrentWidget(shown ? static_cast<QWidget*>(Thumbnails) : scroll_);
  ShowThumbnails->setChecked(shown);
  // Disabled actions let their keys through to the grid, which takes the focus below.
  for (QAction* key : pictureKeys_) key->setEnabled(!shown);
  if (shown) Thumbnails->setFocus();
}

void PictureWindow::ToggleFullScreen() {
  // Flips the full-screen flag alone, so a maximized window is maximized again afterwards.
  setWindowState(windowState() ^ Qt::WindowFullScreen);
  FullScreen->setChecked(isFullScreen());
}

void PictureWindow::LeaveOrClose() {
  if (isFullScreen()) {
    ToggleFullScreen();
  } else if (ShowThumbnails->isChecked()) {
    SetThumbnailsShown(false);
  } else {
    close();
  }
}

void PictureWindow::UpdateActions() {
  FitToWindow->setChecked(Zoom() == kFitZoom);
  ZoomIn->setEnabled(Zoom() != kMaxZoom);
  ZoomOut->setEnabled(Zoom() != 1);
}

// Closing also hides the window, so its last size is stored here.
void PictureWindow::hideEvent(QHideEvent* event) {
  if (settings_) settings_->setValue(kSizeKey, size());
  QWidget::hideEvent(event);
}

}  // namespace qm::app
