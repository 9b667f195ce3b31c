// The disc image reader on arbitrary bytes: as a whole image, and laid over the directory blocks
// of a well-formed image (in 2048-byte and raw 2352-byte sectors) so that the label is found and
// the walk meets damaged directories. Listing, looking up and copying out must never crash, loop
// or read outside a buffer, and every file listed must lie inside the image.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "disc/cue_sheet.h"
#include "disc/disc_copy.h"
#include "disc/disc_image.h"
#include "tests/fuzz/memory_file.h"
#include "tools/disc/disc_builder.h"

namespace {

using qm::discgen::Bytes;
using qm::discgen::Node;

const Bytes& BaseImage() {
  static const Bytes image = qm::discgen::BuildDisc(
      Node::Dir("",
                {Node::Dir("Art", {Node::File("a.cel", Bytes(3000, 1)),
                                   Node::Dir("Sub", {Node::File("b", Bytes(10, 2))}, 2)}),
                 Node::File("x/y", Bytes(5, 3), 2), Node::File("x/y", Bytes(0, 4))},
                2, {0, 1}));
  return image;
}

void Exercise(const Bytes& bytes) {
  MemoryFile file(bytes);
  if (!file.IsOpen()) return;
  std::string error;
  const auto image = qm::disc::DiscImage::Open(file.Path(), error);
  if (!image) return;
  std::vector<qm::disc::DiscProblem> problems;
  const auto entries = image->ListAll(problems);
  MemoryFile out({});
  for (const auto& e : entries) {
    if (e.path.empty() || e.path.find("//") != std::string::npos) std::abort();
    if (e.directory) continue;
    if (e.dataStart + e.byteCount > image->DataBytes()) std::abort();
    if (out.IsOpen() && ::lseek(out.Fd(), 0, SEEK_SET) == 0 && ::ftruncate(out.Fd(), 0) == 0)
      (void)qm::disc::CopyDiscBytes(*image, e, out.Fd(), "out");
    (void)image->Find(e.path, error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  (void)qm::disc::ParseCueSheet(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (size == 0) return 0;
  Bytes input(data + 1, data + size);
  switch (data[0] % 3) {
    case 0: Exercise(input); break;
    default: {
      // Over the root and the directories after it (block 2 on), keeping the label.
      Bytes image = BaseImage();
      for (size_t i = 0; i < input.size() && 2 * 2048 + i < image.size(); ++i)
        image[2 * 2048 + i] ^= input[i];
      Exercise(data[0] % 3 == 1 ? image : qm::discgen::WrapRawMode1(image));
    }
  }
  return 0;
}
