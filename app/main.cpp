// Start-up: the title, the frame bitmap and the viewer state exist before the window; the window
// runs until it is closed. The program always ends with status 0.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <exception>

#include "app/form1.h"
#include "app/unit1.h"

namespace {
#include "app/quillmoor.xpm"
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quillmoor"));
  QApplication::setDesktopFileName(QStringLiteral("quillmoor"));
  QApplication::setWindowIcon(QIcon(QPixmap(quillmoor_xpm)));
  try {
    qm::app::Unit1 unit;
    qm::app::TForm1 Form1(unit);
    Form1.show();
    QApplication::exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Quillmoor"), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QStringLiteral("Quillmoor"), QString());
  }
  return 0;
}
