#pragma once
// Everything one window or one command holds: the decoded picture, the cel state that carries
// from file to file (a cel without a palette uses the last palette read), the open stream with
// its playback values, and the archive probed last. Two viewers never share anything.

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/big_archive.h"
#include "disc/image_cache.h"
#include "still/cel_state.h"
#include "still/picture_buffer.h"
#include "stream/stream_state.h"
#include "viewer/cel_playback.h"
#include "viewer/file_input.h"

namespace qm::viewer {

struct ViewerState {
  still::PictureBuffer picture;
  still::CelState cel;
  stream::StreamState stream;
  archive::hackstr BigArchive;
  CelPlaybackState cels;  // the cels of a multi-cel file, with Extended reading
  // The bytes of the file being read, kept so that a batch reads every file into one buffer.
  std::vector<uint8_t> fileBytes;
  // Extended reading: the readers marked extended are tried too.
  bool extended = false;
  // Disc images opened and their folders read, so that the files of one folder inside an image
  // do not each read the whole folder again; the workers of one batch share it.
  std::shared_ptr<disc::ImageCache> images = std::make_shared<disc::ImageCache>();
  // When set (a test of what a selection costs), the opens and bytes read of every file this
  // viewer reads are added to it.
  FileReadCount* reads = nullptr;

  // A fresh viewer's stream values are those after a reset (the frame count's start value).
  ViewerState();
};

}  // namespace qm::viewer
