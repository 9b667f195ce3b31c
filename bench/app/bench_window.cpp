// The window's share of showing pictures, on Qt's offscreen platform with the window shown:
//  - a selection in the file list until the picture area is painted, for a 320 x 240 cel and a
//    320 x 240 stream (target: under 10 ms, so that a held arrow key scrolls smoothly);
//  - one playback tick that decodes and draws a 320 x 240 Cinepak frame (target: well under
//    the 10 ms tick, printed as the share of the tick it uses);
//  - a ">" step, decode and repaint of the picture area;
//  - opening the window (every control, both file dialogs, the first reading of the lists) and
//    closing it again, the wait before a person sees it (target: under 100 ms);
//  - the picture window's thumbnails of a folder of 1,000 files (320 x 240 cels and films),
//    scrolled a step at every turn of the event loop while the worker threads make the tiles:
//    the time to show the grid, the longest the window went without handling its events
//    (target: under 16 ms, one frame of a 60 Hz screen) and the tiles made per second.
// The stream's frames come from FFmpeg's Cinepak encoder, so they carry real codebook updates;
// one strip a frame, the layout 3DO streams use.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/thumbnail_grid.h"
#include "app/unit1.h"
#include "tools/still/cel_builder.h"
#include "tools/still/picture_source.h"
#include "tools/stream/avi_frames.h"
#include "tools/stream/stream_builder.h"

namespace {

constexpr int kW = 320, kH = 240;

struct Bench {
  QTemporaryDir dir;
  bool haveStream = false;
  std::vector<std::string> thousand;  // the thumbnails' folder: copies of the cels and the film
  std::unique_ptr<qm::app::Unit1> unit;
  std::unique_ptr<qm::app::TForm1> form;
};

Bench* g_bench = nullptr;  // set up once in main, before the benchmarks run

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  qm::streamgen::WriteBytesToFile(path.toStdString(), bytes);
}

bool MakeStream(const QString& dir) {
  const std::string avi = (dir + QStringLiteral("/film.avi")).toStdString();
  const std::string command =
      "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25"
      " -frames:v 100 -c:v cinepak -min_strips 1 -max_strips 1 '" +
      avi + "'";
  if (std::system(command.c_str()) != 0) return false;
  const auto frames = qm::streamgen::ExtractAviVideoFramesFromFile(avi);
  if (frames.empty()) return false;
  qm::streamgen::StreamBuilder stream;
  stream.FilmHeader(kW, kH, -1);  // a negative count plays until stopped
  for (const auto& frame : frames) stream.FilmFrame(1, frame);
  QFile::remove(QString::fromStdString(avi));
  return stream.WriteFile((dir + QStringLiteral("/film.str")).toStdString());
}

void Select(qm::app::TForm1& form, const QString& entry) {
  const auto found = form.FileListBox1->findItems(entry, Qt::MatchExactly);
  form.FileListBox1->setCurrentItem(found.first());
  QCoreApplication::processEvents();  // the picture area paints
}

void BM_SelectCel(benchmark::State& state) {
  auto& form = *g_bench->form;
  bool flip = false;
  for (auto _ : state) {
    Select(form, flip ? QStringLiteral("a.cel") : QStringLiteral("b.cel"));
    flip = !flip;
  }
}

void BM_SelectStream(benchmark::State& state) {
  if (!g_bench->haveStream) return state.SkipWithError("ffmpeg could not make the stream");
  auto& form = *g_bench->form;
  bool flip = false;
  for (auto _ : state) {
    Select(form, flip ? QStringLiteral("a.cel") : QStringLiteral("film.str"));
    flip = !flip;
  }
}

void BM_PlaybackTick(benchmark::State& state) {
  if (!g_bench->haveStream) return state.SkipWithError("ffmpeg could not make the stream");
  auto& form = *g_bench->form;
  Select(form, QStringLiteral("film.str"));
  form.Button2Click();
  for (auto _ : state) form.Timer1Timer();  // every frame lasts one tick: a decode and a draw
  form.Button3Click();
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StepButton(benchmark::State& state) {
  if (!g_bench->haveStream) return state.SkipWithError("ffmpeg could not make the stream");
  auto& form = *g_bench->form;
  Select(form, QStringLiteral("a.cel"));
  Select(form, QStringLiteral("film.str"));
  form.Timer1Timer();  // idle: the picture area is shown, so each step repaints it
  for (auto _ : state) form.Button1Click();
}

void BM_OpenWindow(benchmark::State& state) {
  for (auto _ : state) {
    qm::app::Unit1 unit;
    qm::app::TForm1 form(unit);
    form.show();
    QCoreApplication::processEvents();  // the first paint
  }
}

// The window's own thread's processor time: what it spent, whatever else the host runs.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_ThumbnailsOfAThousandFiles(benchmark::State& state) {
  const auto& files = g_bench->thousand;
  QStringList names;
  for (size_t i = 0; i < files.size(); ++i) names << QStringLiteral("%1").arg(i);
  double openMs = 0, stallMs = 0, tilesPerS = 0, guiCpuMs = 0;
  for (auto _ : state) {
    const double cpuBefore = ThreadCpuMs();
    qm::app::ThumbnailGrid grid(nullptr);  // a new grid: nothing kept from the last round
    grid.resize(800, 600);
    grid.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    grid.ShowFolder(files, names, true, 0);
    QCoreApplication::processEvents();
    openMs = std::max(openMs, clock.nsecsElapsed() / 1e6);
    qint64 last = clock.nsecsElapsed();
    while (grid.Pending() > 0) {
      grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const qint64 now = clock.nsecsElapsed();
      stallMs = std::max(stallMs, (now - last) / 1e6);
      last = now;
    }
    tilesPerS = files.size() / (clock.nsecsElapsed() / 1e9);
    guiCpuMs = std::max(guiCpuMs, ThreadCpuMs() - cpuBefore);
  }
  state.counters["open_ms"] = openMs;
  state.counters["longest_stall_ms"] = stallMs;
  state.counters["tiles_per_s"] = tilesPerS;
  state.counters["gui_cpu_ms"] = guiCpuMs;
}

BENCHMARK(BM_SelectCel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepButton)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailsOfAThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints each result with the share of the 10 ms playback tick it takes.
class TickShareReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const double ms =
          run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond  ? 1e-3
                                       : run.time_unit == benchmark::kNanosecond ? 1e-6
                                                                                 : 1.0);
      if (run.benchmark_name().starts_with("BM_Thumbnails")) {
        const double stall = run.counters.at("longest_stall_ms");
        std::printf(
            "  %-20s grid shown in %.1f ms, longest stall %.1f ms = %.0f%% of a 16 ms frame, "
            "%.0f tiles/s, the window's thread busy %.0f ms in all\n",
            "BM_Thumbnails", run.counters.at("open_ms").value, stall, stall / 16.0 * 100.0,
            run.counters.at("tiles_per_s").value, run.counters.at("gui_cpu_ms").value);
        continue;
      }
      if (run.benchmark_name().starts_with("BM_OpenWindow")) {
        std::printf("  %-20s %.1f ms = %.0f%% of the 100 ms target\n", run.benchmark_name().c_str(),
                    ms, ms);
        continue;
      }
      std::printf("  %-20s %.3f ms = %.1f%% of a 10 ms tick\n", run.benchmark_name().c_str(), ms,
                  ms * 10.0);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);

  Bench bench;
  g_bench = &bench;
  const QString dir = bench.dir.path();
  const auto pattern = qm::stillgen::MakePattern(kW, kH);
  qm::stillgen::CelPicture cel;
  cel.width = kW;
  cel.height = kH;
  cel.bpp = 16;
  cel.coded = false;
  cel.packed = true;
  for (uint16_t c : qm::stillgen::ToRgb555(pattern)) cel.values.push_back(c);
  WriteFile(dir + QStringLiteral("/a.cel"), qm::stillgen::BuildCel(cel));
  for (auto& v : cel.values) v ^= 0x1F;
  WriteFile(dir + QStringLiteral("/b.cel"), qm::stillgen::BuildCel(cel));
  bench.haveStream = MakeStream(dir);
  QDir(dir).mkdir(QStringLiteral("many"));
  for (int i = 0; i < 1000; ++i) {
    // One file in ten a film, when there is one, whose tile is its first frame.
    const QString from = bench.haveStream && i % 10 == 9 ? QStringLiteral("film.str")
                         : i % 2 == 0                    ? QStringLiteral("a.cel")
                                                         : QStringLiteral("b.cel");
    const QString to =
        dir + QStringLiteral("/many/%1_%2").arg(i, 4, 10, QLatin1Char('0')).arg(from);
    QFile::copy(dir + QLatin1Char('/') + from, to);
    bench.thousand.push_back(QFile::encodeName(to).toStdString());
  }

  QDir::setCurrent(dir);
  bench.unit = std::make_unique<qm::app::Unit1>();
  bench.form = std::make_unique<qm::app::TForm1>(*bench.unit);
  bench.form->Timer1->stop();
  bench.form->show();
  QCoreApplication::processEvents();

  TickShareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bench.form.reset();
  QDir::setCurrent(QDir::rootPath());
  return 0;
}
