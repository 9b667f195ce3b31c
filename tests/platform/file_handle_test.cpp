#include "platform/file_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/common/temp_dir.h"

namespace qm::platform {
namespace {

TEST(FileHandle, OpensOnlyRegularFilesAndNeverBlocks) {
  const test_support::TempDir tmp("qm-platform");
  const std::string& dir = tmp.Path();
  ASSERT_FALSE(dir.empty());
  const std::string fifo = tmp.File("pipe");
  const std::string file = tmp.File("file");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    FileHandle w = FileHandle::Create(file);
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(w.Write(bytes), 3);
  }
  // A pipe with no writer would block a plain open for ever.
  EXPECT_FALSE(FileHandle::OpenRead(fifo).IsOpen());
  EXPECT_FALSE(FileHandle::OpenRead(dir).IsOpen());
  EXPECT_FALSE(FileHandle::OpenRead("/dev/zero").IsOpen());
  FileHandle r = FileHandle::OpenRead(file);
  ASSERT_TRUE(r.IsOpen());
  EXPECT_EQ(r.Length(), 3);
  uint8_t got[8] = {};
  EXPECT_EQ(r.Read(got), 3);  // blocking reads again: all bytes, then the end
  EXPECT_EQ(r.Read(got), 0);
  // A read at an offset: what the file holds from there, the position left where it was.
  ASSERT_EQ(r.Seek(1, SeekOrigin::Start), 1);
  EXPECT_EQ(r.ReadAt(2, got), 1);
  EXPECT_EQ(got[0], 3);
  EXPECT_EQ(r.ReadAt(3, got), 0);
  EXPECT_EQ(r.ReadAt(UINT64_MAX, got), -1);
  EXPECT_EQ(r.Read(got), 2);
  EXPECT_EQ(got[0], 2);
}

}  // namespace
}  // namespace qm::platform
