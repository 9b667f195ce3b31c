// quillmoor-cli on BIG archives and folders whose names or contents are hostile: what is in the
// way of extraction, names that would split output lines, indexes too large to hold.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "archive/big_archive.h"
#include "cli_run.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/archive/big_builder.h"

namespace qm::cli {
namespace {

namespace fs = std::filesystem;
using viewer::testing::TempDir;

// Counts newline characters, so a raw newline printed inside a name raises the result, and a last
// line without one is not counted.
size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A sparse archive whose index lists `count` empty members: huge on paper, nothing on disk.
std::string SparseArchive(const TempDir& dir, uint32_t count) {
  const std::string path = dir.Write("huge.big", biggen::BigBytes().Word(count).Fill(12).Data());
  // The 16 bytes written grow to the full index length, 16 + 12 x count, and the added records
  // read as zeros. Without this the file would be refused as shorter than its index, before the
  // count itself matters.
  fs::resize_file(path, biggen::BigIndexBytes(count));
  return path;
}

TEST(ArchiveCli, APipeInTheWayIsReportedAndTheRestWritten) {
  TempDir dir;
  const std::string big =
      dir.Write("a.big", biggen::MakeBigArchive({std::vector<uint8_t>(366000, 7), {4, 5}}));
  fs::create_directory(dir.File("ext_a.big"));
  // Nothing reads this pipe, so a plain blocking open for writing would hang the child, and Cli
  // would wait for it without end.
  ASSERT_EQ(::mkfifo(dir.File("ext_a.big/a.big.big0").c_str(), 0644), 0);
  const CliRun r = Cli({"extract", big});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("member 1 a.big.big0: cannot create"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("a named pipe is in its place"), std::string::npos) << r.err;
  // The index block is entry 0, so two members make three entries and big0 is member 1.
  EXPECT_NE(r.err.find("1 of 3 entries not written"), std::string::npos) << r.err;
  EXPECT_EQ(fs::file_size(dir.File("ext_a.big/a.big.big1")), 2u);
  EXPECT_EQ(fs::status(dir.File("ext_a.big/a.big.big0")).type(), fs::file_type::fifo);
}

TEST(ArchiveCli, NamesWithNewlinesStayOnOneLine) {
  TempDir dir;
  const std::string big = dir.Write("two\nlines.big", biggen::MakeBigArchive({{1}, {2}}));
  const CliRun list = Cli({"list", big});
  EXPECT_EQ(list.status, 0);
  // The index block and two members; each entry name starts with the archive's name, so unescaped
  // newlines would give 6.
  EXPECT_EQ(Lines(list.out), 3u) << list.out;
  EXPECT_NE(list.out.find(" two\\nlines.big.big1\n"), std::string::npos) << list.out;

  const std::string folder = dir.File("cels");
  fs::create_directory(folder);
  dir.Write("cels/a\nb.cel", viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(1)));
  dir.Write("cels/back\\slash.cel",
            viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(2)));
  const CliRun conv = Cli({"convert-dir", folder});
  EXPECT_EQ(conv.status, 0) << conv.err;
  // Backslashes are doubled so that an escaped newline cannot be confused with a real backslash
  // followed by n.
  EXPECT_EQ(conv.out, "a\\nb.cel - Cel saved as BMP.\nback\\\\slash.cel - Cel saved as BMP.\n");
  // Escaping is for printed text only: the file on disk keeps the raw newline.
  EXPECT_TRUE(fs::exists(folder + "/a\nb.cel.bmp"));
}

TEST(ArchiveCli, AnIndexTooLargeToHoldIsRefusedWithItsReason) {
  TempDir dir;
  const CliRun r = Cli({"list", SparseArchive(dir, archive::kMaxBigMembers + 1)});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("more members than can be held (at most 16,777,216) (8)"), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace qm::cli
