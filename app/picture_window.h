#pragma once
// A separate, resizable window that shows the current picture larger: fitted to the window or
// zoomed 1x to 8x by whole pixels, transparent pixels over a checkerboard, and a status line
// with what the picture is. It remembers its size and zoom. It browses the main window's folder
// (Page Up/Down, the wheel) and plays as the main window does (Space, "."), through the main
// window, which stays the one owner of the selection and of playback.

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QSettings;
class QWheelEvent;

namespace qm::app {

class ElidedLabel;
class PictureView;
class ThumbnailGrid;
class TransportBar;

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
  TransportBar* Transport = nullptr;    // shown for a sequence of pictures or for sound
  ThumbnailGrid* Thumbnails = nullptr;  // in place of the picture after Ctrl+G

  QAction* FitToWindow = nullptr;
  QAction* ZoomIn = nullptr;
  QAction* ZoomOut = nullptr;
  QAction* ActualSize = nullptr;
  QAction* CloseWindow = nullptr;
  QAction* NextFile = nullptr;
  QAction* PreviousFile = nullptr;
  QAction* FullScreen = nullptr;
  QAction* ShowThumbnails = nullptr;  // checked while the thumbnails show

  // What the main window does for it: moves its file list `step` entries on (-1: back), plays
  // or stops, steps, copies the picture.
  std::function<void(int step)> OnGoToFile;
  std::function<void()> OnPlayOrStop;
  std::function<void()> OnStep;
  std::function<void()> OnCopy;
  // Fills the thumbnails with the folder's files as they show.
  std::function<void()> OnThumbnails;

  // The thumbnails or the picture, in the same place.
  void SetThumbnailsShown(bool shown);

  // Zooms one whole step in (`steps` > 0) or out, keeping the picture's point under `at` (a
  // point of the scrolled viewport) where it is.
  void ZoomAbout(int steps, QPoint at);

 protected:
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* AddZoom(const QString& caption, QList<QKeySequence> keys, void (PictureWindow::*step)());
  QAction* AddKey(QList<QKeySequence> keys, const std::function<void()>* handler);
  double FittedScale() const;
  int SteppedZoom(int steps) const;
  void StepIn();
  void StepOut();
  void ToggleFullScreen();
  void LeaveOrClose();
  bool Wheel(QWheelEvent* event);
  int wheelRest_ = 0;  // eighths of a degree the wheel turned short of a whole notch
  void UpdateActions();
  QStackedWidget* pages_ = nullptr;
  QList<QAction*> pictureKeys_;  // keys of the picture that the grid's own keys take over
  QScrollArea* scroll_ = nullptr;
  PictureView* view_ = nullptr;
  ElidedLabel* status_ = nullptr;
  QSettings* settings_ = nullptr;
};

}  // namespace qm::app
