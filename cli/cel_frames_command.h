#pragma once
// frames -x on a file of several cels: every cel written as `convert` writes a picture.

#include <optional>
#include <string>

#include "viewer/picture_writer.h"
#include "viewer/viewer_state.h"

namespace qm::cli {

// Nothing when `path` is not a file of several cels (the stream path goes on); else the exit
// status. Prints "0 R" for the first cel shown, then "i R" for each step; writes
// DIR/frame_0000 for the first cel and frame_i after step i. The steps default to the number
// of cels less one, so every cel is written once.
std::optional<int> RunCelFrames(viewer::ViewerState& v, const std::string& path,
                                std::optional<long> steps, const std::string& dir,
                                const std::optional<viewer::PictureFormat>& format);

}  // namespace qm::cli
