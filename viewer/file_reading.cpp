// One reading of a file: the reader cascade checked once for its kind and facts, the stream's
// one chunk walk for its film timing and sound, and the pictures decoded only when asked.

#include "viewer/file_reading.h"

#include <algorithm>

#include "disc/disc_image.h"
#include "disc/image_container.h"
#include "platform/be_bytes.h"
#include "sound/aiff_file.h"
#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "stream/chunk_list.h"
#include "stream/film_track.h"
#include "stream/stream_index.h"
#include "stream/stream_reader.h"
#include "viewer/cel_playback.h"
#include "viewer/display_file.h"
#include "viewer/picture_copy.h"
#include "viewer/stream_sound_tracks.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

// The film on the 240 Hz stream clock: its frames, from the first to the last plus one spacing.
void ClockTiming(const stream::FilmTrack& t, FileFacts& f) {
  f.pictures = static_cast<int64_t>(t.Frames.size());
  // The facts come in already filled by the reader rows, so older times are replaced, not added
  // to.
  f.pictureTimesMs.clear();
  for (const stream::FilmFrameTime& frame : t.Frames) {
    // Multiplied before the integer division: 8 units give 8 * 1000 / 240 = 33 ms, where dividing
    // first would give 0. Each time is measured from the first frame, so the rounding down does
    // not add up along the film.
    f.pictureTimesMs.push_back((frame.Start - t.Frames.front().Start) * 1000 /
                               stream::kFilmUnitsPerSecond);
  }
  // Needs at least one frame. The last frame's own length is added because its start alone would
  // leave it no time on screen: starts 0, 16, 32 with length 16 make 48 units, 200 ms.
  const int64_t units = t.Frames.back().Start - t.Frames.front().Start + t.Frames.back().Length;
  f.durationMs = units * 1000 / stream::kFilmUnitsPerSecond;
  // The median spacing keeps a few odd gaps from bending the rate; a median of 8 units gives
  // 240000 / 8 = 30000 thousandths, 30 fps.
  f.fps = RateInThousandths(static_cast<double>(stream::kFilmUnitsPerSecond) * 1000.0 /
                            static_cast<double>(t.MedianLength));
}

// A cheap test of the first four bytes, which spares files of other kinds the chunk walk.
bool StartsAsStream(std::span<const uint8_t> head) {
  if (head.size() < 4) return false;
  const uint32_t tag = platform::Be32(head, 0);
  for (const uint32_t t :
       {stream::ChunkTag("SHDR"), stream::ChunkTag("FILM"), stream::ChunkTag("SNDS"),
        stream::ChunkTag("SANM"), stream::ChunkTag("FILL"), stream::ChunkTag("CTRL")}) {
    if (tag == t) return true;
  }
  return false;
}

// What the stream's chunk walk adds to the rows' facts: its sound and, with Extended reading,
// its film found and timed as `video` finds it.
void AddStreamFacts(FileInput& input, bool extended, FileFacts& f) {
  if (!StartsAsStream(input.Head())) return;
  const std::shared_ptr<const stream::StreamIndex> walked = input.Stream();
  // Without a complete walk the facts stay just as the reader rows left them.
  if (!walked || walked->Chunks.OutOfMemory) return;
  const std::vector<sound::SoundChannel> channels = sound::ListSoundChannels(*walked);
  f.sound = SoundTracks(channels);
  stream::FilmTrack track;
  std::string error;
  // The search runs only when the first two tests pass, so a cel animation is never retimed as a
  // film; `track` is used only when this is true.
  const bool film =
      extended && f.kind != FileKind::CelAnimation && stream::FindFilmTrack(*walked, track, error);
  if (film) {
    // Kind, size and description are taken from the walk only when the rows found nothing or just
    // sound. With another kind those stay, and only the timing below is replaced.
    if (f.kind == FileKind::Nothing || f.kind == FileKind::Sound) {
      f.kind = FileKind::Film;
      f.width = track.Width;
      f.height = track.Height;
      f.depth = 24;
      f.description = "stream, Cinepak " + std::to_string(track.Width) + " x " +
                      std::to_string(track.Height) + ", " + std::to_string(track.Frames.size()) +
                      " frames found by the robust walk";
    }
    ClockTiming(track, f);
  }
  if (f.kind == FileKind::Nothing && !f.sound.empty()) f.kind = FileKind::Sound;
  // A stream tag at the start is not enough: with neither pictures nor sound found, the file stays
  // Nothing and is not marked as a stream.
  if (f.kind == FileKind::Nothing) return;
  f.stream = true;
  // A stream of sound only is named by its sound whether or not "->" may play it; a film or an
  // animation names its sound after its pictures.
  if (f.kind == FileKind::Sound && f.description.empty()) {
    f.description = DescribeSoundOnly(f.sound.front(), channels.size());
  } else if (f.kind != FileKind::Sound && !f.sound.empty() && !f.description.empty()) {
    f.description += "; sound: " + SoundPhrase(f.sound.front());
  }
  if (extended && !f.sound.empty()) {
    const SoundTrackFacts& t = f.sound.front();
    // `samples` counts per channel, so the channel count plays no part: 44100 samples at 22050
    // make 2000 ms. The longer of pictures and sound becomes the duration.
    const auto soundMs = static_cast<int64_t>(t.samples * 1000 / t.rate);
    if (!f.durationMs || soundMs > *f.durationMs) f.durationMs = soundMs;
  }
}

bool NoReaderOpened(const DisplayTrace& t) {
  // all_of is true for an empty list, so no answers at all must be ruled out first.
  if (t.answers.empty()) return false;
  // Each answer is held against its own stage's code, since the readers need not share one number
  // for "cannot open".
  return std::all_of(t.answers.begin(), t.answers.end(),
                     [](const ReaderAnswer& a) { return a.code == a.stage->cannotOpen; });
}

std::optional<FileFacts> DiscFacts(FileInput& input) {
  // Most files show in their first MiB that they hold no disc label: they are not opened again,
  // and the bytes read for the test are not read again by the readers after it.
  const int64_t length = input.Length();
  const std::string& path = input.Path();
  if (length < 0 || !disc::MayHoldDiscLabel(path, input.Front(disc::kDiscLabelTestBytes),
                                            static_cast<uint64_t>(length))) {
    return std::nullopt;
  }
  std::string error;
  bool notDisc = false;
  // Opened anew by path, not from the input's bytes. The error text is dropped: a failure only
  // means that the caller goes on to the other readers.
  const auto image = disc::DiscImage::Open(path, error, &notDisc);
  if (!image) return std::nullopt;
  FileFacts f;
  f.kind = FileKind::DiscImage;
  f.label = image->Label().volumeName;
  f.sectors = image->Label().blockCount;
  std::vector<disc::DiscProblem> problems;
  int64_t files = 0, folders = 0;
  // The conditional picks which counter to raise. Only files count as members; folders appear in
  // the description alone.
  for (const disc::DiscEntry& e : image->ListAll(problems)) (e.directory ? folders : files) += 1;
  f.members = files;
  f.description = "3DO disc image \"" + f.label + "\", " + std::to_string(*f.sectors) +
                  " blocks of " + std::to_string(image->Label().blockSize) + " bytes, " +
                  std::to_string(files) + " files in " + std::to_string(folders) + " folders";
  return f;
}

std::string DescribeArchive(const archive::hackstr& big, FileFacts& f) {
  const auto& entries = big.entries;
  // Entry 0 is not counted as a member, and the sum below starts at 1 to match: 5 entries are 4
  // members, and an empty table gives 0, not -1.
  const int32_t members = entries.Count() > 0 ? entries.Count() - 1 : 0;
  uint64_t bytes = 0;
  for (int32_t i = 1; i < entries.Count(); ++i) bytes += entries.Get(i).length;
  f.members = members;
  return "BIG archive, " + std::to_string(members) + " members, " + std::to_string(bytes) +
         " bytes in all";
}

}  // namespace

// Steps through the pictures of one file. The decoding position lives in the shared ViewerState,
// and each picture shown is copied into picture_, so the bitmap a caller sees changes only through
// this class. It keeps references, so the state, facts and input must outlive it.
class Sequence final : public PictureSequence {
 public:
  Sequence(ViewerState& v, const FileFacts& f, FileInput& input)
      : v_(v), facts_(f), input_(input) {}

  // Decodes the first picture: 0, or the reader's code.
  int32_t Open() {
    DisplayTrace& t = trace_;
    ScreenBitmap frameBitmap;
    // Open also serves as the rewind for Seek, so the position starts over here.
    index_ = 0;
    if (DisplayFile(v_, input_, picture_, frameBitmap, &t) == kDisplayShown) {
      film_ = t.shown == ShownKind::Stream;
      if (film_) CopyStreamFrame(v_.picture, picture_);
      return 0;
    }
    // The code of the last reader that answered, or 1 when none did; either way the caller sees a
    // failure.
    return t.answers.empty() ? 1 : t.answers.back().code;
  }

  size_t Count() const override {
    // At least 1 for a shown film, which also keeps the modulo in StepFilm from dividing by zero.
    if (film_) return static_cast<size_t>(std::max(stream::CountFrameChunks(v_.stream), 1));
    if (CelFramesOpen(v_)) return v_.cels.list.frames.size();
    return 1;
  }
  int64_t TimeMs(size_t i) const override {
    return i < facts_.pictureTimesMs.size() ? facts_.pictureTimesMs[i] : 0;
  }
  size_t Index() const override { return index_; }
  const DisplayTrace& Trace() const { return trace_; }
  const ScreenBitmap& Picture() const override { return picture_; }

  int32_t Seek(size_t i) override {
    const size_t n = Count();
    if (i >= n) return 1;
    if (CelFramesOpen(v_)) {
      // Parks one before the target, wrapping round, because StepCel then moves forward by one:
      // with 5 cels, a seek to 0 sets 4 and steps to 0.
      v_.cels.index = (i + n - 1) % n;
      return StepCel();
    }
    if (!film_) return 0;
    // A film is only stepped forward, so going back means decoding again from the first frame:
    // from 10 to 3 reopens at 0 and steps three times.
    if (i < index_) {
      if (const int32_t r = Open(); r != 0) return r;
    }
    // `i` is below Count(), so the loop reaches it before the index can wrap.
    while (index_ < i) {
      if (const int32_t r = StepFilm(); r != 0) return r;
    }
    return 0;
  }

  int32_t Next() override {
    if (CelFramesOpen(v_)) return StepCel();
    if (film_) return StepFilm();
    return 0;
  }

 private:
  int32_t StepCel() {
    const int32_t r = StepCelFrame(v_);
    // The index follows the viewer state even when the step fails; the picture is copied only on
    // success.
    index_ = v_.cels.index;
    if (r == 0) CopyShownPicture(v_.picture, picture_);
    return r;
  }

  // The next frame chunk; the film header met on the wrap is passed over.
  int32_t StepFilm() {
    int32_t r = stream::NextStreamFrame(v_.stream, v_.picture);
    if (r == stream::kNextNotFrame) r = stream::NextStreamFrame(v_.stream, v_.picture);
    // On failure the last good picture and its index stay.
    if (r != 0) return r;
    CopyStreamFrame(v_.picture, picture_);
    index_ = (index_ + 1) % Count();
    return 0;
  }

  ViewerState& v_;
  const FileFacts& facts_;
  FileInput& input_;
  ScreenBitmap picture_;
  DisplayTrace trace_;
  size_t index_ = 0;
  bool film_ = false;
};

// `sequence` refers to `v`, `facts` and the input, so it is declared after them and destroyed
// first. Impl sits behind a pointer, so those references still hold when a FileReading is moved.
struct FileReading::Impl {
  std::string path;
  std::shared_ptr<FileInput> input;
  ViewerState v;
  DisplayTrace trace;
  bool big = false;
  FileFacts facts;
  std::unique_ptr<Sequence> sequence;
  DisplayTrace sequenceTrace;
  int32_t sequenceCode = 0;
  bool sequenceTried = false;
};

FileReading::FileReading(std::string path, bool extended, std::shared_ptr<disc::ImageCache> images)
    : impl_(std::make_unique<Impl>()) {
  // Must come before the input is made, which takes a plain pointer to the cache held in `v`.
  if (images) impl_->v.images = std::move(images);
  impl_->input =
      std::make_shared<FileInput>(std::move(path), extended, nullptr, impl_->v.images.get());
  Read(extended);
}

FileReading::FileReading(std::shared_ptr<FileInput> input, bool extended)
    : impl_(std::make_unique<Impl>()) {
  // Bytes and the chunk walk that the caller's input already holds are used again, not read a
  // second time.
  impl_->input = std::move(input);
  Read(extended);
}

void FileReading::Read(bool extended) {
  Impl& m = *impl_;
  m.path = m.input->Path();
  m.v.extended = extended;
  // A disc image is what it is before any picture the readers would find inside it.
  if (extended) {
    if (auto disc = DiscFacts(*m.input)) {
      m.facts = std::move(*disc);
      // Leaves early: the trace stays empty and the archive flag false for a disc image.
      return;
    }
  }
  m.big = ProbeArchive(m.v, *m.input);
  m.trace = CheckFile(m.v, *m.input);
  m.facts = m.trace.facts;
  m.facts.description = m.trace.description;
  m.facts.extendedHint = m.trace.extendedHint;
  // Skipped for an archive, whose facts are replaced as a whole just below.
  if (!m.big) AddStreamFacts(*m.input, extended, m.facts);
  if (m.big) {
    // What the file is comes first: an archive whose members the picture readers happen to
    // find is still an archive.
    FileFacts archive;
    archive.kind = FileKind::Archive;
    const std::string line = DescribeArchive(m.v.BigArchive, archive);
    // Of the picture readers' findings only the description line and the hint are kept; size,
    // timing and sound are not carried over.
    archive.description = m.facts.description.empty() ? line : m.facts.description + '\n' + line;
    archive.extendedHint = m.facts.extendedHint;
    m.facts = std::move(archive);
  }
  if (m.facts.kind == FileKind::Nothing) m.facts.cannotOpen = NoReaderOpened(m.trace);
}

// Defaulted here and not in the class, because destroying the pointer needs the full Impl type.
FileReading::~FileReading() = default;
FileReading::FileReading(FileReading&&) noexcept = default;
FileReading& FileReading::operator=(FileReading&&) noexcept = default;

const std::string& FileReading::Path() const { return impl_->path; }
bool FileReading::Extended() const { return impl_->v.extended; }
const FileFacts& FileReading::Facts() const { return impl_->facts; }
const DisplayTrace& FileReading::Trace() const { return impl_->trace; }
bool FileReading::IsArchive() const { return impl_->big; }
ViewerState& FileReading::State() { return impl_->v; }
platform::FileHandle FileReading::File() { return impl_->input->File(); }
std::shared_ptr<const stream::StreamIndex> FileReading::Stream() { return impl_->input->Stream(); }

// The first call decodes and the result is kept, failure included: later calls give the same code
// and the same pointer, null after a failure. The FileReading owns the sequence.
PictureSequence* FileReading::Pictures(int32_t* code) {
  Impl& m = *impl_;
  if (!m.sequenceTried) {
    m.sequenceTried = true;
    auto s = std::make_unique<Sequence>(m.v, m.facts, *m.input);
    m.sequenceCode = s->Open();
    // Copied before the sequence is moved or dropped, so that PicturesTrace can still explain a
    // failure.
    m.sequenceTrace = s->Trace();
    if (m.sequenceCode == 0) m.sequence = std::move(s);
  }
  if (code) *code = m.sequenceCode;
  return m.sequence.get();
}

const DisplayTrace* FileReading::PicturesTrace() const {
  return impl_->sequenceTried ? &impl_->sequenceTrace : nullptr;
}

bool FileReading::SoundSamples(size_t track, std::vector<int16_t>& samples, std::string& error) {
  // `track` is a position in the facts' list, turned below into the channel number that the stream
  // uses.
  if (track >= impl_->facts.sound.size()) {
    error = "no sound";
    return false;
  }
  SoundTrackFacts found;
  return ChannelSamples(impl_->facts.sound[track].channel, found, samples, error) ==
         SoundResult::Ok;
}

FileReading::SoundResult FileReading::ChannelSamples(std::optional<uint32_t> channel,
                                                     SoundTrackFacts& track,
                                                     std::vector<int16_t>& samples,
                                                     std::string& error) {
  SoundBlocks blocks;
  const SoundResult r = OpenChannel(channel, track, blocks, error);
  if (r == SoundResult::Ok) {
    samples.clear();
    // Samples are counted per channel, so the interleaved total is their product: 1000 stereo
    // samples need 2000 values.
    samples.reserve(track.samples * track.channels);
    blocks.Read(UINT64_MAX, samples);
  }
  return r;
}

FileReading::SoundResult FileReading::OpenChannel(std::optional<uint32_t> channel,
                                                  SoundTrackFacts& track, SoundBlocks& blocks,
                                                  std::string& error) {
  const Impl& m = *impl_;
  const auto open = [&m] { return m.input->File(); };
  // A sound file holds one track, decoded whole: it is no larger than its file.
  if (m.facts.kind == FileKind::Sound && !m.facts.stream) {
    // A sound file's one track counts as channel 0; naming no channel is accepted too.
    if (channel && *channel != 0) {
      error = "no sound header on channel " + std::to_string(*channel);
      return SoundResult::WrongInput;
    }
    platform::FileHandle file = open();
    sound::AiffFile aiff;
    if (const int32_t r = sound::ReadAiff(file, aiff); r != sound::kAiffRead) {
      error = sound::AiffResultText(r);
      // Keeps a file that cannot be opened apart from one that opens but holds the wrong data.
      return r == sound::kAiffCannotOpen ? SoundResult::CannotRead : SoundResult::WrongInput;
    }
    track = m.facts.sound.front();
    // Read needs the channel count to cut the interleaved samples into frames.
    blocks.channels_ = track.channels;
    return sound::DecodeAiff(file, aiff, blocks.whole_, error) ? SoundResult::Ok
                                                               : SoundResult::CannotRead;
  }
  // A stream's sound is decoded chunk by chunk as it is read, through the stream window; its
  // channels are those the stream's one walk found.
  stream::StreamFile file;
  if (!sound::OpenSoundStream(open(), file, error)) return SoundResult::CannotRead;
  const auto walked = m.input->Stream();
  std::vector<sound::SoundChannel> listed;
  if (walked) listed = sound::ListSoundChannels(*walked);
  // Hands over the channels already found by the walk; without a walk it gets null in place of a
  // list.
  if (!blocks.source_.Open(std::move(file), channel, error, walked ? &listed : nullptr)) {
    return SoundResult::WrongInput;
  }
  blocks.streamed_ = true;
  // Filled from the channel the source really opened, which tells the caller which one it got when
  // it named none.
  track = SoundTracks({blocks.source_.Source()}).front();
  return SoundResult::Ok;
}

// Appends up to `frames` sample frames to `out` and returns how many were added; for a sound held
// whole, 0 means the end.
uint64_t SoundBlocks::Read(uint64_t frames, std::vector<int16_t>& out) {
  if (streamed_) return source_.Read(frames, out);
  const uint64_t channels = std::max<uint64_t>(channels_, 1);
  // Whole frames only: 7 values left in stereo make 3 frames. Taking the minimum with this also
  // lets a caller ask for UINT64_MAX without overflowing the products below.
  const uint64_t left = (whole_.size() - at_) / channels;
  const uint64_t n = std::min(frames, left);
  out.insert(out.end(), whole_.begin() + static_cast<std::ptrdiff_t>(at_),
             whole_.begin() + static_cast<std::ptrdiff_t>(at_ + n * channels));
  at_ += n * channels;
  return n;
}

}  // namespace qm::viewer
