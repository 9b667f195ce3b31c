// Renders the window into a PNG with one file of a directory selected, for the documentation:
//   quillmoor-screenshot [--play] DIR [FILE] OUT.png
// It drives the window as a person would (the file list's selection, Help, "->" with --play)
// and grabs it.

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "app/file_list_box.h"
#include "app/form1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool play = argc > 1 && std::string_view(argv[1]) == "--play";
  if (play) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: quillmoor-screenshot [--play] DIR [FILE] OUT.png\n");
    return 2;
  }
  if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot enter %s\n", argv[1]);
    return 2;
  }
  const QString file = argc > 3 ? QString::fromLocal8Bit(argv[2]) : QString();
  const QString out = QString::fromLocal8Bit(argv[argc > 3 ? 3 : 2]);

  qm::app::Unit1 unit;
  qm::app::TForm1 form(unit);
  form.show();
  form.Help1Click();
  if (!file.isEmpty()) {
    const auto matches = form.FileListBox1->findItems(file, Qt::MatchExactly);
    if (matches.isEmpty()) {
      std::fprintf(stderr, "no file %s in the list\n", argv[2]);
      return 1;
    }
    form.FileListBox1->setCurrentItem(matches.first());
    form.FileListBox1->scrollToItem(matches.first());
  }
  if (play) form.Button2Click();
  int status = 0;
  QTimer::singleShot(700, [&] {
    if (!form.grab().save(out)) status = 1;
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}
