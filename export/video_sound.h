#pragma once
// The sound beside a video's pictures, shared by films and cel animations: read a block at a
// time and written up to each picture's end, so that however long the sound, only a block of it
// is in memory; and sound timed long after the last picture started with the pictures instead.

#include <cstdint>
#include <functional>
#include <vector>

#include "export/export_video.h"
#include "export/video_writer.h"

namespace qm::exporter {

// Appends up to `frames` sample frames (interleaved) to `out`; how many, 0 at the end.
using SoundReader = std::function<uint64_t(uint64_t frames, std::vector<int16_t>& out)>;

// Sample frames at `rate` from `start` to `time` (1/1200 s).
uint64_t FramesBefore(uint32_t rate, int64_t start, int64_t time);

// The sound from where it stands (`done` frames written) up to `frames` frames in all.
bool WriteSoundUpTo(const SoundReader& sound, uint64_t frames, uint64_t& done, VideoWriter& writer);

// Sound timed more than 10 s after the pictures end (`filmEnd`; a damaged or hostile time word)
// would make a video of days of nothing: it starts with the first picture (`filmStart`) instead,
// and the warning says so. Times in 1/1200 s.
void PlaceFarSound(int64_t filmStart, int64_t filmEnd, int64_t& soundStart, ExportResult& result);

}  // namespace qm::exporter
