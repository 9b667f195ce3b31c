#pragma once
// A separate, resizable window that shows the current picture larger: fitted to the window or
// zoomed 1x to 8x by whole pixels, transparent pixels over a checkerboard, and a status line
// with what the picture is. It remembers its size and zoom.

#include <QWidget>

class QAction;
class QLabel;
class QScrollArea;
class QSettings;

namespace qm::app {

class PictureView;

class PictureWindow : public QWidget {
 public:
  // `settings` (may be null) is where size and zoom are remembered.
  PictureWindow(QWidget* parent, QSettings* settings);

  // What is current: the picture (ARGB32, alpha 0 where transparent; null for none) and the
  // status line's facts.
  void Show(const QImage& picture, const QString& facts);
  void SetZoom(int zoom);  // kFitZoom or 1 to kMaxZoom
  int Zoom() const;
  QString StatusText() const;
  PictureView* View() const { return view_; }

  QAction* FitToWindow = nullptr;
  QAction* ZoomIn = nullptr;
  QAction* ZoomOut = nullptr;
  QAction* ActualSize = nullptr;
  QAction* CloseWindow = nullptr;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QAction* AddZoom(const QString& caption, QList<QKeySequence> keys, void (PictureWindow::*step)());
  double FittedScale() const;
  void StepIn();
  void StepOut();
  void UpdateActions();
  QScrollArea* scroll_ = nullptr;
  PictureView* view_ = nullptr;
  QLabel* status_ = nullptr;
  QSettings* settings_ = nullptr;
};

}  // namespace qm::app
