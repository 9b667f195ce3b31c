#pragma once
// The pictures of a file that holds no film (the cels of an ANIM or multi-cel file, a SANM cel
// animation with its sound) as one video: each picture at its time, drawn at the top left of a
// frame as large as the largest picture.

#include <string>

#include "export/export_video.h"
#include "viewer/file_reading.h"

namespace qm::exporter {

// True when ExportPictures takes what `facts` describe.
bool ExportsPictures(const viewer::FileFacts& facts);

ExportResult ExportPictures(viewer::FileReading& reading, const std::string& target,
                            const ExportOptions& options, const ExportProgress& progress = {});

// True when a file of these facts can be saved as a video: a film, cels, a cel animation.
bool SavesAsVideo(const viewer::FileFacts& facts);

// Whatever picture sequence the file at `path` holds (read with Extended reading, in place
// inside a disc image) as one video: a film by its film track, the others by their pictures.
ExportResult ExportFileVideo(const std::string& path, const std::string& target,
                             const ExportOptions& options, const ExportProgress& progress = {});
// The same from a reading of the file made before (`export` has read it to know what it is):
// the file is neither opened nor walked again.
ExportResult ExportFileVideo(viewer::FileReading& reading, const std::string& target,
                             const ExportOptions& options, const ExportProgress& progress = {});

}  // namespace qm::exporter
