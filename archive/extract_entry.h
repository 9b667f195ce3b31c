#pragma once
// Copying one entry of an open BIG archive into its own file.

#include <optional>
#include <string>

#include "archive/big_archive.h"
#include "archive/output_directory.h"
#include "platform/file_handle.h"

namespace qm::archive {

// Copies entry.length bytes from entry.offset of the archive into the file entry.name in dir,
// replacing any file of that name. Memory stays fixed whatever the length. Returns nothing when
// the file was written whole; otherwise the reason. A file whose copy failed is removed; one cut
// short because the archive now ends before the entry does stays, holding what the archive has.
std::optional<std::string> ExtractBigEntry(platform::FileHandle& archive, const archdata& entry,
                                           const OutputDirectory& dir);

}  // namespace qm::archive
