// A selection opens the file once and reads none of its bytes twice: the archive probe, the
// picture, the status line's description and the stream's frame list all read one input. The
// viewer counts its opens and reads; the process's own read count (/proc/self/io) shows that no
// other part of the window read the file behind the viewer's back.

#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "app/form1.h"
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
  const Bytes film = Sample("mandelbrot-zoom.str");
  const Bytes cels = Sample("logo_anim.cel");
  QTest::newRow("film") << film << false;
  QTest::newRow("film, extended") << film << true;
  QTest::newRow("cels, extended") << cels << true;
  QTest::newRow("cel") << t::SolidCel16(6, 4, 0x7C00) << false;
  QTest::newRow("image, extended") << Sample("logo_32bit.imag") << true;
}

void SelectionCostTest::selectionOpensOnce() {
  QFETCH(Bytes, bytes);
  QFETCH(bool, extended);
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
  QVERIFY2(count.bytes <= bytes.size(), std::to_string(count.bytes).c_str());
  // A few bytes of slack: the count's own text may have grown by a digit between its reads.
  QVERIFY2(read <= static_cast<long long>(bytes.size()) + 4, std::to_string(read).c_str());
  QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(SelectionCostTest)
#include "selection_cost_test.moc"
