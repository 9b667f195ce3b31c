#include <cerrno>
#include <cstdlib>

#include "cli/command.h"

namespace qm::cli {
namespace {

const OptionSpec* Find(std::span<const OptionSpec> options, const std::string& name) {
  for (const OptionSpec& o : options) {
    if ((o.shortName && name == o.shortName) || (o.longName && name == o.longName)) return &o;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> CommandArgs::Value(const std::string& key) const {
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

CommandArgs ParseCommandArgs(const std::vector<std::string>& words,
                             std::span<const OptionSpec> options, std::string& error) {
  CommandArgs parsed;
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
    if (const size_t eq = w.find('='); w.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = w.substr(0, eq);
      value = w.substr(eq + 1);
    } else if (w[1] != '-' && w.size() > 2) {
      // getopt's joined form: -j4, -oDIR
      if (const OptionSpec* o = Find(options, w.substr(0, 2)); o && o->value) {
        name = w.substr(0, 2);
        value = w.substr(2);
      }
    }
    const OptionSpec* option = Find(options, name);
    if (!option) {
      error = "unknown option " + name;
      return parsed;
    }
    if (!option->value) {
      if (value) {
        error = "option " + name + " takes no value";
        return parsed;
      }
      parsed.flags.insert(option->Key());
      continue;
    }
    if (!value) {
      if (i + 1 >= words.size()) {
        error = "option " + name + " needs a value";
        return parsed;
      }
      value = words[++i];
    }
    parsed.values[option->Key()] = *value;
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
