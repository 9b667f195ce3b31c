#pragma once
// A cel animation carried in a stream (SANM) as a video: each cel at its stream-clock time, with
// the stream's sound from its first SSMP's time on.

#include <atomic>
#include <functional>
#include <string>

#include "export/video_writer.h"
#include "platform/file_handle.h"
#include "viewer/viewer_state.h"

namespace qm::exporter {

struct CelVideoResult {
  std::string error;    // empty when the file was written
  std::string warning;  // written, but without its sound
};

// `v` shows the animation's first cel with its cels open for stepping; `open` opens the stream
// again for its sound. Setting `stop` abandons the file (nothing is left under `target`).
CelVideoResult ExportCelVideo(viewer::ViewerState& v, const std::string& stream,
                              const std::function<platform::FileHandle()>& open,
                              const std::string& target, VideoFormat format,
                              const std::atomic<bool>* stop);

}  // namespace qm::exporter
