#include "viewer/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace qm::viewer {
namespace {

std::string Because(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// mkstemp makes the file private; a picture is as readable as any file the program creates.
constexpr mode_t kOutputMode = 0644;

}  // namespace

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open() {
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
  if (fd_ < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t r = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(Because("cannot write", target_, errno));
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

void OutputFile::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
}

WriteResult OutputFile::Commit() {
  if (fd_ < 0 || !error_.empty()) {
    Discard();
    return {false, error_.empty() ? "cannot write " + target_ : error_};
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    error_ = Because("cannot write", target_, errno);
    Discard();
    return {false, error_};
  }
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
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

WriteResult WriteWholeFile(const std::string& target, std::span<const uint8_t> bytes) {
  OutputFile out(target);
  if (!out.Open()) return {false, out.Error()};
  out.Write(bytes);
  return out.Commit();
}

}  // namespace qm::viewer
