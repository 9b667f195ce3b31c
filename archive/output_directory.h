#pragma once
// The directory that extracted entries are written into, held open so that every entry file is
// created inside it and nowhere else, whatever links appear in it meanwhile.

#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace qm::archive {

using platform::UniqueFd;

// A file being written in an output directory; removed on destruction unless published.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsOpen() const { return fd_.IsOpen(); }
  int Get() const { return fd_.Get(); }
  // 0, or the errno of a failed close.
  int Close() { return fd_.Close(); }

 private:
  friend class OutputDirectory;
  UniqueFd fd_;
  int dir_ = -1;      // the directory it lies in (owned by the OutputDirectory)
  std::string name_;  // its private name in there; empty while it has none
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
  // What stands at name when it is something other than a regular file ("a named pipe", "a
  // directory", "a symbolic link", ...); nothing when the name is free or a regular file.
  std::optional<std::string> Obstacle(const std::string& name) const;

  // A new, empty file in the directory that no name reaches yet (or, where the file system has
  // no unnamed files, one under a private temporary name). Not open on failure, errno set.
  TemporaryFile CreateTemporary() const;
  // Closes a complete temporary file and gives it the name in one step: a regular file of that
  // name is replaced whole (its other hard links keep their content), anything else there is
  // refused. Empty on success, otherwise why not; the temporary file is gone either way, and
  // what stood at the name before is untouched.
  std::string Publish(TemporaryFile& file, const std::string& name) const;

 private:
  static std::string PrivateName(int attempt);
  bool NamePrivately(TemporaryFile& file) const;
  UniqueFd dir_;
  std::string path_;
};

}  // namespace qm::archive
