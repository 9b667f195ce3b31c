// A selection opens the file once and reads none of its bytes twice: the archive probe, the
// picture, the status line's description and the stream's frame list all read one input. The
// viewer counts its opens and reads; the process's own read count (/proc/self/io) shows that no
// other part of the window read the file behind the viewer's back.

#include <QDir>
#include <QFile>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "app/form1.h"
#include "tools/stream/long_film.h"
#include "window_fixture.h"

using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;

namespace {

Bytes Sample(const std::string& name) {
  std::ifstream in(QM_SAMPLES_DIR "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Bytes this process's read calls delivered so far.
long long BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// A film over the 16 MB a selection holds in memory, with sound between its frames.
Bytes LongFilm() {
  const QString path = QDir::temp().filePath(
      QStringLiteral("quillmoor-long-film-%1.str").arg(QCoreApplication::applicationPid()));
  const auto frames = qm::streamgen::CinepakFramesOf(Sample("mandelbrot-zoom.str"));
  if (!qm::streamgen::WriteLongFilm(path.toStdString(), uint64_t{17} << 20, frames)) return {};
  std::ifstream in(path.toStdString(), std::ios::binary);
  Bytes bytes(std::istreambuf_iterator<char>(in), {});
  QFile::remove(path);
  return bytes;
}

}  // namespace

class SelectionCostTest : public QObject {
  Q_OBJECT

 private slots:
  void selectionOpensOnce_data();
  void selectionOpensOnce();
};

void SelectionCostTest::selectionOpensOnce_data() {
  QTest::addColumn<Bytes>("bytes");
  QTest::addColumn<bool>("extended");
  QTest::addColumn<double>("most");  // bytes the selection may read, as a share of the file's
  const Bytes film = Sample("mandelbrot-zoom.str");
  const Bytes cels = Sample("logo_anim.cel");
  QTest::newRow("film") << film << false << 1.0;
  QTest::newRow("film, extended") << film << true << 1.0;
  QTest::newRow("cels, extended") << cels << true << 1.0;
  QTest::newRow("cel") << t::SolidCel16(6, 4, 0x7C00) << false << 1.0;
  QTest::newRow("image, extended") << Sample("logo_32bit.imag") << true << 1.0;
  // Too long to hold: walked once for its headers (without the switch the IMAG search reads it
  // all first), its first frame read.
  const Bytes longFilm = LongFilm();
  QTest::newRow("long film") << longFilm << false << 1.05;
  QTest::newRow("long film, extended") << longFilm << true << 0.1;
}

void SelectionCostTest::selectionOpensOnce() {
  QFETCH(Bytes, bytes);
  QFETCH(bool, extended);
  QFETCH(double, most);
  QVERIFY(!bytes.empty());
  const auto allowed = static_cast<long long>(static_cast<double>(bytes.size()) * most);
  WindowFixture f;
  f.Write(QStringLiteral("file"), bytes);
  auto& w = f.Open();
  if (extended) w.ExtendedReading1->trigger();
  qm::viewer::FileReadCount count;
  w.Unit().Viewer.reads = &count;
  // Reading the count is itself a read: its cost, taken once, is not the selection's.
  const long long before = BytesReadSoFar();
  const long long ownRead = BytesReadSoFar() - before;
  QVERIFY(f.Select(QStringLiteral("file")));
  const long long read = BytesReadSoFar() - before - 2 * ownRead;
  w.Unit().Viewer.reads = nullptr;
  QVERIFY(!w.StatusText().contains(QStringLiteral("not a 3DO picture")));
  QCOMPARE(count.opens, 1);
  QVERIFY2(static_cast<long long>(count.bytes) <= allowed, std::to_string(count.bytes).c_str());
  // A few bytes of slack: the count's own text may have grown by a digit between its reads.
  QVERIFY2(read <= allowed + 4, std::to_string(read).c_str());
  QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(SelectionCostTest)
#include "selection_cost_test.moc"
