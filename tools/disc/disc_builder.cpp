/*
 * Builds a disc image in two passes over the node tree: directories get their blocks first, then
 * files are placed and the records that point to them are written. Blocks are only numbers until
 * something is stored in them, so the image grows no further than the written data needs while
 * nextBlock counts the whole disc. The label is filled in last because it holds that count.
 * BuildDisc pads the result to full size, and WrapRawMode1 turns finished block data into raw
 * sectors.
 */
#include "tools/disc/disc_builder.h"

#include <algorithm>
#include <cstring>

namespace qm::discgen {
namespace {

constexpr uint32_t kBlock = 2048;
constexpr size_t kHeader = 20;

size_t RecordSize(uint32_t copies) { return 0x44 + 4 * size_t{copies}; }

// Content wins over a declared size; a file with neither has length 0 and takes no blocks.
uint64_t Size(const Node& n) { return n.bytes.empty() ? n.unwritten : n.bytes.size(); }

struct Writer {
  Bytes image;
  Layout layout;
  uint32_t nextBlock = 0;
  uint32_t uniqueId = 100;

  // Keyed by node address, so the tree must not be moved or copied between the two passes.
  std::map<const Node*, uint32_t> directoryAt;  // first block of each directory

  uint32_t Allocate(uint32_t blocks) {
    const uint32_t first = nextBlock;
    nextBlock += blocks;
    return first;
  }
  void Cover(uint64_t end) {
    if (image.size() < end) image.resize(static_cast<size_t>(end), 0);
  }

  // Every directory's blocks, before any file's.
  void PlaceDirectories(const Node& dir) {
    // A parent's run precedes those of its subdirectories. Covering it now lets the records and
    // block headers be written in place later.
    directoryAt[&dir] = Allocate(dir.blocks);
    Cover(uint64_t{nextBlock} * kBlock);
    for (const Node& child : dir.children)
      if (child.directory) PlaceDirectories(child);
  }

  // Records for one directory spread over its blocks, written after its children are placed.
  void PutRecord(size_t at, const Node& n, uint32_t flags, const std::vector<uint32_t>& avatars,
                 uint32_t byteCount, uint32_t blockCount) {
    PutBE32(image, at, flags);
    PutBE32(image, at + 4, uniqueId++);
    // Directory flags, 0x07, also contain 0x04, so the directory test has to come first.
    const char* type = n.directory ? "*dir" : (flags & 0x04) ? "*lbl" : "    ";
    std::memcpy(&image[at + 8], type, 4);
    PutBE32(image, at + 0x0C, kBlock);
    PutBE32(image, at + 0x10, byteCount);
    PutBE32(image, at + 0x14, blockCount);
    std::memcpy(&image[at + 0x20], n.name.data(), std::min<size_t>(n.name.size(), 32));
    // Stores the index of the last avatar, not the count: one copy gives 0. The list must not be
    // empty.
    PutBE32(image, at + 0x40, static_cast<uint32_t>(avatars.size() - 1));
    for (size_t i = 0; i < avatars.size(); ++i) PutBE32(image, at + 0x44 + 4 * i, avatars[i]);
  }

  std::vector<uint32_t> PlaceFile(const Node& n, const std::string& key) {
    const uint32_t blocks = static_cast<uint32_t>((Size(n) + kBlock - 1) / kBlock);
    std::vector<uint32_t> avatars;
    for (uint32_t c = 0; c < std::max<uint32_t>(n.copies, 1); ++c) {
      const uint32_t first = Allocate(blocks);
      if (!n.bytes.empty()) {
        // Growth stops at the content's end; the rest of the last block becomes zero when a later
        // Cover or BuildDisc extends the image.
        Cover(uint64_t{first} * kBlock + n.bytes.size());
        std::copy(n.bytes.begin(), n.bytes.end(), image.begin() + size_t{first} * kBlock);
      }
      avatars.push_back(first);
    }
    layout.firstBlock[key] = avatars[0];
    layout.copies[key] = avatars;
    return avatars;
  }

  // Works bottom-up: children are placed first, since a record needs their block numbers, and only
  // then are this directory's records written into its reserved blocks.
  uint32_t PlaceDirectory(const Node& dir, const std::string& key, bool root,
                          const DiscOptions& options) {
    const uint32_t first = directoryAt.at(&dir);
    layout.firstBlock[key] = first;
    struct Pending {
      const Node* node;
      std::vector<uint32_t> avatars;
      uint32_t byteCount, blockCount;
      std::string key;
    };
    std::vector<Pending> records;
    // Static so that its address can identify the label's record below, which has an empty key and
    // is filed under a fixed name.
    static const Node kLabel = [] {
      Node n;
      n.name = "Disc label";
      return n;
    }();
    if (root && options.labelRecord) records.push_back({&kLabel, {0}, 132, 1, ""});
    for (const Node& child : dir.children) {
      const std::string childKey = key.empty() ? child.name : key + "|" + child.name;
      if (child.directory) {
        const uint32_t at = PlaceDirectory(child, childKey, false, options);
        records.push_back({&child, {at}, child.blocks * kBlock, child.blocks, childKey});
      } else {
        records.push_back({&child, PlaceFile(child, childKey), static_cast<uint32_t>(Size(child)),
                           static_cast<uint32_t>((Size(child) + kBlock - 1) / kBlock), childKey});
      }
    }
    // Entries count from the directory's first block and must lie in 0 to blocks - 1, as they also
    // index offsets.
    std::vector<int32_t> chain = dir.chain;
    if (chain.empty())
      for (uint32_t i = 0; i < dir.blocks; ++i) chain.push_back(static_cast<int32_t>(i));
    if (chain.empty()) return first;  // a directory of no blocks holds no records
    // Records go along the chain, as many per block as fit evenly.
    const size_t perBlock = std::max<size_t>(1, (records.size() + chain.size() - 1) / chain.size());
    size_t r = 0;
    std::vector<size_t>& offsets = layout.directoryBlocks[key];
    offsets.assign(dir.blocks, 0);
    for (size_t k = 0; k < chain.size(); ++k) {
      const size_t base = (size_t{first} + static_cast<size_t>(chain[k])) * kBlock;
      offsets[static_cast<size_t>(chain[k])] = base;
      size_t at = base + kHeader;
      const size_t end = std::min(records.size(), r + perBlock);
      for (; r < end; ++r) {
        const Pending& p = records[r];
        uint32_t flags = p.node == &kLabel ? 0x06 : p.node->directory ? 0x07 : 0x02;
        // 0x40000000 marks the last record planned for the block and 0x80000000 the directory's
        // last; with 10 records, record 9 (counting from 0) carries both.
        if (r + 1 == end) flags |= 0x40000000;
        if (r + 1 == records.size()) flags |= 0x80000000;
        if (at + RecordSize(static_cast<uint32_t>(p.avatars.size())) > base + kBlock) break;
        PutRecord(at, *p.node, flags, p.avatars, p.byteCount, p.blockCount);
        if (!p.key.empty()) layout.record[p.key] = at;
        if (p.node == &kLabel) layout.record["Disc label"] = at;
        at += RecordSize(static_cast<uint32_t>(p.avatars.size()));
      }
      // Links are relative block numbers with 0xFFFFFFFF at the ends: for chain 0, 2, 1, block 2
      // gets next 1 and previous 0.
      PutBE32(image, base, k + 1 < chain.size() ? static_cast<uint32_t>(chain[k + 1]) : 0xFFFFFFFF);
      PutBE32(image, base + 4, k > 0 ? static_cast<uint32_t>(chain[k - 1]) : 0xFFFFFFFF);
      // Bytes in use include the 20-byte header, so a block without records stores 20.
      PutBE32(image, base + 0x0C, static_cast<uint32_t>(at - base));
      PutBE32(image, base + 0x10, kHeader);
    }
    return first;
  }
};

}  // namespace

Node Node::File(std::string name, Bytes bytes, uint32_t copies) {
  Node n;
  n.name = std::move(name);
  n.bytes = std::move(bytes);
  n.copies = copies;
  return n;
}

Node Node::Dir(std::string name, std::vector<Node> children, uint32_t blocks,
               std::vector<int32_t> chain) {
  Node n;
  n.name = std::move(name);
  n.directory = true;
  n.children = std::move(children);
  n.blocks = blocks;
  n.chain = std::move(chain);
  return n;
}

// Overwrites in place and never grows out, so the four bytes from at must already exist.
void PutBE32(Bytes& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 24);
  out[at + 1] = static_cast<uint8_t>(v >> 16);
  out[at + 2] = static_cast<uint8_t>(v >> 8);
  out[at + 3] = static_cast<uint8_t>(v);
}

Node Node::Unwritten(std::string name, uint64_t size) {
  Node n;
  n.name = std::move(name);
  n.unwritten = size;
  return n;
}

Bytes BuildDisc(const Node& root, Layout* layout, const DiscOptions& options) {
  uint64_t total = 0;
  Bytes image = BuildDiscHead(root, total, layout, options);
  image.resize(static_cast<size_t>(total), 0);
  return image;
}

Bytes BuildDiscHead(const Node& root, uint64_t& totalBytes, Layout* layout,
                    const DiscOptions& options) {
  Writer w;
  w.Allocate(2);  // the label, and the block the boot tags would use
  w.PlaceDirectories(root);
  const uint32_t rootBlock = w.PlaceDirectory(root, "", true, options);
  totalBytes = uint64_t{w.nextBlock} * kBlock;
  Bytes& img = w.image;
  img[0] = 0x01;
  std::memset(&img[1], 0x5A, 5);
  img[6] = 0x01;
  std::memcpy(&img[0x28], options.volumeName.data(),
              std::min<size_t>(options.volumeName.size(), 32));
  PutBE32(img, 0x48, 1);
  PutBE32(img, 0x4C, kBlock);
  PutBE32(img, 0x50, w.nextBlock);
  PutBE32(img, 0x54, 2);
  PutBE32(img, 0x58, root.blocks);
  PutBE32(img, 0x5C, kBlock);
  PutBE32(img, 0x60, 0);
  PutBE32(img, 0x64, rootBlock);
  if (layout) *layout = std::move(w.layout);
  return img;
}

Bytes WrapRawMode1(const Bytes& iso) {
  Bytes raw;
  const size_t sectors = (iso.size() + kBlock - 1) / kBlock;
  raw.reserve(sectors * 2352);
  const auto bcd = [](unsigned v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); };
  for (size_t s = 0; s < sectors; ++s) {
    static constexpr uint8_t kSync[12] = {0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    raw.insert(raw.end(), std::begin(kSync), std::end(kSync));
    // 75 sectors make a second, so 150 is two seconds; s = 4350 gives 4500, stored as 01:00:00.
    const size_t lba = s + 150;  // 00:02:00
    raw.push_back(bcd(static_cast<unsigned>(lba / 75 / 60)));
    raw.push_back(bcd(static_cast<unsigned>(lba / 75 % 60)));
    raw.push_back(bcd(static_cast<unsigned>(lba % 75)));
    raw.push_back(1);
    const size_t from = s * kBlock;
    const size_t n = std::min<size_t>(kBlock, iso.size() - from);
    raw.insert(raw.end(), iso.begin() + static_cast<long>(from),
               iso.begin() + static_cast<long>(from + n));
    // A short last block is zero-filled too: for 2049 input bytes, sector 1 holds 1 byte and gets
    // 2047 + 288 zeros, keeping it at 2352.
    raw.resize(raw.size() + (kBlock - n) + 288, 0);
  }
  return raw;
}

std::string CueSheet(const std::string& binFile, const std::string& mode) {
  // The mode is inserted unchecked and must match the bin file: MODE1/2352 for WrapRawMode1
  // output, MODE1/2048 for the plain image.
  return "FILE \"" + binFile + "\" BINARY\r\n  TRACK 01 " + mode + "\r\n    INDEX 01 00:00:00\r\n";
}

}  // namespace qm::discgen
