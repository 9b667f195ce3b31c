// Walking the directories of an Opera volume: each directory's chain of blocks, its records, and
// the tree below the root. Every step checks the image's own numbers against the image, so a
// damaged directory ends with a problem for that directory and the rest of the disc still lists.

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_set>

#include "disc/directory_block.h"
#include "disc/disc_image.h"
#include "disc/disc_names.h"

namespace qm::disc {
namespace {

// Larger directory blocks than any disc uses are refused before memory is asked for them.
constexpr uint32_t kMaxDirectoryBlockSize = 65536;
constexpr int kMaxDepth = 128;

std::string Where(const DiscEntry& dir) { return dir.path.empty() ? "/" : dir.path + "/"; }

std::string Join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

std::optional<std::string> CheckDirectoryShape(const DiscEntry& dir) {
  if (dir.blockSize == 0) return "the directory gives a block size of 0";
  if (dir.blockSize < kDirectoryHeaderBytes || dir.blockSize > kMaxDirectoryBlockSize)
    return "the directory's block size " + std::to_string(dir.blockSize) +
           " is not one a disc uses";
  return std::nullopt;
}

// Reads the records of every block of dir's chain. False with `error` at the first damage; the
// records of the blocks before it stay in `records`.
bool ReadChain(const DiscImage& image, const DiscEntry& dir, std::vector<DirectoryRecord>& records,
               std::string& error) {
  if (dir.blockCount == 0) {
    // Disc packers write an empty folder as a directory of no blocks: it holds nothing. A root
    // of no blocks is a damaged label.
    if (!dir.path.empty()) return true;
    error = "the directory has no blocks";
    return false;
  }
  if (auto bad = CheckDirectoryShape(dir)) {
    error = *bad;
    return false;
  }
  std::vector<uint8_t> block(dir.blockSize);
  std::set<int32_t> visited;
  int32_t index = 0, expectedPrevious = -1;
  while (true) {
    visited.insert(index);
    const uint64_t at = dir.dataStart + uint64_t(index) * dir.blockSize;
    const std::string which = "block " + std::to_string(index) + " of the directory";
    if (at > image.DataBytes() || image.DataBytes() - at < dir.blockSize) {
      error = which + " lies past the end of the image";
      return false;
    }
    if (image.Read(at, block) != dir.blockSize) {
      error = which + " cannot be read";
      return false;
    }
    DirectoryBlock parsed;
    std::string why;
    const bool whole = ParseDirectoryBlock(block, parsed, why);
    if (whole && parsed.header.previous != expectedPrevious) {
      error = which + " names block " + std::to_string(parsed.header.previous) +
              " as the one before it, but was reached from block " +
              std::to_string(expectedPrevious);
      return false;
    }
    records.insert(records.end(), parsed.records.begin(), parsed.records.end());
    if (!whole) {
      error = which + ": " + why;
      return false;
    }
    const int32_t next = parsed.header.next;
    if (parsed.lastOfDirectory || next == -1) return true;
    if (next < 0 || uint32_t(next) >= dir.blockCount) {
      error = which + " names block " + std::to_string(next) + " as the next of its " +
              std::to_string(dir.blockCount) + " blocks";
      return false;
    }
    if (visited.count(next)) {
      error =
          "the chain of blocks loops: " + which + " leads back to block " + std::to_string(next);
      return false;
    }
    expectedPrevious = index;
    index = next;
  }
}

// The listing's spelling first, then the disc's own (the host's), each exactly, then ignoring case.
std::vector<DiscEntry>::iterator FindByName(std::vector<DiscEntry>& entries,
                                            std::string_view part) {
  const std::function<bool(const DiscEntry&)> tests[] = {
      [&](const DiscEntry& e) { return e.name == part; },
      [&](const DiscEntry& e) { return e.hostName == part; },
      [&](const DiscEntry& e) { return SameNameIgnoringCase(e.name, part); },
      [&](const DiscEntry& e) { return SameNameIgnoringCase(e.hostName, part); },
  };
  for (const auto& test : tests)
    if (auto hit = std::find_if(entries.begin(), entries.end(), test); hit != entries.end())
      return hit;
  return entries.end();
}

}  // namespace

std::optional<DiscEntry> DiscImage::MakeEntry(const DirectoryRecord& r, const DiscEntry& parent,
                                              std::string shownName, std::string hostName,
                                              std::vector<DiscProblem>& problems) const {
  DiscEntry e;
  e.path = Join(parent.path, shownName);
  e.name = std::move(shownName);
  e.hostPath = Join(parent.hostPath, hostName);
  e.hostName = std::move(hostName);
  e.storedName = r.name;
  e.directory = r.IsDirectory();
  e.byteCount = e.directory ? 0 : r.byteCount;
  e.blockCount = r.blockCount;
  e.blockSize = r.blockSize;
  e.type = r.TypeText();
  if (!e.directory && uint64_t{r.byteCount} > uint64_t{r.blockCount} * r.blockSize) {
    problems.push_back({e.path, "its byte count " + std::to_string(r.byteCount) +
                                    " is more than its " + std::to_string(r.blockCount) +
                                    " blocks of " + std::to_string(r.blockSize) + " bytes hold"});
    return std::nullopt;
  }
  if (e.directory && r.blockCount == 0) return e;  // an empty folder: no bytes to locate
  // Copy 0, unless the image ends before it does: then the first other copy that fits.
  const uint64_t need = e.directory ? 1 : r.byteCount;
  for (uint32_t copy : r.avatars) {
    const uint64_t at = uint64_t{copy} * label_.blockSize;
    if (at <= DataBytes() && DataBytes() - at >= need) {
      e.dataStart = at;
      return e;
    }
  }
  problems.push_back({e.path, "its " + std::to_string(r.byteCount) + " bytes at block " +
                                  std::to_string(r.avatars.front()) +
                                  " lie past the end of the image"});
  return std::nullopt;
}

std::vector<DiscEntry> DiscImage::ReadDirectory(const DiscEntry& dir,
                                                std::vector<DiscProblem>& problems) const {
  std::vector<DirectoryRecord> records;
  std::string error;
  if (!ReadChain(*this, dir, records, error)) problems.push_back({Where(dir), error});
  // The disc label's record in the root is part of the volume, not a file on it.
  if (dir.path.empty())
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const DirectoryRecord& r) { return r.IsLabel(); }),
                  records.end());
  std::vector<std::string> stored;
  for (const auto& r : records) stored.push_back(r.name);
  std::vector<std::string> shown = ShownNames(stored), host = HostNames(stored);
  std::vector<DiscEntry> entries;
  for (size_t i = 0; i < records.size(); ++i)
    if (auto e = MakeEntry(records[i], dir, std::move(shown[i]), std::move(host[i]), problems))
      entries.push_back(*e);
  return entries;
}

void DiscImage::Walk(const DiscEntry& dir, int depth, std::vector<uint64_t>& ancestors,
                     std::unordered_set<uint64_t>& walked, std::vector<DiscEntry>& out,
                     std::vector<DiscProblem>& problems) const {
  for (DiscEntry& e : ReadDirectory(dir, problems)) {
    if (!e.directory) {
      out.push_back(std::move(e));
      continue;
    }
    const auto has = [&](const std::vector<uint64_t>& v) {
      return std::find(v.begin(), v.end(), e.dataStart) != v.end();
    };
    if (e.blockCount == 0) {  // an empty folder: it has no blocks to share or loop through
      out.push_back(std::move(e));
      continue;
    }
    if (has(ancestors)) {
      problems.push_back({e.path + "/",
                          "the directory contains itself (its blocks are those of a "
                          "directory above it)"});
      continue;
    }
    if (depth >= kMaxDepth) {
      problems.push_back(
          {e.path + "/", "directories nest deeper than " + std::to_string(kMaxDepth) + " levels"});
      continue;
    }
    if (!walked.insert(e.dataStart).second) {
      // Packers let empty folders share one empty block; only a shared block with entries in
      // it would list the same files twice.
      if (!HoldsNothing(e))
        problems.push_back({e.path + "/", "its blocks were listed already as another directory"});
      else
        out.push_back(std::move(e));
      continue;
    }
    out.push_back(e);
    ancestors.push_back(e.dataStart);
    Walk(e, depth + 1, ancestors, walked, out, problems);
    ancestors.pop_back();
  }
}

bool DiscImage::HoldsNothing(const DiscEntry& dir) const {
  std::vector<DiscProblem> problems;
  return ReadDirectory(dir, problems).empty() && problems.empty();
}

std::vector<DiscEntry> DiscImage::ListAll(std::vector<DiscProblem>& problems) const {
  std::vector<DiscEntry> out;
  const DiscEntry root = Root();
  std::vector<uint64_t> ancestors{root.dataStart};
  std::unordered_set<uint64_t> walked{root.dataStart};
  Walk(root, 0, ancestors, walked, out, problems);
  return out;
}

std::optional<DiscEntry> DiscImage::Find(std::string_view path, std::string& error) const {
  DiscEntry at = Root();
  for (const std::string& part : SplitDiscPath(path)) {
    if (!at.directory) {
      error = at.path + " is a file, not a directory";
      return std::nullopt;
    }
    std::vector<DiscProblem> problems;
    std::vector<DiscEntry> entries = ReadDirectory(at, problems);
    auto match = FindByName(entries, part);
    if (match == entries.end()) {
      error = "no " + Join(at.path, part) + " on the disc";
      for (const auto& p : problems) error += "; " + p.path + ": " + p.reason;
      return std::nullopt;
    }
    at = std::move(*match);
  }
  return at;
}

}  // namespace qm::disc
