/*
 * Builds small BIG archives in memory, writes them to real directories and checks what extraction
 * leaves on disk. A typical test calls Make, which writes and probes the archive, may then disturb
 * the disk, and passes the probed state and the path to ExtractBigArchive. The result is judged
 * twice: by its status, counts and failure reasons, and by reading the files back and comparing
 * them with regenerated members. Each archive yields one file for its index block and one per
 * member, so entry 0 is the index block and member i is entry i + 1.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/big_archive.h"
#include "tests/archive/temp_dir.h"
#include "tools/archive/big_builder.h"

namespace qm::archive {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::TempDir;

// The i >> 9 term keeps the pattern from repeating every 256 bytes: byte 2048 is seed + 4, not
// seed, so a piece copied from the wrong offset shows up. A byte depends only on seed and
// position, so Member(4000, 2) is exactly the first 4000 bytes of Member(5000, 2).
std::vector<uint8_t> Member(size_t n, uint8_t seed) {
  std::vector<uint8_t> m(n);
  for (size_t i = 0; i < n; ++i) m[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 9));
  return m;
}

// Shares one probed archive per test: Make fills big_ and bytes_, and the extract calls then need
// big_ together with the path. bytes_ stays in memory, so it can still be compared after the
// archive on disk is gone.
class BigExtract : public ::testing::Test {
 protected:
  // Writes the archive as dir/name, probes it and returns its path.
  std::string Make(const std::vector<std::vector<uint8_t>>& members,
                   const std::string& name = "INTRO.BIG") {
    const std::string path = dir_ / name;
    bytes_ = biggen::MakeBigArchive(members);
    // EXPECT rather than ASSERT, because ASSERT macros return void and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(biggen::WriteBytes(path, bytes_));
    ResetBigArchive(big_);
    EXPECT_EQ(OpenBigArchive(big_, path), kBigRead);
    return path;
  }
  // The directory name is fixed, so this only fits archives made under Make's default name.
  std::string Out(const std::string& file) const { return dir_ / ("ext_INTRO.BIG/" + file); }

  TempDir dir_;
  hackstr big_;
  std::vector<uint8_t> bytes_;
};

// Lengths around the 2048-byte copy piece: empty, whole pieces, and remainders.
std::vector<std::vector<uint8_t>> MixedMembers() {
  // 2047 and 2049 sit one byte either side of a piece, and 5000 is two whole pieces plus 904
  // bytes. The empty member comes first, so a mistake there would also shift what follows.
  return {Member(0, 1), Member(2048, 2), Member(4096, 3), Member(5000, 4),
          Member(1, 5), Member(2047, 6), Member(2049, 7)};
}

// Checks a complete success: the counts, the bytes of each file, and that nothing else lies in the
// directory. An ASSERT here leaves only this helper, not the calling test.
void ExpectAllExtracted(const ExtractResult& r, const std::vector<uint8_t>& archive,
                        const std::vector<std::vector<uint8_t>>& members) {
  EXPECT_TRUE(r.Ok()) << (r.failures.empty() ? r.reason : r.failures[0].reason);
  EXPECT_EQ(r.written, static_cast<int32_t>(members.size() + 1));
  // The index block is a 16-byte header and 12 bytes per member, so seven members give the first
  // 100 bytes of the archive.
  const std::vector<uint8_t> index(archive.begin(),
                                   archive.begin() + 16 + 12 * static_cast<long>(members.size()));
  EXPECT_EQ(FileBytes(r.directory + "/INTRO.BIG.bigh"), index);
  for (size_t i = 0; i < members.size(); ++i) {
    const std::string name = r.directory + "/INTRO.BIG.big" + std::to_string(i);
    ASSERT_TRUE(fs::is_regular_file(name)) << name;
    EXPECT_EQ(FileBytes(name), members[i]) << name;
  }
  // Counting the directory's entries catches stray files that the name-by-name checks above would
  // miss.
  EXPECT_EQ(std::distance(fs::directory_iterator(r.directory), fs::directory_iterator()),
            static_cast<long>(members.size() + 1));
}

TEST_F(BigExtract, EveryEntryIsCopiedWholeWhateverItsLength) {
  const std::string path = Make(MixedMembers());
  std::vector<int32_t> seen;
  ExtractOptions options;
  options.progress = [&](int32_t i, int32_t count) {
    // Seven members and the index block make eight steps, reported as 0 to 7.
    EXPECT_EQ(count, 8);
    seen.push_back(i);
  };
  const ExtractResult r = ExtractBigArchive(big_, path, options);
  EXPECT_EQ(r.directory, dir_ / "ext_INTRO.BIG");
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  ExpectAllExtracted(r, bytes_, MixedMembers());
}

// Between file systems the kernel will not copy, and the pieces go through our buffer instead.
TEST_F(BigExtract, CopiesAcrossFileSystemsToo) {
  struct stat shm {
  }, tmp{};
  // Different st_dev values show that the two directories are on different file systems; with
  // equal ones this test would prove nothing, so it is skipped.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir_.Path().c_str(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  std::string tmpl = "/dev/shm/qm_archive_XXXXXX";
  // mkdtemp replaces the X's in place, so from here on tmpl holds the real directory name.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string path = tmpl + "/INTRO.BIG";
  bytes_ = biggen::MakeBigArchive(MixedMembers());
  ASSERT_TRUE(biggen::WriteBytes(path, bytes_));
  ResetBigArchive(big_);
  ASSERT_EQ(OpenBigArchive(big_, path), kBigRead);
  const ExtractResult r = ExtractBigArchiveTo(big_, path, dir_ / "out");
  // The source can go before the checks, since they need only the output in dir_ and bytes_.
  fs::remove_all(tmpl);
  ExpectAllExtracted(r, bytes_, MixedMembers());
}

TEST_F(BigExtract, ExtractingAgainReplacesFiles) {
  const std::string path = Make({Member(10, 1), Member(3000, 2)});
  ASSERT_TRUE(fs::create_directory(dir_ / "ext_INTRO.BIG"));
  // The old file is longer than the new 10-byte entry, so a copy that overwrote without shortening
  // would leave a tail of old bytes.
  ASSERT_TRUE(biggen::WriteBytes(Out("INTRO.BIG.big0"), Member(9000, 9)));
  EXPECT_TRUE(ExtractBigArchive(big_, path).Ok());
  EXPECT_TRUE(ExtractBigArchive(big_, path).Ok());
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big0")), Member(10, 1));
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big1")), Member(3000, 2));
}

TEST_F(BigExtract, NothingHappensWithoutALoadedArchive) {
  const std::string path = Make({Member(10, 1)});
  // The copy is reset while big_ stays loaded, so the first call fails on the state alone and the
  // second on the path alone.
  hackstr notReady = big_;
  ResetBigArchive(notReady);
  EXPECT_EQ(ExtractBigArchive(notReady, path).status, ExtractStatus::NotReady);
  // As after a re-read list: the state still holds the archive but the path is empty.
  EXPECT_EQ(ExtractBigArchive(big_, "").status, ExtractStatus::CannotOpenArchive);
  EXPECT_FALSE(fs::exists(dir_ / "ext_INTRO.BIG"));
}

// The result is the archive's directory, a separator, then ext_ and the file name. A bare name
// counts as being in ".", which keeps the result relative.
TEST(BigExtractDirectoryName, BesideTheArchive) {
  EXPECT_EQ(BigExtractDirectory("/data/INTRO.BIG"), "/data/ext_INTRO.BIG");
  EXPECT_EQ(BigExtractDirectory("/INTRO.BIG"), "//ext_INTRO.BIG");  // root: two separators
  EXPECT_EQ(BigExtractDirectory("INTRO.BIG"), "./ext_INTRO.BIG");   // never the root
}

TEST_F(BigExtract, BareNameExtractsIntoTheWorkingDirectory) {
  Make({Member(100, 1)});
  const fs::path before = fs::current_path();
  fs::current_path(dir_.Path());
  // Probed again by its bare name, so that neither the probe nor the extraction sees the full
  // path.
  ResetBigArchive(big_);
  ASSERT_EQ(OpenBigArchive(big_, "INTRO.BIG"), kBigRead);
  const ExtractResult r = ExtractBigArchive(big_, "INTRO.BIG");
  // The working directory belongs to the whole process, so it is put back before the checks.
  fs::current_path(before);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big0")), Member(100, 1));
}

// Entries past the new end are reported, and their files end where the archive does.
TEST_F(BigExtract, ArchiveShortenedAfterProbeReportsAndGivesShortFiles) {
  const std::string path = Make({Member(3000, 1), Member(5000, 2), Member(100, 3), Member(0, 4)});
  // The data starts at 64, so member 0 ends at 3064 and member 1 at 8064. Cutting at 7064 leaves
  // member 1 with 4000 of its 5000 bytes and puts member 2's start, 8064, past the end. Member 3
  // also starts past the end but needs no bytes, so it still counts as written.
  const uint64_t member1End = 16 + 12 * 4 + 3000 + 5000;
  fs::resize_file(path, member1End - 1000);  // cuts member 1, drops member 2
  const ExtractResult r = ExtractBigArchive(big_, path);
  EXPECT_EQ(r.status, ExtractStatus::Incomplete);
  EXPECT_EQ(r.written, 3);  // index block, member 0 and the empty member 3
  ASSERT_EQ(r.failures.size(), 2u);
  EXPECT_EQ(r.failures[0].name, "INTRO.BIG.big1");
  EXPECT_NE(r.failures[0].reason.find("4000 of 5000"), std::string::npos) << r.failures[0].reason;
  EXPECT_EQ(r.failures[1].name, "INTRO.BIG.big2");
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big0")), Member(3000, 1));
  // The bytes that could be read are kept, unlike after a failed write, where the new file is
  // removed.
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big1")), Member(4000, 2));
  EXPECT_TRUE(FileBytes(Out("INTRO.BIG.big2")).empty());  // it started past the new end
  EXPECT_TRUE(fs::exists(Out("INTRO.BIG.big3")));
}

TEST_F(BigExtract, OccupiedPathsAreReportedAndTheRestIsWritten) {
  const std::string path = Make({Member(10, 1), Member(20, 2)});
  ASSERT_TRUE(fs::create_directories(Out("INTRO.BIG.big0")));  // a directory where a file goes
  const ExtractResult r = ExtractBigArchive(big_, path);
  EXPECT_EQ(r.status, ExtractStatus::Incomplete);
  ASSERT_EQ(r.failures.size(), 1u);
  // Index 1 is member 0, because the index block is entry 0.
  EXPECT_EQ(r.failures[0].index, 1);
  EXPECT_NE(r.failures[0].reason.find("cannot create"), std::string::npos);
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big1")), Member(20, 2));
}

TEST_F(BigExtract, AFileInPlaceOfTheDirectoryFailsEveryEntry) {
  const std::string path = Make({Member(10, 1)});
  ASSERT_TRUE(biggen::WriteBytes(dir_ / "ext_INTRO.BIG", Member(3, 3)));
  const ExtractResult r = ExtractBigArchive(big_, path);
  EXPECT_EQ(r.status, ExtractStatus::Incomplete);
  EXPECT_EQ(r.written, 0);
  // The index block and the single member each report their own failure.
  ASSERT_EQ(r.failures.size(), 2u);
  EXPECT_NE(r.failures[1].reason.find("in the way"), std::string::npos) << r.failures[1].reason;
  EXPECT_EQ(FileBytes(dir_ / "ext_INTRO.BIG"), Member(3, 3));
}

TEST_F(BigExtract, LinksPlantedInTheWayAreNotFollowed) {
  const std::string path = Make({Member(10, 1)});
  const std::string victim = dir_ / "victim";
  ASSERT_TRUE(biggen::WriteBytes(victim, Member(5, 5)));
  fs::create_directory(dir_ / "elsewhere");

  // A link in place of an entry's file.
  fs::create_directory(dir_ / "ext_INTRO.BIG");
  fs::create_symlink(victim, Out("INTRO.BIG.big0"));
  ExtractResult r = ExtractBigArchive(big_, path);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0].name, "INTRO.BIG.big0");
  EXPECT_EQ(FileBytes(victim), Member(5, 5));

  // A link in place of the ext_ directory, to a directory, to a file or to nothing: said so.
  for (const std::string& target : {dir_ / "elsewhere", victim, dir_ / "nothing"}) {
    // remove_all deletes a link itself and not its target, so victim and elsewhere survive each
    // round.
    fs::remove_all(dir_ / "ext_INTRO.BIG");
    fs::create_symlink(target, dir_ / "ext_INTRO.BIG");
    r = ExtractBigArchive(big_, path);
    EXPECT_EQ(r.written, 0);
    EXPECT_NE(r.reason.find("it is a symbolic link"), std::string::npos) << r.reason;
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  EXPECT_EQ(FileBytes(victim), Member(5, 5));
}

// Whatever stands at an entry's name and is not a regular file is reported and left as it is,
// and the command goes on: a named pipe neither hangs it nor swallows the entry.
TEST_F(BigExtract, AnythingButARegularFileInTheWayIsRefused) {
  // The text in what must appear in the failure reason, followed by "is in its place"; plant puts
  // the obstacle at the path it is given.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
  };
  const std::string victim = dir_ / "victim";
  const Case cases[] = {
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
      {"a symbolic link", [&](const std::string& p) { fs::create_symlink(victim, p); }},
      {"a symbolic link", [&](const std::string& p) { fs::create_symlink(dir_ / "none", p); }},
  };
  // Member 0 is larger than a pipe's buffer, member 1 smaller.
  const std::string path = Make({Member(366000, 1), Member(20, 2)});
  for (const Case& c : cases) {
    // Both sizes matter for the pipe: with no reader a large write could block, while a small one
    // could fit in the buffer and look like a success.
    for (const char* entry : {"INTRO.BIG.big0", "INTRO.BIG.big1"}) {
      fs::remove_all(dir_ / "ext_INTRO.BIG");
      ASSERT_TRUE(biggen::WriteBytes(victim, Member(5, 5)));
      fs::create_directory(dir_ / "ext_INTRO.BIG");
      c.plant(Out(entry));
      const ExtractResult r = ExtractBigArchive(big_, path);
      EXPECT_EQ(r.status, ExtractStatus::Incomplete) << c.what << " at " << entry;
      // The index block and the other member, so one obstacle costs only its own entry.
      EXPECT_EQ(r.written, 2) << c.what << " at " << entry;
      ASSERT_EQ(r.failures.size(), 1u) << c.what << " at " << entry;
      EXPECT_EQ(r.failures[0].name, entry);
      EXPECT_NE(r.failures[0].reason.find(std::string(c.what) + " is in its place"),
                std::string::npos)
          << r.failures[0].reason;
      // symlink_status looks at the link itself; following it to victim would report a regular
      // file.
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(Out(entry)))) << c.what;
      EXPECT_EQ(FileBytes(victim), Member(5, 5)) << c.what;
    }
  }
}

// A file in ext_NAME hard-linked to one outside: the entry becomes a new file there, and the
// outside file keeps its bytes.
TEST_F(BigExtract, AHardLinkedFileIsReplacedNotWrittenThrough) {
  const std::string path = Make({Member(3000, 1), Member(10, 2)});
  const std::string outside = dir_ / "outside";
  ASSERT_TRUE(biggen::WriteBytes(outside, Member(77, 7)));
  fs::create_directory(dir_ / "ext_INTRO.BIG");
  fs::create_hard_link(outside, Out("INTRO.BIG.big0"));
  fs::create_hard_link(outside, Out("INTRO.BIG.bigh"));
  ExpectAllExtracted(ExtractBigArchive(big_, path), bytes_, {Member(3000, 1), Member(10, 2)});
  EXPECT_EQ(FileBytes(outside), Member(77, 7));
  // The count was 3 with both links planted. Falling to 1 shows that both names now belong to new
  // files.
  EXPECT_EQ(fs::hard_link_count(outside), 1u);
}

TEST_F(BigExtract, AFailedWriteIsReportedAndTheFileRemoved) {
  // The archive itself is over 4096 bytes, so it has to be written before the limit is lowered.
  const std::string path = Make({Member(100, 1), Member(9000, 2), Member(200, 3)});
  // Root too is held to a file size limit: writes past 4096 bytes fail with EFBIG.
  struct sigaction ignore {
  }, old{};
  // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG instead.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // No ASSERT may stand between lowering the limit and restoring it, as an early return would
  // leave the limit on later tests.
  const ExtractResult r = ExtractBigArchive(big_, path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_EQ(r.status, ExtractStatus::Incomplete);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0].name, "INTRO.BIG.big1");
  EXPECT_NE(r.failures[0].reason.find(strerror(EFBIG)), std::string::npos) << r.failures[0].reason;
  EXPECT_FALSE(fs::exists(Out("INTRO.BIG.big1")));
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big2")), Member(200, 3));
  // The three are the index block, member 0 and member 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(r.directory), fs::directory_iterator()), 3)
      << "no temporary file is left behind";
}

// Extracting again onto a full disk: the copy from before stays whole.
TEST_F(BigExtract, AFailedWriteKeepsTheEarlierCopy) {
  const std::string path = Make({Member(100, 1), Member(9000, 2)});
  // This first run, without the limit, leaves the full copy that the second must not damage.
  ASSERT_TRUE(ExtractBigArchive(big_, path).Ok());
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const ExtractResult r = ExtractBigArchive(big_, path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);
  // The 40-byte index block and the 100-byte member fit under the limit, so only member 1 fails.
  ASSERT_EQ(r.failures.size(), 1u);
  // Holds only if the new bytes never go into the existing file: writing in place would have cut
  // it to at most 4096 bytes or mixed old with new.
  EXPECT_EQ(FileBytes(Out("INTRO.BIG.big1")), Member(9000, 2));
}

}  // namespace
}  // namespace qm::archive
