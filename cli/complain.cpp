
/*
 * Puts the program's name before each message and sends it through PrintError; for wrong usage it
 * also supplies the exit status.
 */
#include "cli/command.h"
#include "cli/console.h"

namespace qm::cli {

void Complain(const std::string& message) { PrintError("quillmoor-cli: " + message + '\n'); }

int UsageError(const std::string& message) {
  PrintError("quillmoor-cli: " + message +
             "\nusage: quillmoor-cli COMMAND [OPTIONS] ARGS... (see --help)\n");
  return kExitFailure;
}

}  // namespace qm::cli
