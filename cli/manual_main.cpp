// Writes quillmoor-cli's manual page or its bash completion script, made from the command table;
// run by the build, never installed.

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/man_page.h"

int main(int argc, char** argv) {
  const std::string_view what = argc == 3 ? argv[1] : "";
  if (what != "man" && what != "bash") {
    std::fputs("usage: quillmoor-cli-manual man|bash OUT\n", stderr);
    return 2;
  }
  const std::string text = what == "man" ? qm::cli::ManPage(QM_VERSION) : qm::cli::BashCompletion();
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 2;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[2]);
    return 2;
  }
  return 0;
}
