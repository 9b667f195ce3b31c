// The status line after a selection: what each kind of file is, and for each refusal the one
// sentence that says why nothing shows, with and without Extended reading.

#include <QFile>
#include <QTest>

#include "app/form1.h"
#include "app/log_memo.h"
#include "tools/disc/disc_builder.h"
#include "window_fixture.h"

using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;

namespace {

// A sample that cannot be opened ends the whole run through qFatal, so it cannot reach a row as
// empty bytes and show up as a puzzling text mismatch.
Bytes Sample(const char* name) {
  QFile file(QStringLiteral(QM_SAMPLES_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing sample");
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

// The length comes from strlen, so the closing zero is left out: the greeting used below gives 13
// bytes, 12 characters and the line break.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// Overwrites four bytes from offset at, high byte first: v = 0x10 becomes 00 00 00 10. The array
// is taken by value, so one base file serves several rows unchanged, and at() throws if the word
// would run past the end.
Bytes WithWord(Bytes b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
  return b;
}

}  // namespace

// Qt Test pairs selection with selection_data by name and runs it once per row, with a new window
// each time, so neither the switch nor a selection carries over.
class StatusLineTest : public QObject {
  Q_OBJECT

 private slots:
  void selection_data();
  void selection();
  void convertCurrentDirCountsTheHints();
};

// The expected texts leave out the "file: " prefix, which selection() puts in front.
void StatusLineTest::selection_data() {
  QTest::addColumn<Bytes>("bytes");
  QTest::addColumn<bool>("extended");
  QTest::addColumn<QString>("text");
  // Durations of 2 and 3 ticks make the "5 ticks in all" expected below, and 5 x 10 ms the 50 ms.
  // The frame count 2 is a separate argument and goes into the film header.
  const Bytes stream = t::SolidStream(8, 8, 2, {{2, 0x10, 0, 0}, {3, 0x20, 0, 0}});
  const Bytes disc = qm::discgen::BuildDisc(
      qm::discgen::Node::Dir("", {qm::discgen::Node::File("a", Bytes(3, 1))}));
  // What each kind is.
  QTest::newRow("cel") << t::SolidCel16(6, 4, 0x7C00) << false
                       << "cel, 6 x 4, 16 bits per pixel, unpacked, uncoded, no palette";
  QTest::newRow("image") << t::SolidImag(5, 3, 0x001F) << false
                         << "IMAG image, 5 x 3, 16 bits per pixel";
  QTest::newRow("banner") << t::SolidBanner(7, 2, 0x03E0) << false
                          << "banner (SCRN), 7 x 2, 16 bits per pixel";
  QTest::newRow("stream") << stream << false
                          << "stream, Cinepak 8 x 8, 2 frame chunks (the film header says 2), "
                             "durations 2 to 3 ticks, 5 ticks in all (50 ms at 10 ms a tick)";
  QTest::newRow("archive") << t::BigOf({Bytes(9, 1), Bytes(2, 2)}) << false
                           << "a BIG archive of 3 entries, no picture: Extract writes them";
  QTest::newRow("disc image")
      << disc << false
      << "a 3DO disc image (CD-ROM): turn on Extended reading (Options) to open it as a folder";
  QTest::newRow("disc image, extended")
      << disc << true << "a 3DO disc image (CD-ROM): Enter or a double-click opens it as a folder";
  // Refusals.
  QTest::newRow("text")
      << Text("hello, world\n") << false
      << "not a 3DO picture: cel: does not begin with a \"CCB \" chunk (3); image: no IMAG chunk "
         "with its PDAT, and no banner header (3); stream: does not begin with \"SHDR\" (2)";
  const Bytes cel = t::SolidCel16(6, 4, 1);
  // The first 80 bytes keep the "CCB " start but lose the PDAT, so the cel reader gets past its
  // first check and refuses with 4, where plain text gets 3.
  QTest::newRow("cel without pixels")
      << Bytes(cel.begin(), cel.begin() + 80) << false
      << "not a 3DO picture: cel: no aligned PDAT chunk (4); image: no IMAG chunk with its PDAT, "
         "and no banner header (3); stream: does not begin with \"SHDR\" (2)";
  // Offset 12 + 4 * 13 = 64 holds PRE0. The cel still reads with result 0, and that stops the
  // search: the text names no image or stream refusal, unlike the rows around it.
  QTest::newRow("cel of depth code 0") << WithWord(cel, 12 + 4 * 13, 0x10) << false
                                       << "not a 3DO picture: cel read (0) but its depth code 0 in "
                                          "PRE0 is not valid, so no other reader was tried";
  // Only the word at offset 20 changes, so "SHDR" still matches and the stream reader refuses with
  // 3 for the version instead of 2 for the signature.
  QTest::newRow("stream of a later version")
      << WithWord(stream, 20, 3) << false
      << "not a 3DO picture: cel: does not begin with a \"CCB \" chunk (3); image: no IMAG chunk "
         "with its PDAT, and no banner header (3); stream: the stream header's version is not 2 "
         "(3)";
  // The hints, and what the same files are with the switch on.
  QTest::newRow("VDL image") << Sample("logo_vdl.imag") << false
                             << "IMAG image, 160 x 120, 16 bits per pixel; turn on Extended "
                                "reading (Options) to read its VDL colour tables";
  QTest::newRow("VDL image, extended") << Sample("logo_vdl.imag") << true
                                       << "IMAG image, 160 x 120, 16 bits per pixel, pixel order "
                                          "1, VDL: 120 records (one per line), 160-byte records";
  QTest::newRow("32-bit image") << Sample("logo_32bit.imag") << false
                                << "IMAG image, 160 x 120, 16 bits per pixel; turn on Extended "
                                   "reading (Options) to read its 32-bit pixels";
  QTest::newRow("LRFORM cel")
      << Sample("logo_16bpp_lrform.cel") << false
      << "cel, 160 x 119, 16 bits per pixel, unpacked, uncoded, no palette; turn on Extended "
         "reading (Options) to read its LRFORM rows";
  QTest::newRow("several cels")
      << Sample("logo_anim.cel") << false
      << "cel, 160 x 120, 4 bits per pixel, packed, coded, with a palette (PLUT); turn on Extended "
         "reading (Options) to read its cels";
  QTest::newRow("several cels, extended")
      << Sample("logo_anim.cel") << true
      << "16 cels, each shown 8/60 s (ANIM chunk); the first: 160 x 120, 4 bits per pixel";
}

// The entry has no extension, so its name gives no clue to its kind. The switch is set before the
// selection because the text is made when the file is selected.
void StatusLineTest::selection() {
  QFETCH(Bytes, bytes);
  QFETCH(bool, extended);
  QFETCH(QString, text);
  WindowFixture f;
  f.Write(QStringLiteral("file"), bytes);
  auto& w = f.Open();
  if (extended) w.ExtendedReading1->trigger();
  QVERIFY(f.Select(QStringLiteral("file")));
  QCOMPARE(w.StatusText(), QStringLiteral("file: ") + text);
  QVERIFY(f.errors.isEmpty());
}

void StatusLineTest::convertCurrentDirCountsTheHints() {
  WindowFixture f;
  f.Write(QStringLiteral("a.imag"), Sample("logo_vdl.imag"));
  f.Write(QStringLiteral("b.imag"), Sample("logo_32bit.imag"));
  f.Write(QStringLiteral("c.cel"), t::SolidCel16(6, 4, 0x7C00));
  auto& w = f.Open();
  w.ConvertCurrentDir1->trigger();
  // The two samples are the ones whose rows above carry a hint; the plain cel has none. A hinted
  // file is still saved, hence 3 saved and 2 hinted.
  QCOMPARE(w.StatusText(), QStringLiteral("3 pictures saved; 2 files read better with Extended "
                                          "reading (Options)"));
  // The log keeps exactly its lines.
  QCOMPARE(w.Memo1->Lines().mid(2),
           (QStringList{"a.imag - Cel saved as BMP.", "b.imag - Cel saved as BMP.",
                        "c.cel - Cel saved as BMP."}));
  // With the switch on, the same three files convert again and the hint goes. The .bmp files left
  // by the first run must not raise the count.
  w.ExtendedReading1->trigger();
  w.ConvertCurrentDir1->trigger();
  QCOMPARE(w.StatusText(), QStringLiteral("3 pictures saved"));
  QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
