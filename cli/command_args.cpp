/*
 * Turns the words of one command into flags, values and operands, guided by that command's
 * OptionSpec list. Each option word is matched to its declaration, and its value is checked
 * against the declared range or choices before it is stored. Storage and lookup both go through
 * Key(), so -j and --jobs share one entry. The first error ends the pass with `error` filled and a
 * partial result.
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "cli/command.h"

namespace qm::cli {
namespace {

const OptionSpec* Find(std::span<const OptionSpec> options, const std::string& name) {
  for (const OptionSpec& o : options) {
    if ((o.shortName && name == o.shortName) || (o.longName && name == o.longName)) return &o;
  }
  return nullptr;
}

// "bmp|png|none" as "bmp, png or none".
std::string ChoicesInWords(std::string_view values) {
  std::string s(values);
  // The last bar has to go first, while it can still be told apart: "bmp|png|none" becomes
  // "bmp|png or none", and the loop then turns the remaining bars into commas.
  const size_t last = s.rfind('|');
  if (last != std::string::npos) s.replace(last, 1, " or ");
  for (size_t at = s.find('|'); at != std::string::npos; at = s.find('|')) s.replace(at, 1, ", ");
  return s;
}

bool IsOneOf(std::string_view word, std::string_view choices) {
  for (size_t start = 0; start <= choices.size();) {
    // Without a further bar, find gives npos and min cuts it to the end of the text. For "bmp|png"
    // the words are 0 to 3 and 4 to 7; start then becomes 8, past the size of 7, and the loop
    // ends.
    const size_t end = std::min(choices.find('|', start), choices.size());
    if (choices.substr(start, end - start) == word) return true;
    start = end + 1;
  }
  return false;
}

// Why `value` does not fit `option`'s declaration; empty when it does.
std::string ValueError(const OptionSpec& option, const std::string& value) {
  if (option.IsCount() && !ParseCount(value, option.count.low, option.count.high)) {
    return option.Key() + " needs " + option.count.noun + " from " +
           std::to_string(option.count.low) + " to " + std::to_string(option.count.high);
  }
  if (option.IsChoice() && !IsOneOf(value, option.value)) {
    return option.Key() + " must be " + ChoicesInWords(option.value);
  }
  return {};
}

}  // namespace

bool OptionSpec::IsChoice() const {
  return value && std::string_view(value).find('|') != std::string_view::npos;
}

std::optional<std::string> CommandArgs::Value(const OptionSpec& option) const {
  const auto it = values.find(option.Key());
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::optional<long> CommandArgs::Count(const OptionSpec& option) const {
  const std::optional<std::string> text = Value(option);
  if (!text) return std::nullopt;
  return ParseCount(*text, option.count.low, option.count.high);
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
        // Splits just for an option that takes a value. After a flag such as -x the word stays
        // whole, so -xy is looked up as "-xy".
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
      // The next word is taken whatever it looks like: "-o -x" stores "-x" as the value of -o, and
      // the increment keeps it from being parsed again.
      value = words[++i];
    }
    if (std::string why = ValueError(*option, *value); !why.empty()) {
      error = std::move(why);
      return parsed;
    }
    // A repeated option keeps its last value.
    parsed.values[option->Key()] = *value;
  }
  return parsed;
}

std::optional<long> ParseCount(const std::string& text, long low, long high) {
  if (text.empty()) return std::nullopt;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return std::nullopt;
  return v;
}

}  // namespace qm::cli
