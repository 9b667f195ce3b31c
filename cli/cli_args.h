#pragma once
// Command-line words for one command: its options (each with one value) and its operands.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qm::cli {

struct ParsedArgs {
  std::map<std::string, std::string> options;  // "-o" -> "out.bmp"
  std::vector<std::string> operands;
  std::string error;  // empty when the words were understood
};

// Options may stand anywhere before "--"; each named in `withValue` takes the next word (or the
// text after "=" for long ones, or the rest of the word for short ones: -j4). Any other word
// that starts with "-" (but is not "-") is an error.
ParsedArgs ParseArgs(const std::vector<std::string>& words, const std::set<std::string>& withValue);

// A whole decimal number in [low, high], or nothing.
std::optional<long> ParseCount(const std::string& text, long low, long high);

}  // namespace qm::cli
