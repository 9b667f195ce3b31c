#pragma once
// A temporary directory for stream files built in a test, removed with the fixture.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/temp_dir.h"
#include "tools/stream/stream_builder.h"

namespace qm::stream {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmp_.Path().empty()); }
  std::string Write(const std::string& name, std::span<const uint8_t> bytes) {
    const std::string path = tmp_.File(name);
    EXPECT_TRUE(streamgen::WriteBytesToFile(path, bytes));
    return path;
  }
  test_support::TempDir tmp_{"qm-stream"};
  std::filesystem::path dir_{tmp_.Path()};
};

}  // namespace qm::stream
