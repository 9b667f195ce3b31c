// quillmoor-cli: the viewer's readers and writers for batch work, scripting and diagnosis.

#include <new>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/console.h"

namespace {

constexpr const char* kUsage = "usage: quillmoor-cli COMMAND [OPTIONS] ARGS... (see --help)\n";

bool AsksForHelp(const std::vector<std::string>& words) {
  for (const auto& w : words) {
    if (w == "--") return false;  // what follows is a file name, whatever it looks like
    if (w == "--help" || w == "-h") return true;
  }
  return false;
}

// The words before the first option: the command's name, perhaps followed by operands.
std::vector<std::string> LeadingWords(const std::vector<std::string>& words) {
  std::vector<std::string> leading;
  for (const auto& w : words) {
    if (!w.empty() && w[0] == '-') break;
    leading.push_back(w);
  }
  return leading;
}

int RunCommandLine(int argc, char** argv);

}  // namespace

// Memory running out anywhere is a failure like any other: one line and status 2, never an
// abort. Unwinding to here lets each owner remove a file it had not completed.
int main(int argc, char** argv) {
  try {
    return RunCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    qm::cli::PrintError("quillmoor-cli: out of memory; the command was stopped\n");
    return qm::cli::kExitFailure;
  }
}

namespace {

int RunCommandLine(int argc, char** argv) {
  using namespace qm::cli;
  if (argc < 2) {
    PrintError(kUsage);
    return kExitFailure;
  }
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words[0] == "help" && words.size() > 1) {
    const std::string help = CommandHelpText({words.begin() + 1, words.end()});
    if (help.empty()) return UsageError(UnknownCommandText({words.begin() + 1, words.end()}));
    Print(help);
    return kExitOk;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    Print(HelpText());
    return kExitOk;
  }
  if (words[0] == "--version") {
    Print("quillmoor-cli " QM_VERSION "\n");
    return kExitOk;
  }
  size_t nameWords = 0;
  const Command* command = FindCommand(words, nameWords);
  if (AsksForHelp(words)) {
    // The named command's own help; the whole text when the words name none.
    const std::string help = CommandHelpText(LeadingWords(words));
    Print(help.empty() ? HelpText() : help);
    return kExitOk;
  }
  if (!command) return UsageError(UnknownCommandText(words));
  std::string error;
  const CommandArgs args = ParseCommandArgs(
      std::vector<std::string>(words.begin() + static_cast<long>(nameWords), words.end()),
      command->options, error);
  if (!error.empty()) return UsageError(error);
  return command->run(args);
}

}  // namespace
