#pragma once
// Descriptors for writing extracted files: folders held open so that every name is created inside
// them, never through a link, and files created fresh under a temporary name.

#include <string>

namespace qm::disc {

// An owned file descriptor, closed on destruction.
class FileFd {
 public:
  FileFd() = default;
  explicit FileFd(int fd) : fd_(fd) {}
  ~FileFd() { Close(); }
  FileFd(FileFd&& other) noexcept;
  FileFd& operator=(FileFd&& other) noexcept;
  FileFd(const FileFd&) = delete;
  FileFd& operator=(const FileFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // 0, or the errno of a failed close (which can mean written data was lost).
  int Close();

 private:
  int fd_ = -1;
};

class FolderFd : public FileFd {
 public:
  using FileFd::FileFd;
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
