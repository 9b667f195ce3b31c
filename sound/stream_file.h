#pragma once
// A stream file read whole into memory with its chunk list (the stream's one robust walk): what
// the sound decoder and the exporters work from.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "stream/chunk_list.h"

namespace qm::sound {

using stream::StreamChunk;

struct StreamFile {
  std::string Path;
  std::vector<uint8_t> Bytes;
  std::vector<StreamChunk> Chunks;
  // Opens the file again, for walks of their own (a file inside a disc image has no host path).
  std::function<platform::FileHandle()> Reopen;
};

// False with `error` (the system's reason) when the file cannot be read, or is 4 GiB or more
// (chunk offsets are 32-bit).
bool LoadStreamFile(const std::string& path, StreamFile& out, std::string& error);
// The same with the file opened by `open` (a file inside a disc image), kept in Reopen.
bool LoadStreamFile(const std::string& path, const std::function<platform::FileHandle()>& open,
                    StreamFile& out, std::string& error);

}  // namespace qm::sound
