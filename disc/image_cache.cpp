/*
 * Answers opens of paths inside disc images from a map that keeps each opened image with the file
 * identity it was read under and the folders read from it so far. An open stats the image file,
 * reopens the image when the identity differs, walks the inner path folder by folder and hands the
 * found entry to OpenEntry. One lock is held for the whole call, because the walk itself adds
 * folders to the shared maps.
 */
#include "disc/image_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "disc/disc_image.h"
#include "disc/disc_names.h"

namespace qm::disc {
namespace {

// What tells that the image file is still the one read.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};

  bool operator==(const Identity& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

std::optional<Identity> IdentityOf(const std::string& path) {
  struct stat st {};
  // A failing stat leaves its errno for Open to put in the message.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

std::string FoldAscii(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// One folder read once, its entries found by name as DiscImage::Find finds them: the listing's
// spelling, then the disc's own (the host's), each exactly, then ignoring ASCII case; the first
// entry of each name, as a search of the list would find it.
struct Folder {
  std::vector<DiscEntry> entries;
  std::vector<DiscProblem> problems;
  std::unordered_map<std::string, size_t> byName[4];  // name, host name, both case-folded

  Folder(const DiscImage& image, const DiscEntry& dir)
      : entries(image.ReadDirectory(dir, problems)) {
    for (size_t i = 0; i < entries.size(); ++i) {
      // emplace leaves an existing key alone, so the lowest index wins among duplicates.
      byName[0].emplace(entries[i].name, i);
      byName[1].emplace(entries[i].hostName, i);
      byName[2].emplace(FoldAscii(entries[i].name), i);
      byName[3].emplace(FoldAscii(entries[i].hostName), i);
    }
  }
  // With TITLE.CEL at index 0 and title.cel at index 1 as listed names, "title.cel" matches index
  // 1 exactly, while "Title.cel", if no host name equals it, falls through to the folded table and
  // gets index 0.
  const DiscEntry* Match(const std::string& part) const {
    const std::string folded = FoldAscii(part);
    for (int k = 0; k < 4; ++k) {
      const auto it = byName[k].find(k < 2 ? part : folded);
      if (it != byName[k].end()) return &entries[it->second];
    }
    return nullptr;
  }
};

}  // namespace

struct ImageCache::Image {
  Identity identity;
  DiscImage image;
  std::unordered_map<uint64_t, std::unique_ptr<Folder>> folders{};  // by first block

  const Folder& FolderAt(const DiscEntry& dir) {
    // The folder sits behind a unique_ptr, so the returned reference stays good when a later
    // insertion rehashes the map.
    auto& folder = folders[dir.dataStart];
    if (!folder) folder = std::make_unique<Folder>(image, dir);
    return *folder;
  }
  std::optional<DiscEntry> Find(const std::string& path, std::string& error) {
    DiscEntry at = image.Root();
    for (const std::string& part : SplitDiscPath(path)) {
      // Checked before each step down, so the last part may name a file but no earlier one may.
      if (!at.directory) {
        error = at.path + " is a file, not a directory";
        return std::nullopt;
      }
      const Folder& folder = FolderAt(at);
      const DiscEntry* match = folder.Match(part);
      if (!match) {
        error = "no " + (at.path.empty() ? part : at.path + "/" + part) + " on the disc";
        for (const auto& p : folder.problems) error += "; " + p.path + ": " + p.reason;
        return std::nullopt;
      }
      at = *match;
    }
    return at;
  }
};

// Defined here because destroying the map's unique_ptrs needs Image to be a complete type.
ImageCache::ImageCache() = default;
ImageCache::~ImageCache() = default;

platform::FileHandle ImageCache::Open(const ImagePath& at, std::string& error) {
  const std::lock_guard lock(mutex_);
  const std::optional<Identity> identity = IdentityOf(at.image);
  if (!identity) {
    error = "cannot open " + at.image + ": " + std::strerror(errno);
    images_.erase(at.image);
    return {};
  }
  auto& kept = images_[at.image];
  if (!kept || !(kept->identity == *identity)) {
    auto image = DiscImage::Open(at.image, error);
    if (!image) {
      // Removes the slot that operator[] made, or the outdated image in it; `kept` refers into
      // that slot and is dead from here on.
      images_.erase(at.image);
      return {};
    }
    // The identity was taken before the image was opened, so a file changed in between fails the
    // comparison on the next call and is opened again.
    kept = std::make_unique<Image>(Image{*identity, std::move(*image)});
  }
  return OpenEntry(kept->image, at, kept->Find(at.inner, error), error);
}

}  // namespace qm::disc
