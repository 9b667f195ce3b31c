/*
 * Steps through a sequence of cels, printing each step's result and, when a format is given,
 * writing each picture shown to a numbered file. The reading owns the sequence, and its current
 * picture changes with each step, so a cel must be written before the next step. The worst status
 * met becomes the exit status.
 */
#include "cli/cel_frames_command.h"

#include <cstdio>
#include <filesystem>

#include "cli/command.h"
#include "cli/console.h"
#include "viewer/directory_list.h"

namespace qm::cli {
namespace {

std::string CelName(const std::string& dir, long index, viewer::PictureFormat format) {
  char name[32];
  // Pads to four digits so that names sort in order: 7 gives frame_0007, while 12345 keeps all its
  // digits.
  std::snprintf(name, sizeof name, "frame_%04ld", index);
  return viewer::JoinPath(dir, name) + viewer::FormatExtension(format);
}

// The cel shown, as Save writes the picture area. An empty cel is not written (status 1); a
// failed write gives 2.
int WriteCel(const viewer::ScreenBitmap& bitmap, const std::string& dir, long index,
             const std::optional<viewer::PictureFormat>& format) {
  if (!format) return kExitOk;
  if (bitmap.Empty()) {
    Complain("cel " + std::to_string(index) + " is empty (" + std::to_string(bitmap.Width) + " x " +
             std::to_string(bitmap.Height) + "); no file written");
    return kExitWrongInput;
  }
  const viewer::WriteResult w = viewer::WritePicture(bitmap, CelName(dir, index, *format), *format);
  if (!w) Complain(w.error);
  return w ? kExitOk : kExitFailure;
}

bool SeveralCels(const viewer::FileFacts& f) {
  return f.kind == viewer::FileKind::Cels || f.kind == viewer::FileKind::CelAnimation;
}

}  // namespace

std::optional<int> RunCelFrames(viewer::FileReading& reading, std::optional<long> steps,
                                const std::string& dir,
                                const std::optional<viewer::PictureFormat>& format) {
  if (!SeveralCels(reading.Facts())) return std::nullopt;
  viewer::PictureSequence* cels = reading.Pictures();
  if (!cels) return std::nullopt;
  // The first cel is already shown before any step, so its result is fixed.
  Print("0 0\n");
  if (format) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      Complain("cannot create directory " + dir + ": " + ec.message());
      return kExitFailure;
    }
  }
  int status = WriteCel(cels->Picture(), dir, 0, format);
  // Five cels need four steps after the first.
  const long count = steps ? *steps : static_cast<long>(cels->Count()) - 1;
  for (long i = 1; i <= count && status != kExitFailure; ++i) {
    const int32_t r = cels->Next();
    Print(std::to_string(i) + ' ' + std::to_string(r) + '\n');
    // The larger status wins, which relies on the exit codes rising with severity. An empty cel or
    // a failed step lets the loop go on, while a failed write ends it.
    status =
        std::max(status, r == 0 ? WriteCel(cels->Picture(), dir, i, format) : int{kExitWrongInput});
  }
  return status;
}

}  // namespace qm::cli
