#include "still/whole_file.h"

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
  try {
    bytes.assign(static_cast<size_t>(length), 0);
  } catch (const std::bad_alloc&) {
    return WholeFileResult::CannotOpen;
  }
  if (file.Read(bytes) < 0) return WholeFileResult::CannotOpen;
  return WholeFileResult::Read;
}

}  // namespace qm::still
