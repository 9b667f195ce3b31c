/*
 * Makes output folders and new files by name under folders already held open. Prepare opens the
 * top folder by path, OpenChild makes and opens one relative to its parent's descriptor, and
 * CreateFresh creates a file the same way. A folder replaced by a link after it was opened
 * therefore does not redirect what is made under its descriptor. Folder failures return a closed
 * descriptor with the reason in `why`.
 */
#include "disc/folder_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/path_parts.h"

namespace qm::disc {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Why a folder could not be opened; a link in its place shows as ELOOP or, with O_DIRECTORY, as
// ENOTDIR, so the name is looked at again to say which.
std::string FolderReason(int parentFd, const std::string& name, const std::string& path, int err) {
  struct stat st {};
  // When this second look fails, the first errno stands and gives the reason.
  if ((err == ENOTDIR || err == ELOOP) &&
      ::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    err = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
  return "cannot use folder " + path + ": " +
         (err == ELOOP     ? std::string("it is a symbolic link")
          : err == ENOTDIR ? std::string("something that is not a folder is in the way")
                           : std::string(std::strerror(err)));
}

}  // namespace

FolderFd FolderFd::Prepare(const std::string& path, bool followLink, std::string& why) {
  // EEXIST is no proof of a folder, since a file or a link may hold the name; the open below
  // settles that.
  if (platform::MakeDirectory(path) != 0 && errno != EEXIST) {
    why = "cannot create folder " + path + ": " + std::strerror(errno);
    return FolderFd();
  }
  FolderFd dir(::open(path.c_str(), kFolderFlags | (followLink ? 0 : O_NOFOLLOW)));
  if (!dir.IsOpen()) why = FolderReason(AT_FDCWD, path, path, errno);
  return dir;
}

FolderFd FolderFd::OpenChild(const std::string& name, const std::string& outPath,
                             std::string& why) const {
  if (::mkdirat(Get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
    why = "cannot create folder " + outPath + ": " + std::strerror(errno);
    return FolderFd();
  }
  FolderFd dir(::openat(Get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
  if (!dir.IsOpen()) why = FolderReason(Get(), name, outPath, errno);
  return dir;
}

FileFd CreateFresh(int dirFd, const std::string& name, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For a.cel the names tried are .a.cel.part, .a.cel.part1 and so on up to .a.cel.part99.
    temp = "." + name + ".part" + (attempt ? std::to_string(attempt) : std::string());
    FileFd fd(
        ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.IsOpen() || errno != EEXIST) return fd;
  }
  return FileFd();
}

}  // namespace qm::disc
