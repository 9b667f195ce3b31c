#pragma once
// Disc images as folders, for the readers, the listings and the writers of the viewer: a path
// such as game.iso/Art/title.cel opens as a window on the image, game.iso/Art lists the files of
// that folder of the image, and whatever would be written inside the image goes to the same
// relative path under ext_IMAGENAME beside it. Part of Extended reading: with it off, such paths
// behave as they always did (the host cannot open them).

#include <optional>
#include <string>
#include <vector>

#include "disc/image_cache.h"
#include "platform/file_handle.h"

namespace qm::viewer {

// The file at path: a plain file, or (extended) a file inside a disc image, found through `cache`
// when one is given.
platform::FileHandle OpenFileOrInImage(const std::string& path, bool extended,
                                       disc::ImageCache* cache = nullptr);

// The 3DO disc image that path passes through as a folder ("game.iso" for game.iso/Art/x.cel),
// whether or not Extended reading is on; nothing when it passes through none.
std::optional<std::string> DiscImageOnTheWay(const std::string& path);

// True when path (extended) names a disc image or a folder inside one, so that the folder
// listing and the writers treat it as a folder.
bool IsImageFolder(const std::string& path, bool extended);

// The plain files of a folder, or (extended) the files of a folder inside a disc image (an image
// named alone is its root), as ListPlainFiles gives them: shown names, in file list order.
std::vector<std::string> ListFolderFiles(const std::string& directory, bool extended,
                                         std::string* error = nullptr);

// The folder under ext_IMAGENAME that stands for a folder inside a disc image.
std::string ImageOutputFolder(const std::string& directory);

// Where a file meant for `path` is written: path itself, or (when path lies inside a disc image)
// the same relative path under ext_IMAGENAME beside the image, with its folders made. `notice`
// gets a line saying where when it was moved; on failure the result is empty and `notice` says
// why.
std::string WritableOutputPath(const std::string& path, std::string* notice = nullptr);

}  // namespace qm::viewer
