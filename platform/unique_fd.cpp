/*
 * Passes a descriptor from one owner to the next by leaving -1 behind, and writes whole buffers in
 * a loop.
 */
#include "platform/unique_fd.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qm::platform {

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // A close error of the old descriptor is dropped here; call Close first where it matters.
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  // fd_ is -1 before close runs, so a failed close is not tried again and a second call returns 0.
  return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
}

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t w = ::write(fd, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<size_t>(w));
  }
  return 0;
}

}  // namespace qm::platform
