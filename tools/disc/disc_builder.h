#pragma once
// Writes small 3DO disc images (Opera file system, 2048-byte sectors) into memory from a tree of
// folders and files, and wraps them as raw 2352-byte sectors or names them in a cue sheet. The
// layout it chose is given back, so tests can damage exactly the field they mean to.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qm::discgen {

using Bytes = std::vector<uint8_t>;

struct Node {
  std::string name;  // stored as is: up to 32 bytes, "/" and "%" included
  bool directory = false;
  Bytes bytes;                 // a file's content
  uint64_t unwritten = 0;      // or this many bytes whose content is left to the caller
  uint32_t copies = 1;         // avatars written (each a full copy)
  std::vector<Node> children;  // a directory's entries, in record order
  uint32_t blocks = 1;         // a directory's blocks
  std::vector<int32_t> chain;  // order its blocks are chained in (default 0, 1, 2, ...)

  static Node File(std::string name, Bytes bytes, uint32_t copies = 1);
  static Node Unwritten(std::string name, uint64_t size);
  static Node Dir(std::string name, std::vector<Node> children, uint32_t blocks = 1,
                  std::vector<int32_t> chain = {});
};

// Where the builder put things, by path of stored names joined with "|" (names may hold "/").
struct Layout {
  std::map<std::string, uint32_t> firstBlock;  // a directory's first block or a file's copy 0
  std::map<std::string, std::vector<uint32_t>> copies;  // every avatar of a file
  std::map<std::string, size_t> record;  // image offset of each entry's directory record
  std::map<std::string, std::vector<size_t>> directoryBlocks;  // image offset of each dir block
  size_t labelOffset = 0;
};

struct DiscOptions {
  std::string volumeName = "CD-ROM";
  bool labelRecord = true;  // the "Disc label" record at the start of the root
};

// Directories come first on the disc, then the files, so that an image of large unwritten files
// can be made from the first bytes alone: BuildDisc returns the whole image, BuildDiscHead only
// the bytes up to the first unwritten file (the label gives the full block count).

Bytes BuildDisc(const Node& root, Layout* layout = nullptr, const DiscOptions& options = {});
Bytes BuildDiscHead(const Node& root, uint64_t& totalBytes, Layout* layout = nullptr,
                    const DiscOptions& options = {});

// The same data blocks as raw Mode 1 sectors: sync, BCD address from 00:02:00, mode 1, 2048 data
// bytes, 288 zero bytes where the error correction would be.
Bytes WrapRawMode1(const Bytes& iso);

// A cue sheet with one data track in binFile ("MODE1/2352" or "MODE1/2048").
std::string CueSheet(const std::string& binFile, const std::string& mode);

void PutBE32(Bytes& out, size_t at, uint32_t v);

}  // namespace qm::discgen
