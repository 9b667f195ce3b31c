/*
 * Turns the paths given for an export into one flat list of files to read. Path finds out what
 * each path is and hands it on to the folder, image or file step; readable files all arrive at
 * File, which appends an entry and then tries it as an archive, whose unpacked members come back
 * through File one level deeper. What cannot be read goes into the same list as an entry with its
 * error set. One Walker serves all paths, so they share the output list and the numbering of
 * scratch folders.
 */
#include "export/export_sources.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "disc/disc_image.h"
#include "disc/image_path.h"
#include "viewer/archive_extract.h"
#include "viewer/display_file.h"
#include "viewer/viewer_state.h"

namespace qm::exporter {
namespace {

namespace fs = std::filesystem;

// Archives inside archives inside images: deeper than this is a file built to loop.
constexpr int kMaxDepth = 8;

class Walker {
 public:
  Walker(std::string scratch, const std::string& skip, std::vector<ExportSource>& out,
         std::shared_ptr<disc::ImageCache> images)
      : scratch_(std::move(scratch)), out_(out), images_(std::move(images)) {
    std::error_code ec;
    // Resolved once here because Folder compares it with each entry's resolved path, so a link or
    // ".." in either spelling makes no difference.
    skip_ = fs::weakly_canonical(skip, ec);
  }

  void Path(const std::string& path, const std::string& rel, bool contentsOnTop);

 private:
  void Folder(const fs::path& folder, const std::string& rel, int depth);
  void Image(disc::DiscImage& image, const std::string& read, const std::string& rel, int depth,
             const std::string& inner = "");
  void InImage(const std::string& path, const std::string& rel, bool contentsOnTop);
  void File(const std::string& read, const std::string& rel, uint64_t bytes, bool member,
            int depth);
  bool Archive(const std::string& read, const std::string& rel, int depth);
  void Problem(const std::string& rel, const std::string& why) {
    ExportSource s;
    s.rel = rel;
    s.error = why;
    out_.push_back(std::move(s));
  }
  static std::string Join(const std::string& rel, const std::string& name) {
    return rel.empty() ? name : rel + "/" + name;
  }

  std::string scratch_;
  fs::path skip_;
  std::vector<ExportSource>& out_;
  std::shared_ptr<disc::ImageCache> images_;
  // Names the next scratch folder. It counts on over the whole walk, so two archives of the same
  // name never unpack over each other.
  int archives_ = 0;
};

void Walker::Path(const std::string& path, const std::string& rel, bool contentsOnTop) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st)) return Folder(path, contentsOnTop ? "" : rel, 0);
  // A path the host does not know may still lead through an image, as in "disc.iso/DATA/A.BIG", so
  // a missing path is tried that way before it counts as an error.
  if (!fs::exists(st)) return InImage(path, rel, contentsOnTop);
  if (!fs::is_regular_file(st)) return Problem(rel, "not a file or folder");
  std::string error;
  bool notDisc = false;
  if (auto image = disc::DiscImage::Open(path, error, &notDisc)) {
    return Image(*image, path, contentsOnTop ? "" : rel, 0);
  }
  // A single file keeps its name even with contentsOnTop set; with an empty rel it would have no
  // name in the export folder.
  File(path, rel, fs::file_size(path, ec), false, 0);
}

void Walker::Folder(const fs::path& folder, const std::string& rel, int depth) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(*it);
  }
  // An error while listing also ends the loop above, so it is looked at only here. The folder then
  // gives one problem entry and none of the entries already collected.
  if (ec) return Problem(rel, "cannot read the folder: " + ec.message());
  // Directory iteration has no set order; sorting by name makes the list, and the index that
  // follows it, come out the same on each run.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  // A cue sheet and the sectors it names are one disc: the sectors are read through the cue.
  std::set<fs::path> throughCue;
  // Images are opened in a pass of their own, as a data file can sort before its cue sheet:
  // "game.bin" comes before "game.cue" and must already be known as covered when the second loop
  // reaches it. The slots match `entries` by index and stay empty for what is no image.
  std::vector<std::optional<disc::DiscImage>> images(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::error_code sec;
    if (!entries[i].is_regular_file(sec)) continue;
    std::string error;
    images[i] = disc::DiscImage::Open(entries[i].path().string(), error);
    if (images[i] && disc::IsCueSheetName(entries[i].path().string())) {
      throughCue.insert(fs::weakly_canonical(images[i]->Container().dataPath, sec));
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const fs::directory_entry& e = entries[i];
    const std::string name = e.path().filename().string();
    std::error_code sec;
    // Folders are walked where they are: a link to a folder could lead out of the tree or round.
    if (e.is_symlink(sec) && e.is_directory(sec)) continue;
    if (fs::weakly_canonical(e.path(), sec) == skip_) continue;
    if (e.is_directory(sec)) {
      // Plain folders do not add to the depth; it counts nesting in images and archives, which is
      // what kMaxDepth limits.
      Folder(e.path(), Join(rel, name), depth);
    } else if (images[i]) {
      // A data file that opens as an image by itself would otherwise be walked twice, once alone
      // and once through its cue sheet.
      if (!disc::IsCueSheetName(name) && throughCue.count(fs::weakly_canonical(e.path(), sec))) {
        continue;
      }
      Image(*images[i], e.path().string(), Join(rel, name), depth + 1);
    } else if (e.is_regular_file(sec)) {
      File(e.path().string(), Join(rel, name), e.file_size(sec), false, depth);
    }
  }
}

// The files of the image below `inner` (a folder's shown path, "" for the root).
void Walker::Image(disc::DiscImage& image, const std::string& read, const std::string& rel,
                   int depth, const std::string& inner) {
  // The slash keeps siblings apart: with inner "DATA", the file "DATA/A.BIG" is taken and becomes
  // "A.BIG", while "DATA2/B.BIG" does not match. An empty prefix matches every path.
  const std::string prefix = inner.empty() ? "" : inner + "/";
  const auto below = [&](const std::string& p) { return p.compare(0, prefix.size(), prefix) == 0; };
  std::vector<disc::DiscProblem> problems;
  const std::vector<disc::DiscEntry> entries = image.ListAll(problems);
  for (const disc::DiscEntry& e : entries) {
    if (e.directory || !below(e.path)) continue;
    // The image's path with the inner path behind it is the form InImage takes apart again with
    // SplitAtImage.
    File(read + "/" + e.path, Join(rel, e.path.substr(prefix.size())), e.byteCount, false, depth);
  }
  // What the image does not let us read is named, so the index accounts for it.
  for (const disc::DiscProblem& p : problems) {
    if (below(p.path)) Problem(Join(rel, p.path.substr(prefix.size())), p.reason);
  }
}

// A path through a disc image: a folder of it, or one file.
void Walker::InImage(const std::string& path, const std::string& rel, bool contentsOnTop) {
  const std::optional<disc::ImagePath> at = disc::SplitAtImage(path);
  std::string error;
  std::optional<disc::DiscImage> image;
  if (at) image = disc::DiscImage::Open(at->image, error);
  // Without a split no image lies on the path, so it is simply missing; with one, the reason the
  // image did not open is the better answer.
  if (!image) return Problem(rel, at ? error : "no such file or folder");
  const std::optional<disc::DiscEntry> entry = image->Find(at->inner, error);
  if (!entry) return Problem(rel, error);
  if (!entry->directory) return File(path, rel, entry->byteCount, false, 0);
  Image(*image, at->image, contentsOnTop ? "" : rel, 0, entry->path);
}

void Walker::File(const std::string& read, const std::string& rel, uint64_t bytes, bool member,
                  int depth) {
  ExportSource s;
  s.read = read;
  s.rel = rel;
  s.bytes = bytes;
  s.member = member;
  // An index and not a reference, because Archive appends the members to the same vector, which
  // may move its elements. Pushing first also puts the archive ahead of its members. At kMaxDepth
  // the file is still listed but no longer unpacked.
  const size_t at = out_.size();
  out_.push_back(s);
  if (depth < kMaxDepth && Archive(read, rel, depth)) out_[at].archive = true;
}

// False means the file was not recognised as an archive, and nothing was added. Once it is
// recognised the result is true, even if members or the whole unpacking failed, as those failures
// are entries of their own.
bool Walker::Archive(const std::string& read, const std::string& rel, int depth) {
  viewer::ViewerState v;
  v.extended = true;
  if (images_) v.images = images_;
  if (!viewer::ProbeArchive(v, read)) return false;
  const std::string into = scratch_ + "/" + std::to_string(archives_++);
  const archive::ExtractResult r = viewer::ExtractArchiveAt(v.BigArchive, read, into, {});
  std::set<int32_t> failed;
  for (const archive::EntryFailure& f : r.failures) {
    // Remembered by index so that the loop below does not list the same member again as a readable
    // file.
    failed.insert(f.index);
    Problem(Join(rel, f.name), f.reason);
  }
  // Entry 0 is the index block itself, not a member.
  for (int32_t i = 1; i < v.BigArchive.entries.Count(); ++i) {
    if (failed.count(i)) continue;
    const archive::archdata e = archive::BigEntry(v.BigArchive, i);
    File(into + "/" + e.name, Join(rel, e.name), e.length, true, depth + 1);
  }
  if (!r.reason.empty()) Problem(rel, r.reason);
  return true;
}

}  // namespace

void CollectSources(const std::vector<std::string>& paths, const std::string& scratch,
                    const std::string& skip, std::vector<ExportSource>& out,
                    std::shared_ptr<disc::ImageCache> images) {
  Walker walker(scratch, skip, out, std::move(images));
  for (const std::string& p : paths) {
    std::string name = fs::path(p).lexically_normal().filename().string();
    // A path ending in a slash has an empty last part: "games/disc/" gives "" here, and its parent
    // path then gives "disc".
    if (name.empty()) name = fs::path(p).lexically_normal().parent_path().filename().string();
    walker.Path(p, name, paths.size() == 1);
  }
}

}  // namespace qm::exporter
