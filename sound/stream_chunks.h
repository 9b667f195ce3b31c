#pragma once
// The sound decoder works from the stream's one chunk list (stream/chunk_list.h).

#include "stream/chunk_list.h"

namespace qm::sound {

using stream::StreamChunk;

constexpr uint32_t Tag(const char (&t)[5]) { return stream::ChunkTag(t); }

}  // namespace qm::sound
