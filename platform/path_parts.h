#pragma once
// Path parts on our platform, where "/" is the only separator. The rules follow the ones the BIG
// extraction was written against: the root directory keeps its separator, and a path without any
// separator has an empty directory part (callers decide what that means).

#include <string>
#include <string_view>

namespace qm::platform {

// The text after the last "/"; the whole path when it has none.
std::string FileNamePart(const std::string& path);

// The text up to and including the last "/", from which that final "/" is dropped unless it is
// the first character or follows another "/": "/a/b" gives "/a", "/b" gives "/", "a//b" gives
// "a//", and "b" gives "".
std::string DirectoryPart(const std::string& path);

// True when the path's file name ends in `extension` (".png"), ignoring the case of letters,
// and holds more than the extension.
bool HasExtension(std::string_view path, std::string_view extension);

// Creates one directory (mode 0755 before the umask). 0, or -1 with errno set; an existing
// directory is -1 with EEXIST, as for any other existing path.
int MakeDirectory(const std::string& path);

}  // namespace qm::platform
