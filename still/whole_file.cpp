#include "still/whole_file.h"

#include <algorithm>
#include <new>

#include "platform/file_handle.h"

namespace qm::still {

using platform::FileHandle;
using platform::SeekOrigin;

WholeFileResult ReadStillFile(const std::string& path, std::vector<uint8_t>& bytes) {
  FileHandle file = FileHandle::OpenRead(path);
  return ReadStillFile(file, bytes);
}

WholeFileResult ReadStillFile(FileHandle& file, std::vector<uint8_t>& bytes) {
  if (!file.IsOpen()) return WholeFileResult::CannotOpen;
  const int64_t length = file.Seek(0, SeekOrigin::End);
  if (length < 0 || file.Seek(0, SeekOrigin::Start) != 0) return WholeFileResult::CannotOpen;
  if (length > kMaxStillFileBytes) return WholeFileResult::TooLong;
  // A buffer kept from file to file is only resized: the bytes read overwrite it, and only what
  // a short read leaves is zeroed.
  try {
    bytes.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return WholeFileResult::CannotOpen;
  }
  const int64_t got = file.Read(bytes);
  if (got < 0) return WholeFileResult::CannotOpen;
  std::fill(bytes.begin() + std::min<int64_t>(got, length), bytes.end(), uint8_t{0});
  return WholeFileResult::Read;
}

}  // namespace qm::still
