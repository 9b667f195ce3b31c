#include "viewer/ordered_picture_writer.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace qm::viewer {
namespace {

// Filtered rows over this are not held: such a picture waits for the ones before it and is
// written at once, so a few huge pictures never pile up in memory.
constexpr size_t kMaxHeldRows = size_t{4} << 20;

bool EndsWithCaseless(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) {
                      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
                      return lower(a) == lower(b);
                    });
}

}  // namespace

OrderedPictureWriter::OrderedPictureWriter(PictureFormat format, unsigned helpers)
    : format_(format) {
  if (format != PictureFormat::Png || helpers == 0) return;
  // Two entries for each thread: one being compressed while the next is filtered.
  slots_.resize(2 * (size_t{helpers} + 1));
  try {
    for (unsigned i = 0; i < helpers; ++i) helpers_.emplace_back([this] { Help(); });
  } catch (const std::system_error&) {
    // No thread to be had: the helpers made so far carry the batch, or none and all is at once.
  }
}

OrderedPictureWriter::~OrderedPictureWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  helpers_.clear();  // joins, each after the picture it is compressing
}

void OrderedPictureWriter::Write(const ScreenBitmap& bitmap, std::string target, Report report) {
  const size_t rowBytes = (size_t(std::max(bitmap.Width, 0)) * 4 + 1) * size_t(bitmap.Height);
  if (!Queues() || bitmap.Empty() || rowBytes > kMaxHeldRows) {
    Finish();
    const WriteResult w = WritePicture(encoder_, bitmap, target, format_);
    report(&w);
    return;
  }
  Slot& slot = Claim();
  slot.hasPicture = true;
  slot.outOfMemory = false;
  slot.target = std::move(target);
  slot.report = std::move(report);
  try {
    FilterPngRows(bitmap, slot.rows);
    Publish(slot, State::Waiting);
  } catch (const std::bad_alloc&) {
    slot.outOfMemory = true;
    Publish(slot, State::Done);
  }
  ReportFinished();
}

void OrderedPictureWriter::Say(Report report) {
  if (first_ == next_) {
    report(nullptr);
    return;
  }
  Slot& slot = Claim();
  slot.hasPicture = false;
  slot.report = std::move(report);
  Publish(slot, State::Done);
}

void OrderedPictureWriter::Finish() {
  while (first_ < next_) ReportOldest();
}

void OrderedPictureWriter::BeforeReading(std::string_view path) {
  if (first_ < next_ && EndsWithCaseless(path, FormatExtension(format_))) Finish();
}

OrderedPictureWriter::Slot& OrderedPictureWriter::Claim() {
  while (next_ - first_ == slots_.size()) ReportOldest();
  return slots_[next_ % slots_.size()];
}

void OrderedPictureWriter::Publish(Slot& slot, State state) {
  {
    std::lock_guard lock(mutex_);
    slot.state = state;
    ++next_;
  }
  if (state == State::Waiting) changed_.notify_all();
}

OrderedPictureWriter::Slot* OrderedPictureWriter::OldestWaiting() {
  for (uint64_t i = first_; i < next_; ++i) {
    Slot& slot = slots_[i % slots_.size()];
    if (slot.state == State::Waiting) return &slot;
  }
  return nullptr;
}

// Called with the lock held; it is let go while the picture is compressed.
void OrderedPictureWriter::Compress(Slot& slot, PictureEncoder& encoder,
                                    std::unique_lock<std::mutex>& lock) {
  slot.state = State::Compressing;
  lock.unlock();
  try {
    encoder.CompressPng(slot.rows, slot.file);
  } catch (const std::bad_alloc&) {
    slot.outOfMemory = true;
  }
  lock.lock();
  slot.state = State::Done;
  changed_.notify_all();
}

void OrderedPictureWriter::ReportOldest() {
  Slot& slot = slots_[first_ % slots_.size()];
  {
    // Rather than wait for a helper, the calling thread compresses a later picture itself.
    std::unique_lock lock(mutex_);
    while (slot.state != State::Done) {
      if (Slot* waiting = OldestWaiting()) {
        Compress(*waiting, encoder_, lock);
      } else {
        changed_.wait(lock);
      }
    }
  }
  const Report report = std::move(slot.report);
  slot.report = nullptr;
  if (!slot.hasPicture) {
    report(nullptr);
  } else if (slot.outOfMemory) {
    const WriteResult w{false, OutOfMemoryError(slot.target)};
    report(&w);
  } else {
    OutputFile out(slot.target);
    const WriteResult w = out.CommitWhole(slot.file.Bytes());
    report(&w);
  }
  std::lock_guard lock(mutex_);
  slot.state = State::Free;
  ++first_;
}

// Reports the entries at the front that are ready, without waiting for any.
void OrderedPictureWriter::ReportFinished() {
  while (first_ < next_) {
    {
      std::lock_guard lock(mutex_);
      if (slots_[first_ % slots_.size()].state != State::Done) return;
    }
    ReportOldest();
  }
}

void OrderedPictureWriter::Help() {
  PictureEncoder encoder;  // its own compressor: one is not shared between threads
  std::unique_lock lock(mutex_);
  for (;;) {
    Slot* waiting = nullptr;
    changed_.wait(lock, [&] { return stop_ || (waiting = OldestWaiting()) != nullptr; });
    if (!waiting) return;
    Compress(*waiting, encoder, lock);
  }
}

}  // namespace qm::viewer
