// Disc images in the window (Extended reading): an image in the file list opens as a folder,
// the lists walk its folders, its files show as any other, and Save, Convert Current Dir and
// Extract write under ext_IMAGENAME beside the image. Images are made by the byte builder.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/directory_list_box.h"
#include "app/drive_combo_box.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "app/log_memo.h"
#include "app/save_video.h"
#include "tools/disc/disc_builder.h"
#include "window_fixture.h"

using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
using qm::discgen::Node;
namespace t = qm::app::testing;

namespace {

// Runs the main window over small disc images built in memory and checks what the user would see
// and what lands on disk. Each test writes its files into a WindowFixture's folder before opening
// the window, since the lists are then expected to show them. It then triggers ExtendedReading1
// and enters the image by Enter, a double-click or OpenPath. Results are read back from the lists,
// the status line, the memo and the ext_ folder. Image() supplies the disc most tests share, and
// the constants below let them compare contents byte for byte.
const Bytes kCel = t::SolidCel16(6, 4, 0x7C00);
const Bytes kRootCel = t::SolidCel16(4, 2, 0x03E0);
// The members differ in both length and fill, 40 bytes of 1 and 7 bytes of 2, so a swapped or cut
// member fails the comparison after extraction.
const std::vector<Bytes> kMembers = {Bytes(40, 1), Bytes(7, 2)};

Bytes Image() {
  return qm::discgen::BuildDisc(Node::Dir(
      "", {Node::File("root.cel", kRootCel),
           Node::Dir("Data", {Node::File("x.big", t::BigOf(kMembers))}),
           Node::Dir("Art", {Node::File("title.cel", kCel), Node::Dir("Deep", {})}),
           Node::File("film.str", t::SolidStream(8, 8, 2, {{2, 0x10, 0, 0}, {3, 0x20, 0, 0}}))}));
}

// The rows start with the chain of parent folders, whose length depends on where the fixture's
// folder lies. Callers therefore compare only the last rows.
QStringList DirectoryRows(qm::app::TForm1& w) {
  QStringList rows;
  for (int i = 0; i < w.DirectoryListBox1->count(); ++i)
    rows << w.DirectoryListBox1->item(i)->text();
  return rows;
}

// Takes the item data, which is compared with full paths, and not the label the user reads.
QStringList DriveItems(qm::app::TForm1& w) {
  QStringList items;
  for (int i = 0; i < w.DriveComboBox1->count(); ++i)
    items << w.DriveComboBox1->itemData(i).toString();
  return items;
}

// Enter on an entry of a list, as the user opens it.
void Open(QListWidget* list, const QString& text) {
  // The lookup needs the whole text to match. If a parent folder higher in the chain has the same
  // name, the last match is the deepest one, and that is the one opened.
  const auto found = list->findItems(text, Qt::MatchExactly);
  // A failed check returns from this helper only: the test is marked as failed, but the caller
  // goes on with its next line.
  QVERIFY2(!found.isEmpty(), qPrintable(text));
  list->setCurrentItem(found.last());
  QTest::keyClick(list, Qt::Key_Return);
}

}  // namespace

class DiscWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this slot first to fill the rows, then calls the slot of the same name without
  // _data once for each row.
  void opensAsAFolderOnlyWithExtendedReading_data();
  void opensAsAFolderOnlyWithExtendedReading();
  void walksFoldersAndShowsFiles();
  void savesAndConvertsUnderTheExtFolder();
  void extractsAnArchiveInsideTheImage();
  void pathArgumentAndLeaving();
  void savesVideoUnderTheExtFolder();
  void aDamagedFolderSaysWhatIsWrong();
  void listsNamesAsTheDiscSpellsThem();
};

// Covers names that are legal on the disc but awkward in a path: a percent sign, which must not be
// taken for an escape or a format mark, and a slash inside a single name.
void DiscWindowTest::listsNamesAsTheDiscSpellsThem() {
  WindowFixture f;
  f.Write(QStringLiteral("game.iso"),
          qm::discgen::BuildDisc(Node::Dir(
              "", {Node::Dir("100%", {Node::File("100%_done.cel", kCel)}), Node::Dir("a/b", {})})));
  auto& w = f.Open();
  w.ExtendedReading1->trigger();
  w.OpenPath(f.Path(QStringLiteral("game.iso/100%")));
  QCOMPARE(f.Entries(), QStringList{QStringLiteral("100%_done.cel")});
  QVERIFY(f.Select(QStringLiteral("100%_done.cel")));
  w.Save1->trigger();
  QVERIFY(!f.Read(QStringLiteral("ext_game.iso/100%/100%_done.cel.bmp")).empty());
  Open(w.DirectoryListBox1, QStringLiteral("game.iso"));
  const QStringList rows = DirectoryRows(w);
  // The image's root has two folders, so they are the last two rows. The slash in "a/b" is shown
  // as %2F, as a plain one would read as a folder b inside a; the percent sign in "100%" stays as
  // it is.
  QCOMPARE(rows.mid(rows.size() - 2), (QStringList{"100%", "a%2Fb"}));
  QVERIFY(f.errors.isEmpty());
}

void DiscWindowTest::aDamagedFolderSaysWhatIsWrong() {
  qm::discgen::Layout layout;
  Bytes iso = qm::discgen::BuildDisc(
      Node::Dir("", {Node::Dir("Art", {Node::File("a.cel", kCel), Node::File("b.cel", kCel)}, 2)}),
      &layout);
  // BuildDisc fills layout with the place of each directory block, so the write hits the start of
  // Art's first block and leaves the rest of the image intact.
  qm::discgen::PutBE32(iso, layout.directoryBlocks["Art"][0], 0);  // block 0 leads to itself
  WindowFixture f;
  f.Write(QStringLiteral("game.iso"), iso);
  auto& w = f.Open();
  w.ExtendedReading1->trigger();
  w.OpenPath(f.Path(QStringLiteral("game.iso/Art")));
  QVERIFY(!f.Entries().isEmpty());  // what the blocks before the damage hold
  // Only the start of the message is compared, so details may follow it. It has to name both the
  // image and the folder inside it.
  QVERIFY2(w.StatusText().startsWith(QStringLiteral("game.iso is damaged: Art/: the chain of "
                                                    "blocks loops")),
           qPrintable(w.StatusText()));
  QVERIFY(f.errors.isEmpty());
}

void DiscWindowTest::savesVideoUnderTheExtFolder() {
  WindowFixture f;
  f.Write(QStringLiteral("game.iso"), Image());
  auto& w = f.Open();
  w.ExtendedReading1->trigger();
  w.OpenPath(f.Path(QStringLiteral("game.iso/film.str")));
  // The proposal comes from the selected file's path: game.iso/film.str gives
  // ext_game.iso/film.str.mkv, beside the image and not in it.
  const QString proposed = qm::app::ProposedVideoName(w.FileListBox1->FileName());
  QCOMPARE(proposed, f.Path(QStringLiteral("ext_game.iso/film.str.mkv")));
  // Answers in place of the file dialog, which would otherwise wait for a user. The lambda holds
  // proposed by reference, so the string must outlive the trigger below.
  w.ChooseVideoPath = [&] { return proposed; };
  w.SaveVideo1->trigger();
  // QFileInfo gives size 0 for a file that does not exist, so this one check covers both a missing
  // and an empty film. On failure the memo's lines are printed.
  QVERIFY2(QFileInfo(proposed).size() > 0, qPrintable(w.Memo1->Lines().join('\n')));
  QVERIFY(f.errors.isEmpty());
}

void DiscWindowTest::opensAsAFolderOnlyWithExtendedReading_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<Bytes>("bytes");
  QTest::addColumn<bool>("opens");
  const Bytes iso = Image();
  QTest::newRow("2048-byte sectors") << "game.iso" << iso << true;
  // The same disc in raw sectors and under a name without .iso: the contents decide, not the
  // extension.
  QTest::newRow("raw sectors, any name") << "game.dat" << qm::discgen::WrapRawMode1(iso) << true;
  // The reverse case: a disc's extension and two sectors' worth of bytes, but no disc label. Enter
  // must do nothing with it.
  QTest::newRow("not a disc") << "fake.iso" << Bytes(4096, 0x5A) << false;
}

void DiscWindowTest::opensAsAFolderOnlyWithExtendedReading() {
  QFETCH(QString, name);
  QFETCH(Bytes, bytes);
  QFETCH(bool, opens);
  WindowFixture f;
  f.Write(name, bytes);
  auto& w = f.Open();
  const QString start = w.DirectoryListBox1->Directory();

  // Without the switch Enter leaves the lists as they are, and the status line says why.
  Open(w.FileListBox1, name);
  QCOMPARE(w.DirectoryListBox1->Directory(), start);
  // The hint is expected only for real images. For fake.iso the switch would change nothing, so
  // the status line must not suggest it.
  QCOMPARE(w.StatusText().contains(QStringLiteral("turn on Extended reading")), opens);

  w.ExtendedReading1->trigger();
  Open(w.FileListBox1, name);
  // A file that is no disc leaves the list at its starting folder even with the switch on, and its
  // row ends just below.
  QCOMPARE(w.DirectoryListBox1->Directory(), opens ? f.Path(name) : start);
  if (!opens) return;
  QCOMPARE(f.Entries(), (QStringList{"film.str", "root.cel"}));
  QCOMPARE(w.FileListBox1->Directory(), f.Path(name));
  // The chain down to the image, then its folders; the image is the chooser's drive.
  const QStringList rows = DirectoryRows(w);
  QCOMPARE(rows.mid(rows.size() - 3), (QStringList{name, "Art", "Data"}));
  QCOMPARE(w.DriveComboBox1->Drive(), f.Path(name));
  QVERIFY(DriveItems(w).contains(f.Path(name)));
  QVERIFY(w.DriveComboBox1->currentText().contains(QStringLiteral("3DO disc")));
  QVERIFY(f.errors.isEmpty());
  QCOMPARE(f.Read(name), bytes);  // nothing written inside
}

void DiscWindowTest::walksFoldersAndShowsFiles() {
  WindowFixture f;
  f.settingsFile = f.Path(QStringLiteral("settings.ini"));
  f.Write(QStringLiteral("game.iso"), Image());
  f.Write(QStringLiteral("title.cel"), kCel);
  auto& w = f.Open();
  w.ExtendedReading1->trigger();
  QVERIFY(f.Select(QStringLiteral("title.cel")));
  // The same cel lies both in the folder and in Art. The pixels of the plain file are kept as the
  // reference for the one read through the image.
  const std::vector<uint32_t> onDisk = f.Image1Words();

  // A double-click opens it as Enter does.
  const auto image = w.FileListBox1->findItems(QStringLiteral("game.iso"), Qt::MatchExactly);
  QVERIFY(!image.isEmpty());
  // visualItemRect gives viewport coordinates, so the mouse events must go to the viewport and not
  // to the list itself.
  const QPoint at = w.FileListBox1->visualItemRect(image.first()).center();
  QTest::mouseClick(w.FileListBox1->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.FileListBox1->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(w.DirectoryListBox1->Directory(), f.Path(QStringLiteral("game.iso")));
  Open(w.DirectoryListBox1, QStringLiteral("Art"));
  QCOMPARE(w.DirectoryListBox1->Directory(), f.Path(QStringLiteral("game.iso/Art")));
  QCOMPARE(DirectoryRows(w).last(), QStringLiteral("Deep"));
  QCOMPARE(f.Entries(), QStringList{QStringLiteral("title.cel")});
  QVERIFY(f.Select(QStringLiteral("title.cel")));
  QCOMPARE(f.Image1Words(), onDisk);
  QCOMPARE(w.windowTitle(), QStringLiteral("Quillmoor 0.0.2 ") + f.Path("game.iso/Art/title.cel"));
  QVERIFY2(w.StatusText().startsWith(QStringLiteral("title.cel: ")), qPrintable(w.StatusText()));

  // Up the chain: the image's root, then the folder holding it, where the image is no drive.
  Open(w.DirectoryListBox1, QStringLiteral("game.iso"));
  QCOMPARE(f.Entries(), (QStringList{"film.str", "root.cel"}));
  Open(w.DirectoryListBox1, QFileInfo(f.Path(QString())).fileName());
  // The file x need not exist: absolutePath only cuts the last part off the path, which leaves the
  // fixture's folder.
  QCOMPARE(w.DirectoryListBox1->Directory(), QFileInfo(f.Path(QStringLiteral("x"))).absolutePath());
  QVERIFY(!DriveItems(w).contains(f.Path(QStringLiteral("game.iso"))));
  QVERIFY(f.errors.isEmpty());
}

void DiscWindowTest::savesAndConvertsUnderTheExtFolder() {
  WindowFixture f;
  f.Write(QStringLiteral("game.iso"), Image());
  f.Write(QStringLiteral("title.cel"), kCel);
  // Kept to show at the end that neither saving nor converting changed the image.
  const Bytes image = f.Read(QStringLiteral("game.iso"));
  auto& w = f.Open();
  w.ExtendedReading1->trigger();
  QVERIFY(f.Select(QStringLiteral("title.cel")));
  w.Save1->trigger();
  // The BMP saved from the plain file is the reference: the same cel saved or converted from
  // inside the image must give identical bytes.
  const Bytes saved = f.Read(QStringLiteral("title.cel.bmp"));
  QVERIFY(!saved.empty());

  w.OpenPath(f.Path(QStringLiteral("game.iso/Art/title.cel")));
  QCOMPARE(w.FileListBox1->FileName(), f.Path(QStringLiteral("game.iso/Art/title.cel")));
  w.Save1->trigger();
  const QString written = f.Path(QStringLiteral("ext_game.iso/Art/title.cel.bmp"));
  QCOMPARE(f.Read(QStringLiteral("ext_game.iso/Art/title.cel.bmp")), saved);
  QStringList lines = w.Memo1->Lines();
  // Save logs the result first and the path last. Convert Current Dir, further down, logs the
  // folder first and then a line for the file, so the indexes are the other way round.
  QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Cel saved as BMP."));
  QVERIFY2(lines.last().endsWith(QStringLiteral("written to ") + written),
           qPrintable(lines.last()));

  // Without this, the file left by Save would satisfy the next comparison even if converting wrote
  // nothing.
  QFile::remove(written);
  w.ConvertCurrentDir1->trigger();
  QCOMPARE(f.Read(QStringLiteral("ext_game.iso/Art/title.cel.bmp")), saved);
  lines = w.Memo1->Lines();
  QCOMPARE(lines.last(), QStringLiteral("title.cel - Cel saved as BMP."));
  QVERIFY2(lines.at(lines.size() - 2).endsWith(f.Path(QStringLiteral("ext_game.iso/Art"))),
           qPrintable(lines.at(lines.size() - 2)));
  QCOMPARE(w.StatusText(), QStringLiteral("1 picture saved"));
  QCOMPARE(f.Read(QStringLiteral("game.iso")), image);
  QVERIFY(f.errors.isEmpty());
}

void DiscWindowTest::extractsAnArchiveInsideTheImage() {
  WindowFixture f;
  f.Write(QStringLiteral("game.iso"), Image());
  auto& w = f.Open();
  w.ExtendedReading1->trigger();
  w.OpenPath(f.Path(QStringLiteral("game.iso/Data/x.big")));
  QVERIFY(w.Button4->isEnabled());
  w.Button4->click();
  // The ext_ rule applies at both levels: game.iso becomes ext_game.iso, and x.big within Data
  // becomes ext_x.big.
  const QString into = QStringLiteral("ext_game.iso/Data/ext_x.big/");
  QCOMPARE(f.Read(into + "x.big.big0"), kMembers[0]);
  QCOMPARE(f.Read(into + "x.big.big1"), kMembers[1]);
  // The memo names the folder without a trailing slash, so the last character of into is cut off.
  QVERIFY2(w.Memo1->Lines().last().endsWith(f.Path(into.chopped(1))),
           qPrintable(w.Memo1->Lines().last()));
  QCOMPARE(w.StatusText(), QStringLiteral("3 members extracted into ext_x.big"));
  // Extracting must not move the lists to the output folder; they stay inside the image.
  QCOMPARE(w.DirectoryListBox1->Directory(), f.Path(QStringLiteral("game.iso/Data")));
  QVERIFY(f.errors.isEmpty());
}

void DiscWindowTest::pathArgumentAndLeaving() {
  WindowFixture f;
  f.Write(QStringLiteral("game.iso"), Image());
  auto& w = f.Open();
  // Without Extended reading a path through an image names nothing.
  w.OpenPath(f.Path(QStringLiteral("game.iso/Art")));
  QVERIFY(w.StatusText().startsWith(QStringLiteral("No such file or folder")));

  w.ExtendedReading1->trigger();
  w.OpenPath(f.Path(QStringLiteral("game.iso/art")));  // names ignore case, as on the disc
  QCOMPARE(f.Entries(), QStringList{QStringLiteral("title.cel")});
  w.OpenPath(f.Path(QStringLiteral("game.iso/Art/missing.cel")));
  // A missing file inside an image has its own message, unlike the general one given while the
  // switch was off.
  QVERIFY(w.StatusText().startsWith(QStringLiteral("No such file in the disc image")));

  // The chooser's other drives leave the image; so does turning the switch off, which selects
  // the image in its folder.
  w.ExtendedReading1->trigger();
  // The action toggles, so the second trigger has turned Extended reading off.
  QCOMPARE(w.DirectoryListBox1->Directory(), QFileInfo(f.Path(QStringLiteral("x"))).absolutePath());
  QCOMPARE(w.FileListBox1->FileName(), f.Path(QStringLiteral("game.iso")));
  QVERIFY(f.errors.isEmpty());
}

// The tests create widgets, so they need the full application object this macro sets up. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(DiscWindowTest)
#include "disc_window_test.moc"
