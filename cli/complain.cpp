#include <iostream>

#include "cli/command.h"

namespace qm::cli {

void Complain(const std::string& message) { std::cerr << "quillmoor-cli: " << message << '\n'; }

int UsageError(const std::string& message) {
  std::cerr << "quillmoor-cli: " << message << "\n"
            << "usage: quillmoor-cli COMMAND [OPTIONS] ARGS... (see --help)\n";
  return kExitFailure;
}

}  // namespace qm::cli
