#include "disc/image_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "disc/disc_extract.h"
#include "disc/disc_image.h"
#include "platform/path_parts.h"

namespace qm::disc {
namespace {

bool HasDotPart(const std::string& inner) {
  for (size_t start = 0; start <= inner.size();) {
    const size_t end = std::min(inner.find('/', start), inner.size());
    const std::string_view part(inner.data() + start, end - start);
    if (part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<ImagePath> SplitAtImage(const std::string& path, bool allowWhole) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const bool whole = slash == std::string::npos;
    const std::string prefix = whole ? path : path.substr(0, slash);
    struct stat st {};
    if (::stat(prefix.c_str(), &st) != 0) return std::nullopt;
    if (S_ISREG(st.st_mode)) {
      if (whole && !allowWhole) return std::nullopt;
      return ImagePath{prefix, whole ? std::string() : path.substr(slash + 1)};
    }
    if (!S_ISDIR(st.st_mode) || whole) return std::nullopt;
  }
}

platform::FileHandle OpenInImage(const ImagePath& at, std::string& error) {
  const auto image = DiscImage::Open(at.image, error);
  if (!image) return {};
  return OpenEntry(*image, at, image->Find(at.inner, error), error);
}

platform::FileHandle OpenEntry(const DiscImage& image, const ImagePath& at,
                               const std::optional<DiscEntry>& entry, std::string& error) {
  if (!entry) return {};
  if (entry->directory) {
    error = at.inner + " is a directory of " + at.image;
    return {};
  }
  const ImageContainer& c = image.Container();
  platform::FileHandle window = c.file.WindowOn(c.map, entry->dataStart, entry->byteCount);
  if (!window.IsOpen()) error = "cannot open " + c.dataPath + ": " + std::strerror(errno);
  return window;
}

std::string OutsideImage(const ImagePath& at) {
  const std::string dir = DiscExtractDirectory(at.image);
  return at.inner.empty() ? dir : dir + "/" + at.inner;
}

std::string WritablePath(const std::string& path, bool& redirected, std::string& error) {
  // Only a disc image is a folder: a path through any other file is left for the write to refuse.
  auto at = SplitAtImage(path);
  std::string notImage;
  if (at && !DiscImage::Open(at->image, notImage)) at.reset();
  redirected = at.has_value();
  if (!at) return path;
  // "." and ".." mean nothing inside an image, and under ext_ they would climb out of it.
  if (HasDotPart(at->inner)) {
    error = "cannot write to " + path + ": \".\" and \"..\" are not names inside " + at->image;
    return {};
  }
  const std::string target = OutsideImage(*at);
  // Each folder from ext_IMAGENAME down to the target's, made when missing; a link in the way
  // is refused, so the write cannot leave the ext_ folder.
  const std::string top = DiscExtractDirectory(at->image);
  for (size_t slash = top.size(); slash != std::string::npos; slash = target.find('/', slash + 1)) {
    const std::string folder = target.substr(0, slash);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      error = "cannot write under " + folder + ": " +
              (S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a folder");
      return {};
    }
    if (platform::MakeDirectory(folder) != 0 && errno != EEXIST) {
      error = "cannot create folder " + folder + ": " + std::strerror(errno);
      return {};
    }
  }
  // The target itself, a file or the folder a command fills, is never a link either.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    error = "cannot write to " + target + ": it is a symbolic link";
    return {};
  }
  return target;
}

}  // namespace qm::disc
