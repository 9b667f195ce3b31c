// Start-up: the title, the frame bitmap and the viewer state exist before the window; the window
// runs until it is closed, in the folder or on the file given as PATH. The program ends with
// status 0 once the window has opened.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <cstdio>
#include <exception>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/unit1.h"

namespace {
#include "app/quillmoor.xpm"
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The options are remembered under these names (~/.config/quillmoor/quillmoor.conf).
  QApplication::setOrganizationName(QStringLiteral("quillmoor"));
  QApplication::setApplicationName(QStringLiteral("quillmoor"));
  QApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("quillmoor"));
  QApplication::setWindowIcon(QIcon(QPixmap(quillmoor_xpm)));
  const qm::app::CommandLine line = qm::app::ReadCommandLine(QApplication::arguments());
  if (line.exit) {
    std::fputs(line.text.toLocal8Bit().constData(), line.toStderr ? stderr : stdout);
    return line.status;
  }
  try {
    qm::app::Unit1 unit;
    unit.Settings = std::make_unique<QSettings>();
    qm::app::TForm1 Form1(unit);
    Form1.show();
    if (!line.path.isEmpty()) Form1.OpenPath(line.path);
    QApplication::exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Quillmoor"), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QStringLiteral("Quillmoor"), QString());
  }
  return 0;
}
