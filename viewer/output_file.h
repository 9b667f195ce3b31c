#pragma once
// Writing a file so that a failure never leaves something that looks complete: the bytes go to a
// temporary file in the target's directory, which takes the target's name only once every byte
// is written; a target that exists stays whole until then.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm::viewer {

struct WriteResult {
  bool ok = false;
  std::string error;  // empty when ok; otherwise a sentence naming the file and the cause

  explicit operator bool() const { return ok; }
};

class OutputFile {
 public:
  explicit OutputFile(std::string target);
  ~OutputFile();  // removes the temporary file unless Commit succeeded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False when the temporary file could not be made; Error() says why.
  bool Open();
  bool Write(std::span<const uint8_t> bytes);
  // Closes the temporary file and gives it the target's name (bytes kept in memory go straight
  // into the target when that name is free; a target that exists is renamed over).
  WriteResult Commit();
  // The whole file at once, written with one call and committed: straight into the target when
  // its name is free (no temporary file, no link), through a temporary file otherwise. A failed
  // write leaves nothing under the target's name.
  WriteResult CommitWhole(std::span<const uint8_t> bytes);
  // From here on Open and Write only gather the bytes in memory, and Commit makes the file from
  // them: a picture can be prepared on one thread and written on another when its turn comes,
  // and one never written leaves nothing on disk.
  void KeepInMemory() { inMemory_ = true; }
  // The bytes gathered in memory so far (0 for a file written directly).
  size_t HeldBytes() const { return bytes_.size(); }
  const std::string& Error() const { return error_; }
  const std::string& Target() const { return target_; }
  int NativeHandle() const { return fd_; }
  // Records a failure found by a writer that used the handle directly.
  void Fail(const std::string& why);

 private:
  bool CreateFree();
  bool OpenNamed();
  bool NameUnnamed();
  bool LinkTemporaryName();
  WriteResult Publish();
  void Discard();
  std::string target_;
  std::string temp_;
  std::string error_;
  int fd_ = -1;
  bool published_ = false;  // the file carries the target's name already
  bool inMemory_ = false;
  std::vector<uint8_t> bytes_;  // gathered while inMemory_
};

// The whole buffer as the target's content, through OutputFile.
WriteResult WriteWholeFile(const std::string& target, std::span<const uint8_t> bytes);

}  // namespace qm::viewer
