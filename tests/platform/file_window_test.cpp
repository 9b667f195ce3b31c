// A file handle on a window of a disc image: Seek, Read and Length see only the window's bytes,
// read across raw sectors as if they were back to back.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/file_handle.h"
#include "tests/common/temp_dir.h"

namespace qm::platform {
namespace {

// Three raw sectors whose data byte p holds p % 251; headers and trailers hold 0xEE.
std::vector<uint8_t> RawSectors(uint32_t sectorSize, uint32_t header) {
  std::vector<uint8_t> file(3 * sectorSize, 0xEE);
  for (uint32_t p = 0; p < 3 * 2048; ++p)
    file[p / 2048 * sectorSize + header + p % 2048] = static_cast<uint8_t>(p % 251);
  return file;
}

TEST(FileWindow, ReadsOnlyItsBytesAcrossSectors) {
  test_support::TempDir dir;
  for (const auto& [size, header] :
       {std::pair{2048u, 0u}, std::pair{2352u, 16u}, std::pair{2352u, 24u}}) {
    const std::vector<uint8_t> raw = RawSectors(size, header);
    std::ofstream(dir / "img", std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    SectorMap map;
    map.sectorSize = size;
    map.header = header;
    FileHandle f = FileHandle::OpenWindow(dir / "img", map, 2000, 3000);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.IsWindow());
    EXPECT_EQ(f.NativeHandle(), -1);
    EXPECT_EQ(f.Length(), 3000);
    EXPECT_EQ(f.Seek(0, SeekOrigin::End), 3000);
    std::vector<uint8_t> b(100, 0);
    EXPECT_EQ(f.Read(b), 0) << "nothing past the window's end";
    ASSERT_EQ(f.Seek(10, SeekOrigin::Start), 10);
    b.assign(5000, 0);
    ASSERT_EQ(f.Read(b), 2990);
    for (size_t i = 0; i < 2990; ++i) ASSERT_EQ(b[i], (2010 + i) % 251) << size << " at " << i;
    // Reads at an offset see the same bytes, stop at the window's end and leave the position.
    ASSERT_EQ(f.Seek(7, SeekOrigin::Start), 7);
    b.assign(100, 0);
    ASSERT_EQ(f.ReadAt(2950, b), 50);
    for (size_t i = 0; i < 50; ++i) ASSERT_EQ(b[i], (4950 + i) % 251) << size << " at " << i;
    EXPECT_EQ(f.ReadAt(3000, b), 0);
    EXPECT_EQ(f.ReadAt(UINT64_MAX, b), 0);
    ASSERT_EQ(f.Read(std::span(b).first(1)), 1);
    EXPECT_EQ(b[0], 2007 % 251);
    EXPECT_EQ(f.Seek(-1, SeekOrigin::Start), -1);
    EXPECT_EQ(f.Write(b), -1) << "nothing is written inside an image";
    FileHandle moved = std::move(f);
    EXPECT_EQ(moved.Seek(-3000, SeekOrigin::End), 0);
    EXPECT_FALSE(f.IsWindow());
  }
}

}  // namespace
}  // namespace qm::platform
