#pragma once
// A window opened in a fresh directory of fixture files, with its timer held so that tests give
// the ticks themselves, and its error box and save dialog replaced by recorders.

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"

namespace qm::app::testing {

using Bytes = std::vector<uint8_t>;

// Fixture files: a 16-bit uncoded cel, an IMAG image and a banner of one colour each, a stream
// of frames of given durations and colours, a BIG archive.
Bytes SolidCel16(int width, int height, uint16_t colour);
Bytes SolidImag(int width, int height, uint16_t colour);
Bytes SolidBanner(int width, int height, uint16_t colour);
struct StreamFrame {
  int32_t duration;
  uint8_t y, u, v;  // Cinepak colour of the whole frame
};
Bytes SolidStream(int width, int height, int32_t frameCount,
                  const std::vector<StreamFrame>& frames);
Bytes BigOf(const std::vector<Bytes>& members);

class WindowFixture {
 public:
  WindowFixture();
  ~WindowFixture();

  QString Path(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const Bytes& bytes) const;
  Bytes Read(const QString& name) const;
  // Opens the window in the directory (after the files are written).
  TForm1& Open();
  TForm1& Form() { return *form_; }
  // Selects an entry as a click would; false when the list does not hold it.
  bool Select(const QString& entry);
  QStringList Entries() const;
  // The words of the picture area's bitmap, row-major.
  std::vector<uint32_t> Image1Words() const;

  QStringList errors;       // what the error box would have shown
  QString logPathToChoose;  // what the save dialog answers
  QString settingsFile;     // when set, the window remembers its options in this file

 private:
  QTemporaryDir dir_;
  QString startDir_;
  std::unique_ptr<Unit1> unit_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace qm::app::testing
