/*
 * Makes small 3DO files in memory and runs a real window over them in a temporary directory. The
 * byte makers fill one colour and leave the file layout to the builders under tools. A test writes
 * its files, calls Open() to build the unit and the form on it, then selects entries by name and
 * looks at the form. Until Open() there is no form, so Select, Entries and Image1Words must come
 * after it. The working directory belongs to the whole process: Open() moves it and the destructor
 * puts it back.
 */
#include "window_fixture.h"

#include <QFile>
#include <QTimer>

#include "app/file_list_box.h"
#include "app/image_box.h"
#include "tools/archive/big_builder.h"
#include "tools/still/cel_builder.h"
#include "tools/stream/cinepak_frame_builder.h"
#include "tools/stream/stream_builder.h"

namespace qm::app::testing {

// The colour has five bits each of red, green and blue, red highest: 0x7C00 is full red.
Bytes SolidCel16(int width, int height, uint16_t colour) {
  stillgen::CelPicture cel;
  cel.width = width;
  cel.height = height;
  cel.bpp = 16;
  cel.coded = false;
  cel.values.assign(static_cast<size_t>(width * height), colour);
  return stillgen::BuildCel(cel);
}

Bytes SolidImag(int width, int height, uint16_t colour) {
  return stillgen::BuildImag(width, height,
                             std::vector<uint16_t>(static_cast<size_t>(width * height), colour));
}

Bytes SolidBanner(int width, int height, uint16_t colour) {
  return stillgen::BuildBanner(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                               std::vector<uint16_t>(static_cast<size_t>(width * height), colour));
}

// frameCount goes only into the film header and need not match frames.size(); playback tests
// declare 3, 0 or -1 over four frames.
Bytes SolidStream(int width, int height, int32_t frameCount,
                  const std::vector<StreamFrame>& frames) {
  streamgen::StreamBuilder stream;
  stream.FilmHeader(width, height, frameCount);
  const auto w = static_cast<uint16_t>(width);
  const auto h = static_cast<uint16_t>(height);
  for (const StreamFrame& f : frames) {
    // One strip: a one-entry colour codebook, then every 4 x 4 block coded with entry 0.
    streamgen::CinepakFrameBuilder frame(w, h, 1);
    frame.Strip(0, 0, h, w);
    // Four equal luma values make the block flat. The chroma bytes are signed, so a u of 0xF0
    // means -16.
    frame.Chunk(0x2200, streamgen::ColourEntry(f.y, f.y, f.y, f.y, static_cast<int8_t>(f.u),
                                               static_cast<int8_t>(f.v)));
    // One index per 4 x 4 block: 8 x 8 gives 2 * 2 = 4 zeros. The divisions drop remainders, so
    // sizes should be multiples of 4.
    frame.Chunk(0x3200, streamgen::ByteVector(static_cast<size_t>(width / 4 * (height / 4)), 0));
    stream.FilmFrame(f.duration, frame.Bytes());
  }
  return stream.Bytes();
}

Bytes BigOf(const std::vector<Bytes>& members) { return biggen::MakeBigArchive(members); }

WindowFixture::WindowFixture() : startDir_(QDir::currentPath()) {
  logPathToChoose = dir_.filePath(QStringLiteral("log.txt"));
}

WindowFixture::~WindowFixture() {
  // The form refers to the unit, so it goes first. The directory is left before dir_, destroyed
  // after this body, removes it.
  form_.reset();
  unit_.reset();
  QDir::setCurrent(startDir_);
}

void WindowFixture::Write(const QString& name, const Bytes& bytes) const {
  QFile file(Path(name));
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a fixture");
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A file that cannot be opened reads as empty, just like an empty one; to prove absence, test for
// existence.
Bytes WindowFixture::Read(const QString& name) const {
  QFile file(Path(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

TForm1& WindowFixture::Open() {
  QDir::setCurrent(dir_.path());
  form_.reset();  // a second Open() is the program started again
  unit_ = std::make_unique<Unit1>();
  if (!settingsFile.isEmpty()) {
    unit_->Settings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
  }
  form_ = std::make_unique<TForm1>(*unit_);
  form_->Timer1->stop();
  form_->ShowError = [this](const QString& message) { errors << message; };
  // The path is read when the dialog would open, so a test can change it after Open().
  form_->ChooseLogPath = [this] { return logPathToChoose; };
  return *form_;
}

bool WindowFixture::Select(const QString& entry) {
  const auto found = form_->FileListBox1->findItems(entry, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  // Qt reports no change when the entry is already current; to read a file afresh, select another
  // one first.
  form_->FileListBox1->setCurrentItem(found.first());
  return true;
}

QStringList WindowFixture::Entries() const {
  QStringList entries;
  for (int i = 0; i < form_->FileListBox1->Count(); ++i) entries << form_->FileListBox1->Entry(i);
  return entries;
}

std::vector<uint32_t> WindowFixture::Image1Words() const { return form_->Image1->Bitmap().Words; }

}  // namespace qm::app::testing
