#include "sound/stream_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file_handle.h"
#include "stream/stream_file.h"

namespace qm::sound {

bool LoadStreamFile(const std::string& path, StreamFile& out, std::string& error) {
  return LoadStreamFile(
      path, [path] { return platform::FileHandle::OpenRead(path); }, out, error);
}

bool LoadStreamFile(const std::string& path, const std::function<platform::FileHandle()>& open,
                    StreamFile& out, std::string& error) {
  platform::FileHandle f = open();
  if (!f.IsOpen()) {
    error = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  const int64_t length = f.Length();
  if (length < 0 || length > int64_t{UINT32_MAX}) {
    error = length < 0 ? std::string("cannot read the file: ") + std::strerror(errno)
                       : std::string("the file is 4 GiB or larger");
    return false;
  }
  out.Bytes.resize(static_cast<size_t>(length));
  const int64_t got = f.Read(out.Bytes);
  if (got < 0) {
    error = std::string("cannot read the file: ") + std::strerror(errno);
    return false;
  }
  out.Bytes.resize(static_cast<size_t>(got));
  stream::StreamFile walked;
  stream::StreamChunkList list;
  if (!walked.Open(std::move(f)) || !stream::ListStreamChunks(walked, list)) {
    error = "cannot read the file's chunks";
    return false;
  }
  out.Chunks = std::move(list.Chunks);
  out.Path = path;
  out.Reopen = open;
  return true;
}

}  // namespace qm::sound
