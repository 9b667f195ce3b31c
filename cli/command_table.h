#pragma once
// Every command of quillmoor-cli, in the order --help lists them.

#include <span>
#include <string>
#include <vector>

#include "cli/command.h"

namespace qm::cli {

std::span<const Command* const> CommandTable();

// The command that `words` (the command line after the program name) names, and how many words
// its name takes (1, or 2 for a subcommand such as "disc list"); null when none.
const Command* FindCommand(const std::vector<std::string>& words, size_t& nameWords);

// The whole --help text, made from the table.
std::string HelpText();

// The help of the command that `words` name ("convert"), or of each command of a group ("disc"):
// its synopsis, what it does and its options; empty when they name none.
std::string CommandHelpText(const std::vector<std::string>& words);

// Why `words` name no command: "unknown command X", or, for the first word of commands of two
// words ("disc"), the subcommands it takes.
std::string UnknownCommandText(const std::vector<std::string>& words);

}  // namespace qm::cli
