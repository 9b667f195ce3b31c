#pragma once
// A cel animation carried in a stream (SANM) as a video: each cel at its stream-clock time, with
// the stream's sound from its first sample's time on.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/video_writer.h"
#include "viewer/file_reading.h"

namespace qm::exporter {

struct CelVideoSound {
  uint32_t rate = 0, channels = 0;
  int64_t startMs = 0;
  std::vector<int16_t> samples;  // interleaved
};

// `cels` shows the first cel; `clockTicks` gives each cel's stream-clock ticks (1/240 s). Setting
// `stop` abandons the file: nothing is left under `target`. The error, or "" when written.
std::string ExportCelVideo(viewer::PictureSequence& cels, const std::vector<uint32_t>& clockTicks,
                           const std::optional<CelVideoSound>& sound, const std::string& target,
                           VideoFormat format, const std::atomic<bool>* stop);

}  // namespace qm::exporter
