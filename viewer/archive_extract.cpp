/*
 * Chooses between ordinary extraction and extraction from inside a disc image. A path that the
 * host opens, or that does not split at an image, goes straight to the archive code. Otherwise the
 * archive is opened within the image and a target folder is settled before the open handle is
 * passed on.
 */
#include "viewer/archive_extract.h"

#include "disc/image_path.h"
#include "platform/file_handle.h"
#include "viewer/image_folders.h"

namespace qm::viewer {

archive::ExtractResult ExtractArchiveAt(const archive::hackstr& big, const std::string& path,
                                        const std::string& directory,
                                        const archive::ExtractOptions& options,
                                        std::string* notice) {
  // Cleared first, so every return that sets no notice leaves it empty.
  if (notice) notice->clear();
  // A file the host opens is extracted exactly as always.
  const auto at =
      platform::FileHandle::OpenRead(path).IsOpen() ? std::nullopt : disc::SplitAtImage(path);
  if (!at) {
    return directory.empty() ? archive::ExtractBigArchive(big, path, options)
                             : archive::ExtractBigArchiveTo(big, path, directory, options);
  }
  std::string error;
  platform::FileHandle file = disc::OpenInImage(*at, error);
  if (!file.IsOpen()) {
    archive::ExtractResult result;
    result.directory = directory;
    result.status = archive::ExtractStatus::CannotOpenArchive;
    result.reason = error;
    return result;
  }
  std::string target = directory;
  if (target.empty()) {
    // ext_ARCHIVE beside the archive, moved under ext_IMAGENAME; its folders made there.
    std::string where;
    // `where` serves both outcomes: the reason when no target comes back, the notice when one
    // does.
    target = WritableOutputPath(archive::BigExtractDirectory(path), &where);
    if (target.empty()) {
      archive::ExtractResult result;
      result.status = archive::ExtractStatus::CannotOpenArchive;
      result.reason = where;
      return result;
    }
    if (notice) *notice = where;
  }
  // The flag tells whether the caller named the directory; `target` alone no longer shows it,
  // being filled in either case.
  return archive::ExtractOpenBigArchive(big, std::move(file), target, !directory.empty(), options);
}

}  // namespace qm::viewer
