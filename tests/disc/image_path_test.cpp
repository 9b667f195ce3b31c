// Paths through a disc image: where the image ends and the path inside it begins, the file
// inside opened as a window, and where writes meant for inside the image go instead.

#include "disc/image_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "disc/image_cache.h"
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

// A cache of images and folders opens every path as OpenInImage does, in any spelling a disc
// takes, and notices when the image file is replaced.
TEST(ImageCache, OpensWhatOpenInImageOpensAndSeesAReplacedImage) {
  test_support::TempDir dir;
  const std::string image = dir / "game.iso";
  WriteFile(image, discgen::BuildDisc(SampleTree()));
  ImageCache cache;
  const auto bytesOf = [](platform::FileHandle f) {
    Bytes b(f.IsOpen() ? static_cast<size_t>(f.Length()) : 0);
    if (f.IsOpen()) f.Read(b);
    return b;
  };
  for (const char* inner :
       {"Art/title.cel", "art/SUB/deep.bin", "Art/Sub/more", "dup~3", "100%25", "100%", "DEL\x7F",
        "wall w%2F light", "empty", "two", "Art", "nothing", "dup/x", "Art/Sub/deep.bin/x"}) {
    SCOPED_TRACE(inner);
    std::string want, got;
    const Bytes expected = bytesOf(OpenInImage({image, inner}, want));
    for (int again = 0; again < 2; ++again) {
      platform::FileHandle f = cache.Open({image, inner}, got);
      EXPECT_EQ(f.IsOpen(), want.empty()) << got;
      EXPECT_EQ(bytesOf(std::move(f)), expected);
      EXPECT_EQ(got, want);
      got.clear();
    }
  }
  WriteFile(image, discgen::BuildDisc(Node::Dir(
                       "", {Node::Dir("Art", {Node::File("title.cel", Filled(7, 42))})})));
  std::string error;
  EXPECT_EQ(bytesOf(cache.Open({image, "Art/title.cel"}, error)), Filled(7, 42)) << error;
  EXPECT_FALSE(cache.Open({image, "dup"}, error).IsOpen());
  EXPECT_FALSE(cache.Open({dir / "missing.iso", "dup"}, error).IsOpen());
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// "." and ".." after an image's name would climb out of its ext_ folder, and a link planted where
// the file or folder itself goes would lead anywhere: both are refused.
TEST(ImagePath, WritesRefuseDotPartsAndALinkAtTheTarget) {
  test_support::TempDir dir;
  WriteFile(dir / "game.iso", discgen::BuildDisc(SampleTree()));
  bool redirected = false;
  std::string error;
  for (const char* inner :
       {"../x.bmp", "../../x.bmp", "Art/../../x.bmp", "./x.bmp", "Art/.", "Art/.."}) {
    EXPECT_EQ(WritablePath(dir / (std::string("game.iso/") + inner), redirected, error), "")
        << inner;
    EXPECT_NE(error.find("\"..\""), std::string::npos) << error;
  }
  EXPECT_EQ(WritablePath(dir / "game.iso/Art/..x/.y.bmp", redirected, error),
            dir / "ext_game.iso/Art/..x/.y.bmp")
      << "names that merely start with dots are names";
  ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "ext_game.iso/Art/x.str_frames").c_str()),
            0);
  ASSERT_EQ(::symlink((dir / "elsewhere/x.bmp").c_str(), (dir / "ext_game.iso/Art/x.bmp").c_str()),
            0);
  for (const char* inner : {"Art/x.str_frames", "Art/x.bmp"}) {
    EXPECT_EQ(WritablePath(dir / (std::string("game.iso/") + inner), redirected, error), "")
        << inner;
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qm::disc
