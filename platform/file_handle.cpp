/*
 * Gives one reading interface to three kinds of source: a plain descriptor, a window of a disc
 * image reached through a sector map, and bytes held in memory. Seek and Read look for held bytes
 * first, then for a missing descriptor, then for a window. Windows and held bytes keep their own
 * position, while a plain file uses the system's. ReadAt leaves the position alone and can take a
 * file's first bytes from `front_`. Opening reports failure as a handle that is not open.
 */
#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/unique_fd.h"

namespace qm::platform {
namespace {

// Fills `buffer` or stops at the end of the file, reading again after a signal or a short read;
// `readSome(rest, done)` makes one read into the rest, `done` bytes in. -1 on an error.
template <typename ReadSome>
int64_t ReadFull(std::span<uint8_t> buffer, ReadSome readSome) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t r = readSome(buffer.subspan(done), done);
    if (r < 0) {
      if (errno == EINTR) continue;
      // An error discards the count of bytes already read: the caller gets -1, not a partial
      // length.
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

}  // namespace

FileHandle::~FileHandle() { Close(); }

// std::exchange rather than a plain move, because a moved-from optional still has a value and the
// source would go on reporting itself open. Its descriptor becomes -1, so its destructor closes
// nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      window_(std::exchange(other.window_, std::nullopt)),
      held_(std::exchange(other.held_, std::nullopt)),
      front_(std::move(other.front_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, assigning a handle to itself would close its file.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    window_ = std::exchange(other.window_, std::nullopt);
    held_ = std::exchange(other.held_, std::nullopt);
    front_ = std::move(other.front_);
  }
  return *this;
}

FileHandle FileHandle::OpenRead(const std::string& path) {
  // Non-blocking only for the open itself: a named pipe with no writer would otherwise hang the
  // window on a mere selection.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FileHandle();
  FileHandle handle(fd);
  // Only regular files hold 3DO data: a directory, pipe or device is not a file to read (a
  // device like /dev/zero would never end). errno says which, for the caller's message.
  struct stat st {};
  int why = 0;
  if (::fstat(fd, &st) != 0)
    why = errno;
  else if (!S_ISREG(st.st_mode))
    why = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
  else if (const int flags = ::fcntl(fd, F_GETFL);
           flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    why = errno;
  if (why == 0) return handle;
  // Closing the rejected descriptor may change errno, so it is closed first and the reason stored
  // afterwards.
  handle = FileHandle();
  errno = why;
  return FileHandle();
}

FileHandle FileHandle::OpenWindow(const std::string& imagePath, const SectorMap& map,
                                  uint64_t start, uint64_t length) {
  FileHandle handle = OpenRead(imagePath);
  // A failed open is returned as it is, with errno still set by OpenRead.
  if (handle.IsOpen()) handle.window_ = Window{map, start, length, 0};
  return handle;
}

FileHandle FileHandle::OverBytes(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  FileHandle handle;
  // A null pointer gives a closed handle, but an empty vector gives an open one of length 0. The
  // bytes are shared, not copied.
  if (bytes) handle.held_ = Held{std::move(bytes), 0};
  return handle;
}

FileHandle FileHandle::Duplicate() const {
  if (held_) return OverBytes(held_->bytes);
  // Unlike plain dup, this keeps the descriptor from leaking into child programs.
  const int fd = fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return FileHandle();
  FileHandle copy(fd);
  // A window's copy starts at its own position 0. For a plain file the lseek also moves the
  // original handle, because duplicated descriptors share one offset.
  if (window_) {
    copy.window_ = Window{window_->map, window_->start, window_->length, 0};
  } else if (::lseek(fd, 0, SEEK_SET) != 0) {
    copy.Close();
  }
  copy.front_ = front_;
  return copy;
}

// `start` counts from the image's own data, even if this handle is itself a window: its own window
// is ignored. Front bytes are not passed on, as they belong to this handle's offsets.
FileHandle FileHandle::WindowOn(const SectorMap& map, uint64_t start, uint64_t length) const {
  if (fd_ < 0 || held_) return FileHandle();
  FileHandle window(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
  if (window.IsOpen()) window.window_ = Window{map, start, length, 0};
  return window;
}

int64_t FileHandle::ReadHeld(uint64_t offset, std::span<uint8_t> buffer) const {
  const std::vector<uint8_t>& bytes = *held_->bytes;
  if (offset >= bytes.size()) return 0;
  // With 10 bytes held, a 4-byte read at offset 8 gives 2. The position is left for Read to
  // advance.
  const size_t n = std::min<size_t>(buffer.size(), bytes.size() - static_cast<size_t>(offset));
  std::memcpy(buffer.data(), bytes.data() + offset, n);
  return static_cast<int64_t>(n);
}

FileHandle FileHandle::Create(const std::string& path) {
  return FileHandle(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

int64_t FileHandle::Seek(int64_t offset, SeekOrigin origin) {
  if (held_) {
    const auto length = static_cast<int64_t>(held_->bytes->size());
    // From the end, -4 in 100 bytes gives 96. Going past the end is allowed; reads there return 0
    // bytes.
    const int64_t to = (origin == SeekOrigin::Start ? 0 : length) + offset;
    if (to < 0) {
      errno = EINVAL;
      return -1;
    }
    held_->position = static_cast<uint64_t>(to);
    return to;
  }
  if (fd_ < 0) return -1;
  if (window_) {
    const int64_t base = origin == SeekOrigin::Start ? 0 : static_cast<int64_t>(window_->length);
    // In a window of 100 bytes, -100 from the end gives 0 and -101 is refused, leaving the
    // position as it was.
    if (offset < -base) {
      errno = EINVAL;
      return -1;
    }
    window_->position = static_cast<uint64_t>(base + offset);
    return static_cast<int64_t>(window_->position);
  }
  off_t r = ::lseek(fd_, offset, origin == SeekOrigin::Start ? SEEK_SET : SEEK_END);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t FileHandle::Read(std::span<uint8_t> buffer) {
  if (held_) {
    const int64_t got = ReadHeld(held_->position, buffer);
    held_->position += static_cast<uint64_t>(got);
    return got;
  }
  if (fd_ < 0) return -1;
  if (window_) {
    Window& w = *window_;
    // The position may lie past the end, where a bare subtraction would wrap to a huge unsigned
    // number. At 90 of 100, a 64-byte read is cut to 10, so it cannot run into the image's next
    // data.
    const uint64_t left = w.position < w.length ? w.length - w.position : 0;
    const int64_t got =
        ReadMapped(fd_, w.map, w.start + w.position,
                   buffer.first(static_cast<size_t>(std::min<uint64_t>(buffer.size(), left))));
    if (got > 0) w.position += static_cast<uint64_t>(got);
    return got;
  }
  return ReadFull(buffer, [this](std::span<uint8_t> rest, size_t) {
    return ::read(fd_, rest.data(), rest.size());
  });
}

int64_t FileHandle::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
  if (held_) return ReadHeld(offset, buffer);
  if (fd_ < 0) return -1;
  if (front_ && offset < front_->size()) {
    // With 2048 front bytes, a 100-byte read at 2000 takes 48 from here and 52 from the file at
    // 2048. If the second part fails, the whole read fails.
    const size_t n = std::min<size_t>(buffer.size(), front_->size() - static_cast<size_t>(offset));
    std::memcpy(buffer.data(), front_->data() + offset, n);
    if (n == buffer.size()) return static_cast<int64_t>(n);
    const int64_t rest = ReadFile(offset + n, buffer.subspan(n));
    return rest < 0 ? -1 : static_cast<int64_t>(n) + rest;
  }
  return ReadFile(offset, buffer);
}

int64_t FileHandle::ReadFile(uint64_t offset, std::span<uint8_t> buffer) {
  if (window_) {
    const Window& w = *window_;
    const uint64_t left = offset < w.length ? w.length - offset : 0;
    return ReadMapped(fd_, w.map, w.start + offset,
                      buffer.first(static_cast<size_t>(std::min<uint64_t>(buffer.size(), left))));
  }
  // off_t is signed, so a larger offset would turn negative in pread.
  if (offset > static_cast<uint64_t>(INT64_MAX)) {
    errno = EINVAL;
    return -1;
  }
  return ReadFull(buffer, [this, offset](std::span<uint8_t> rest, size_t done) {
    return ::pread(fd_, rest.data(), rest.size(), static_cast<off_t>(offset + done));
  });
}

int64_t FileHandle::Write(std::span<const uint8_t> buffer) {
  // Held bytes have no descriptor, so writing to them fails here too.
  if (fd_ < 0) return -1;
  if (window_) {
    errno = EBADF;  // nothing is ever written inside a disc image
    return -1;
  }
  // WriteAll returns 0 or an error number, which is passed on through errno.
  if (const int err = WriteAll(fd_, buffer)) {
    errno = err;
    return -1;
  }
  return static_cast<int64_t>(buffer.size());
}

int FileHandle::Close() {
  window_.reset();
  held_.reset();
  front_.reset();
  if (fd_ < 0) return 0;
  // The descriptor is forgotten before the result is known, so a second Close returns 0 and cannot
  // close a number the system has since reused.
  int r = ::close(std::exchange(fd_, -1));
  return r == 0 ? 0 : -1;
}

int64_t FileHandle::Length() const {
  if (held_) return static_cast<int64_t>(held_->bytes->size());
  if (fd_ < 0) return -1;
  if (window_) return static_cast<int64_t>(window_->length);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  FileHandle f = FileHandle::OpenRead(path);
  if (!f.IsOpen()) return false;
  int64_t len = f.Length();
  if (len < 0) return false;
  out.resize(static_cast<size_t>(len));
  int64_t got = f.Read({reinterpret_cast<uint8_t*>(out.data()), out.size()});
  if (got < 0) return false;
  // The file may have shrunk since Length, so the string is cut to what was read; bytes added
  // since then are not read. An empty file succeeds with an empty string.
  out.resize(static_cast<size_t>(got));
  return true;
}

}  // namespace qm::platform
