#pragma once
// Descriptors for writing extracted files: folders held open so that every name is created inside
// them, never through a link, and files created fresh under a temporary name.

#include <string>

#include "platform/unique_fd.h"

namespace qm::disc {

using FileFd = platform::UniqueFd;

class FolderFd : public platform::UniqueFd {
 public:
  using UniqueFd::UniqueFd;
  // Creates the folder at path when missing and opens it; with followLink false a symbolic link
  // in its place is refused. Not open on failure, with `why`.
  static FolderFd Prepare(const std::string& path, bool followLink, std::string& why);
  // The folder `name` inside this one, made when missing, never through a link; not open on
  // failure, with `why` naming outPath.
  FolderFd OpenChild(const std::string& name, const std::string& outPath, std::string& why) const;
};

// A new file in the folder dirFd, under a temporary name beside `name` (given back in `temp`),
// for writing. Not open on failure, with errno set.
FileFd CreateFresh(int dirFd, const std::string& name, std::string& temp);

}  // namespace qm::disc
