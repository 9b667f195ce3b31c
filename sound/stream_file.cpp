#include "sound/stream_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qm::sound {

bool OpenSoundStream(platform::FileHandle&& handle, stream::StreamFile& out, std::string& error) {
  platform::FileHandle file = std::move(handle);
  if (!file.IsOpen()) {
    error = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  const int64_t length = file.Length();
  if (length < 0 || length > int64_t{UINT32_MAX}) {
    error = length < 0 ? std::string("cannot read the file: ") + std::strerror(errno)
                       : std::string("the file is 4 GiB or larger");
    return false;
  }
  if (!out.Open(std::move(file))) {
    error = "cannot read the file: out of memory";
    return false;
  }
  // The sound is read, not the frames between its chunks (unless they are a few KB: another
  // read call costs more).
  out.ReadSparsely(4096);
  return true;
}

bool OpenSoundStream(const std::string& path, stream::StreamFile& out, std::string& error) {
  return OpenSoundStream(platform::FileHandle::OpenRead(path), out, error);
}

}  // namespace qm::sound
