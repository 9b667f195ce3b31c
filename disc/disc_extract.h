#pragma once
// Writing the files of a disc image into a folder on the host, under the names `disc list`
// shows. Nothing is ever written outside that folder: every folder below it is opened without
// following links, and each file is written as a fresh file beside its name and then renamed
// over it, so a link or a hard-linked file planted in the folder is never written through.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "disc/disc_image.h"

namespace qm::disc {

struct DiscExtractFailure {
  std::string path;  // the entry's shown path
  std::string reason;
};

struct DiscExtractResult {
  std::string directory;
  size_t written = 0;  // files written whole
  std::vector<DiscExtractFailure> failures;
};

struct DiscExtractOptions {
  // True when the folder was named by the user: a link in its place is then followed.
  bool followLink = false;
  std::function<void(size_t done, size_t total)> progress;
};

// ext_ and the image's file name, beside the image (in "." for a bare name).
std::string DiscExtractDirectory(const std::string& imagePath);

// The entries to write for the paths given (shown paths, as `disc list` prints them; a directory
// stands for everything below it), in listing order with the directories above them. A path that
// names nothing adds a failure.
std::vector<DiscEntry> SelectEntries(const std::vector<DiscEntry>& all,
                                     const std::vector<std::string>& paths,
                                     std::vector<DiscExtractFailure>& failures);

// Makes the directories and writes the files of `entries` (listing order: each directory before
// what it holds) under `directory`. Every failure is reported with its path; the files that can
// be written are.
DiscExtractResult ExtractEntries(const DiscImage& image, const std::vector<DiscEntry>& entries,
                                 const std::string& directory, const DiscExtractOptions& options);

// Writes one file's bytes as `name` in the folder open as dirFd, fresh and renamed over the
// name. Nothing on success, else why (outPath names the file in the reason).
std::optional<std::string> WriteDiscFile(const DiscImage& image, const DiscEntry& file, int dirFd,
                                         const std::string& name, const std::string& outPath);

}  // namespace qm::disc
