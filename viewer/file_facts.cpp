// The facts in words and as the JSON line of `info --json`.

#include "viewer/file_facts.h"

#include <cstdio>

#include "platform/json_text.h"

namespace qm::viewer {

// Puts a file's facts into words: short kind names and one JSON object. FactsJson writes the
// object by hand in a fixed key order, sending text through JsonQuoted and optional numbers
// through the two Number overloads, so a missing value prints as null and its key stays. The JSON
// kind is coarser than FileKindName, because JsonKind folds streams and groups of cels together
// first.
std::string JsonQuoted(const std::string& text) { return platform::JsonString(text); }

namespace {

std::string Number(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "null"; }

// Up to three decimals, without trailing zeros: 30, 29.97, 6.667.
std::string Number(const std::optional<double>& v) {
  if (!v) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", *v);
  std::string s = text;
  // The point stops the erase, so the zeros of a whole number survive: "30.000" becomes "30." here
  // and "30" below.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// The kind as scripts have always read it: every stream is "stream", every cel file "cel".
const char* JsonKind(const FileFacts& f) {
  // Tested before the stream flag; the null makes FactsJson print a bare null, not a quoted word.
  if (f.kind == FileKind::Nothing) return nullptr;
  if (f.stream) return "stream";
  if (f.kind == FileKind::Cels) return "cel";
  return FileKindName(f.kind);
}

}  // namespace

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Cel: return "cel";
    case FileKind::Cels: return "cels";
    case FileKind::Image: return "image";
    case FileKind::Banner: return "banner";
    case FileKind::Film: return "film";
    case FileKind::CelAnimation: return "cel animation";
    case FileKind::Sound: return "sound";
    case FileKind::Archive: return "archive";
    case FileKind::DiscImage: return "disc image";
    case FileKind::Nothing: break;
  }
  return "nothing";
}

double RateInThousandths(double thousandfold) {
  // Adding a half and then truncating rounds halves up for rates of zero or more: 29970.6 gives
  // 29971, then 29.971.
  return static_cast<double>(static_cast<int64_t>(thousandfold + 0.5)) / 1000;
}

std::string FactsJson(const std::string& file, const FileFacts& f) {
  std::string s = "{\"file\": " + JsonQuoted(file) + ", \"kind\": ";
  const char* kind = JsonKind(f);
  s += kind ? JsonQuoted(kind) : "null";
  s += ", \"width\": " + Number(f.width) + ", \"height\": " + Number(f.height);
  s += ", \"depth\": " + Number(f.depth) + ", \"frames\": " + Number(f.pictures);
  s += ", \"duration_ms\": " + Number(f.durationMs) + ", \"fps\": " + Number(f.fps);
  s += ", \"audio\": ";
  if (f.sound.empty()) return s + "null}";
  // Only the first track is printed, however many there are.
  const SoundTrackFacts& t = f.sound.front();
  return s + "{\"codec\": " + JsonQuoted(t.codec) + ", \"rate\": " + std::to_string(t.rate) +
         ", \"channels\": " + std::to_string(t.channels) +
         ", \"samples\": " + std::to_string(t.samples) + "}}";
}

}  // namespace qm::viewer
