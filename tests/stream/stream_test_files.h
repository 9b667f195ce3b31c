#pragma once
// A temporary directory for stream files built in a test, removed with the fixture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/stream/stream_builder.h"

namespace qm::stream {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-stream-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, std::span<const uint8_t> bytes) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(streamgen::WriteBytesToFile(path, bytes));
    return path;
  }
  std::filesystem::path dir_;
};

}  // namespace qm::stream
