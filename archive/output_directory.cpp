#include "archive/output_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/path_parts.h"

namespace qm::archive {

UniqueFd::~UniqueFd() { Close(); }

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
}

OutputDirectory OutputDirectory::Prepare(const std::string& path, bool followLink,
                                         std::string& reason) {
  OutputDirectory out;
  out.path_ = path;
  if (platform::MakeDirectory(path) != 0 && errno != EEXIST) {
    reason = "cannot create directory " + path + ": " + std::strerror(errno);
    return out;
  }
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  out.dir_ = UniqueFd(::open(path.c_str(), flags));
  if (!out.dir_.IsOpen()) {
    const int err = errno;
    reason = "cannot use directory " + path + ": " +
             (err == ELOOP ? std::string("it is a symbolic link")
                           : err == ENOTDIR ? std::string("a file of that name is in the way")
                                            : std::string(std::strerror(err)));
  }
  return out;
}

bool OutputDirectory::IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

UniqueFd OutputDirectory::CreateFile(const std::string& name) const {
  if (!IsPlainName(name)) {
    errno = EINVAL;
    return UniqueFd();
  }
  return UniqueFd(::openat(dir_.Get(), name.c_str(),
                           O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
}

void OutputDirectory::RemoveFile(const std::string& name) const {
  if (IsPlainName(name)) ::unlinkat(dir_.Get(), name.c_str(), 0);
}

}  // namespace qm::archive
