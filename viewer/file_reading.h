#pragma once
// One reading of a file: what it holds, as every door (the window, its status line and picture
// window, Save Video, and each command) asks it. A file is read once into this description by
// the rows of the reader table; the doors hold no format knowledge of their own, so the same
// bytes say the same thing wherever they are met, on disk or inside a disc image or BIG archive.
//
//   FileReading r(path, extended);          the kind and facts, nothing decoded yet
//   r.Facts().kind, r.Facts().pictures, r.Facts().sound[i].rate ...
//   FactsJson(path, r.Facts())              the line of `info --json`
//   PictureSequence& p = r.Pictures();      decodes the first picture
//   for (size_t i = 0; i < p.Count(); ++i) { p.Seek(i); use p.Picture() at p.TimeMs(i); }
//   r.SoundSamples(0, samples, error)       every sample of the first sound track

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/image_cache.h"
#include "sound/stream_sound.h"
#include "stream/stream_index.h"
#include "viewer/file_facts.h"
#include "viewer/file_input.h"
#include "viewer/reader_row.h"
#include "viewer/screen_bitmap.h"

namespace qm::viewer {

struct ViewerState;

// The pictures of a file in order, steppable and seekable: one for a still, every cel of an ANIM
// or multi-cel file, every frame of a film, every cel of a SANM animation.
class PictureSequence {
 public:
  virtual ~PictureSequence() = default;
  // Pictures that can be stepped to (a film: its frame chunks).
  virtual size_t Count() const = 0;
  // Start of picture i in ms from the first.
  virtual int64_t TimeMs(size_t i) const = 0;
  // The picture shown (its index).
  virtual size_t Index() const = 0;
  // Decodes picture i: 0 when shown, else its reader's result code (the picture stays as it was).
  virtual int32_t Seek(size_t i) = 0;
  // The next picture; after the last, the first again.
  virtual int32_t Next() = 0;
  // The picture shown as Save writes the picture area (bytes as the screen bitmap holds them).
  virtual const ScreenBitmap& Picture() const = 0;
};

// A sound track read a block at a time (FileReading::OpenChannel): a stream's chunks are decoded
// only as their samples are asked for, so memory does not grow with the length of the sound.
class SoundBlocks {
 public:
  SoundBlocks() = default;
  SoundBlocks(const SoundBlocks&) = delete;  // it holds the stream open
  SoundBlocks& operator=(const SoundBlocks&) = delete;
  // Appends up to `frames` sample frames (interleaved) to `out`; how many, 0 at the end.
  uint64_t Read(uint64_t frames, std::vector<int16_t>& out);

 private:
  friend class FileReading;
  sound::SoundSource source_;
  bool streamed_ = false;
  std::vector<int16_t> whole_;  // a sound file's samples, decoded whole
  uint32_t channels_ = 1;
  size_t at_ = 0;
};

class FileReading {
 public:
  // Reads what `path` holds (a path through a disc image with `extended`): kind and facts, each
  // reader's answers. No picture is decoded until Pictures() is asked.
  // `images`, when given, is shared with the readings before and after: the folders of disc
  // images they met are read once for all.
  FileReading(std::string path, bool extended, std::shared_ptr<disc::ImageCache> images = {});
  // The same on a file another reading of it opened (the window's selection shows the picture
  // first): the file is opened and read once for both.
  FileReading(std::shared_ptr<FileInput> input, bool extended);
  ~FileReading();
  FileReading(FileReading&&) noexcept;
  FileReading& operator=(FileReading&&) noexcept;

  const std::string& Path() const;
  bool Extended() const;
  const FileFacts& Facts() const;
  // What each reader answered (`probe`), and whether the file is a BIG archive.
  const DisplayTrace& Trace() const;
  bool IsArchive() const;

  // The file's pictures, the first decoded; null when it holds none (sound, archive, nothing)
  // or the first does not decode (then *code, when given, is the reader's result code).
  PictureSequence* Pictures(int32_t* code = nullptr);
  // What each reader answered when Pictures() decoded the first picture (null before it was
  // asked): a stream whose first frame does not decode is refused there.
  const DisplayTrace* PicturesTrace() const;

  // Every sample of sound track `track` (an index into Facts().sound), interleaved left, right.
  // False with `error` saying why.
  bool SoundSamples(size_t track, std::vector<int16_t>& samples, std::string& error);

  // The same for the track on `channel` (default: the lowest with a usable header), which goes
  // to `track`. CannotRead: the file could not be read; WrongInput: no such sound.
  enum class SoundResult { Ok, CannotRead, WrongInput };
  SoundResult ChannelSamples(std::optional<uint32_t> channel, SoundTrackFacts& track,
                             std::vector<int16_t>& samples, std::string& error);
  // The same track ready to be read a block at a time through `blocks`.
  SoundResult OpenChannel(std::optional<uint32_t> channel, SoundTrackFacts& track,
                          SoundBlocks& blocks, std::string& error);

  // The viewer state the reading fills (the window's playback steps it).
  ViewerState& State();
  // A handle on the file the reading opened, at its start, for a door that steps it itself.
  platform::FileHandle File();
  // The stream in the file as its one walk found it (a door that steps the film takes it, so
  // the file is not walked again); null when the file cannot be opened.
  std::shared_ptr<const stream::StreamIndex> Stream();

 private:
  void Read(bool extended);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm::viewer
