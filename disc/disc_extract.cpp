/*
 * Picks entries out of a disc's listing and writes them below one host folder, working from open
 * folder descriptors. SelectEntries turns the paths given into a subset in listing order;
 * ExtractEntries opens the top folder, then makes each directory and hands each file to
 * WriteDiscFile. Both kinds of entry find their parent in a shared FolderChain, which works only
 * while a directory comes before its contents. A failed entry is recorded and the loop goes on to
 * the next.
 */
#include "disc/disc_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "disc/disc_copy.h"
#include "disc/disc_names.h"
#include "disc/folder_fd.h"
#include "platform/path_parts.h"

namespace qm::disc {
namespace {

// The last "/" is a true separator, since a "/" inside a stored name is shown as %2F. A top-level
// entry gives "", the key of the top folder in FolderChain.
std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The "/" test after the prefix keeps "ab/c" from counting as below "a". A directory is not below
// itself.
bool Below(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '/';
}

const char* KindInTheWay(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "something that is not a regular file";
}

// The open folders from the top down to the one the last entry went into.
struct FolderChain {
  std::vector<std::pair<std::string, FolderFd>> open;  // (shown path, descriptor)

  // The folder for an entry whose parent path is `parent`; nullptr when it could not be made.
  const FolderFd* For(const std::string& parent) {
    // The top folder ("") stays; it holds everything.
    while (open.size() > 1 && open.back().first != parent && !Below(parent, open.back().first))
      open.pop_back();
    // With "", "a" and "a/b" open, parent "a/c" pops "a/b" and stops at "a". That is not the
    // folder asked for, so the answer is nullptr and the entry does not land in "a" by mistake.
    return open.back().first == parent ? &open.back().second : nullptr;
  }
};

std::optional<std::string> MakeFolder(FolderChain& chain, const DiscEntry& e,
                                      const std::string& outPath) {
  const FolderFd* parent = chain.For(Parent(e.path));
  if (!parent) return "not made: the folder above it could not be made";
  std::string why;
  FolderFd dir = parent->OpenChild(e.hostName, outPath, why);
  if (!dir.IsOpen()) return why;
  // Appending may move the vector's storage, so `parent` must not be used after this line. The
  // failures above append nothing, which is how entries further down find their folder missing.
  chain.open.emplace_back(e.path, std::move(dir));
  return std::nullopt;
}

// The listing's spelling, else the disc's own when one entry alone is spelled so, each first
// exactly and then ignoring case.
std::vector<DiscEntry>::const_iterator FindPath(const std::vector<DiscEntry>& all,
                                                const std::string& p) {
  // A second match turns the answer into none, so that an ambiguous spelling does not quietly pick
  // one of two entries.
  const auto only = [&](auto same) {
    auto hit = std::find_if(all.begin(), all.end(), same);
    if (hit != all.end() && std::find_if(hit + 1, all.end(), same) != all.end()) return all.end();
    return hit;
  };
  // A file stored as "100%_a" is listed as "100%25_a"; given "100%_a", the exact round misses
  // every `path` and then hits its `hostPath`.
  for (const bool exact : {true, false}) {
    const auto same = [&](const std::string& a) {
      return exact ? a == p : SameNameIgnoringCase(a, p);
    };
    auto hit =
        std::find_if(all.begin(), all.end(), [&](const DiscEntry& e) { return same(e.path); });
    if (hit == all.end()) hit = only([&](const DiscEntry& e) { return same(e.hostPath); });
    if (hit != all.end()) return hit;
  }
  return all.end();
}

}  // namespace

std::string DiscExtractDirectory(const std::string& imagePath) {
  const std::string dir = platform::DirectoryPart(imagePath);
  const std::string parent = dir.empty() ? std::string(".") : dir;
  // A bare "x.iso" gives "./ext_x.iso"; the test on the last character avoids a doubled "/".
  return (parent.back() == '/' ? parent : parent + "/") + "ext_" +
         platform::FileNamePart(imagePath);
}

std::vector<DiscEntry> SelectEntries(const std::vector<DiscEntry>& all,
                                     const std::vector<std::string>& paths,
                                     std::vector<DiscExtractFailure>& failures) {
  std::set<std::string> given, above;
  for (std::string p : paths) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto hit = FindPath(all, p);
    if (hit == all.end()) {
      failures.push_back({p, "no such file or directory on the disc"});
      continue;
    }
    given.insert(hit->path);
    for (std::string up = Parent(hit->path); !up.empty(); up = Parent(up)) above.insert(up);
  }
  std::vector<DiscEntry> out;
  // Given "a/b", this keeps "a" through `above`, "a/b" through `given` and "a/b/c" through its
  // parent, but not "a/x". Each entry is tested once, so overlapping paths add no duplicates.
  for (const DiscEntry& e : all) {
    // A given directory brings everything below it; the directories above a given path only
    // themselves, so that it lands at its own relative path.
    bool take = given.count(e.path) > 0 || above.count(e.path) > 0;
    for (std::string up = Parent(e.path); !take && !up.empty(); up = Parent(up))
      take = given.count(up) > 0;
    if (take) out.push_back(e);
  }
  return out;
}

DiscExtractResult ExtractEntries(const DiscImage& image, const std::vector<DiscEntry>& entries,
                                 const std::string& directory, const DiscExtractOptions& options) {
  DiscExtractResult result;
  result.directory = directory;
  std::string why;
  FolderChain chain;
  FolderFd top = FolderFd::Prepare(directory, options.followLink, why);
  if (!top.IsOpen()) {
    // Without the top folder no file can be written, so each file gets the same reason;
    // directories are passed over.
    for (const auto& e : entries)
      if (!e.directory) result.failures.push_back({e.path, why});
    return result;
  }
  // The key "" matches the parent of top-level entries. For() reads the chain's last element, so
  // this must come before the loop.
  chain.open.emplace_back(std::string(), std::move(top));
  for (size_t i = 0; i < entries.size(); ++i) {
    const DiscEntry& e = entries[i];
    if (options.progress) options.progress(i, entries.size());
    const std::string outPath = directory + "/" + e.hostPath;
    std::optional<std::string> failure;
    if (e.directory) {
      failure = MakeFolder(chain, e, outPath);
    } else if (const FolderFd* dir = chain.For(Parent(e.path))) {
      failure = WriteDiscFile(image, e, dir->Get(), e.hostName, outPath);
      if (!failure) ++result.written;
    } else {
      failure = "not written: the folder above it could not be made";
    }
    if (failure) result.failures.push_back({e.path + (e.directory ? "/" : ""), *failure});
  }
  if (options.progress) options.progress(entries.size(), entries.size());
  return result;
}

std::optional<std::string> WriteDiscFile(const DiscImage& image, const DiscEntry& file, int dirFd,
                                         const std::string& name, const std::string& outPath) {
  struct stat st {};
  // Not following links means a link is judged as itself and refused, whatever it points to. A
  // stat that fails, as for a name not there yet, lets the write go on.
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
    return std::string("refused: ") + KindInTheWay(st.st_mode) + " is in the way of " + outPath;
  std::string temp;
  FileFd out = CreateFresh(dirFd, name, temp);
  if (!out.IsOpen())
    return "cannot create a file in the folder of " + outPath + ": " + std::strerror(errno);
  std::optional<std::string> failure = CopyDiscBytes(image, file, out.Get(), outPath);
  if (!failure) {
    // Some write errors surface only on closing, so the close comes before the rename; otherwise
    // an incomplete file could replace a good one.
    if (const int err = out.Close(); err != 0)
      failure = "cannot write " + outPath + ": " + std::strerror(err);
  }
  if (!failure && ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0)
    failure = "cannot put " + outPath + " in place: " + std::strerror(errno);
  // After any failure the temporary file goes and whatever stood under `name` stays as it was.
  if (failure) ::unlinkat(dirFd, temp.c_str(), 0);
  return failure;
}

}  // namespace qm::disc
