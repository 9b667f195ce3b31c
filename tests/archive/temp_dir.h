#pragma once
// A fresh directory under /tmp for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/file_handle.h"

namespace qm::archive::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = "/tmp/qm_archive_XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::string s;
  if (!platform::ReadWholeFile(path, s)) return {};
  return {s.begin(), s.end()};
}

}  // namespace qm::archive::testing
