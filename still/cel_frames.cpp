#include "still/cel_frames.h"

#include "platform/be_bytes.h"
#include "still/cel_reader.h"

namespace qm::still {
namespace {

void ReadAnim(std::span<const uint8_t> file, const ChunkRef& c, CelFrameList& list) {
  const std::span<const uint8_t> body = ChunkBody(file, c);
  list.hasAnim = true;
  list.animFrameCount = platform::Be32(body, 8);
  list.frameRate = platform::Be32(body, 12);
}

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> file, const ChunkRef& c) {
  const auto bytes = file.subspan(c.offset, c.size);
  out.insert(out.end(), bytes.begin(), bytes.end());
  out.resize((out.size() + 3) & ~size_t{3}, 0);
}

}  // namespace

CelFrameList FindCelFrames(std::span<const uint8_t> fileBytes) {
  CelFrameList list;
  std::optional<ChunkRef> ccb;
  std::optional<ChunkRef> plut;
  bool plutsFirst = false;
  for (const ChunkRef& c : WalkChunks(fileBytes).chunks) {
    if (c.Is("ANIM")) {
      ReadAnim(fileBytes, c, list);
    } else if (c.Is("CCB ")) {
      ccb = c;
    } else if (c.Is("PLUT") || c.Is("PDAT")) {
      if (!ccb) {
        ++list.skipped;
      } else if (c.Is("PLUT")) {
        plut = c;
        if (list.frames.empty()) plutsFirst = true;
      } else {
        // The frame before takes the PLUT current now: the one that came after its PDAT.
        if (!plutsFirst && !list.frames.empty()) list.frames.back().plut = plut;
        list.frames.push_back({*ccb, c, plutsFirst ? plut : std::nullopt});
      }
    }
  }
  if (!plutsFirst && !list.frames.empty()) list.frames.back().plut = plut;
  return list;
}

int32_t LoadCelFrame(PictureBuffer& picture, CelState& cel, std::span<const uint8_t> fileBytes,
                     const CelFrame& frame) {
  // The frame as a one-cel file of its own: the cel reader then reads it exactly as it reads
  // every other cel.
  std::vector<uint8_t> one;
  Append(one, fileBytes, frame.ccb);
  if (frame.plut) Append(one, fileBytes, *frame.plut);
  Append(one, fileBytes, frame.pdat);
  return LoadCelBytes(picture, cel, one);
}

const char* CelFramesResultText(int32_t code) {
  if (code == kCelFramesNone) return "not several cels, nor a cel behind other chunks";
  return CelResultText(code);
}

}  // namespace qm::still
