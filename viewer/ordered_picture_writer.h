#pragma once
// Writing a batch of pictures in the order they come while the next ones are read and decoded.
// Each PNG is filtered on the calling thread and compressed on a helper thread (or on the calling
// thread, when it would otherwise wait); the file is written and its report made on the calling
// thread, in the order the pictures were given. So the files, their bytes and every message are
// those of writing each picture at once; only the time differs. A few pictures are held at most,
// whatever the length of the batch. BMP pictures, pictures over a few megabytes and every picture
// of a writer without helpers are written at once, as WritePicture writes them.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "viewer/picture_writer.h"

namespace qm::viewer {

class OrderedPictureWriter {
 public:
  // Made on the calling thread when an entry's turn comes: with the result of writing its
  // picture, or nullptr for an entry without one (Say).
  using Report = std::function<void(const WriteResult* written)>;

  OrderedPictureWriter(PictureFormat format, unsigned helpers);
  // Stops the helpers; anything not yet written by Finish is dropped unreported.
  ~OrderedPictureWriter();
  OrderedPictureWriter(const OrderedPictureWriter&) = delete;
  OrderedPictureWriter& operator=(const OrderedPictureWriter&) = delete;

  // The bitmap is read before this returns; the caller may reuse it at once.
  void Write(const ScreenBitmap& bitmap, std::string target, Report report);
  // An entry with nothing to write, reported in its place among the pictures.
  void Say(Report report);
  // Writes and reports everything given so far.
  void Finish();
  // To be called before a file of the batch is read: when it may be a picture still waiting to
  // be written (its name ends as theirs do), those are written first, so a batch that reads its
  // own output reads what writing each picture at once would have left.
  void BeforeReading(std::string_view path);

 private:
  enum class State { Free, Waiting, Compressing, Done };
  struct Slot {
    State state = State::Free;
    bool hasPicture = false;
    bool outOfMemory = false;
    std::string target;
    Report report;
    PngRows rows;
    GrowBuffer file;
  };

  bool Queues() const { return !helpers_.empty(); }
  Slot& Claim();
  void Publish(Slot& slot, State state);
  Slot* OldestWaiting();
  void Compress(Slot& slot, PictureEncoder& encoder, std::unique_lock<std::mutex>& lock);
  void ReportOldest();
  void ReportFinished();
  void Help();

  PictureFormat format_;
  PictureEncoder encoder_;  // the calling thread's
  std::vector<Slot> slots_;
  uint64_t first_ = 0;  // the oldest entry not yet reported
  uint64_t next_ = 0;   // the next entry to be given
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  std::vector<std::jthread> helpers_;
};

}  // namespace qm::viewer
