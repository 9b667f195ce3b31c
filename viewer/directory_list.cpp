/*
 * Lists a directory's regular files by bare name, sorted with FileListLess, and joins such a name
 * back to its directory.
 */
#include "viewer/directory_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qm::viewer {
namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Folded bytes decide first, then length, then raw bytes: "Pic" precedes "pic1", and "A.cel"
// precedes "a.cel" since 'A' is 65 and 'a' is 97.
bool FileListLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(FoldCase(a[i]));
    const auto cb = static_cast<unsigned char>(FoldCase(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> ListPlainFiles(const std::string& directory, std::string* error) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // The type query has its own error code, so an entry whose type cannot be read is left out
    // without ending the loop.
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  // An error midway also discards the names already gathered: a partial list is never returned.
  if (ec) {
    if (error) *error = "cannot read directory " + directory + ": " + ec.message();
    return {};
  }
  std::sort(names.begin(), names.end(), FileListLess);
  return names;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace qm::viewer
