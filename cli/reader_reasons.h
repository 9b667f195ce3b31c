#pragma once
// Each reader's result codes in words, for the one line a command prints when a file is not
// what it needs, e.g. "not a cel: no aligned PDAT chunk (4)".

#include <cstdint>
#include <string>

#include "viewer/display_file.h"

namespace qm::cli {

std::string CelReason(int32_t code);
std::string CelDecodeReason(int32_t code);
std::string ImageReason(int32_t code);
std::string StreamReason(int32_t code);
std::string BigReason(int32_t code);

// "reason (code)"
std::string WithCode(const std::string& reason, int32_t code);

// Why the cascade showed nothing: every reader that ran, with its code, in order.
std::string CascadeReason(const viewer::DisplayTrace& trace, uint32_t depthCode);

// True when every reader that ran could not open the file (an I/O failure, not a wrong kind).
bool NoReaderCouldOpen(const viewer::DisplayTrace& trace);

// Why the readers could not open `path`, as the system tells it:
// "cannot open the file (1): No such file or directory".
std::string CannotOpenReason(const std::string& path);

}  // namespace qm::cli
