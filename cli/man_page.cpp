/*
 * Builds two texts from the command table: a man page in roff and a bash completion script. Both
 * walk the same table, so a command or option added there reaches the two of them without a change
 * here. ManPage puts its fixed sections around one section per command, escaping the table's text
 * on the way. BashCompletion wraps one shell case per command in a fixed function. Nothing is
 * written out; the texts are returned as strings.
 */
#include "cli/man_page.h"

#include <sstream>

#include "cli/command_table.h"

namespace qm::cli {
namespace {

// roff reads "-" as a hyphen, "\" as an escape and a leading "." or "'" as a request.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-' || c == '\\') out += '\\';
    out += c;
  }
  // The zero-width \& makes roff take the first character as text: ".cue" becomes "\&.cue". Only
  // the start of the string is checked, so text of several lines must be passed one line at a
  // time.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The help text's lines joined into one paragraph; man fills it to the reader's width.
std::string Paragraph(const char* text) {
  std::istringstream in(text);
  std::string out;
  // Each line is escaped by itself, since any of them could begin with a character roff reads as a
  // request.
  for (std::string line; std::getline(in, line);) out += Roff(line) + "\n";
  return out;
}

// What completes an option's value: its choices ("bmp|png"), folders for a DIR, nothing for a
// count, file names for the rest.
std::string ValueCompletion(const OptionSpec& o) {
  // The value must not be null; CompletionCase skips options that take none.
  const std::string_view value = o.value;
  if (o.IsChoice()) {
    std::string words(value);
    for (char& c : words) {
      // compgen -W wants words parted by spaces: "bmp|png|none" becomes "bmp png none".
      if (c == '|') c = ' ';
    }
    return "COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\"))";
  }
  if (value.ends_with("DIR")) return "COMPREPLY=($(compgen -d -- \"$cur\"))";
  if (o.IsCount()) return "COMPREPLY=()";
  return "COMPREPLY=($(compgen -f -- \"$cur\"))";
}

std::string OptionWords(const Command& c) {
  // --help is offered for every command without standing in its options, because main answers it
  // before the options are parsed.
  std::string words = "--help";
  for (const OptionSpec& o : c.options) {
    if (o.shortName) words += std::string(" ") + o.shortName;
    if (o.longName) words += std::string(" ") + o.longName;
  }
  return words;
}

// One case of the script: the options of `c`, and what completes each option's value.
std::string CompletionCase(const Command& c) {
  // The label is quoted because a command's name may hold a space, as "disc info" does.
  std::string s = "    \"" + std::string(c.name) + "\")\n      case $prev in\n";
  for (const OptionSpec& o : c.options) {
    // After an option without a value comes an ordinary word, so it gets no case and falls through
    // to the general completion.
    if (!o.value) continue;
    std::string names = o.Key();
    if (o.shortName && o.longName) names.append("|").append(o.longName);
    s += "        " + names + ") " + ValueCompletion(o) + "; return ;;\n";
  }
  // The words are left in the shell variable `options`, which the end of the script offers when
  // the current word starts with "-".
  return s + "      esac\n      options='" + OptionWords(c) + "' ;;\n";
}

// An option -o with the value DIR gives "\fB\-o\fR \fIDIR\fR": the name in bold, the value in
// italics.
std::string OptionTag(const OptionSpec& o) {
  std::string s;
  if (o.shortName) s += "\\fB" + Roff(o.shortName) + "\\fR";
  if (o.shortName && o.longName) s += ", ";
  if (o.longName) s += "\\fB" + Roff(o.longName) + "\\fR";
  if (o.value) s += " \\fI" + Roff(o.value) + "\\fR";
  return s;
}

std::string CommandSection(const Command& c) {
  std::string s = ".SS \"" + Roff(c.name) + "\"\n";
  s += ".B quillmoor\\-cli " + Roff(c.name) + "\n";
  // The synopsis puts each option in brackets on a line of its own; roff joins the lines when it
  // fills the text. The same options come again below, each with its help as a tagged paragraph.
  for (const OptionSpec& o : c.options) {
    s.append("[\\fB").append(Roff(o.Key())).append("\\fR");
    if (o.value) s.append(" \\fI").append(Roff(o.value)).append("\\fR");
    s += "]\n";
  }
  s += ".I " + Roff(c.operands) + "\n.PP\n" + Paragraph(c.help);
  for (const OptionSpec& o : c.options) s += ".TP\n" + OptionTag(o) + "\n" + Paragraph(o.help);
  return s;
}

// The first word of every command ("disc" once), and the second words of those with two.
void CommandWords(std::string& first, std::string& second) {
  for (const Command* c : CommandTable()) {
    const std::string_view name = c->name;
    const size_t space = name.find(' ');
    // A name without a space gives npos, and substr then takes all of it.
    const std::string head(name.substr(0, space));
    // The spaces around both sides make this a match of whole words, so a name that is only part
    // of a longer one is still added.
    if ((" " + first + " ").find(" " + head + " ") == std::string::npos) first += " " + head;
    // The script offers these words after "disc" alone; another group of two-word commands would
    // need its own list and branch in BashCompletion.
    if (space != std::string_view::npos) second.append(" ").append(name.substr(space + 1));
  }
}

}  // namespace

// The fixed text is already written as roff, so only the version and the table's strings pass
// through Roff.
std::string ManPage(std::string_view version) {
  std::string s = ".TH QUILLMOOR\\-CLI 1 \"\" \"quillmoor " + Roff(version) +
                  "\" \"User Commands\"\n"
                  ".SH NAME\n"
                  "quillmoor\\-cli \\- read, convert and unpack 3DO resource files\n"
                  ".SH SYNOPSIS\n"
                  ".B quillmoor\\-cli\n"
                  ".I COMMAND\n"
                  "[\\fIOPTIONS\\fR] \\fIARGS\\fR...\n"
                  ".br\n"
                  ".B quillmoor\\-cli\n"
                  "\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
                  ".SH DESCRIPTION\n"
                  "Reads 3DO cels, IMAG images, SCRN banners, Cinepak stream files, BIG archives\n"
                  "and 3DO disc images, as the quillmoor window does, for batch work and scripts.\n"
                  "Options may stand anywhere among the operands, up to \\fB\\-\\-\\fR.\n"
                  ".PP\n"
                  "Extended reading (\\fB\\-x\\fR) adds the readers of what real 3DO files hold\n"
                  "beyond the plain formats. Without it, a line on standard error says when a\n"
                  "file would read better with it.\n"
                  ".SH COMMANDS\n";
  for (const Command* c : CommandTable()) s += CommandSection(*c);
  s += ".SH EXIT STATUS\n"
       ".TP\n0\nsuccess\n"
       ".TP\n1\nthe input is not what the command needs (the reason and the reader's result code"
       " on standard error)\n"
       ".TP\n2\na usage error or an I/O failure\n";
  return s;
}

std::string BashCompletion() {
  // These words are handled by main itself and are not in the command table, so they are put in by
  // hand.
  std::string first = "help --help --version", second;
  CommandWords(first, second);
  // The first word, and whatever follows help, is completed with command names. After "disc" the
  // second word is completed from its own list, and later words have `command` widened to both
  // words, which must happen before the case because its labels are full names such as "disc
  // info".
  std::string s =
      "# bash completion for quillmoor-cli, made from its command table\n"
      "_quillmoor_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  local command=${COMP_WORDS[1]} options\n"
      "  if [[ $COMP_CWORD -eq 1 || $command == help ]]; then\n"
      "    COMPREPLY=($(compgen -W '" +
      first +
      "' -- \"$cur\")); return\n"
      "  fi\n"
      "  if [[ $command == disc ]]; then\n"
      "    if [[ $COMP_CWORD -eq 2 ]]; then\n"
      "      COMPREPLY=($(compgen -W '" +
      second +
      "' -- \"$cur\")); return\n"
      "    fi\n"
      "    command=\"disc ${COMP_WORDS[2]}\"\n"
      "  fi\n"
      "  case $command in\n";
  for (const Command* c : CommandTable()) s += CompletionCase(*c);
  // An unknown command gets no completion. For a known one, an option's value has already returned
  // from inside its case; what is left is an option name when the word starts with "-", and a file
  // name otherwise.
  s += "    *) return ;;\n"
       "  esac\n"
       "  if [[ $cur == -* ]]; then\n"
       "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\")); return\n"
       "  fi\n"
       "  COMPREPLY=($(compgen -f -- \"$cur\"))\n"
       "}\n"
       "complete -o filenames -F _quillmoor_cli quillmoor-cli\n";
  return s;
}

}  // namespace qm::cli
