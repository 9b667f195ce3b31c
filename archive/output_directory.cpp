#include "archive/output_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/path_parts.h"

namespace qm::archive {
namespace {

constexpr mode_t kEntryMode = 0644;

const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something other than a file";
}

// What stands at path, which could not be opened as a directory (err): open alone cannot tell a
// link from a file, since a link to anything but a directory fails as "not a directory" too.
std::string WhyNotADirectory(const std::string& path, int err, bool followLink) {
  struct stat st {};
  const int found = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if ((err == ELOOP || err == ENOTDIR) && found == 0) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(st.st_mode))
      return std::string(KindOf(st.st_mode)) + " of that name is in the way";
  }
  return std::strerror(err);
}

}  // namespace

// Names no entry has ("." first, which IsPlainName names allow but BIG entries never start
// with, since they start with the archive's name) and no other writer picks at the same moment.
std::string OutputDirectory::PrivateName(int attempt) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return ".qm-extract-" + std::to_string(::getpid()) + "-" + std::to_string(now) + "-" +
         std::to_string(attempt);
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
  if (!out.dir_.IsOpen())
    reason = "cannot use directory " + path + ": " + WhyNotADirectory(path, errno, followLink);
  return out;
}

bool OutputDirectory::IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

TemporaryFile::~TemporaryFile() {
  fd_.Close();
  if (!name_.empty()) ::unlinkat(dir_, name_.c_str(), 0);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(std::move(other.fd_)), dir_(other.dir_), name_(std::exchange(other.name_, {})) {}

std::optional<std::string> OutputDirectory::Obstacle(const std::string& name) const {
  struct stat st {};
  if (::fstatat(dir_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (S_ISREG(st.st_mode)) return std::nullopt;
  return KindOf(st.st_mode);
}

TemporaryFile OutputDirectory::CreateTemporary() const {
  TemporaryFile t;
  t.dir_ = dir_.Get();
  // Unnamed, the file cannot be found or left behind while it is incomplete.
  t.fd_ = UniqueFd(::openat(dir_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kEntryMode));
  if (t.fd_.IsOpen()) return t;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = PrivateName(attempt);
    t.fd_ = UniqueFd(::openat(dir_.Get(), name.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kEntryMode));
    if (t.fd_.IsOpen()) {
      t.name_ = name;
      break;
    }
    if (errno != EEXIST) break;
  }
  return t;
}

// An unnamed file gets a private name first, so that it can be closed (where a failed close
// means lost data) before it takes the entry's name.
bool OutputDirectory::NamePrivately(TemporaryFile& file) const {
  if (!file.name_.empty()) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd_.Get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = PrivateName(attempt);
    if (::linkat(AT_FDCWD, self.c_str(), dir_.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.name_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

std::string OutputDirectory::Publish(TemporaryFile& file, const std::string& name) const {
  if (!NamePrivately(file)) return std::strerror(errno);
  if (const int err = file.Close(); err != 0) return std::strerror(err);
  if (const auto what = Obstacle(name)) return *what + " is in its place";
  // A rename never writes through what it replaces: a link or pipe planted meanwhile is
  // replaced, not followed.
  if (::renameat(dir_.Get(), file.name_.c_str(), dir_.Get(), name.c_str()) != 0)
    return std::strerror(errno);
  file.name_.clear();
  return {};
}

}  // namespace qm::archive
