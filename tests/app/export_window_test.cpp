// Command > Export Current Dir...: the listed folder exported with a progress dialog whose
// Cancel stops the export, keeping finished files and no half-written one.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include "app/form1.h"
#include "app/log_memo.h"
#include "window_fixture.h"

using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;

namespace {

// Every file under `root`, by path relative to it.
QStringList Files(const QString& root) {
  QStringList files;
  QDir dir(root);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) files << name;
  return files;
}

}  // namespace

class ExportWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ExportsTheListedFolderIntoTheChosenOne() {
    WindowFixture f;
    f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
    f.Write(QStringLiteral("film.str"),
            t::SolidStream(8, 8, 2, {{10, 0x10, 0, 0}, {10, 0x20, 0, 0}}));
    f.Write(QStringLiteral("notes.txt"), t::Bytes(10, 'x'));
    qm::app::TForm1& w = f.Open();
    // On the menu with Extended reading only, before Save Video...
    QVERIFY(!w.Command1->actions().contains(w.ExportCurrentDir1));
    w.ExtendedReading1->trigger();
    const QList<QAction*> items = w.Command1->actions();
    QCOMPARE(items.mid(items.size() - 2), (QList<QAction*>{w.ExportCurrentDir1, w.SaveVideo1}));

    const QString target = f.Path(QStringLiteral("out"));
    w.ChooseExportFolder = [&] { return target; };
    w.ExportCurrentDir1->trigger();
    QCOMPARE(w.Memo1->Lines().last(),
             QStringLiteral("Exported into %1: 1 pictures, 0 animations, 1 films, 0 sounds, "
                            "0 archives, 1 skipped, 0 failed.")
                 .arg(target));
    for (const char* name :
         {"a.cel.png", "film.str.mkv", "film.str.png", "index.json", "index.html"}) {
      QVERIFY2(QFile::exists(target + QLatin1Char('/') + QLatin1String(name)), name);
    }
    // A folder dialog answered with Cancel does nothing.
    w.ChooseExportFolder = [] { return QString(); };
    const auto lines = w.Memo1->Lines().size();
    w.ExportCurrentDir1->trigger();
    QCOMPARE(w.Memo1->Lines().size(), lines);
  }

  void CancelKeepsFinishedFilesAndNoHalfWrittenOne() {
    WindowFixture f;
    for (int i = 0; i < 4; ++i) {
      f.Write(QStringLiteral("c%1.cel").arg(i), t::SolidCel16(16, 16, static_cast<uint16_t>(i)));
    }
    // A long film: still being written when Cancel comes.
    std::vector<t::StreamFrame> frames(600, {10, 0x40, 0, 0});
    f.Write(QStringLiteral("long.str"), t::SolidStream(320, 240, 600, frames));
    qm::app::TForm1& w = f.Open();
    w.ExtendedReading1->trigger();
    const QString target = f.Path(QStringLiteral("out"));
    w.ChooseExportFolder = [&] { return target; };
    // Cancel once the first file is done.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&w] {
      auto* dialog = w.findChild<QProgressDialog*>();
      if (dialog && dialog->value() >= 1) dialog->cancel();
    });
    watch.start(1);
    w.ExportCurrentDir1->trigger();
    QCOMPARE(w.Memo1->Lines().last(),
             QStringLiteral("Export cancelled; the files finished stay in %1.").arg(target));
    const QStringList files = Files(target);
    QVERIFY(!files.isEmpty());
    QVERIFY(!files.contains(QStringLiteral("index.json")));
    for (const QString& name : files) {
      QVERIFY2(name.endsWith(QStringLiteral(".png")), qPrintable(name));
      QFile png(target + QLatin1Char('/') + name);
      QVERIFY(png.open(QIODevice::ReadOnly));
      QVERIFY2(png.readAll().endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)), qPrintable(name));
    }
  }
};

QTEST_MAIN(ExportWindowTest)
#include "export_window_test.moc"
