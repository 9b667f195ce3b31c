#pragma once
// A stream file opened for its sound: read through the stream window a chunk at a time, so that
// however long the stream, only a window of it is in memory.

#include <string>

#include "platform/file_handle.h"
#include "stream/stream_file.h"

namespace qm::sound {

// False with `error` (the system's reason) when the file cannot be read, or is 4 GiB or more
// (chunk offsets are 32-bit).
bool OpenSoundStream(platform::FileHandle&& file, stream::StreamFile& out, std::string& error);
bool OpenSoundStream(const std::string& path, stream::StreamFile& out, std::string& error);

}  // namespace qm::sound
