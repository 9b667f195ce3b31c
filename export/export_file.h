#pragma once
// One source file of an export made into the ordinary file its kind calls for: a still as PNG,
// the cels of an ANIM or multi-cel file as one animated PNG, a film or a streamed cel animation
// as a video with its sound (and its first picture as PNG, for the index page), sound alone as
// WAV; an archive member that is not media is written as it is.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc/image_cache.h"
#include "export/export_sources.h"
#include "export/video_writer.h"

namespace qm::exporter {

enum class ExportKind { None, Picture, Animation, Film, CelAnimation, Sound, Archive, Member };

// "picture", "animation", "film", "cel animation", "sound", "archive", "file"; null for None.
const char* ExportKindName(ExportKind kind);

struct ExportSettings {
  std::string folder;  // the export folder, made already
  VideoFormat video = VideoFormat::Mkv;
  bool force = false;                       // rewrite outputs that exist
  const std::atomic<bool>* stop = nullptr;  // set to abandon a video half way (nothing kept)
  // The disc images met, each opened and its folders read once for the whole export (the run
  // makes one when none is given).
  std::shared_ptr<disc::ImageCache> images;
};

struct FileExport {
  ExportKind kind = ExportKind::None;
  std::vector<std::string> outputs;  // relative to the export folder, written now or before
  std::string error;                 // a failure: something that should have been written was not
  std::string skipped;               // why nothing was written, for a file that is not media
  std::string warning;               // written, with something the user should know
  std::string facts;  // what the file holds, as `info --json -x` gives it (named by its place)
};

FileExport ExportFile(const ExportSource& source, const ExportSettings& settings);

}  // namespace qm::exporter
