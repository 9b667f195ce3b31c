#pragma once
// How names stored on a disc are shown and written on the host. A stored name may hold "/"
// (mastering tools used it as a grouping mark: "wall w/ light"), so paths inside an image are
// lists of names, and a name is escaped before it meets a host path: "%" becomes "%25", "/"
// becomes "%2F", control bytes become "%XX", and the names "." and ".." (which the host would
// take as folders) become "%2E" and "%2E%2E". Repeated names in one directory get "~2", "~3", ...
// On the host a file takes the name as the disc spells it ("100%_done.cel"): there only "/",
// control bytes, "." and ".." are escaped.

#include <string>
#include <string_view>
#include <vector>

namespace qm::disc {

std::string EscapeName(std::string_view stored);
std::string HostName(std::string_view stored);

// The names a directory's entries are shown under, in the same order: each escaped, the second
// and later of equal names suffixed "~2", "~3", ... (skipping any suffixed name already taken).
std::vector<std::string> ShownNames(const std::vector<std::string>& stored);
// The same for the names the entries take on the host.
std::vector<std::string> HostNames(const std::vector<std::string>& stored);

// "a/b/c" into {"a", "b", "c"}; empty parts (a leading, doubled or trailing "/") are dropped.
std::vector<std::string> SplitDiscPath(std::string_view path);

// Equal ignoring the case of ASCII letters, as the console looks names up.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace qm::disc
