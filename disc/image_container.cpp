/*
 * Turns a path into an open file and a map from data bytes to file offsets, with data byte 0 at
 * the disc label. A cue sheet supplies the layout and names the data file; for other paths the
 * layout is judged from the first bytes, which are kept in the head. Both ways meet in OpenData,
 * which counts the data bytes and has FindLabel confirm the label at 0 or move the origin to it.
 * MayHoldDiscLabel applies the same layout test to bytes already in memory, and answers false only
 * when they rule a label out.
 */
#include "disc/image_container.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "disc/cue_sheet.h"
#include "disc/disc_label.h"
#include "platform/path_parts.h"

namespace qm::disc {
namespace {

using platform::SectorMap;

constexpr uint64_t kLabelSearchBytes = 1 << 20;  // the label lies in the first MiB of data
constexpr int64_t kMaxCueBytes = 64 * 1024;
constexpr std::array<uint8_t, 12> kSync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// The disc label's first bytes: record type 1, five sync bytes.
constexpr uint8_t kLabelStart[] = {0x01, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};

// Reads errno when called, so nothing that may change errno can come between the failing call and
// this one.
std::string Reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// Sector layout from the first bytes of an image that no cue sheet describes.
SectorMap SniffLayout(std::span<const uint8_t> head, uint64_t fileLength) {
  // Without a sync pattern, raw sectors are assumed only if the label is at byte 16 and not at 0,
  // and the length is a multiple of 2352: 4704 passes, 4096 does not. Otherwise the map stays as
  // built.
  SectorMap map;
  // Byte 15 is the mode, after twelve sync and three address bytes. Mode 1 data follows at 16; for
  // mode 2 an eight-byte subheader is skipped as well, giving 24.
  if (head.size() >= 16 && std::equal(kSync.begin(), kSync.end(), head.begin()) &&
      (head[15] == 1 || head[15] == 2)) {
    map.sectorSize = 2352;
    map.header = head[15] == 1 ? 16 : 24;
  } else if (!StartsWithLabel(head) && head.size() > 16 && StartsWithLabel(head.subspan(16)) &&
             fileLength % 2352 == 0) {
    // Raw sectors whose sync was blanked still carry the label after the 16-byte header.
    map.sectorSize = 2352;
    map.header = 16;
  }
  return map;
}

std::string FormatName(const SectorMap& map) {
  if (map.sectorSize == 2048) return "2048-byte sectors";
  return map.header == 24 ? "raw 2352-byte Mode 2 sectors" : "raw 2352-byte Mode 1 sectors";
}

// Moves the map's origin to the disc label, searching the first MiB of data when it is not at 0.
bool FindLabel(ImageContainer& c, std::string& error) {
  std::array<uint8_t, 6> first{};
  // The head answers without another read; after a cue sheet it is empty, so the file is read
  // instead.
  if (c.dataBytes >= first.size() &&
      (c.FromHead(0, first) || platform::ReadMapped(c.file.NativeHandle(), c.map, 0, first) == 6) &&
      StartsWithLabel(first))
    return true;
  // Five bytes past the MiB let a six-byte label start at its last byte, 1048575, still be seen
  // whole.
  std::vector<uint8_t> data(static_cast<size_t>(std::min(c.dataBytes, kLabelSearchBytes + 5)));
  const int64_t got = platform::ReadMapped(c.file.NativeHandle(), c.map, 0, data);
  if (got < 0) {
    error = Reason("read", c.dataPath);
    return false;
  }
  data.resize(static_cast<size_t>(got));
  const auto at =
      std::search(data.begin(), data.end(), std::begin(kLabelStart), std::end(kLabelStart));
  if (at == data.end()) {
    error = "no disc label (01 5A 5A 5A 5A 5A) in the first MiB of " + c.dataPath;
    return false;
  }
  // Both fields move together: a label at data byte 4096 becomes byte 0, and 4096 fewer data bytes
  // remain.
  c.map.origin = static_cast<uint64_t>(at - data.begin());
  c.dataBytes -= c.map.origin;
  return true;
}

}  // namespace

bool ImageContainer::FromHead(uint64_t p, std::span<uint8_t> out) const {
  if (p + out.size() > dataBytes || map.RunFrom(p) < out.size()) return false;
  const uint64_t at = map.FileOffset(p);
  // The first test keeps the subtraction from wrapping. With 256 bytes held, six bytes at offset
  // 250 fit and six at 251 do not.
  if (at > headBytes || headBytes - at < out.size()) return false;
  std::copy_n(head.begin() + static_cast<ptrdiff_t>(at), out.size(), out.begin());
  return true;
}

namespace {

ContainerResult OpenData(const std::string& path, ImageContainer& c, bool mapKnown,
                         std::string& error) {
  c.file = platform::FileHandle::OpenRead(path);
  c.dataPath = path;
  if (!c.file.IsOpen()) {
    error = Reason("open", path);
    return ContainerResult::CannotOpen;
  }
  const int64_t length = c.file.Length();
  if (length < 0) {
    error = Reason("read", path);
    return ContainerResult::CannotOpen;
  }
  if (!mapKnown) {
    const int64_t got = c.file.Read(c.head);
    if (got < 0) {
      error = Reason("read", path);
      return ContainerResult::CannotOpen;
    }
    c.headBytes = static_cast<size_t>(got);
    c.map = SniffLayout(std::span(c.head.data(), c.headBytes), static_cast<uint64_t>(length));
  }
  c.format = FormatName(c.map);
  // Has to be set before FindLabel, which bounds its search by this count and then reduces it.
  c.dataBytes = c.map.DataBytesIn(static_cast<uint64_t>(length));
  return FindLabel(c, error) ? ContainerResult::Opened : ContainerResult::NotDisc;
}

ContainerResult OpenCue(const std::string& path, ImageContainer& c, std::string& error) {
  platform::FileHandle cue = platform::FileHandle::OpenRead(path);
  const int64_t length = cue.IsOpen() ? cue.Length() : -1;
  if (length < 0) {
    error = Reason("open", path);
    return ContainerResult::CannotOpen;
  }
  if (length > kMaxCueBytes) {
    error = path + " is too long for a cue sheet";
    return ContainerResult::NotDisc;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (cue.Read(bytes) != length) {
    error = Reason("read", path);
    return ContainerResult::CannotOpen;
  }
  const auto track = ParseCueSheet(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
  if (!track) {
    error = path + ": " + error;
    return ContainerResult::NotDisc;
  }
  const std::string folder = platform::DirectoryPart(path);
  // A relative name is taken from the cue sheet's own folder: folder "games" and file "disc.bin"
  // give "games/disc.bin". An absolute name is used unchanged.
  const std::string data = track->file.front() == '/' || folder.empty()
                               ? track->file
                               : (folder.back() == '/' ? folder : folder + "/") + track->file;
  c.map.sectorSize = track->sectorSize;
  c.map.header = track->header;
  // Sectors become a byte offset in the data file: start sector 150 at 2352 bytes each gives
  // 352800.
  c.map.fileStart = track->startSector * track->sectorSize;
  const ContainerResult r = OpenData(data, c, true, error);
  // Appended after OpenData, which overwrites the format.
  c.format += " (" + track->mode + " track of a cue sheet)";
  return r;
}

}  // namespace

bool MayHoldDiscLabel(const std::string& path, std::span<const uint8_t> bytes,
                      uint64_t fileLength) {
  // A cue sheet's own bytes say nothing about the label, which lies in the file it names.
  if (IsCueSheetName(path)) return true;
  static_assert(kDiscLabelTestBytes == kLabelSearchBytes + 5);
  const size_t searched = static_cast<size_t>(std::min<uint64_t>(fileLength, kDiscLabelTestBytes));
  // Too few bytes to cover the search cannot rule a label out.
  if (bytes.size() < searched) return true;
  // Cut to 256 bytes, the size of the container's head, so both callers judge the layout from the
  // same bytes.
  const SectorMap map = SniffLayout(bytes.first(std::min<size_t>(bytes.size(), 256)), fileLength);
  // Raw sectors have other bytes between their data, so a plain search could miss a label that
  // crosses sectors; the answer stays true.
  if (map.sectorSize != 2048) return true;
  const auto data = bytes.first(searched);
  return std::search(data.begin(), data.end(), std::begin(kLabelStart), std::end(kLabelStart)) !=
         data.end();
}

bool IsCueSheetName(const std::string& path) {
  // Keeps size() - 4 from wrapping on shorter names.
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return ext == ".cue";
}

ContainerResult OpenContainer(const std::string& path, ImageContainer& out, std::string& error) {
  return IsCueSheetName(path) ? OpenCue(path, out, error) : OpenData(path, out, false, error);
}

}  // namespace qm::disc
