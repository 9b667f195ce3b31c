#pragma once
// Disc images opened and folders read for one run of work (a command, a window's folder): a
// folder of thousands of files inside an image is read once, and each of its files is then found
// by name at once, instead of the folder being read again for every file. An image whose file
// changed since (inode, size or time) is opened afresh. Safe to share between threads.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "disc/image_path.h"
#include "platform/file_handle.h"

namespace qm::disc {

class ImageCache {
 public:
  ImageCache();
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // As OpenInImage: the file at an image path as a window on the image, or not open with
  // `error` saying why.
  platform::FileHandle Open(const ImagePath& at, std::string& error);

 private:
  struct Image;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Image>> images_;
};

}  // namespace qm::disc
