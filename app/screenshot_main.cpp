// Renders the window into a PNG with one file of a directory selected, for the documentation:
//   quillmoor-screenshot [--play] [--picture ZOOM] [--thumbnails] DIR [FILE] OUT.png
// It drives the window as a person would (the file list's selection, Help, "->" with --play)
// and grabs it; with --picture it grabs the picture window instead, zoomed ZOOM times, and with
// --thumbnails that window's thumbnails of the folder once every tile is made.

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/picture_view.h"
#include "app/picture_window.h"
#include "app/thumbnail_grid.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  bool play = false;
  bool thumbnails = false;
  int zoom = -1;  // the main window
  for (; argc > 1; --argc, ++argv) {
    if (std::string_view(argv[1]) == "--play") {
      play = true;
    } else if (std::string_view(argv[1]) == "--thumbnails") {
      thumbnails = true;
      zoom = std::max(zoom, qm::app::kFitZoom);
    } else if (std::string_view(argv[1]) == "--picture" && argc > 2) {
      zoom = std::atoi(argv[2]);
      --argc;
      ++argv;
    } else {
      break;
    }
  }
  if (argc < 3 || (zoom != -1 && (zoom < qm::app::kFitZoom || zoom > qm::app::kMaxZoom))) {
    std::fprintf(stderr,
                 "usage: quillmoor-screenshot [--play] [--picture 0-8] [--thumbnails] DIR [FILE] "
                 "OUT.png\n");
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
  QWidget* shot = &form;
  if (zoom != -1) {
    form.PictureWindow1Click();
    form.Picture1->SetZoom(zoom);
    if (zoom != qm::app::kFitZoom) {
      // Room for the zoomed picture and the status line, as a person would size it.
      form.Picture1->resize(
          form.Picture1->sizeHint().expandedTo(form.Picture1->View()->sizeHint() + QSize(40, 80)));
    }
    shot = form.Picture1;
    if (thumbnails) {
      form.Picture1->resize(760, 560);  // four tiles a row
      form.Picture1->ShowThumbnails->trigger();
    }
  }
  if (play) form.Button2Click();
  int status = 0;
  QTimer grabber;
  grabber.setSingleShot(true);
  QObject::connect(&grabber, &QTimer::timeout, [&] {
    if (thumbnails && form.Picture1->Thumbnails->Pending() > 0) {
      grabber.start(100);  // not every tile is made yet
      return;
    }
    if (!shot->grab().save(out)) status = 1;
    QApplication::quit();
  });
  grabber.start(700);
  QApplication::exec();
  return status;
}
