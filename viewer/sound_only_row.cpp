// The row of streams of sound only (Extended reading): SNDS chunks and no film or cel
// animation. Nothing shows; the row says what the sound is (codec, rate, channels, length), and
// the window's "->" plays it.

#include <string>

#include "platform/be_bytes.h"
#include "sound/stream_sound.h"
#include "stream/chunk_list.h"
#include "viewer/file_input.h"
#include "viewer/reader_row.h"
#include "viewer/stream_sound_tracks.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

// The hint (Extended reading off) looks at the chunks of a stream's first 64 KB only: real
// streams interleave their kinds of chunks from the first block on, and a film stream selected
// with the switch off is then not walked whole once more.
constexpr uint64_t kLookBytes = 64 * 1024;

constexpr int32_t kSoundRead = 0;
constexpr int32_t kSoundCannotOpen = 1;
constexpr int32_t kSoundNoHeader = 2;  // SNDS chunks, but no channel has a usable header
constexpr int32_t kSoundNoMemory = 3;

const char* SoundOnlyResultText(int32_t code) {
  switch (code) {
    case kSoundRead: return "sound read";
    case kSoundCannotOpen: return "cannot open the file";
    case kSoundNoHeader: return "no channel's sound header is one a 3DO player reads";
    case kSoundNoMemory: return "memory ran short";
    default: return "unknown result";
  }
}

bool StartsAsStream(std::span<const uint8_t> head) {
  const auto tag = platform::Be32(head, 0);
  for (const uint32_t t : {stream::ChunkTag("SHDR"), stream::ChunkTag("SNDS"),
                           stream::ChunkTag("FILL"), stream::ChunkTag("CTRL")}) {
    if (tag == t) return true;
  }
  return false;
}

// Sound and nothing to show: SNDS chunks, no FILM nor SANM chunk.
bool SoundOnly(const stream::StreamChunkList& list) {
  bool sound = false;
  for (const stream::StreamChunk& c : list.Chunks) {
    if (c.Type == stream::ChunkTag("FILM") || c.Type == stream::ChunkTag("SANM")) return false;
    sound = sound || c.Type == stream::ChunkTag("SNDS");
  }
  return sound;
}

// kSoundRead with the stream's walk, or a code; `silent` when the file is no such stream (its
// chunks before `limit` show pictures, or no sound).
int32_t FindSoundOnly(FileInput& input, std::shared_ptr<const stream::StreamIndex>& walked,
                      bool& silent, uint64_t limit = UINT64_MAX) {
  silent = false;
  if (input.Length() < 0) return kSoundCannotOpen;
  silent = true;
  if (!StartsAsStream(input.Head())) return kSoundNoHeader;
  walked = input.Stream();
  silent = false;
  if (!walked) return kSoundCannotOpen;
  if (walked->Chunks.OutOfMemory) return kSoundNoMemory;
  silent = limit == UINT64_MAX ? !SoundOnly(walked->Chunks)
                               : !SoundOnly(stream::ChunksBefore(walked->Chunks, limit));
  return kSoundRead;
}

RowResult ReadSoundOnly(RowContext& c) {
  std::shared_ptr<const stream::StreamIndex> walked;
  bool silent = false;
  int32_t r = FindSoundOnly(c.input, walked, silent);
  if (silent) return RowResult::Refused;
  std::vector<sound::SoundChannel> channels;
  if (r == kSoundRead) channels = sound::ListSoundChannels(*walked);
  const sound::SoundChannel* usable = nullptr;
  for (const sound::SoundChannel& ch : channels) {
    if (ch.HeaderValid && !usable) usable = &ch;
  }
  if (r == kSoundRead && !usable) r = kSoundNoHeader;
  if (c.Answer(0, r) != kSoundRead) return RowResult::Refused;
  FileFacts& f = c.trace.facts;
  f.kind = FileKind::Sound;
  f.stream = true;
  f.sound = SoundTracks(channels);
  c.trace.description = DescribeSoundOnly(f.sound.front(), channels.size()) + "; \"->\" plays it";
  c.v.picture.PictureWidth = 0;
  c.v.picture.PictureHeight = 0;
  return RowResult::Accepted;
}

bool RecognisesSoundOnly(FileInput& input) {
  std::shared_ptr<const stream::StreamIndex> walked;
  bool silent = false;
  return FindSoundOnly(input, walked, silent, kLookBytes) == kSoundRead && !silent;
}

constexpr ReaderStage kSoundStages[] = {
    {"sound", "sound only", SoundOnlyResultText, kSoundCannotOpen},
};

}  // namespace

extern const ReaderRow kSoundOnlyRow;
const ReaderRow kSoundOnlyRow = {ShownKind::Sound, "stream sound", true,
                                 kSoundStages,     ReadSoundOnly,  RecognisesSoundOnly,
                                 "read its sound"};

}  // namespace qm::viewer
