/*
 * Finds the first data track of a cue sheet in one pass over its lines. Each line is split into
 * words, and the first word decides what happens: FILE sets the name the next track takes, TRACK
 * fixes the sector layout if its mode is a known data mode, and INDEX 01 sets the start sector and
 * ends the search. Order matters, because a track takes the FILE line most recently seen before
 * it. Keywords are matched in upper case only.
 */
#include "disc/cue_sheet.h"

#include <vector>

namespace qm::disc {
namespace {

// Words of one line; a word in double quotes may hold spaces.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      // A quote left open takes the rest of the line. The index then lands one past the end, which
      // ends the loop.
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? line.size() : close;
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.push_back(line[i++]);
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Returns false with the track untouched for other modes, such as AUDIO. Raw 2352-byte sectors put
// 12 sync and 4 header bytes before the data, and MODE2 here adds an 8-byte subheader: 16 and 24.
bool ModeLayout(const std::string& mode, CueDataTrack& t) {
  if (mode == "MODE1/2048")
    t.sectorSize = 2048, t.header = 0;
  else if (mode == "MODE1/2352")
    t.sectorSize = 2352, t.header = 16;
  else if (mode == "MODE2/2352")
    t.sectorSize = 2352, t.header = 24;
  else
    return false;
  t.mode = mode;
  return true;
}

// "mm:ss:ff" at 75 frames (sectors) a second.
std::optional<uint64_t> CueTime(const std::string& text) {
  // For example, "00:02:00" gives (0 * 60 + 2) * 75 + 0 = 150 sectors.
  unsigned mm = 0, ss = 0, ff = 0;
  char a = 0, b = 0;
  size_t pos = 0;
  try {
    // stoul throws when it finds no digits or the number is too large; the catch turns both into
    // no time. It leaves in pos the index of the first character it did not use, where the colon
    // must stand.
    mm = static_cast<unsigned>(std::stoul(text, &pos));
    if (pos >= text.size() || (a = text[pos]) != ':') return std::nullopt;
    std::string rest = text.substr(pos + 1);
    ss = static_cast<unsigned>(std::stoul(rest, &pos));
    if (pos >= rest.size() || (b = rest[pos]) != ':') return std::nullopt;
    rest = rest.substr(pos + 1);
    ff = static_cast<unsigned>(std::stoul(rest, &pos));
    if (pos != rest.size() || ss >= 60 || ff >= 75 || mm > 999) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return (uint64_t{mm} * 60 + ss) * 75 + ff;
}

}  // namespace

std::optional<CueDataTrack> ParseCueSheet(std::string_view text, std::string& error) {
  std::string file;
  std::optional<CueDataTrack> track;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Sheets with CRLF line ends would otherwise keep the carriage return in the last word, and no
    // mode or time would match.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "FILE" && w.size() >= 2) {
      if (track) break;  // the data track's file ended without an INDEX 01
      file = w[1];
    } else if (w[0] == "TRACK" && w.size() >= 3) {
      if (track) break;  // the next track: the data track had no INDEX 01, so it starts at 0
      CueDataTrack t;
      // A track of another mode leaves the search open, so its INDEX lines are passed over and a
      // later data track can still be taken.
      if (ModeLayout(w[2], t)) {
        t.file = file;
        track = t;
      }
    } else if (track && w[0] == "INDEX" && w.size() >= 3 && w[1] == "01") {
      const auto sector = CueTime(w[2]);
      if (!sector) {
        error = "the cue sheet's INDEX 01 time \"" + w[2] + "\" is not mm:ss:ff";
        return std::nullopt;
      }
      track->startSector = *sector;
      break;
    }
  }
  if (!track) {
    error = "the cue sheet has no MODE1 or MODE2 data track";
    return std::nullopt;
  }
  if (track->file.empty()) {
    error = "the cue sheet's data track follows no FILE line";
    return std::nullopt;
  }
  return track;
}

}  // namespace qm::disc
