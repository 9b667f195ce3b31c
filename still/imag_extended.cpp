#include "still/imag_extended.h"

#include <algorithm>
#include <vector>

#include "still/be_data.h"
#include "still/chunk_walk.h"
#include "still/imag_pixels.h"
#include "still/whole_file.h"

namespace qm::still {
namespace {

ImagHeader ReadHeader(Bytes body) {
  ImagHeader h;
  h.width = ReadBE32(body, 0);
  h.height = ReadBE32(body, 4);
  h.bytesPerRow = static_cast<uint32_t>(ReadBE32(body, 8));
  h.bitsPerPixel = ByteAt(body, 12);
  h.numComponents = ByteAt(body, 13);
  h.numPlanes = ByteAt(body, 14);
  h.colorSpace = ByteAt(body, 15);
  h.compType = ByteAt(body, 16);
  h.hvFormat = ByteAt(body, 17);
  h.pixelOrder = ByteAt(body, 18);
  return h;
}

// The chunks one picture is made of: the IMAG header, the first PDAT after it (or before it, in a
// file that puts the pixels first, as the specified reader allows), and the VDL that is current
// there (or, in a file that puts it after the pixels, the first one that follows).
struct ImagChunks {
  const ChunkRef* imag = nullptr;
  const ChunkRef* pdat = nullptr;
  const ChunkRef* vdl = nullptr;
};

ImagChunks FindChunks(const ChunkList& list) {
  ImagChunks c;
  const ChunkRef* firstPdat = nullptr;
  for (const ChunkRef& ref : list.chunks) {
    if (ref.Is("PDAT") && firstPdat == nullptr) firstPdat = &ref;
    if (ref.Is("IMAG") && c.imag == nullptr) {
      c.imag = &ref;
    } else if (ref.Is("VDL ") && (c.pdat == nullptr || c.vdl == nullptr)) {
      c.vdl = &ref;
    } else if (ref.Is("PDAT") && c.imag != nullptr && c.pdat == nullptr) {
      c.pdat = &ref;
    }
  }
  if (c.pdat == nullptr) c.pdat = firstPdat;
  return c;
}

ImagExtra ExtraOf(const ImagHeader& h, bool hasVdl) {
  if (h.bitsPerPixel == 32) return ImagExtra::Pixels32;
  if (hasVdl && (h.bitsPerPixel == 16 || h.bitsPerPixel == 8)) return ImagExtra::Vdl;
  if (h.bitsPerPixel == 16 && h.pixelOrder == 1) return ImagExtra::None;
  return ImagExtra::Layout;
}

ImagFacts FactsOf(Bytes file, const ImagChunks& c) {
  ImagFacts f;
  if (c.imag == nullptr) return f;
  f.isImag = true;
  f.header = ReadHeader(ChunkBody(file, *c.imag));
  f.hasVdl = c.vdl != nullptr;
  f.extra = ExtraOf(f.header, f.hasVdl);
  return f;
}

bool Supported(const ImagHeader& h) {
  return h.numComponents != 1 && h.numPlanes != 3 && h.compType == 0;
}

}  // namespace

ImagFacts DescribeImag(std::span<const uint8_t> fileBytes) {
  const ChunkList list = WalkChunks(fileBytes);
  return FactsOf(fileBytes, FindChunks(list));
}

int32_t LoadImagExtendedBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes,
                              ImagFacts* facts) {
  ImagFacts local;
  ImagFacts& f = facts ? *facts : local;
  f = ImagFacts{};
  if (static_cast<int64_t>(fileBytes.size()) > kMaxStillFileBytes) return kImagXFileTooLong;
  const ChunkList list = WalkChunks(fileBytes);
  const ImagChunks c = FindChunks(list);
  f = FactsOf(fileBytes, c);
  if (!f.isImag) return kImagXNotImag;
  if (f.extra == ImagExtra::None) return kImagXPlain;
  if (c.pdat == nullptr) return kImagXNoPdat;
  const ImagLayout layout = LayoutOf(f.header);
  if (!Supported(f.header) || !layout.known) return kImagXUnsupported;

  std::vector<ClutState> lines;
  if (f.extra == ImagExtra::Vdl) {
    if (ReadVdlLines(ChunkBody(fileBytes, *c.vdl), f.header.height, lines, &f.vdl) != kVdlRead) {
      return kImagXBadVdl;
    }
  }
  picture.PictureWidth = f.header.width;
  picture.PictureHeight = f.header.height;
  if (!AllocatePicture(picture)) return kImagXBadSize;
  DecodeImagPixels(ChunkBody(fileBytes, *c.pdat), layout, lines, picture);
  return kImagXRead;
}

int32_t LoadImagExtendedFile(PictureBuffer& picture, const std::string& path) {
  std::vector<uint8_t> bytes;
  switch (ReadStillFile(path, bytes)) {
    case WholeFileResult::CannotOpen:
      return kImagXCannotOpen;
    case WholeFileResult::TooLong:
      return kImagXFileTooLong;
    case WholeFileResult::Read:
      break;
  }
  return LoadImagExtendedBytes(picture, bytes);
}

const char* ImagExtraPhrase(ImagExtra extra) {
  switch (extra) {
    case ImagExtra::Vdl:
      return "its VDL colour tables";
    case ImagExtra::Pixels32:
      return "its 32-bit pixels";
    case ImagExtra::Layout:
      return "its pixel layout";
    case ImagExtra::None:
      break;
  }
  return nullptr;
}

}  // namespace qm::still
