// The 3DO file types the package registers: each kind is known by its content when its name
// says nothing, and the desktop entry takes a file and names every type.

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the registered file types from two sides. One test writes sample bytes to a temporary
// file and asks QMimeDatabase for its type; the other compares the types in the desktop entry with
// those in the MIME XML. Both need a database that already knows the package's types. Sector0
// makes the disc samples: 2352 zero bytes with a seven-byte label at labelAt, which is 0 for plain
// sectors and 16 for raw ones, where a header comes first.
QByteArray Sector0(int labelAt) {
  QByteArray bytes(2352, '\0');
  const char label[] = {1, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 1};
  bytes.replace(labelAt, sizeof label, label, sizeof label);
  return bytes;
}

}  // namespace

class MimeTypesTest : public QObject {
  Q_OBJECT

 private slots:
  void knownByContent_data();
  void knownByContent();
  void desktopEntryTakesAFileOfEachType();
};

void MimeTypesTest::knownByContent_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<QString>("type");
  const QByteArray pad(64, '\0');
  // The length 8 is given because the bytes contain zeros, at the first of which QByteArray would
  // otherwise stop.
  QTest::newRow("cel") << "TITLE" << QByteArray("CCB \0\0\0\x50", 8) + pad << "image/x-3do-cel";
  QTest::newRow("anim") << "walk" << QByteArray("ANIM\0\0\0\x20", 8) + pad << "image/x-3do-anim";
  QTest::newRow("imag") << "logo" << QByteArray("IMAG\0\0\0\x1C", 8) + pad << "image/x-3do-imag";
  QTest::newRow("stream") << "intro" << QByteArray("SHDR\0\0\0\xF4", 8) + pad
                          << "video/x-3do-stream";
  QTest::newRow("bare film") << "intro2" << QByteArray("FILM\0\0\0\x40", 8) + pad
                             << "video/x-3do-stream";
  QTest::newRow("disc, 2048-byte sectors")
      << "TEMPEST" << Sector0(0) << "application/x-3do-disc-image";
  QTest::newRow("disc, raw sectors") << "TEMPEST2" << Sector0(16) << "application/x-3do-disc-image";
  // Here the contents are all zeros, so only the .cel extension can decide.
  QTest::newRow("named cel") << "title.cel" << pad << "image/x-3do-cel";
}

void MimeTypesTest::knownByContent() {
  QFETCH(QString, name);
  QFETCH(QByteArray, head);
  QFETCH(QString, type);
  QTemporaryDir dir;
  QFile file(dir.filePath(name));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(head);
  // Closing flushes the bytes; the database opens the file again by name and would otherwise see
  // it empty.
  file.close();
  QCOMPARE(QMimeDatabase().mimeTypeForFile(file.fileName()).name(), type);
}

void MimeTypesTest::desktopEntryTakesAFileOfEachType() {
  QFile entry(QStringLiteral(QM_DESKTOP_ENTRY));
  QVERIFY(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // The file is matched as one string, so MultilineOption is needed for ^ and $ to match at each
  // line.
  QVERIFY(text.contains(QRegularExpression(QStringLiteral("^Exec=quillmoor %f$"),
                                           QRegularExpression::MultilineOption)));
  // Entries end in semicolons, and skipping empty parts drops the piece after the last one.
  const auto listed =
      QRegularExpression(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption)
          .match(text)
          .captured(1)
          .split(QLatin1Char(';'), Qt::SkipEmptyParts);
  QFile xml(QStringLiteral(QM_MIME_XML));
  QVERIFY(xml.open(QIODevice::ReadOnly));
  QSet<QString> defined;
  const auto types = QRegularExpression(QStringLiteral("<mime-type type=\"([^\"]+)\""))
                         .globalMatch(QString::fromUtf8(xml.readAll()));
  for (auto it = types; it.hasNext();) defined << it.next().captured(1);
  // As sets, order does not matter, but a type missing on either side fails.
  QCOMPARE(QSet<QString>(listed.begin(), listed.end()), defined);
  for (const QString& type : defined)
    QVERIFY2(QMimeDatabase().mimeTypeForName(type).isValid(), qPrintable(type));
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(MimeTypesTest)
#include "mime_types_test.moc"
