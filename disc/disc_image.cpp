/*
 * Opens a disc image and gives access to its data bytes and root directory. Open sets up the
 * container first, because the label is read through it, and the parsed label then supplies the
 * numbers from which Root builds the entry where directory walks start.
 */
#include "disc/disc_image.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace qm::disc {

std::optional<DiscImage> DiscImage::Open(const std::string& path, std::string& error,
                                         bool* notDisc) {
  DiscImage image;
  image.path_ = path;
  const ContainerResult r = OpenContainer(path, image.container_, error);
  if (notDisc) *notDisc = r == ContainerResult::NotDisc;
  if (r != ContainerResult::Opened) return std::nullopt;
  std::array<uint8_t, kLabelBytes> bytes{};
  const int64_t got = image.container_.FromHead(0, bytes) ? static_cast<int64_t>(bytes.size())
                                                          : image.Read(0, bytes);
  if (got < 0) {
    error = "cannot read " + image.container_.dataPath + ": " + std::strerror(errno);
    if (notDisc) *notDisc = false;
    return std::nullopt;
  }
  // Only the bytes really read are passed on, so an image shorter than a label is refused by the
  // parser, not parsed from zero padding.
  auto label = ParseDiscLabel(std::span(bytes.data(), static_cast<size_t>(got)), error);
  if (!label) {
    if (notDisc) *notDisc = true;
    return std::nullopt;
  }
  image.label_ = *label;
  return image;
}

int64_t DiscImage::Read(uint64_t p, std::span<uint8_t> out) const {
  return platform::ReadMapped(container_.file.NativeHandle(), container_.map, p, out);
}

DiscEntry DiscImage::Root() const {
  DiscEntry root;
  root.directory = true;
  root.type = "*dir";
  root.blockCount = label_.rootBlockCount;
  root.blockSize = label_.rootBlockSize;
  // Copy 0 of the root, or the first other copy the image still holds.
  const uint32_t copies = std::min<uint32_t>(label_.rootLastAvatar, 7) + 1;
  // Copy 0 stays as the answer when no copy starts inside the image; reading the directory then
  // reports its block as past the end.
  root.dataStart = uint64_t{label_.rootAvatars[0]} * label_.blockSize;
  // With 2048-byte blocks and copies at 900 and 40, a 1,000,000-byte image lacks byte 1,843,200,
  // so the root is taken from byte 81,920. The cap of 7 keeps the index within the eight stored
  // copies.
  for (uint32_t i = 0; i < copies; ++i) {
    const uint64_t at = uint64_t{label_.rootAvatars[i]} * label_.blockSize;
    if (at < DataBytes()) {
      root.dataStart = at;
      break;
    }
  }
  return root;
}

}  // namespace qm::disc
