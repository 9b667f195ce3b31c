/*
 * Turns reader codes and system errors into the text a command prints. Codes get their words from
 * the reader that gave them, either through its text function or through the stage recorded in the
 * trace. CannotOpenReason takes no code: it asks the file system again, so it tells the path's
 * state at the time of the call.
 */
#include "cli/reader_reasons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/big_archive.h"
#include "stream/stream_reader.h"
#include "viewer/image_folders.h"

namespace qm::cli {

std::string WithCode(const std::string& reason, int32_t code) {
  return reason + " (" + std::to_string(code) + ")";
}

std::string StreamReason(int32_t code) { return stream::OpenStreamResultText(code); }

std::string BigReason(int32_t code) { return archive::BigResultText(code); }

std::string CascadeReason(const viewer::DisplayTrace& t) {
  // A reader that ended the cascade has left its own words, which replace the list of answers.
  if (!t.stopped.empty()) return "not a picture: " + t.stopped;
  std::string s = "not a picture: ";
  for (size_t i = 0; i < t.answers.size(); ++i) {
    const viewer::ReaderAnswer& a = t.answers[i];
    if (i > 0) s += "; ";
    s += std::string(a.stage->label) + ": " + WithCode(a.stage->text(a.code), a.code);
  }
  return s;
}

bool NoReaderCouldOpen(const viewer::DisplayTrace& t) {
  // With no answers the loop would find no counterexample and report an open failure that no
  // reader met.
  if (t.answers.empty()) return false;
  for (const viewer::ReaderAnswer& a : t.answers) {
    if (a.code != a.stage->cannotOpen) return false;
  }
  return true;
}

std::string CannotOpenReason(const std::string& path) {
  std::string why = "cannot be read";
  // stat, not open: a named pipe must not block the command while it explains itself.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Saved first, since the calls that follow may change errno.
    const int err = errno;
    // ENOTDIR means a file stands where the path needs a folder, which is how a path into a disc
    // image looks to the system.
    const auto image = err == ENOTDIR ? viewer::DiscImageOnTheWay(path) : std::nullopt;
    why = image ? *image + " is a 3DO disc image, whose files -x (Extended reading) opens"
                : std::strerror(err);
  } else if (S_ISDIR(st.st_mode)) {
    why = std::strerror(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (::access(path.c_str(), R_OK) != 0) {
    why = std::strerror(errno);
  }
  return "cannot open the file (1): " + why;
}

}  // namespace qm::cli
