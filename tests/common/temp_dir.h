#pragma once
// A fresh folder under the system's temporary directory for one test, removed with everything
// in it when the test ends. Shared by the suites of every subsystem.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qm::test_support {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "qm") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return File(name); }

 private:
  std::string path_;
};

}  // namespace qm::test_support
