// The disc image reader on images written by the byte builder: every container form lists the
// same tree and reads the same bytes, and each kind of damage gives a problem for the directory
// or file it is in while the rest of the disc still lists.

#include "disc/disc_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/common/temp_dir.h"
#include "tests/disc/disc_fixture.h"

namespace qm::disc {
namespace {

using discgen::Layout;
using discgen::PutBE32;
using namespace testing;

// Writes one line per entry, in the order given, in the form SampleListing uses: "f 2049
// Art/title.cel" for a file, and "-" for the size plus a closing slash for a directory. One string
// comparison thus checks order, paths and sizes together.
std::string Listing(const std::vector<DiscEntry>& entries) {
  std::string out;
  for (const auto& e : entries)
    out += e.directory ? "d - " + e.path + "/\n"
                       : "f " + std::to_string(e.byteCount) + " " + e.path + "\n";
  return out;
}

// A short or failed read is recorded with the entry's path, yet the buffer is still returned. The
// check has to be an EXPECT, since gtest's ASSERT macros return without a value and cannot be used
// in a function that returns one.
Bytes Content(const DiscImage& image, const DiscEntry& e) {
  Bytes b(e.byteCount);
  EXPECT_EQ(image.Read(e.dataStart, b), static_cast<int64_t>(b.size())) << e.path;
  return b;
}

// Every file of the sample tree, by shown path, with the bytes the builder wrote.
std::vector<std::pair<std::string, Bytes>> SampleFiles() {
  // Lookups go by shown path, so "wall w/ light" is asked for as "wall w%2F light" and the
  // repeated "dup" by its suffix. "DUP~3" is in capitals on purpose: the listing has "dup~3", so
  // each container form also tests lookup without case. The sizes and seeds must stay equal to
  // those in SampleTree.
  return {{"Art/title.cel", Filled(2049, 1)},
          {"Art/Sub/deep.bin", Filled(2048, 2)},
          {"Art/Sub/more", Filled(5, 3)},
          {"wall w%2F light", Filled(10, 4)},
          {"dup~2", Filled(2, 8)},
          {"DUP~3", Filled(3, 9)},
          {"empty", {}},
          {"two", Filled(300, 11)}};
}

// The image after `count` bytes of filler.
Bytes Prefixed(size_t count, uint8_t fill, const Bytes& iso) {
  Bytes out;
  out.reserve(count + iso.size());
  out.insert(out.end(), count, fill);
  out.insert(out.end(), iso.begin(), iso.end());
  return out;
}

// One way of storing the same image. `write` puts its files into the test's folder and returns the
// path to open, which for a cue sheet is the sheet and not the data file it names.
struct FormCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores, as gtest demands.
  const char* name;
  std::function<std::string(const test_support::TempDir&, const Bytes&)> write;  // path to open
  // Part of the text expected in Container().format, which shows that the reader recognised this
  // form and did not reach the data some other way.
  const char* format;
};

class DiscForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(DiscForms, ListsTheTreeAndReadsEveryFile) {
  test_support::TempDir dir;
  const Bytes iso = discgen::BuildDisc(SampleTree());
  const std::string path = GetParam().write(dir, iso);
  std::string error;
  const auto image = DiscImage::Open(path, error);
  ASSERT_TRUE(image) << error;
  EXPECT_NE(image->Container().format.find(GetParam().format), std::string::npos)
      << image->Container().format;
  EXPECT_EQ(image->Label().volumeName, "CD-ROM");
  std::vector<DiscProblem> problems;
  EXPECT_EQ(Listing(image->ListAll(problems)), SampleListing());
  EXPECT_TRUE(problems.empty());
  // Finding and reading are checked apart from the listing, because a wrong offset into the
  // container could leave the names right and the file data wrong.
  for (const auto& [shown, bytes] : SampleFiles()) {
    const auto e = image->Find(shown, error);
    ASSERT_TRUE(e) << shown << ": " << error;
    EXPECT_EQ(Content(*image, *e), bytes) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, DiscForms,
    ::testing::Values(FormCase{"iso",
                               [](const test_support::TempDir& d, const Bytes& iso) {
                                 WriteFile(d / "game.iso", iso);
                                 return d / "game.iso";
                               },
                               "2048-byte"},
                      FormCase{"raw",
                               [](const test_support::TempDir& d, const Bytes& iso) {
                                 WriteFile(d / "game.bin", discgen::WrapRawMode1(iso));
                                 return d / "game.bin";
                               },
                               "2352-byte Mode 1"},
                      FormCase{"cue_raw",
                               [](const test_support::TempDir& d, const Bytes& iso) {
                                 WriteFile(d / "my game.bin", discgen::WrapRawMode1(iso));
                                 // The sheet gives a bare name with a space in it, so the reader
                                 // has to take the whole name and look for it in the sheet's own
                                 // folder.
                                 WriteText(d / "game.cue",
                                           discgen::CueSheet("my game.bin", "MODE1/2352"));
                                 return d / "game.cue";
                               },
                               "MODE1/2352 track"},
                      FormCase{"cue_iso_after_pregap",
                               [](const test_support::TempDir& d, const Bytes& iso) {
                                 // A track that starts two seconds into its file.
                                 const Bytes padded = Prefixed(150 * 2048, 0xEE, iso);
                                 WriteFile(d / "game.img", padded);
                                 // INDEX 01 at 00:02:00 is 2 x 75 = 150 sectors, and 150 x 2048 =
                                 // 307200 bytes is the length of the filler, so the disc label
                                 // lies exactly there. Starting at INDEX 00 would land in the 0xEE
                                 // bytes. The sheet also has an unquoted file name, an upper-case
                                 // extension and an audio track after the data track.
                                 WriteText(
                                     d / "game.CUE",
                                     "REM made by hand\nFILE game.img BINARY\nTRACK 01 MODE1/2048\n"
                                     "INDEX 00 00:00:00\nINDEX 01 00:02:00\nTRACK 02 AUDIO\n");
                                 return d / "game.CUE";
                               },
                               "MODE1/2048 track"},
                      FormCase{"label_not_at_zero",
                               [](const test_support::TempDir& d, const Bytes& iso) {
                                 // The data blocks shifted by a few bytes: the label is searched
                                 // for.
                                 const Bytes shifted = Prefixed(100, 0, iso);
                                 // Block numbers in the image stay as they were, so block n now
                                 // lies at 100 + n x 2048. The files read correctly only if blocks
                                 // are counted from the label that was found and not from the
                                 // start of the file.
                                 WriteFile(d / "shifted.iso", shifted);
                                 return d / "shifted.iso";
                               },
                               "2048-byte"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiscImage, ReadsCopyZeroAndFallsBackToAnotherCopyOnlyWhenZeroIsOutside) {
  test_support::TempDir dir;
  // BuildDisc fills this in for patching: `record` and `directoryBlocks` hold byte offsets into
  // the image, while `copies` and `firstBlock` hold block numbers, which need x 2048 to become
  // offsets.
  Layout layout;
  Bytes iso = discgen::BuildDisc(SampleTree(), &layout);
  // Copy 1 now differs: what is read must still be copy 0.
  iso[size_t{layout.copies["two"][1]} * 2048] ^= 0xFF;
  WriteFile(dir / "a.iso", iso);
  std::string error;
  auto image = DiscImage::Open(dir / "a.iso", error);
  ASSERT_TRUE(image);
  EXPECT_EQ(Content(*image, *image->Find("two", error)), Filled(300, 11));

  PutBE32(iso, layout.record["two"] + 0x44, 0x00FFFFFF);  // copy 0 far past the end
  WriteFile(dir / "b.iso", iso);
  image = DiscImage::Open(dir / "b.iso", error);
  // The expected bytes include the flipped first byte, so they can have come from copy 1 alone.
  // The check before, with that byte unflipped, proves copy 0 in the same way.
  Bytes second = Filled(300, 11);
  second[0] ^= 0xFF;
  EXPECT_EQ(Content(*image, *image->Find("two", error)), second);
}

TEST(DiscImage, FindsByShownNamesIgnoringCaseAndRefusesWhatIsNotThere) {
  test_support::TempDir dir;
  WriteFile(dir / "a.iso", discgen::BuildDisc(SampleTree()));
  std::string error;
  const auto image = DiscImage::Open(dir / "a.iso", error);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Find("art/SUB/", error)->path, "Art/Sub");
  EXPECT_EQ(image->Find("100%25", error)->storedName, "100%");
  EXPECT_TRUE(image->Find("", error)->directory);
  // The stored spelling is not found because its "/" separates path parts: this asks for "wall w"
  // and then " light". The shown spelling with %2F is the one that works.
  EXPECT_FALSE(image->Find("wall w/ light", error));
  EXPECT_FALSE(image->Find("Art/title.cel/x", error));
  EXPECT_NE(error.find("is a file"), std::string::npos);
  EXPECT_FALSE(image->Find("Disc label", error)) << "the label's record is not a file";
}

TEST(DiscImage, ListsEmptyFoldersOfNoBlocksOrOfOneSharedBlock) {
  test_support::TempDir dir;
  Layout layout;
  Bytes iso = discgen::BuildDisc(
      Node::Dir("", {Node::Dir("none", {}, 0), Node::Dir("a", {}), Node::Dir("b", {}),
                     Node::Dir("full", {Node::File("f", Filled(3, 1))}), Node::Dir("again", {})}),
      &layout);
  // b shares a's empty block, as packers write empty folders; "again" shares full's, which
  // would list f twice.
  PutBE32(iso, layout.record["b"] + 0x44, layout.firstBlock["a"]);
  PutBE32(iso, layout.record["again"] + 0x44, layout.firstBlock["full"]);
  WriteFile(dir / "a.iso", iso);
  std::string error;
  const auto image = DiscImage::Open(dir / "a.iso", error);
  ASSERT_TRUE(image) << error;
  std::vector<DiscProblem> problems;
  EXPECT_EQ(Listing(image->ListAll(problems)),
            "d - none/\nd - a/\nd - b/\nd - full/\nf 3 full/f\n");
  // Sharing an empty block repeats nothing, so "b" lists without a problem. "again" would repeat
  // f, so it is reported and its own line is missing from the listing too.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].path, "again/");
  const auto none = image->Find("none", error);
  ASSERT_TRUE(none && none->directory) << error;
  // Emptied first, since the problem about "again" would otherwise make the last check fail.
  problems.clear();
  EXPECT_TRUE(image->ReadDirectory(*none, problems).empty());
  EXPECT_TRUE(problems.empty());
}

// One fault put into a fresh sample disc. Each case must yield exactly one problem, so a fault
// that sets off a second report needs a different test.
struct DamageCase {
  const char* name;
  std::function<void(Bytes&, Layout&)> damage;
  // Compared exactly. A directory's own trouble ends in "/", and the root is "/" alone, but an
  // entry whose data lies past the end is named without the slash, as in "Art/Sub".
  const char* problemPath;  // where the problem is reported
  const char* reason;       // part of its text
  bool fileStays;           // Art/title.cel still lists
};

class DiscDamage : public ::testing::TestWithParam<DamageCase> {};

// Offset of a directory block's header field.
size_t BlockField(Layout& l, const std::string& dir, size_t index, size_t field) {
  // Directory keys join names with "|", because a name on the disc may itself contain "/". The
  // cases below use field 0 for the next block, 4 for the previous one and 0x0C for the first free
  // byte.
  return l.directoryBlocks[dir][index] + field;
}

TEST_P(DiscDamage, ReportsTheDirectoryAndListsTheRest) {
  test_support::TempDir dir;
  Layout layout;
  Bytes iso = discgen::BuildDisc(SampleTree(), &layout);
  GetParam().damage(iso, layout);
  WriteFile(dir / "bad.iso", iso);
  std::string error;
  const auto image = DiscImage::Open(dir / "bad.iso", error);
  ASSERT_TRUE(image) << error;
  std::vector<DiscProblem> problems;
  const std::string listing = Listing(image->ListAll(problems));
  ASSERT_EQ(problems.size(), 1u) << listing;
  EXPECT_EQ(problems[0].path, GetParam().problemPath);
  EXPECT_NE(problems[0].reason.find(GetParam().reason), std::string::npos) << problems[0].reason;
  // This file follows Art in the root, so its line shows that reading went on after a fault inside
  // Art.
  EXPECT_NE(listing.find("f 10 wall w%2F light\n"), std::string::npos);
  // Compared as two truth values, so a file with a damaged record must be absent, not merely
  // listed with another size.
  EXPECT_EQ(listing.find("f 2049 Art/title.cel\n") != std::string::npos, GetParam().fileStays);
}

// Art/Sub has two blocks, numbered 0 and 1: a next of 2 is one too far, and a next of 0 in block 0
// leads back to itself. Art/title.cel has 2 blocks, room for 4096 bytes, which the count
// 0xFFFFFFF0 exceeds.
INSTANTIATE_TEST_SUITE_P(
    Hostile, DiscDamage,
    ::testing::Values(
        DamageCase{"next_past_count",
                   [](Bytes& b, Layout& l) { PutBE32(b, BlockField(l, "Art|Sub", 0, 0), 2); },
                   "Art/Sub/", "as the next of its 2 blocks", true},
        DamageCase{"chain_loops",
                   [](Bytes& b, Layout& l) { PutBE32(b, BlockField(l, "Art|Sub", 0, 0), 0); },
                   "Art/Sub/", "loops", true},
        DamageCase{"previous_mismatch",
                   [](Bytes& b, Layout& l) { PutBE32(b, BlockField(l, "Art|Sub", 1, 4), 7); },
                   "Art/Sub/", "as the one before it", true},
        DamageCase{"first_free_past_block",
                   [](Bytes& b, Layout& l) { PutBE32(b, BlockField(l, "Art|Sub", 0, 0x0C), 4000); },
                   "Art/Sub/", "outside the block", true},
        DamageCase{"root_chain_loops",
                   [](Bytes& b, Layout& l) { PutBE32(b, BlockField(l, "", 2, 0), 0); }, "/",
                   "loops", true},
        DamageCase{
            "avatar_past_end",
            [](Bytes& b, Layout& l) { PutBE32(b, l.record["Art|title.cel"] + 0x44, 0x7FFFFFFF); },
            "Art/title.cel", "past the end", false},
        DamageCase{
            "byte_count_past_end",
            [](Bytes& b, Layout& l) { PutBE32(b, l.record["Art|title.cel"] + 0x10, 0xFFFFFFF0); },
            "Art/title.cel", "more than its 2 blocks", false},
        DamageCase{"byte_count_past_image",
                   [](Bytes& b, Layout& l) {
                     // Both fields change together so that they agree: 0x00100000 blocks x 2048 =
                     // 2147483648 bytes, just enough for 0x7FFFFFF0 = 2147483632. The check
                     // against the file's own blocks passes, and the end of the image has to stop
                     // it.
                     PutBE32(b, l.record["Art|title.cel"] + 0x10, 0x7FFFFFF0);
                     PutBE32(b, l.record["Art|title.cel"] + 0x14, 0x00100000);
                   },
                   "Art/title.cel", "past the end", false},
        DamageCase{"directory_contains_itself",
                   [](Bytes& b, Layout& l) {
                     // Sub now points at its parent's block, which holds Sub's own record, so
                     // following it would descend without end.
                     PutBE32(b, l.record["Art|Sub"] + 0x44, l.firstBlock["Art"]);
                   },
                   "Art/Sub/", "contains itself", true},
        DamageCase{"directory_block_size_zero",
                   [](Bytes& b, Layout& l) { PutBE32(b, l.record["Art|Sub"] + 0x0C, 0); },
                   "Art/Sub/", "block size of 0", true},
        DamageCase{"directory_past_end",
                   [](Bytes& b, Layout& l) { PutBE32(b, l.record["Art|Sub"] + 0x44, 0x00FFFFFF); },
                   "Art/Sub", "past the end", true},
        DamageCase{"too_many_copies",
                   [](Bytes& b, Layout& l) { PutBE32(b, l.record["Art|Sub|more"] + 0x40, 9); },
                   "Art/Sub/", "at most 8", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiscImage, RefusesWhatIsNoOperaVolume) {
  test_support::TempDir dir;
  Bytes iso = discgen::BuildDisc(SampleTree());
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    const char* reason;
  } cases[] = {
      {"no label", [](Bytes& b) { b.assign(4096, 0x41); }, "no disc label"},
      {"block size 0", [](Bytes& b) { PutBE32(b, 0x4C, 0); }, "block size of 0"},
      {"nvram volume", [](Bytes& b) { b[6] = 2; }, "version 2"},
      {"empty file", [](Bytes& b) { b.clear(); }, "no disc label"},
  };
  // Each case damages its own copy of the good image. In the label, byte 6 is the version and 0x4C
  // the block size.
  for (const auto& c : cases) {
    Bytes b = iso;
    c.change(b);
    WriteFile(dir / "x.iso", b);
    std::string error;
    // Starts as the opposite of what is expected, so the check passes only if Open sets it. The
    // missing file below starts from true for the same reason.
    bool notDisc = false;
    EXPECT_FALSE(DiscImage::Open(dir / "x.iso", error, &notDisc)) << c.name;
    EXPECT_TRUE(notDisc) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  bool notDisc = true;
  EXPECT_FALSE(DiscImage::Open(dir / "missing.iso", error, &notDisc));
  // A file that cannot be opened is not the same as one that is no disc, and callers can tell them
  // apart by this flag.
  EXPECT_FALSE(notDisc);
  WriteText(dir / "a.cue", "FILE \"nowhere.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
  EXPECT_FALSE(DiscImage::Open(dir / "a.cue", error, &notDisc));
  EXPECT_NE(error.find("nowhere.bin"), std::string::npos);
  // x.bin is never written. The sheet has no data track, and that alone must give the verdict that
  // this is no disc.
  WriteText(dir / "b.cue", "FILE \"x.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  EXPECT_FALSE(DiscImage::Open(dir / "b.cue", error, &notDisc));
  EXPECT_TRUE(notDisc);
}

}  // namespace
}  // namespace qm::disc
