#pragma once
// A reader as a row of the viewer's table: what it shows, its name, whether it belongs to
// Extended reading, the reader itself and the words for each of its result codes. The cascade
// (DisplayFile), `probe`, `info` and the command line's reasons all loop over the rows, so a new
// format is a reader, one row and its tests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/file_facts.h"
#include "viewer/file_input.h"

namespace qm::viewer {

struct ViewerState;
struct ReaderRow;
struct RowContext;

// Which kind of picture a reader shows.
// Sound: a stream of sound only (Extended reading), which shows no picture and plays on "->".
enum class ShownKind { None, Cel, Image, Stream, Sound };
const char* ShownKindName(ShownKind kind);  // "cel", "image", "stream", "sound"; nullptr for None

// The file's first bytes are a stream header ("SHDR") or the first chunk of a bare list of
// stream chunks ("FILL", "CTRL", ...): with Extended reading it is a stream before it is
// anything else (RowContext::StreamFirst).
bool BeginsAsStream(FileInput& input);

// One result code a reader gives, in `probe` and in the reasons. A row may give more than one
// (the cel reader, then the cel's pixel decoder); a later stage runs only after the earlier
// one gave 0.
struct ReaderStage {
  const char* key;                    // probe's JSON key: "cel", "cel_decode"
  const char* label;                  // in reasons: "cel", "cel pixels"
  const char* (*text)(int32_t code);  // the code in words, kept beside the reader's codes
  std::optional<int32_t> cannotOpen;  // the code that means the file could not be opened
};

struct ReaderAnswer {
  const ReaderStage* stage;
  int32_t code;
};

// What the readers answered for one file, in the order they ran.
struct DisplayTrace {
  std::vector<ReaderAnswer> answers;
  ShownKind shown = ShownKind::None;
  const ReaderRow* shownBy = nullptr;
  // Set when a reader ended the cascade without showing the file: why no other was tried.
  std::string stopped;
  // Check mode: the line for people (`info`) of the reader that recognised the file's kind
  // (set also when a later check refused it, e.g. a stream whose frames are missing).
  std::string description;
  // With Extended reading off: the phrase of an extended reader that recognises the file
  // ("read its VDL colour tables"); null when none does.
  const char* extendedHint = nullptr;
  // What the row that recognised the file found it to hold (kind, size, depth, pictures...).
  FileFacts facts;

  // The code the stage with this key gave, or nothing when it did not run.
  std::optional<int32_t> Code(std::string_view key) const;
};

// Show: read and decode the picture into the viewer state, as a selection does.
// Check: answer as Show would as far as it can be told without allocating or decoding a picture
// (`probe` and `info`: a small file must not make them ask for a huge picture), set the
// picture's size, and say in words what the file is.
enum class ReadMode { Show, Check };

enum class RowResult {
  Accepted,    // shown (or, checking, would be shown)
  Refused,     // the next row is tried
  EndCascade,  // no other row is tried; trace.stopped says why
};

struct ReaderRow {
  ShownKind kind;
  const char* name;
  bool extended;  // tried only when the viewer's Extended reading is on
  std::span<const ReaderStage> stages;
  RowResult (*read)(RowContext& c);
  // Extended rows: a cheap test on the file's bytes that the row would read it, and the
  // phrase of the hint that says so ("read its VDL colour tables").
  bool (*recognises)(FileInput& input) = nullptr;
  const char* hint = nullptr;
};

// What a row's reader gets: the viewer state, the file, the mode, and the trace to answer in.
struct RowContext {
  ViewerState& v;
  FileInput& input;
  ReadMode mode;
  DisplayTrace& trace;
  const ReaderRow& row;

  // With Extended reading, a file that begins as a stream is one: the picture rows that search
  // a file for their chunk (an IMAG inside a stream of slides) or walk its chunks leave it alone.
  // Their hints, which say what Extended reading would read, leave it alone too.
  bool StreamFirst();

  // Records the code of the row's stage `stage` and returns it.
  int32_t Answer(size_t stage, int32_t code) {
    trace.answers.push_back({&row.stages[stage], code});
    return code;
  }
};

}  // namespace qm::viewer
