#pragma once
// A 3DO disc image (Opera file system) open for reading: its label, its directories walked on
// demand, and the bytes of its files read in place through the sector mapping. Nothing of the
// image is copied into memory beyond the directory block being read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "disc/disc_label.h"
#include "disc/image_container.h"

namespace qm::disc {

struct DirectoryRecord;

struct DiscEntry {
  std::string path;        // shown names from the root joined by "/"; "" for the root
  std::string name;        // shown name: escaped, "~2" on a repeated name
  std::string storedName;  // as the record holds it
  std::string hostName;    // as a file on the host takes it: the disc's spelling, "/" as %2F
  std::string hostPath;    // host names from the root joined by "/"
  bool directory = false;
  uint32_t byteCount = 0;  // a file's length
  uint64_t dataStart = 0;  // data byte of a file's first byte, or of a directory's first block
  uint32_t blockCount = 0;
  uint32_t blockSize = 0;
  std::string type;  // the record's four type bytes, printable
};

// Something wrong in the image, at the shown path of the directory or file it concerns.
struct DiscProblem {
  std::string path;
  std::string reason;
};

class DiscImage {
 public:
  // Opens an image (or a cue sheet naming one) and reads its label. Nothing, with `error`, when
  // it cannot be read or holds no Opera file system; `notDisc` tells the two apart.
  static std::optional<DiscImage> Open(const std::string& path, std::string& error,
                                       bool* notDisc = nullptr);

  const std::string& Path() const { return path_; }
  const DiscLabel& Label() const { return label_; }
  const ImageContainer& Container() const { return container_; }
  uint64_t DataBytes() const { return container_.dataBytes; }
  // Reads data bytes from position p (0 = the label); the count read, or -1.
  int64_t Read(uint64_t p, std::span<uint8_t> out) const;

  DiscEntry Root() const;
  // The entries of one directory in record order, without the disc label's own record. What is
  // wrong in it is added to `problems`; the entries read before the damage are still returned,
  // and files whose bytes cannot be located are left out.
  std::vector<DiscEntry> ReadDirectory(const DiscEntry& dir,
                                       std::vector<DiscProblem>& problems) const;
  // Every entry below the root, depth first in directory order, as `disc list` prints them.
  std::vector<DiscEntry> ListAll(std::vector<DiscProblem>& problems) const;
  // The entry at a path of shown or host names ("" or "/" is the root); a name that matches no
  // entry exactly may match one ignoring case. Walks only the directories on the way.
  std::optional<DiscEntry> Find(std::string_view path, std::string& error) const;

 private:
  DiscImage() = default;
  void Walk(const DiscEntry& dir, int depth, std::vector<uint64_t>& ancestors,
            std::unordered_set<uint64_t>& walked, std::vector<DiscEntry>& out,
            std::vector<DiscProblem>& problems) const;
  // True for a directory whose blocks hold no entries and no damage.
  bool HoldsNothing(const DiscEntry& dir) const;
  std::optional<DiscEntry> MakeEntry(const DirectoryRecord& r, const DiscEntry& parent,
                                     std::string shownName, std::string hostName,
                                     std::vector<DiscProblem>& problems) const;

  std::string path_;
  ImageContainer container_;
  DiscLabel label_;
};

}  // namespace qm::disc
