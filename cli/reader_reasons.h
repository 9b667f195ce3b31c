#pragma once
// The readers' answers in words, for the one line a command prints when a file is not what it
// needs, e.g. "not a cel: no aligned PDAT chunk (4)". The words for each code live beside the
// reader's codes; the reader table says which reader gave which code.

#include <cstdint>
#include <string>

#include "viewer/reader_row.h"

namespace qm::cli {

std::string StreamReason(int32_t code);
std::string BigReason(int32_t code);

// "reason (code)"
std::string WithCode(const std::string& reason, int32_t code);

// Why the cascade showed nothing: every reader that ran, with its code, in order; or why a
// reader ended the cascade.
std::string CascadeReason(const viewer::DisplayTrace& trace);

// True when every reader that ran could not open the file (an I/O failure, not a wrong kind).
bool NoReaderCouldOpen(const viewer::DisplayTrace& trace);

// Why the readers could not open `path`, as the system tells it:
// "cannot open the file (1): No such file or directory".
std::string CannotOpenReason(const std::string& path);

}  // namespace qm::cli
