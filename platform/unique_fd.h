#pragma once
// An owned file descriptor, and the one loop that writes a buffer through one: the extraction
// of archives and disc images and the picture writers all write through these.

#include <cstdint>
#include <span>

namespace qm::platform {

// Closed on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Close(); }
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

// Writes every byte, going on after short writes and interruptions: 0, or the errno that
// stopped it.
int WriteAll(int fd, std::span<const uint8_t> bytes);

}  // namespace qm::platform
