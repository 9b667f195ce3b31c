#pragma once
// One video file through FFmpeg's libraries: Matroska with FFV1 pictures and FLAC sound (both
// lossless), or MP4 with H.264 and AAC. The file is written as an unnamed file beside the target
// and takes the target's name only when it is complete: a failure or an interruption leaves
// nothing behind.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qm::exporter {

enum class VideoFormat { Mkv, Mp4 };

struct VideoSpec {
  VideoFormat Format = VideoFormat::Mkv;
  int32_t Width = 0, Height = 0;
  bool HasSound = false;
  uint32_t Rate = 0, Channels = 0;
  int64_t SoundStart = 0;  // where the first sample plays, in 1/1200 s
};

class VideoWriter {
 public:
  VideoWriter();
  ~VideoWriter();  // a file not finished is removed
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // False with Error() saying why (an encoder missing from this FFmpeg, a folder that cannot be
  // written).
  bool Open(const std::string& target, const VideoSpec& layout);
  // One picture of Width x Height 0x00RRGGBB words, shown at `time` for `duration` (1/1200 s).
  bool WriteFrame(std::span<const uint32_t> pixels, int64_t time, int64_t duration);
  // Interleaved 16-bit samples, in order; may be called with any number of frames.
  bool WriteSound(std::span<const int16_t> samples);
  // Flushes the encoders, writes the trailer and gives the file the target's name.
  bool Finish();
  const std::string& Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// FFmpeg's libraries print only errors: an export that succeeds says nothing (the encoders'
// statistics are for their own developers). Affects the whole process's library log.
void KeepLibraryLogToErrors();

}  // namespace qm::exporter
