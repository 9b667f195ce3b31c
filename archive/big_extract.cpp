// Extraction of a loaded BIG archive: one file per entry in the ext_ directory beside it.

#include <cerrno>
#include <cstring>

#include "archive/big_archive.h"
#include "archive/extract_entry.h"
#include "archive/output_directory.h"
#include "platform/path_parts.h"

namespace qm::archive {
namespace {

// Writes the entries of an already indexed BIG archive out as separate files and reports the
// outcome per entry. The three public functions differ in how they get the archive's bytes and the
// output directory; all check that an index is loaded, then meet in one loop that prepares the
// directory and copies entry by entry. The index must have been read successfully beforehand,
// since only that sets the three fields tested here.
bool Ready(const hackstr& BigArchive) {
  return BigArchive.current != -1 && BigArchive.flags != 0 && BigArchive.ready != 0;
}

ExtractResult NotReady(const std::string& directory) {
  ExtractResult result;
  result.directory = directory;
  result.status = ExtractStatus::NotReady;
  result.reason = "no BIG archive is loaded";
  return result;
}

ExtractResult ExtractFrom(const hackstr& BigArchive, platform::FileHandle& archive,
                          const std::string& directory, bool followLink,
                          const ExtractOptions& options) {
  ExtractResult result;
  result.directory = directory;

  // A directory that cannot be used does not end the run: its reason is copied into a failure for
  // every entry. With 3 members, count is 4 (entry 0 is the index block), giving 4 failures,
  // written 0 and status Incomplete.
  const OutputDirectory dir = OutputDirectory::Prepare(directory, followLink, result.reason);
  const int32_t count = BigArchive.entries.Count();
  for (int32_t i = 0; i < count; ++i) {
    const archdata entry = BigEntry(BigArchive, i);
    // Called before the copy, so i runs from 0 to count - 1 and never reaches count.
    if (options.progress) options.progress(i, count);
    std::optional<std::string> failure =
        dir.IsOpen() ? ExtractBigEntry(archive, entry, dir) : std::optional(result.reason);
    if (failure)
      result.failures.push_back(EntryFailure{i, entry.name, std::move(*failure)});
    else
      ++result.written;
  }
  result.status = result.failures.empty() ? ExtractStatus::Done : ExtractStatus::Incomplete;
  return result;
}

ExtractResult ExtractInto(const hackstr& BigArchive, const std::string& path,
                          const std::string& directory, bool followLink,
                          const ExtractOptions& options) {
  // Both this check and the open come before the output directory is prepared, so neither failure
  // leaves an empty directory behind.
  if (!Ready(BigArchive)) return NotReady(directory);
  platform::FileHandle archive = platform::FileHandle::OpenRead(path);
  if (!archive.IsOpen()) {
    ExtractResult result;
    result.directory = directory;
    result.status = ExtractStatus::CannotOpenArchive;
    result.reason = "cannot open " + path + ": " + std::strerror(errno);
    return result;
  }
  return ExtractFrom(BigArchive, archive, directory, followLink, options);
}

}  // namespace

// For "data/x.big" the result is "data/ext_x.big"; for a bare "x.big" it is "./ext_x.big".
std::string BigExtractDirectory(const std::string& archivePath) {
  const std::string dir = platform::DirectoryPart(archivePath);
  // A bare name lies in the working directory, not in the root.
  const std::string parent = dir.empty() ? std::string(".") : dir;
  return parent + "/ext_" + platform::FileNamePart(archivePath);
}

ExtractResult ExtractBigArchive(const hackstr& BigArchive, const std::string& path,
                                const ExtractOptions& options) {
  // The ext_ directory sits in a folder others may write to: a link planted there is refused.
  return ExtractInto(BigArchive, path, BigExtractDirectory(path), false, options);
}

// The caller chose this directory, so a symbolic link to a directory is followed.
ExtractResult ExtractBigArchiveTo(const hackstr& BigArchive, const std::string& path,
                                  const std::string& directory, const ExtractOptions& options) {
  return ExtractInto(BigArchive, path, directory, true, options);
}

// The handle's position on entry does not matter, because each entry seeks to its own offset.
ExtractResult ExtractOpenBigArchive(const hackstr& BigArchive, platform::FileHandle archive,
                                    const std::string& directory, bool followLink,
                                    const ExtractOptions& options) {
  if (!Ready(BigArchive)) return NotReady(directory);
  if (!archive.IsOpen()) {
    ExtractResult result;
    result.directory = directory;
    result.status = ExtractStatus::CannotOpenArchive;
    result.reason = "the archive is not open";
    return result;
  }
  return ExtractFrom(BigArchive, archive, directory, followLink, options);
}

}  // namespace qm::archive
