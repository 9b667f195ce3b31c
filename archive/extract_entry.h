#pragma once
// Copying one entry of an open BIG archive into its own file.

#include <optional>
#include <string>

#include "archive/big_archive.h"
#include "archive/output_directory.h"
#include "platform/file_handle.h"

namespace qm::archive {

// Copies entry.length bytes from entry.offset of the archive into a new file that then takes the
// name entry.name in dir, replacing a regular file of that name (never anything else: a pipe,
// directory, link or device there is reported and left alone). Memory stays fixed whatever the
// length. Returns nothing when the file was written whole; otherwise the reason. A copy that
// failed leaves whatever file had the name before; one cut short because the archive now ends
// before the entry does takes the name, holding what the archive has.
std::optional<std::string> ExtractBigEntry(platform::FileHandle& archive, const archdata& entry,
                                           const OutputDirectory& dir);

}  // namespace qm::archive
