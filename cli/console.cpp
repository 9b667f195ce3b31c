#include "cli/console.h"

#include <cstdio>

namespace qm::cli {

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintError(std::string_view text) {
  // What was printed before goes out first, as iostreams' tie of the error stream to the
  // output did: a pipe given both sees the lines in the order the command made them.
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void FlushOutput() { std::fflush(stdout); }

}  // namespace qm::cli
