// The state a run of files starts from, rebuilt from as few earlier files as it takes, must be
// exactly what reading every earlier file in order leaves.

#include "viewer/carried_state.h"

#include <gtest/gtest.h>

#include "still/cel_reader.h"
#include "viewer_fixtures.h"

namespace qm::viewer {
namespace {

using testing::Bytes;

Bytes WithoutPdat(Bytes b) {
  for (size_t i = 0; i + 4 <= b.size(); i += 4) {
    if (b[i] == 'P' && b[i + 1] == 'D' && b[i + 2] == 'A' && b[i + 3] == 'T') b[i] = 'X';
  }
  return b;
}

TEST(CarriedStateBefore, MatchesReadingEveryEarlierFileInOrder) {
  testing::TempDir dir;
  const std::vector<Bytes> files = {
      testing::CodedCel(4, 2, 8, {}),            // whole control block, no palette
      testing::ShortCcbCel(4, 2, Bytes(16, 1)),  // keeps the previous PRE0
      Bytes{'t', 'e', 'x', 't'},                 // not a cel
      WithoutPdat(testing::CodedCel(4, 2, 4, testing::Palette(3))),  // palette read, then refused
      testing::ShortCcbCel(2, 2, Bytes(8, 2)),
      testing::CelWithImageTail(5, -4, 2),                    // refused on size: no palette
      testing::CodedCel(3, 3, 2, testing::Palette(4), true),  // both
      testing::ShortCcbCel(4, 1, Bytes(8, 3)),
      testing::CodedCel(5, 2, 6, {}),
  };
  std::vector<std::string> paths;
  for (size_t i = 0; i < files.size(); ++i) {
    std::string name = "f";
    name += std::to_string(i);
    paths.push_back(dir.Write(name, files[i]));
  }
  paths.insert(paths.begin() + 3, dir.File("missing"));

  still::CelState initialCel;
  initialCel.CelPlut = testing::Palette(99);
  initialCel.CelCcb.fill(0x12345677u);
  const CarriedCelState initial = CarriedCelState::From(initialCel);

  still::CelState running;
  initial.ApplyTo(running);
  for (size_t start = 0; start <= paths.size(); ++start) {
    SCOPED_TRACE(start);
    EXPECT_EQ(CarriedStateBefore(paths, start, initial), CarriedCelState::From(running));
    if (start < paths.size()) {
      still::PictureBuffer picture;
      still::FreePicture(picture, running);
      still::LoadCelFile(picture, running, paths[start]);
    }
  }
}

}  // namespace
}  // namespace qm::viewer
