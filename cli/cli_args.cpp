/*
 * Sorts one command's words into options with values and operands in a single pass from left to
 * right, and reads decimal counts within bounds. Parsing stops at the first word it can't accept,
 * so when `error` is filled the options and operands hold just what came before that word.
 */
#include "cli/cli_args.h"

#include <cerrno>
#include <cstdlib>

namespace qm::cli {

ParsedArgs ParseArgs(const std::vector<std::string>& words, const std::set<std::string>& withValue) {
  ParsedArgs parsed;
  bool onlyOperands = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (onlyOperands || w == "-" || w.empty() || w[0] != '-') {
      parsed.operands.push_back(w);
      continue;
    }
    if (w == "--") {
      onlyOperands = true;
      continue;
    }
    std::string name = w;
    std::optional<std::string> value;
    // The first "=" splits the word: --name=a=b gives the value "a=b", and --name= gives an empty
    // value that still counts as given.
    if (const size_t eq = w.find('='); w.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = w.substr(0, eq);
      value = w.substr(eq + 1);
    } else if (w[1] != '-' && w.size() > 2 && withValue.count(w.substr(0, 2))) {
      // getopt's joined form: -j4, -oDIR
      name = w.substr(0, 2);
      value = w.substr(2);
    }
    if (!withValue.count(name)) {
      parsed.error = "unknown option " + name;
      return parsed;
    }
    if (!value) {
      if (i + 1 >= words.size()) {
        parsed.error = "option " + name + " needs a value";
        return parsed;
      }
      value = words[++i];
    }
    parsed.options[name] = *value;
  }
  return parsed;
}

std::optional<long> ParseCount(const std::string& text, long low, long high) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return std::nullopt;
  return v;
}

}  // namespace qm::cli
