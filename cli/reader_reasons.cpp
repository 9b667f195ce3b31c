#include "cli/reader_reasons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/big_archive.h"

namespace qm::cli {
namespace {

const char* OpenOrLength(int32_t code) {
  if (code == 1) return "cannot open the file";
  if (code == 2) return "the file is longer than 100,000,000 bytes";
  return nullptr;
}

}  // namespace

std::string WithCode(const std::string& reason, int32_t code) {
  return reason + " (" + std::to_string(code) + ")";
}

std::string CelReason(int32_t code) {
  if (const char* r = OpenOrLength(code)) return r;
  switch (code) {
    case 3: return "does not begin with a \"CCB \" chunk";
    case 4: return "no aligned PDAT chunk";
    case 5: return "bad size: negative, over 1,000,000 pixels, or more pixel data than the file holds";
    default: return "unknown result";
  }
}

std::string CelDecodeReason(int32_t code) {
  switch (code) {
    case 1: return "depth code 0 or 7 in PRE0";
    case 2: return "the picture cannot be allocated";
    default: return "unknown result";
  }
}

std::string ImageReason(int32_t code) {
  if (const char* r = OpenOrLength(code)) return r;
  switch (code) {
    case 3: return "no IMAG chunk with its PDAT, and no banner header";
    case 4: return "bad size: too many pixels or too few bytes for them";
    default: return "unknown result";
  }
}

std::string StreamReason(int32_t code) {
  switch (code) {
    case 1: return "cannot open the file";
    case 2: return "does not begin with \"SHDR\"";
    case 3: return "the stream header's version is not 2";
    case 4: return "no FILM chunk";
    case 5: return "the first FILM chunk is not a film header (FHDR)";
    case 6: return "the film is not Cinepak video";
    case 7: return "the first frame was not found or not decoded";
    case 8: return "the film's picture cannot be allocated";
    default: return "unknown result";
  }
}

std::string BigReason(int32_t code) { return archive::BigResultText(code); }

std::string CascadeReason(const viewer::DisplayTrace& t, uint32_t depthCode) {
  if (t.badDepth) {
    return "not a picture: cel read (" + std::to_string(t.cel.value_or(0)) +
           ") but its depth code " + std::to_string(depthCode) +
           " in PRE0 is not valid, so no other reader was tried";
  }
  std::string s = "not a picture: cel: " + WithCode(CelReason(t.cel.value_or(0)), t.cel.value_or(0));
  if (t.celDecode) s += "; cel pixels: " + WithCode(CelDecodeReason(*t.celDecode), *t.celDecode);
  if (t.image) s += "; image: " + WithCode(ImageReason(*t.image), *t.image);
  if (t.stream) s += "; stream: " + WithCode(StreamReason(*t.stream), *t.stream);
  return s;
}

bool NoReaderCouldOpen(const viewer::DisplayTrace& t) {
  return t.cel == 1 && t.image.value_or(1) == 1 && t.stream.value_or(1) == 1;
}

std::string CannotOpenReason(const std::string& path) {
  std::string why = "cannot be read";
  // stat, not open: a named pipe must not block the command while it explains itself.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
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
