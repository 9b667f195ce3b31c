/*
 * Reads 3DO IMAG pictures whose pixels need more than the plain 16-bit layout: 32-bit pairs, VDL
 * colour tables or another pixel order or depth. The chunk walk yields a list, FindChunks picks
 * the chunks of one picture from it, and FactsOf turns the header into facts that name the extra
 * feature. Prepare runs these steps and the checks for both loading and checking, so the two
 * refuse a file for the same reasons; only loading then allocates the picture and decodes pixels.
 */
#include "still/imag_extended.h"

#include <algorithm>
#include <vector>

#include "platform/be_bytes.h"
#include "still/be_data.h"
#include "still/chunk_walk.h"
#include "still/imag_pixels.h"
#include "still/whole_file.h"

namespace qm::still {
namespace {

ImagHeader ReadHeader(Bytes body) {
  ImagHeader h;
  h.width = platform::BeS32(body, 0);
  h.height = platform::BeS32(body, 4);
  h.bytesPerRow = platform::Be32(body, 8);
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
// file that puts the pixels first, as the plain reader allows), and the VDL that is current
// there (or, in a file that puts it after the pixels, the first one that follows).
struct ImagChunks {
  std::optional<ChunkRef> imag;
  std::optional<ChunkRef> pdat;
  std::optional<ChunkRef> vdl;
};

// One pass suffices because each choice depends only on what came before. A second IMAG matches no
// branch and is ignored.
ImagChunks FindChunks(const ChunkList& list) {
  ImagChunks c;
  std::optional<ChunkRef> firstPdat;
  for (const ChunkRef& ref : list.chunks) {
    if (ref.Is("PDAT") && !firstPdat) firstPdat = ref;
    if (ref.Is("IMAG") && !c.imag) {
      c.imag = ref;
    } else if (ref.Is("VDL ") && (!c.pdat || !c.vdl)) {
      // Until the picture's PDAT is met a later VDL replaces an earlier one; after it, a VDL
      // counts only if none was found. In IMAG, VDL a, VDL b, PDAT, VDL c the result is b.
      c.vdl = ref;
    } else if (ref.Is("PDAT") && c.imag && !c.pdat) {
      c.pdat = ref;
    }
  }
  // Pixels ahead of the header are only a fallback: a PDAT after the IMAG wins over an earlier
  // one.
  if (!c.pdat) c.pdat = firstPdat;
  return c;
}

// The order of the tests matters. A 32-bit image counts as Pixels32 even with a VDL, which is then
// not read; a 16-bit image of pixel order 1 is None without a VDL but Vdl with one.
ImagExtra ExtraOf(const ImagHeader& h, bool hasVdl) {
  if (h.bitsPerPixel == 32) return ImagExtra::Pixels32;
  if (hasVdl && (h.bitsPerPixel == 16 || h.bitsPerPixel == 8)) return ImagExtra::Vdl;
  if (h.bitsPerPixel == 16 && h.pixelOrder == 1) return ImagExtra::None;
  return ImagExtra::Layout;
}

ImagFacts FactsOf(Bytes file, const ImagChunks& c) {
  ImagFacts f;
  if (!c.imag) return f;
  f.isImag = true;
  f.header = ReadHeader(ChunkBody(file, *c.imag));
  f.hasVdl = c.vdl.has_value();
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

namespace {

// Everything up to the allocation; the VDL lines are read only when `lines` is given.
int32_t Prepare(PictureBuffer& picture, Bytes file, ImagFacts& f, std::optional<ImagExtra> only,
                VdlLines* lines, ImagChunks& c) {
  // Cleared first so that an early refusal leaves no facts of a previous file. Refusals after
  // FactsOf keep the facts, so a caller can still describe the file.
  f = ImagFacts{};
  if (static_cast<int64_t>(file.size()) > kMaxStillFileBytes) return kImagXFileTooLong;
  const ChunkList list = WalkChunks(file);
  c = FindChunks(list);
  f = FactsOf(file, c);
  if (!f.isImag) return kImagXNotImag;
  // Also the answer when the caller asked for one kind of extra and the file has another.
  if (f.extra == ImagExtra::None || (only && f.extra != *only)) return kImagXPlain;
  if (!c.pdat) return kImagXNoPdat;
  if (!Supported(f.header) || !LayoutOf(f.header).known) return kImagXUnsupported;
  if (f.extra == ImagExtra::Vdl) {
    VdlLines scratch;
    // Describing still reads the records: a VDL of no known layout refuses the file either way.
    const int32_t height = lines ? f.header.height : 0;
    // An extra of Vdl implies that c.vdl is set, so the dereference holds.
    if (ReadVdlLines(ChunkBody(file, *c.vdl), height, lines ? *lines : scratch, &f.vdl) !=
        kVdlRead) {
      return kImagXBadVdl;
    }
  }
  // Widened to 64 bits before multiplying: 50,000 x 50,000 is 2,500,000,000, more than int32_t
  // holds. The picture's size is written only once every check has passed.
  const int64_t w = f.header.width;
  const int64_t h = f.header.height;
  if (w < 0 || h < 0 || w * h > kMaxPicturePixels) return kImagXBadSize;
  picture.PictureWidth = f.header.width;
  picture.PictureHeight = f.header.height;
  return kImagXRead;
}

}  // namespace

int32_t LoadImagExtendedBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes,
                              ImagFacts* facts, std::optional<ImagExtra> only) {
  ImagFacts local;
  ImagFacts& f = facts ? *facts : local;
  ImagChunks c;
  VdlLines lines;
  if (const int32_t r = Prepare(picture, fileBytes, f, only, &lines, c); r != kImagXRead) {
    return r;
  }
  if (!AllocatePicture(picture)) return kImagXBadSize;
  // For an image without the Vdl extra, lines is still as constructed here.
  DecodeImagPixels(ChunkBody(fileBytes, *c.pdat), LayoutOf(f.header), lines, picture);
  return kImagXRead;
}

// Passing no lines makes Prepare read the VDL for its facts alone. On success the picture has its
// size but no pixels allocated by this call.
int32_t CheckImagExtendedBytes(PictureBuffer& picture, std::span<const uint8_t> fileBytes,
                               ImagFacts* facts, std::optional<ImagExtra> only) {
  ImagFacts local;
  ImagChunks c;
  return Prepare(picture, fileBytes, facts ? *facts : local, only, nullptr, c);
}

int32_t LoadImagExtendedFile(PictureBuffer& picture, const std::string& path) {
  std::vector<uint8_t> bytes;
  switch (ReadStillFile(path, bytes)) {
    case WholeFileResult::CannotOpen: return kImagXCannotOpen;
    case WholeFileResult::TooLong: return kImagXFileTooLong;
    case WholeFileResult::Read: break;
  }
  return LoadImagExtendedBytes(picture, bytes);
}

// Null for None, so a caller must test the result before printing it.
const char* ImagExtraPhrase(ImagExtra extra) {
  switch (extra) {
    case ImagExtra::Vdl: return "its VDL colour tables";
    case ImagExtra::Pixels32: return "its 32-bit pixels";
    case ImagExtra::Layout: return "its pixel layout";
    case ImagExtra::None: break;
  }
  return nullptr;
}

const char* ImagExtendedResultText(int32_t code) {
  switch (code) {
    case kImagXRead: return "read";
    case kImagXCannotOpen: return "cannot open the file";
    case kImagXFileTooLong: return "file longer than 100,000,000 bytes";
    case kImagXNotImag: return "no IMAG chunk";
    case kImagXPlain: return "nothing this reader adds";
    case kImagXNoPdat: return "no PDAT chunk";
    case kImagXUnsupported: return "a pixel layout no tool wrote (coded, planar or compressed)";
    case kImagXBadSize: return "picture size out of range";
    case kImagXBadVdl: return "no VDL record of a known size";
    default: return "unknown result";
  }
}

std::string DescribeImagFacts(const ImagFacts& f) {
  const ImagHeader& h = f.header;
  std::string s =
      "IMAG image, " + std::to_string(h.width) + " x " + std::to_string(h.height) + ", ";
  if (f.extra == ImagExtra::Pixels32) return s + "32-bit pairs (24-bit colour)";
  s += std::to_string(h.bitsPerPixel) + " bits per pixel, pixel order " +
       std::to_string(h.pixelOrder);
  if (f.extra == ImagExtra::Vdl) {
    // One record is tested first, so a picture one line high reads "one for the picture". At
    // height 240, 240 records give "one per line" and 12 just "records".
    s += ", VDL: " + std::to_string(f.vdl.records) +
         (f.vdl.records == 1          ? " record (one for the picture)"
          : f.vdl.records >= h.height ? " records (one per line)"
                                      : " records");
    s += ", " + std::to_string(f.vdl.recordBytes) + "-byte records";
  }
  return s;
}

}  // namespace qm::still
