/*
 * Splits a path into a disc image and the path inside it, then asks the image or, when there is
 * none, the host. Nothing is kept here between calls: the folder questions open the image anew
 * each time, and only a caller's cache carries anything from one file open to the next.
 */
#include "viewer/image_folders.h"

#include <algorithm>

#include "disc/disc_image.h"
#include "disc/image_path.h"
#include "viewer/directory_list.h"

namespace qm::viewer {

platform::FileHandle OpenFileOrInImage(const std::string& path, bool extended,
                                       disc::ImageCache* cache) {
  platform::FileHandle file = platform::FileHandle::OpenRead(path);
  // The host is tried first, so a path it can open never reaches the image lookup.
  if (file.IsOpen() || !extended) return file;
  const auto at = disc::SplitAtImage(path);
  if (!at) return file;
  std::string error;
  return cache ? cache->Open(*at, error) : disc::OpenInImage(*at, error);
}

std::optional<std::string> DiscImageOnTheWay(const std::string& path) {
  const auto at = disc::SplitAtImage(path);
  std::string error;
  // Splitting the path is not proof enough: the image must also open.
  if (!at || !disc::DiscImage::Open(at->image, error)) return std::nullopt;
  return at->image;
}

bool IsImageFolder(const std::string& path, bool extended) {
  if (!extended) return false;
  const auto at = disc::SplitAtImage(path, true);
  if (!at) return false;
  std::string error;
  const auto image = disc::DiscImage::Open(at->image, error);
  if (!image) return false;
  const auto entry = image->Find(at->inner, error);
  // Find also returns plain files, so the directory flag decides.
  return entry && entry->directory;
}

std::vector<std::string> ListFolderFiles(const std::string& directory, bool extended,
                                         std::string* error) {
  const auto at = extended ? disc::SplitAtImage(directory, true) : std::nullopt;
  if (!at) return ListPlainFiles(directory, error);
  std::string why;
  const auto image = disc::DiscImage::Open(at->image, why);
  const auto folder = image ? image->Find(at->inner, why) : std::nullopt;
  if (!folder || !folder->directory) {
    // `why` stays empty when the entry was found but is a file; the message then ends in "not a
    // directory".
    if (error)
      *error =
          "cannot read directory " + directory + ": " + (why.empty() ? "not a directory" : why);
    return {};
  }
  std::vector<disc::DiscProblem> problems;
  std::vector<std::string> names;
  for (const auto& e : image->ReadDirectory(*folder, problems))
    if (!e.directory) names.push_back(e.hostName);
  // Sorted by shown name, whatever order the image's directory holds.
  std::sort(names.begin(), names.end(), FileListLess);
  return names;
}

std::string ImageOutputFolder(const std::string& directory) {
  const auto at = disc::SplitAtImage(directory, true);
  return at ? disc::OutsideImage(*at) : directory;
}

std::string WritableOutputPath(const std::string& path, std::string* notice) {
  bool redirected = false;
  std::string error;
  const std::string target = disc::WritablePath(path, redirected, error);
  // Set on every outcome: the error, the new place, or empty when the path is unchanged.
  if (notice)
    *notice = target.empty() ? error
              : redirected   ? path + " lies inside a disc image: written to " + target
                             : std::string();
  return target;
}

}  // namespace qm::viewer
