/*
 * Splits paths as plain text at their last "/", without asking the file system; only the directory
 * creation reaches it.
 */
#include "platform/path_parts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace qm::platform {

// A path that ends in "/" gives an empty name.
std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  // The root directory, and a doubled separator, keep their final "/".
  if (slash == 0 || path[slash - 1] == '/') return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

int MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 ? 0 : -1; }

bool HasExtension(std::string_view path, std::string_view extension) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A name just as long as the extension is refused too, so ".png" alone does not count; the test
  // also keeps the subtraction below from wrapping.
  if (name.size() <= extension.size()) return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
    // tolower is undefined for negative values other than EOF, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace qm::platform
