#include "stream/stream_index.h"

#include <algorithm>
#include <array>
#include <new>
#include <unordered_map>

#include "platform/be_bytes.h"

namespace qm::stream {
namespace {

using platform::Be32;

// Keeps the first bytes of a chunk whose contents a reader looks into.
void KeepBody(StreamFile& file, uint32_t offset, StreamIndex& out) {
  if (out.Bodies.contains(offset)) return;
  const std::span<const uint8_t> b = file.Peek(offset, StreamIndex::kBodyBytes);
  out.Bodies.emplace(offset, std::vector<uint8_t>(b.begin(), b.end()));
}

// The plain walk, a chunk a step: from the stream header's first-chunk offset, each chunk's
// stated size leads to the next; a chunk of size 0 or a header cut by the end stops it.
class PlainWalk {
 public:
  PlainWalk(StreamFile& file, StreamIndex& out) : file_(file), out_(out) {
    done_ = Be32(out.Head, 0) != ChunkTag("SHDR");
    pos_ = Be32(out.Head, 4);
  }
  bool Done() const { return done_; }
  uint64_t At() const { return pos_; }
  void Stop() { done_ = true; }

  void Step() {
    const uint64_t size = out_.FileSize;
    if (pos_ >= size || size - pos_ < 8) {
      out_.PlainEndedEarly = pos_ < size;
      done_ = true;
      return;
    }
    // Bytes past the end of the file read as 0.
    std::array<uint8_t, 24> h{};
    const std::span<const uint8_t> got = file_.Peek(pos_, h.size());
    std::copy(got.begin(), got.end(), h.begin());
    const uint32_t type = Be32(h, 0);
    const PlainChunk c = {static_cast<uint32_t>(pos_), Be32(h, 4), Be32(h, 8), Be32(h, 16),
                          Be32(h, 20)};
    std::string tag = ChunkTagText(type);
    if (type == ChunkTag("FILM")) {
      tag += '/' + ChunkTagText(c.Subtype);
      if (out_.PlainFilm.empty()) KeepBody(file_, c.Offset, out_);
      out_.PlainFilm.push_back(c);
    }
    Count(tag, c.StatedSize);
    if (c.StatedSize == 0) {
      out_.PlainEndedEarly = true;
      done_ = true;
      return;
    }
    pos_ += c.StatedSize;
  }

 private:
  // `where` finds a kind's place at once: a hostile file of millions of tiny chunks with
  // different tags would otherwise cost a search of the whole list per chunk.
  void Count(const std::string& tag, uint32_t size) {
    const auto [it, added] = where_.try_emplace(tag, out_.PlainKinds.size());
    if (added) out_.PlainKinds.push_back({tag, 0, 0});
    StreamChunkKind& kind = out_.PlainKinds[it->second];
    ++kind.Count;
    kind.Bytes += size;
  }

  StreamFile& file_;
  StreamIndex& out_;
  uint64_t pos_ = 0;
  bool done_ = false;
  std::unordered_map<std::string, size_t> where_;
};

// The robust walk's chunk, and the bodies readers look into: the first sound header of each
// channel and the first FILM chunk (the film header the film's channel starts with).
class RobustWalk {
 public:
  RobustWalk(StreamFile& file, StreamIndex& out) : file_(file), out_(out), walk_(file) {}
  bool Done() const { return done_; }
  uint64_t At() const { return walk_.At(); }

  void Step() {
    StreamChunk c;
    const ChunkWalk::WalkStep step = walk_.Step(c);
    if (step == ChunkWalk::WalkStep::End) {
      Finish();
      return;
    }
    if (step == ChunkWalk::WalkStep::Passed) return;
    if (c.Type == ChunkTag("SNDS") && c.Subtype == ChunkTag("SHDR") && !soundHeaders_[c.Channel]) {
      soundHeaders_[c.Channel] = true;
      KeepBody(file_, c.Offset, out_);
    }
    if (c.Type == ChunkTag("FILM") && !film_) {
      film_ = true;
      KeepBody(file_, c.Offset, out_);
    }
    chunks_.push_back(c);
  }

  // What the walk met, with its chunks; when memory ran short, as far as it got.
  void Finish(bool outOfMemory = false) {
    done_ = true;
    out_.Chunks = walk_.Found();
    out_.Chunks.Chunks = std::move(chunks_);
    out_.Chunks.OutOfMemory = outOfMemory;
  }

 private:
  StreamFile& file_;
  StreamIndex& out_;
  ChunkWalk walk_;
  std::vector<StreamChunk> chunks_;
  std::vector<bool> soundHeaders_ = std::vector<bool>(65536);
  bool film_ = false;
  bool done_ = false;
};

}  // namespace

std::string ChunkTagText(uint32_t tag) {
  std::string s(4, '?');
  for (size_t i = 0; i < 4; ++i) {
    const auto c = static_cast<uint8_t>(tag >> (24 - 8 * i));
    if (c >= 0x20 && c < 0x7F) s[i] = static_cast<char>(c);
  }
  return s;
}

std::span<const uint8_t> StreamIndex::Body(uint32_t offset, size_t n) const {
  const auto it = Bodies.find(offset);
  if (it == Bodies.end()) return {};
  return std::span<const uint8_t>(it->second).first(std::min(n, it->second.size()));
}

void IndexStream(StreamFile& file, StreamIndex& out) {
  out = StreamIndex{};
  out.FileSize = file.Size();
  const std::span<const uint8_t> head = file.Peek(0, 28);
  out.Head.assign(head.begin(), head.end());
  RobustWalk robust(file, out);
  PlainWalk plain(file, out);
  // Both walks move forward; taking the one behind each time reads the file in order, so the
  // window serves the chunk headers they share.
  while (!robust.Done() || !plain.Done()) {
    const bool robustNext = !robust.Done() && (plain.Done() || robust.At() <= plain.At());
    try {
      robustNext ? robust.Step() : plain.Step();
    } catch (const std::bad_alloc&) {
      if (robustNext) {
        robust.Finish(true);
      } else {
        out.PlainOutOfMemory = true;
        plain.Stop();
      }
    }
  }
}

std::shared_ptr<const StreamIndex> IndexStream(platform::FileHandle&& handle) {
  StreamFile file;
  if (!file.Open(std::move(handle))) return nullptr;
  file.ReadSparsely();
  try {
    auto index = std::make_shared<StreamIndex>();
    IndexStream(file, *index);
    return index;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace qm::stream
