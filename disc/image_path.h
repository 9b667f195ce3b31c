#pragma once
// Paths that pass through a disc image as if it were a folder: "games/game.iso/Art/title.cel" is
// the file Art/title.cel inside games/game.iso. Nothing is ever written inside an image: what
// would be written there goes to the same relative path under ext_IMAGENAME beside the image.

#include <optional>
#include <string>

#include "disc/disc_image.h"
#include "platform/file_handle.h"

namespace qm::disc {

struct ImagePath {
  std::string image;  // the image file (or cue sheet) on the host
  std::string inner;  // the path inside it, shown names joined by "/"; "" for its root
};

// Splits a path at its first prefix that is a regular file (not followed through as a folder by
// the host). Nothing when no part of the path is a regular file, or when the path names a plain
// file itself and allowWhole is false: a caller that wants a folder passes true, so that an image
// named alone is its root.
std::optional<ImagePath> SplitAtImage(const std::string& path, bool allowWhole = false);

// The file at an image path, opened as a window on the image; not open on failure, with `error`
// saying why (not a disc image, no such entry, a directory).
platform::FileHandle OpenInImage(const ImagePath& at, std::string& error);

// The found entry of an image path as a window on the image; not open when it was not found
// (`error` says why already), is a directory, or cannot be opened.
platform::FileHandle OpenEntry(const DiscImage& image, const ImagePath& at,
                               const std::optional<DiscEntry>& entry, std::string& error);

// Where something at this path inside the image is written instead: the image's ext_ folder
// beside it, then the same relative path.
std::string OutsideImage(const ImagePath& at);

// The path itself when it does not pass through a disc image (a path through another plain file
// is returned as it is, for its write to fail); otherwise OutsideImage, with the
// folders up to it made (links in their place refused). `redirected` tells which; on failure
// the result is empty and `error` says why.
std::string WritablePath(const std::string& path, bool& redirected, std::string& error);

}  // namespace qm::disc
