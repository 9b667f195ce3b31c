#include "cli/cel_frames_command.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli/command.h"
#include "cli/console.h"
#include "still/be_data.h"
#include "still/cel_extra.h"
#include "still/whole_file.h"
#include "stream/chunk_list.h"
#include "stream/sanm_cels.h"
#include "viewer/cel_playback.h"
#include "viewer/directory_list.h"
#include "viewer/display_file.h"
#include "viewer/picture_copy.h"

namespace qm::cli {
namespace {

std::string CelName(const std::string& dir, long index, viewer::PictureFormat format) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%04ld", index);
  return viewer::JoinPath(dir, name) + viewer::FormatExtension(format);
}

// The cel shown, as Save writes the picture area. An empty cel is not written (status 1); a
// failed write gives 2.
int WriteCel(const viewer::ViewerState& v, const std::string& dir, long index,
             const std::optional<viewer::PictureFormat>& format) {
  if (!format) return kExitOk;
  viewer::ScreenBitmap bitmap;
  viewer::CopyShownPicture(v.picture, bitmap);
  if (bitmap.Empty()) {
    Complain("cel " + std::to_string(index) + " is empty (" + std::to_string(bitmap.Width) + " x " +
             std::to_string(bitmap.Height) + "); no file written");
    return kExitWrongInput;
  }
  const viewer::WriteResult w = viewer::WritePicture(bitmap, CelName(dir, index, *format), *format);
  if (!w) Complain(w.error);
  return w ? kExitOk : kExitFailure;
}

// A file of several cels, or a stream with a cel animation (SANM) in it.
bool SeveralCels(const std::string& path) {
  stream::StreamFile file;
  stream::StreamChunkList list;
  if (file.Open(path)) {
    const auto tag = static_cast<uint32_t>(still::ReadBE32(file.Peek(0, 4), 0));
    if (tag == stream::ChunkTag("SHDR") || tag == stream::ChunkTag("SANM")) {
      return stream::ListStreamChunks(file, list) && stream::HasSanmChunks(list);
    }
  }
  std::vector<uint8_t> bytes;
  return still::ReadStillFile(path, bytes) == still::WholeFileResult::Read &&
         still::DescribeCelExtra(bytes).frames >= 2;
}

}  // namespace

std::optional<int> RunCelFrames(viewer::ViewerState& v, const std::string& path,
                                std::optional<long> steps, const std::string& dir,
                                const std::optional<viewer::PictureFormat>& format) {
  if (!SeveralCels(path)) return std::nullopt;
  viewer::ScreenBitmap image1, frameBitmap;
  viewer::DisplayTrace trace;
  const int shown = viewer::DisplayFile(v, path, image1, frameBitmap, &trace);
  if (shown != viewer::kDisplayShown || !viewer::CelFramesOpen(v)) return std::nullopt;
  Print("0 0\n");
  if (format) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      Complain("cannot create directory " + dir + ": " + ec.message());
      return kExitFailure;
    }
  }
  int status = WriteCel(v, dir, 0, format);
  const long count = steps ? *steps : static_cast<long>(v.cels.list.frames.size()) - 1;
  for (long i = 1; i <= count && status != kExitFailure; ++i) {
    const int32_t r = viewer::StepCelFrame(v);
    Print(std::to_string(i) + ' ' + std::to_string(r) + '\n');
    status = std::max(status, r == 0 ? WriteCel(v, dir, i, format) : int{kExitWrongInput});
  }
  return status;
}

}  // namespace qm::cli
