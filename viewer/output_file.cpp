#include "viewer/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace qm::viewer {
namespace {

std::string Because(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// A picture is as readable as any file the program creates.
constexpr mode_t kOutputMode = 0644;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {}

OutputFile::~OutputFile() { Discard(); }

// The temporary file is preferably an unnamed one in the target's directory: it needs no
// directory entry until it is complete, and then one link gives it the target's name. Where the
// file system has no unnamed files, a named one beside the target is used instead.
bool OutputFile::Open() {
  if (inMemory_) return true;
  fd_ = ::open(DirectoryOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kOutputMode);
  if (fd_ >= 0) return true;
  return OpenNamed();
}

// Bytes gathered in memory go out in one write, so a free target name can be taken directly: one
// directory operation instead of a temporary file and a link, and the file is whole as soon as
// that write returns. A failed write removes it again.
bool OutputFile::CreateFree() {
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOutputMode);
  published_ = fd_ >= 0;
  return published_;
}

bool OutputFile::OpenNamed() {
  std::vector<char> name(target_.begin(), target_.end());
  const char suffix[] = ".part-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);  // keeps the terminating zero
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = Because("cannot create", target_, errno);
    return false;
  }
  temp_.assign(name.data());
  ::fchmod(fd_, kOutputMode);
  return true;
}

bool OutputFile::Write(std::span<const uint8_t> bytes) {
  if (inMemory_) {
    if (!error_.empty()) return false;
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
  }
  if (fd_ < 0) return false;
  if (const int err = platform::WriteAll(fd_, bytes)) {
    Fail(Because("cannot write", target_, err));
    return false;
  }
  return true;
}

void OutputFile::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
}

// An unnamed file gets the target's name by a link when the name is free; a target that exists
// is replaced by a rename from a named link, so it stays whole until the new file is.
bool OutputFile::NameUnnamed() {
  const std::string self = ProcFdPath(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    published_ = true;
    return true;
  }
  if (errno != EEXIST) {
    error_ = Because("cannot create", target_, errno);
    return false;
  }
  return LinkTemporaryName();
}

bool OutputFile::LinkTemporaryName() {
  const std::string self = ProcFdPath(fd_);
  // A name no other writer uses at this moment: this process and this open descriptor.
  const std::string base =
      target_ + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(fd_) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = base + std::to_string(attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error_ = Because("cannot create", target_, errno);
  return false;
}

WriteResult OutputFile::CommitWhole(std::span<const uint8_t> bytes) {
  inMemory_ = false;
  if (fd_ < 0 && error_.empty() && (CreateFree() || Open())) Write(bytes);
  return Commit();
}

WriteResult OutputFile::Commit() {
  if (inMemory_) {
    const std::vector<uint8_t> bytes = std::move(bytes_);
    return CommitWhole(bytes);
  }
  if (fd_ < 0 || !error_.empty()) {
    Discard();
    return {false, error_.empty() ? "cannot write " + target_ : error_};
  }
  if (!published_ && temp_.empty() && !NameUnnamed()) {
    Discard();
    return {false, error_};
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    error_ = Because("cannot write", target_, errno);
    Discard();
    return {false, error_};
  }
  if (published_) {
    published_ = false;
    return {true, {}};
  }
  return Publish();
}

WriteResult OutputFile::Publish() {
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = Because("cannot replace", target_, errno);
    Discard();
    return {false, error_};
  }
  temp_.clear();
  return {true, {}};
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (published_) {
    // Linked under the target's name, then the close failed: take the incomplete file back.
    ::unlink(target_.c_str());
    published_ = false;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

WriteResult WriteWholeFile(const std::string& target, std::span<const uint8_t> bytes) {
  OutputFile out(target);
  return out.CommitWhole(bytes);
}

}  // namespace qm::viewer
