#pragma once
// The fuzzer's bytes as a file the readers can open by name: a memory file under /proc.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/unique_fd.h"

class MemoryFile {
 public:
  explicit MemoryFile(std::span<const uint8_t> bytes)
      : fd_(::memfd_create("qm-fuzz", MFD_CLOEXEC)) {
    if (fd_.IsOpen() && qm::platform::WriteAll(fd_.Get(), bytes) != 0) fd_.Close();
  }
  bool IsOpen() const { return fd_.IsOpen(); }
  int Fd() const { return fd_.Get(); }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_.Get()); }

 private:
  qm::platform::UniqueFd fd_;
};
