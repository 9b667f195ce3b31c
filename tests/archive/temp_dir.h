#pragma once
// The archive tests' temporary folder and a whole file read back as bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "tests/common/temp_dir.h"

namespace qm::archive::testing {

using TempDir = test_support::TempDir;

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::string s;
  if (!platform::ReadWholeFile(path, s)) return {};
  return {s.begin(), s.end()};
}

}  // namespace qm::archive::testing
