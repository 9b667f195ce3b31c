// Paths through a disc image: where the image ends and the path inside it begins, the file
// inside opened as a window, and where writes meant for inside the image go instead.

#include "disc/image_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/common/temp_dir.h"
#include "tests/disc/disc_fixture.h"

namespace qm::disc {
namespace {

using namespace testing;

TEST(ImagePath, SplitsAtTheFirstPrefixThatIsAFile) {
  test_support::TempDir dir;
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  WriteFile(dir / "sub/game.iso", discgen::BuildDisc(SampleTree()));
  auto at = SplitAtImage(dir / "sub/game.iso/Art/title.cel");
  ASSERT_TRUE(at);
  EXPECT_EQ(at->image, dir / "sub/game.iso");
  EXPECT_EQ(at->inner, "Art/title.cel");
  EXPECT_FALSE(SplitAtImage(dir / "sub/game.iso")) << "a file named alone is no folder";
  EXPECT_EQ(SplitAtImage(dir / "sub/game.iso", true)->inner, "");
  EXPECT_FALSE(SplitAtImage(dir / "sub/missing/x"));
  EXPECT_FALSE(SplitAtImage(dir / "sub"));
}

TEST(ImagePath, OpensAFileInsideAsAWindowAndRefusesAFolder) {
  test_support::TempDir dir;
  WriteFile(dir / "game.bin", discgen::WrapRawMode1(discgen::BuildDisc(SampleTree())));
  std::string error;
  platform::FileHandle f = OpenInImage({dir / "game.bin", "Art/title.cel"}, error);
  ASSERT_TRUE(f.IsOpen()) << error;
  EXPECT_EQ(f.Length(), 2049);
  Bytes b(3000);
  EXPECT_EQ(f.Read(b), 2049);
  b.resize(2049);
  EXPECT_EQ(b, Filled(2049, 1));
  EXPECT_FALSE(OpenInImage({dir / "game.bin", "Art"}, error).IsOpen());
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

TEST(ImagePath, WritesGoUnderTheExtFolderAndNeverThroughALink) {
  test_support::TempDir dir;
  WriteFile(dir / "game.iso", discgen::BuildDisc(SampleTree()));
  bool redirected = false;
  std::string error;
  EXPECT_EQ(WritablePath(dir / "game.iso/Art/Sub/x.bmp", redirected, error),
            dir / "ext_game.iso/Art/Sub/x.bmp");
  EXPECT_TRUE(redirected);
  struct stat st {};
  EXPECT_EQ(::stat((dir / "ext_game.iso/Art/Sub").c_str(), &st), 0);
  EXPECT_EQ(WritablePath(dir / "plain.bmp", redirected, error), dir / "plain.bmp");
  EXPECT_FALSE(redirected);
  // A path through a file that is no disc image makes no ext_ folder.
  WriteFile(dir / "notes.txt", {'h', 'i'});
  EXPECT_EQ(WritablePath(dir / "notes.txt/x.bmp", redirected, error), dir / "notes.txt/x.bmp");
  EXPECT_FALSE(redirected);
  EXPECT_NE(::stat((dir / "ext_notes.txt").c_str(), &st), 0);

  ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "ext_game.iso/Art/Sub/Deeper").c_str()),
            0);
  EXPECT_EQ(WritablePath(dir / "game.iso/Art/Sub/Deeper/x.bmp", redirected, error), "");
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
}

}  // namespace
}  // namespace qm::disc
