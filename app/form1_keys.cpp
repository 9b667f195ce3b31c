// Keys for what the mouse does: menu mnemonics, Save, Help, play or stop, step. None of them
// changes a caption, a handler or the tab order; the log, which takes typing, keeps every key it
// types with, and a focused button keeps Space for its own click.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/drive_combo_box.h"
#include "app/form1.h"
#include "app/log_memo.h"

namespace qm::app {
namespace {

// Space clicks a focused button and opens a focused drop-down, as everywhere; claiming it here
// keeps the window's play-or-stop key from taking it over.
class KeepsSpace : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
      event->accept();
      return true;
    }
    return false;
  }
};

}  // namespace

void TForm1::BuildKeys() {
  // The captions stay as they are, so the mnemonics are keys of their own: Alt and the first
  // letter opens a menu of the bar or runs a command on it.
  const struct {
    QKeyCombination key;
    QAction* item;
  } mnemonics[] = {{Qt::ALT | Qt::Key_C, Command1->menuAction()},
                   {Qt::ALT | Qt::Key_O, About1},
                   {Qt::ALT | Qt::Key_H, Help1},
                   {Qt::ALT | Qt::Key_A, About2}};
  for (const auto& m : mnemonics) {
    auto* key = new QAction(this);
    key->setShortcut(m.key);
    addAction(key);
    QAction* item = m.item;
    connect(key, &QAction::triggered, this, [this, item] {
      if (item->menu() != nullptr) {
        menuBar()->setActiveAction(item);
      } else {
        item->trigger();
      }
    });
  }
  Save1->setShortcut(Qt::CTRL | Qt::Key_S);
  Help1->setShortcut(Qt::Key_F1);
  PictureWindow1->setShortcut(Qt::Key_F11);

  auto* play = new QAction(this);
  play->setObjectName(QStringLiteral("PlayOrStop"));
  play->setShortcut(Qt::Key_Space);
  connect(play, &QAction::triggered, this, [this] { Handle(&TForm1::PlayOrStop); });
  auto* step = new QAction(this);
  step->setObjectName(QStringLiteral("Step"));
  step->setShortcuts({QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Period)});
  connect(step, &QAction::triggered, this, [this] { Handle(&TForm1::Button1Click); });
  // Ctrl+C copies the picture; the log, which takes typing, keeps it for its selected text.
  auto* copy = new QAction(this);
  copy->setObjectName(QStringLiteral("CopyPicture"));
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &TForm1::CopyPicture);
  addActions({play, step, copy});

  auto* keepsSpace = new KeepsSpace(this);
  for (QWidget* control :
       std::initializer_list<QWidget*>{Button1, Button2, Button3, Button4, DriveComboBox1}) {
    control->installEventFilter(keepsSpace);
  }
}

void TForm1::PlayOrStop() {
  if (unit_.Viewer.stream.StreamPlaying != 0) {
    Button3Click();
  } else {
    Button2Click();
  }
}

}  // namespace qm::app
