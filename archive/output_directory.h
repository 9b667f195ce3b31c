#pragma once
// The directory that extracted entries are written into, held open so that every entry file is
// created inside it and nowhere else, whatever links appear in it meanwhile.

#include <string>

namespace qm::archive {

// An owned file descriptor, closed on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept;
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // 0, or the errno of a failed close (which can mean written data was lost).
  int Close();

 private:
  int fd_ = -1;
};

class OutputDirectory {
 public:
  // Creates the directory when it is missing and opens it. With followLink false, a symbolic
  // link in its place is refused. On failure the result is not open and reason says why.
  static OutputDirectory Prepare(const std::string& path, bool followLink, std::string& reason);

  bool IsOpen() const { return dir_.IsOpen(); }
  const std::string& Path() const { return path_; }

  // A plain file name only (no "/", not "." or ".."); false otherwise.
  static bool IsPlainName(const std::string& name);
  // Creates (or truncates) the file name in the directory, for reading and writing, never
  // through a symbolic link. Not open on failure, with errno set.
  UniqueFd CreateFile(const std::string& name) const;
  // Removes the file name from the directory; errors are ignored (there is nothing left to do).
  void RemoveFile(const std::string& name) const;

 private:
  UniqueFd dir_;
  std::string path_;
};

}  // namespace qm::archive
