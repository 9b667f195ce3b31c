#pragma once
// frames -x on a file of several cels or a stream's cel animation: every cel written as
// `convert` writes a picture.

#include <optional>
#include <string>

#include "viewer/file_reading.h"
#include "viewer/picture_writer.h"

namespace qm::cli {

// Nothing when the file read is not one of several cels nor a cel animation (the stream path
// goes on); else the exit status. Prints "0 R" for the first cel shown, then "i R" for each
// step; writes DIR/frame_0000 for the first cel and frame_i after step i. The steps default to
// the number of cels less one, so every cel is written once.
std::optional<int> RunCelFrames(viewer::FileReading& reading, std::optional<long> steps,
                                const std::string& dir,
                                const std::optional<viewer::PictureFormat>& format);

}  // namespace qm::cli
