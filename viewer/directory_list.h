#pragma once
// The file list's view of a directory: the bare names of its plain files (directories left out,
// symbolic links to files kept), sorted by name without regard to case.

#include <string>
#include <vector>

namespace qm::viewer {

// Empty when the directory cannot be read; error (when given) then says why.
std::vector<std::string> ListPlainFiles(const std::string& directory, std::string* error = nullptr);

// Name order of the file list: ASCII letters compared without regard to case; names equal that
// way fall back to their bytes so the order never depends on the directory's own order.
bool FileListLess(const std::string& a, const std::string& b);

// directory + "/" + name, or name alone when directory is empty.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace qm::viewer
