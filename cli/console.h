#pragma once
// What a command prints, written through C stdio rather than iostreams: a program that never
// touches iostreams starts without building their locale, which was a fifth of the start-up of
// a short command. Output and error keep their buffering (standard output buffered, standard
// error not), and an error line first flushes the output, so both interleave as they did.

#include <string_view>

namespace qm::cli {

// `text` as it is on standard output.
void Print(std::string_view text);
// `text` as it is on standard error, after what standard output holds.
void PrintError(std::string_view text);
// Hands standard output's buffer to the system (before another program takes over the process,
// or before a summary on standard error).
void FlushOutput();

}  // namespace qm::cli
