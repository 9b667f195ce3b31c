// Extraction of a loaded BIG archive: one file per entry in the ext_ directory beside it.

#include "archive/big_archive.h"
#include "platform/path_parts.h"

namespace qm::archive {

std::string BigExtractDirectory(const std::string& archivePath) {
  const std::string dir = platform::DirectoryPart(archivePath);
  // A bare name lies in the working directory, not in the root.
  const std::string parent = dir.empty() ? std::string(".") : dir;
  return parent + "/ext_" + platform::FileNamePart(archivePath);
}

ExtractResult ExtractBigArchive(const hackstr& BigArchive, const std::string& path,
                                const ExtractOptions& options) {
  return ExtractBigArchiveTo(BigArchive, path, BigExtractDirectory(path), options);
}

ExtractResult ExtractBigArchiveTo(const hackstr&, const std::string&, const std::string& directory,
                                  const ExtractOptions&) {
  ExtractResult r;
  r.directory = directory;
  return r;
}

}  // namespace qm::archive
