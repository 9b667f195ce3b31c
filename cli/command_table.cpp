// The command table: one line per command. Each command's row (name, options with their help,
// handler) is defined in its own *_command.cpp.

#include "cli/command_table.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace qm::cli {

// A const at namespace scope has internal linkage unless declared extern, so each defining file
// repeats the extern declaration for its row. The table below stores addresses alone, so it does
// not depend on the order in which the rows are initialized.
extern const Command kConvertCommand;
extern const Command kConvertDirCommand;
extern const Command kProbeCommand;
extern const Command kInfoCommand;
extern const Command kFramesCommand;
extern const Command kListCommand;
extern const Command kExtractCommand;
extern const Command kAudioCommand;
extern const Command kVideoCommand;
extern const Command kExportCommand;
extern const Command kDiscListCommand;
extern const Command kDiscExtractCommand;
extern const Command kDiscInfoCommand;

namespace {

// clang-format off
constexpr const Command* kCommands[] = {
    &kConvertCommand,
    &kConvertDirCommand,
    &kProbeCommand,
    &kInfoCommand,
    &kFramesCommand,
    &kListCommand,
    &kExtractCommand,
    &kAudioCommand,
    &kVideoCommand,
    &kExportCommand,
    &kDiscListCommand,
    &kDiscExtractCommand,
    &kDiscInfoCommand,
};
// clang-format on

// "disc list" -> {"disc", "list"}: names are words of letters with one space between.
std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  for (size_t start = 0; start < name.size();) {
    const size_t end = std::min(name.find(' ', start), name.size());
    // Skips the empty piece that a leading or doubled space would give.
    if (end > start) words.emplace_back(name.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// "[-x]", "[--format bmp|png]", "[-j N]"
std::string Synopsis(const Command& c, const std::string& lead) {
  // For convert with a lead of two spaces this gives "  convert [-x] [--format bmp|png] [-o OUT]
  // FILE...". An option with both names appears under its short one, as Key() picks it.
  std::string s = lead + c.name;
  for (const OptionSpec& o : c.options) {
    s += " [" + o.Key();
    if (o.value) s += std::string(" ") + o.value;
    s += "]";
  }
  return s + " " + c.operands + "\n";
}

// "-x, --extended", "-j, --jobs N"
std::string OptionNames(const OptionSpec& o) {
  std::string s = o.shortName ? o.shortName : "";
  if (o.shortName && o.longName) s += ", ";
  if (o.longName) s += o.longName;
  if (o.value) s += std::string(" ") + o.value;
  return s;
}

// Appends to `out` and ends each line with a newline, whether or not the text ends in one. An
// empty text adds nothing.
void Indented(std::string& out, const char* text, const std::string& indent) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out += indent + line + "\n";
}

// The widest option names of `commands`, so that their help lines start in one column.
size_t OptionColumn(std::span<const Command* const> commands) {
  size_t width = 0;
  for (const Command* c : commands) {
    for (const OptionSpec& o : c->options) width = std::max(width, OptionNames(o).size());
  }
  return width;
}

// A command's synopsis, what it does and its options, as --help lists each command.
std::string CommandBlock(const Command& c, size_t width, const std::string& lead) {
  std::string s = Synopsis(c, lead);
  Indented(s, c.help, "        ");
  for (const OptionSpec& o : c.options) {
    const std::string names = OptionNames(o);
    // `width` must come from OptionColumn over a set of commands that includes this one; with a
    // smaller width the unsigned subtraction would wrap. For convert-dir alone the widest names
    // are "--format bmp|png" with 16 characters, so "-j, --jobs N" with 12 gets 7 spaces and the
    // help starts after 10 + 16 + 3 = 29 characters.
    const std::string first = "          " + names + std::string(width - names.size() + 3, ' ');
    std::string help;
    Indented(help, o.help, std::string(first.size(), ' '));
    // Every help line was indented by the length of `first`; cutting that indentation off the
    // front lets the names take its place, while later lines stay in the column. The help must
    // hold at least one line, or substr would start past the end and throw.
    s += first + help.substr(first.size());
  }
  return s;
}

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const Command* const> CommandTable() { return kCommands; }

const Command* FindCommand(const std::vector<std::string>& words, size_t& nameWords) {
  for (const Command* c : kCommands) {
    const std::vector<std::string> name = NameWords(c->name);
    // Keeps std::equal from reading past the end of `words`, and means that the first word of a
    // two-word name does not select it. `nameWords` is written on a match alone.
    if (name.size() > words.size()) continue;
    if (std::equal(name.begin(), name.end(), words.begin())) {
      nameWords = name.size();
      return c;
    }
  }
  return nullptr;
}

std::string HelpText() {
  std::string s =
      "usage: quillmoor-cli COMMAND [OPTIONS] ARGS...\n\n"
      "Reads 3DO cels, IMAG images, SCRN banners, Cinepak stream files and BIG archives.\n\n"
      "Commands:\n";
  const size_t width = OptionColumn(kCommands);
  for (const Command* c : kCommands) s += CommandBlock(*c, width, "  ");
  s += "\n"
       "  --version     the program's name and version\n"
       "  -h, --help    this text\n"
       "\n"
       "Extended reading (-x) adds the readers of what real 3DO files hold beyond the plain\n"
       "formats. Without it, a line on stderr says when a file would read better with it.\n"
       "\n"
       "Exit status: 0 success, 1 input not what the command needs (the reason and the reader's\n"
       "result code on stderr), 2 usage error or I/O failure.\n";
  return s;
}

std::string CommandHelpText(const std::vector<std::string>& words) {
  std::vector<const Command*> named;
  for (const Command* c : kCommands) {
    const std::vector<std::string> name = NameWords(c->name);
    // Compares as many words as both sides have, so words after a complete name are ignored.
    // Without the test for zero below, an empty list would match every command.
    const size_t given = std::min(words.size(), name.size());
    // "disc" names each disc command; "disc list" the one.
    if (given > 0 &&
        std::equal(words.begin(), words.begin() + static_cast<long>(given), name.begin())) {
      named.push_back(c);
    }
  }
  if (named.empty()) return {};
  std::string s;
  // The column is measured over the named commands alone, so it can be narrower than in the full
  // help.
  const size_t width = OptionColumn(named);
  for (const Command* c : named) s += CommandBlock(*c, width, "usage: quillmoor-cli ");
  return s + "\n(quillmoor-cli --help: every command, Extended reading and the exit status)\n";
}

// Reads words[0] at once, so `words` must not be empty.
std::string UnknownCommandText(const std::vector<std::string>& words) {
  std::vector<std::string> subcommands;
  for (const Command* c : kCommands) {
    const std::vector<std::string> name = NameWords(c->name);
    if (name.size() > 1 && name[0] == words[0]) subcommands.push_back(name[1]);
  }
  if (subcommands.empty()) return "unknown command " + words[0];
  std::string text =
      words.size() > 1 ? "unknown subcommand " + words[0] + " " + words[1] + "; " : std::string();
  text += words[0] + " takes ";
  for (size_t i = 0; i < subcommands.size(); ++i) {
    // With three subcommands, i = 1 gets a comma and i = 2, the last, gets " or "; with two, i = 1
    // already gets " or ".
    if (i > 0) text += i + 1 == subcommands.size() ? " or " : ", ";
    text += subcommands[i];
  }
  return text;
}

}  // namespace qm::cli
