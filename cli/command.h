#pragma once
// A command of quillmoor-cli as one row of the command table: its name, its options with their
// help, its operands and its handler. The help text and the dispatch are made from the table
// (command_table.cpp); a new command is one file holding its row and handler, and one line in
// the table.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace qm::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitWrongInput = 1;
inline constexpr int kExitFailure = 2;

// A whole number an option takes, checked before the command runs: "-j needs a number from 1
// to 256".
struct CountRange {
  long low = 0;
  long high = -1;                 // below `low`: the value is not a number
  const char* noun = "a number";  // "a channel number"
};

struct OptionSpec {
  const char* shortName;  // "-o", or nullptr
  const char* longName;   // "--format", or nullptr
  const char* value;      // what the value is ("DIR", "bmp|png": one of these words); nullptr
                          // for a flag
  const char* help;       // one line
  CountRange count = {};

  // The name the parsed words are kept under: the short one when there is one.
  std::string Key() const { return shortName ? shortName : longName; }
  bool IsCount() const { return count.low <= count.high; }
  bool IsChoice() const;
};

// One command's words, parsed once against its options, each value checked against its
// declaration. Handlers ask by the declaration they list, never by an option's text.
struct CommandArgs {
  std::map<std::string, std::string> values;  // by OptionSpec::Key(): "-o" -> "out.bmp"
  std::set<std::string> flags;                // by OptionSpec::Key(): "-x"
  std::vector<std::string> operands;

  bool Flag(const OptionSpec& option) const { return flags.count(option.Key()) != 0; }
  std::optional<std::string> Value(const OptionSpec& option) const;
  // A count option's value, in its range (checked when parsed).
  std::optional<long> Count(const OptionSpec& option) const;
};

struct Command {
  const char* name;      // "convert"; a subcommand has two words: "disc list"
  const char* operands;  // "FILE..."
  std::span<const OptionSpec> options;
  const char* help;  // what the command does, lines of text without indentation
  int (*run)(const CommandArgs& args);
};

// Options may stand anywhere before "--"; each with a value takes the next word (or the text
// after "=" for long ones, or the rest of the word for short ones: -j4). Any other word that
// starts with "-" (but is not "-"), a count out of its range or a word that is not one of an
// option's choices is an error, given in `error`.
CommandArgs ParseCommandArgs(const std::vector<std::string>& words,
                             std::span<const OptionSpec> options, std::string& error);

// A whole decimal number in [low, high], or nothing.
std::optional<long> ParseCount(const std::string& text, long low, long high);

// "quillmoor-cli: " + message on stderr, and a pointer to --help; returns kExitFailure.
int UsageError(const std::string& message);
// One line on stderr: "quillmoor-cli: " + message.
void Complain(const std::string& message);

}  // namespace qm::cli
