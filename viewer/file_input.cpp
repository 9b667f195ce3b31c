#include "viewer/file_input.h"

#include "viewer/image_folders.h"

namespace qm::viewer {

platform::FileHandle& FileInput::File() {
  if (!file_.IsOpen() && !openFailed_) {
    file_ = OpenFileOrInImage(path_, extended_, images_);
    openFailed_ = !file_.IsOpen();
  }
  return file_;
}

void FileInput::ReadBytes() {
  if (bytesRead_) return;
  bytesRead_ = true;
  bytesResult_ = still::ReadStillFile(File(), *bytes_);
}

std::span<const uint8_t> FileInput::Bytes() {
  ReadBytes();
  return *bytes_;
}

still::WholeFileResult FileInput::BytesResult() {
  ReadBytes();
  return bytesResult_;
}

}  // namespace qm::viewer
