#pragma once
// A stream's pictures and sound as one video file (`video` on the command line, Save Video in
// the window): every frame at its stream-clock time, the sound from its first SSMP's time on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "export/video_writer.h"
#include "platform/file_handle.h"
#include "stream/stream_index.h"

namespace qm::exporter {

enum class ExportStatus { Ok, WrongInput, Failed, Cancelled };

struct ExportResult {
  ExportStatus Status = ExportStatus::Ok;
  std::string Error;    // why, when not Ok
  std::string Warning;  // something the user should know, also when Ok (sound left out, ...)
  size_t Frames = 0;    // pictures written
};

struct ExportOptions {
  VideoFormat Format = VideoFormat::Mkv;
  std::optional<uint32_t> SoundChannel;  // default: the lowest channel with a sound header
};

// Called after each picture with (written, total); returning false cancels the export, which
// then leaves no file behind.
using ExportProgress = std::function<bool(size_t, size_t)>;

ExportResult ExportVideo(const std::string& stream, const std::string& target,
                         const ExportOptions& options, const ExportProgress& progress = {});
// The same with the stream opened by `open` (a file inside a disc image); `stream` names it.
// `walked`, when given, is the stream's one walk (its reading's): it is not walked again.
ExportResult ExportVideo(const std::string& stream,
                         const std::function<platform::FileHandle()>& open,
                         const std::string& target, const ExportOptions& options,
                         const ExportProgress& progress = {},
                         std::shared_ptr<const stream::StreamIndex> walked = {});

// "STREAM.mkv" or "STREAM.mp4".
std::string DefaultVideoName(const std::string& stream, VideoFormat format);
// The format a file name's extension asks for (".mp4", ".MKV"); nothing for any other name.
std::optional<VideoFormat> VideoFormatOfName(const std::string& path);

}  // namespace qm::exporter
