#include "viewer/display_file.h"

#include "archive/big_archive.h"
#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "still/image_reader.h"
#include "stream/stream_reader.h"
#include "viewer/picture_copy.h"

namespace qm::viewer {
namespace {

constexpr size_t kPre0 = 13;

// The cascade up to the first reader that accepts the file; ShownKind::None when none does.
ShownKind RunReaders(ViewerState& v, const std::string& name, DisplayTrace& t) {
  int32_t r = still::LoadCelFile(v.picture, v.cel, name);
  t.cel = r;
  if (r == 0) {
    const uint32_t depthCode = v.cel.CelCcb[kPre0] & 7u;
    if (still::CelBitsPerPixel[depthCode] == -1) {
      t.badDepth = true;
      return ShownKind::None;
    }
    r = still::DecodeCelPixels(v.picture, v.cel);
    t.celDecode = r;
    if (r == 0) return ShownKind::Cel;
  }
  r = still::LoadImageFile(v.picture, name);
  t.image = r;
  if (r == 0) return ShownKind::Image;
  r = stream::OpenStream(v.stream, v.picture, name, v.extended);
  t.stream = r;
  if (r == 0) return ShownKind::Stream;
  return ShownKind::None;
}

}  // namespace

const char* ShownKindName(ShownKind kind) {
  switch (kind) {
    case ShownKind::Cel: return "cel";
    case ShownKind::Image: return "image";
    case ShownKind::Stream: return "stream";
    case ShownKind::None: break;
  }
  return nullptr;
}

int DisplayFile(ViewerState& v, const std::string& name, ScreenBitmap& image1,
                ScreenBitmap& frameBitmap, DisplayTrace* trace) {
  DisplayTrace local;
  DisplayTrace& t = trace ? *trace : local;
  t = DisplayTrace{};
  still::FreePicture(v.picture, v.cel);
  stream::CloseStream(v.stream);
  t.shown = RunReaders(v, name, t);
  if (t.shown == ShownKind::None) return kDisplayNotShown;
  if (frameBitmap.Width != v.picture.PictureWidth || frameBitmap.Height != v.picture.PictureHeight) {
    ResizeBitmap(frameBitmap, v.picture.PictureWidth, v.picture.PictureHeight);
  }
  CopyShownPicture(v.picture, v.stream.StreamOpen != 0, image1);
  return kDisplayShown;
}

bool ProbeArchive(ViewerState& v, const std::string& path, int32_t* code) {
  archive::ResetBigArchive(v.BigArchive);
  const int32_t r = archive::OpenBigArchive(v.BigArchive, path);
  if (code) *code = r;
  return v.BigArchive.ready != 0;
}

}  // namespace qm::viewer
