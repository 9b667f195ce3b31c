/*
 * Turns stored names into ones that can be joined with "/" and told apart within a directory, and
 * splits and compares such names for lookups. Shown and host names take the same path through
 * Escaped and UniqueNames, differing only in whether "%" is escaped.
 */
#include "disc/disc_names.h"

#include <map>
#include <set>

namespace qm::disc {
namespace {

void PutEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The listing escapes "%" too, so that every shown name reads back to one stored name; a host
// file takes the disc's own spelling, where "%" is only a letter.
std::string Escaped(std::string_view stored, bool percent) {
  // An empty name would vanish from a joined path, as SplitDiscPath drops empty parts.
  if (stored.empty()) return "%00";
  if (stored == ".") return "%2E";
  if (stored == "..") return "%2E%2E";
  std::string out;
  out.reserve(stored.size());
  for (char ch : stored) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes; as
    // unsigned they are kept unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if ((percent && c == '%') || c == '/' || c < 0x20 || c == 0x7F)
      PutEscaped(out, c);
    else
      out.push_back(ch);
  }
  return out;
}

std::vector<std::string> UniqueNames(const std::vector<std::string>& stored, bool percent) {
  std::vector<std::string> shown;
  shown.reserve(stored.size());
  std::set<std::string> taken;
  // Every plain name is reserved before any suffix is handed out. For "a", "a", "a~2" the second
  // "a" finds "a~2" taken and becomes "a~3", while the third entry keeps its own name.
  for (const auto& s : stored) taken.insert(Escaped(s, percent));
  std::map<std::string, int> seen;
  for (const auto& s : stored) {
    std::string name = Escaped(s, percent);
    int& count = seen[name];
    if (++count > 1) {
      std::string unique;
      do unique = name + "~" + std::to_string(count++);
      while (!taken.insert(unique).second);
      // The loop leaves `count` one past the suffix used; stepping back lets the next repeat's
      // increment land on the following number, "~3" after "~2".
      --count;
      name = std::move(unique);
    }
    shown.push_back(std::move(name));
  }
  return shown;
}

}  // namespace

std::string EscapeName(std::string_view stored) { return Escaped(stored, true); }

std::string HostName(std::string_view stored) { return Escaped(stored, false); }

std::vector<std::string> ShownNames(const std::vector<std::string>& stored) {
  return UniqueNames(stored, true);
}

std::vector<std::string> HostNames(const std::vector<std::string>& stored) {
  return UniqueNames(stored, false);
}

std::vector<std::string> SplitDiscPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // A trailing "/" leaves `start` equal to the size; the last pass then finds an empty part, drops
  // it and stops.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace qm::disc
