#pragma once
// quillmoor-cli's manual page and its bash completion, both made from the command table at build
// time so that neither can tell of an option the program does not take.

#include <string>
#include <string_view>

namespace qm::cli {

// The page in man(7) roff: NAME, SYNOPSIS, one subsection per command with its options, EXIT
// STATUS.
std::string ManPage(std::string_view version);

// A bash completion script for quillmoor-cli: command names (and the words after "disc"), each
// command's options, the choices of an option's value (bmp|png), file names elsewhere.
std::string BashCompletion();

}  // namespace qm::cli
