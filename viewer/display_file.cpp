/*
 * Runs one file through the table of readers, either to show it or only to check what it is, and
 * separately probes it as an archive. Both DisplayFile and CheckFile first release what the viewer
 * held from the previous file, then let RunReaderRows fill a trace with the outcome. Showing goes
 * on to copy the decoded picture into the bitmaps. The overloads taking a name open a FileInput
 * and pass it to those that do the work.
 */
#include "viewer/display_file.h"

#include <cstring>

#include "archive/big_archive.h"
#include "platform/path_parts.h"
#include "stream/stream_reader.h"
#include "viewer/cel_playback.h"
#include "viewer/picture_copy.h"
#include "viewer/reader_table.h"

namespace qm::viewer {
namespace {

constexpr size_t kMaxKeptFileBytes = size_t{8} << 20;

}  // namespace

void RunReaderRows(std::span<const ReaderRow* const> rows, ViewerState& v, FileInput& input,
                   ReadMode mode, DisplayTrace& t) {
  // A refusal moves on to the next row, while EndCascade stops with t.shown untouched, so the
  // caller's fresh trace still says None.
  for (const ReaderRow* row : rows) {
    if (row->extended && !v.extended) continue;
    RowContext c{v, input, mode, t, *row};
    const RowResult r = row->read(c);
    if (r == RowResult::Accepted) {
      t.shown = row->kind;
      t.shownBy = row;
      break;
    }
    if (r == RowResult::EndCascade) break;
  }
  if (v.extended) return;
  // This runs even after a row accepted the file, since an extended reader may read it better; the
  // first row in table order that recognises it gives the hint.
  for (const ReaderRow* row : rows) {
    if (row->extended && row->recognises && row->recognises(input)) {
      t.extendedHint = row->hint;
      return;
    }
  }
}

bool BeginsAsStream(FileInput& input) {
  if (input.HeadResult() != still::WholeFileResult::Read) return false;
  const auto bytes = input.Head();
  // The comparison below reads four bytes, so a shorter head must be turned away first.
  if (bytes.size() < 4) return false;
  // A stream header, or the chunks a bare list of stream chunks starts with: none is a chunk a
  // cel or IMAG file starts with (docs/stream-files.md 1).
  for (const char* tag : {"SHDR", "FILL", "CTRL", "SNDS", "FILM", "SANM"}) {
    if (std::memcmp(bytes.data(), tag, 4) == 0) return true;
  }
  return false;
}

bool RowContext::StreamFirst() { return v.extended && BeginsAsStream(input); }

// None gives a null pointer, which a caller must test before making a string of it.
const char* ShownKindName(ShownKind kind) {
  switch (kind) {
    case ShownKind::Cel: return "cel";
    case ShownKind::Image: return "image";
    case ShownKind::Stream: return "stream";
    case ShownKind::Sound: return "sound";
    case ShownKind::None: break;
  }
  return nullptr;
}

std::optional<int32_t> DisplayTrace::Code(std::string_view key) const {
  for (const ReaderAnswer& a : answers) {
    if (key == a.stage->key) return a.code;
  }
  return std::nullopt;
}

int DisplayFile(ViewerState& v, const std::string& name, ScreenBitmap& shownBitmap,
                ScreenBitmap& frameBitmap, DisplayTrace* trace) {
  int r = kDisplayNotShown;
  {
    // The inner scope destroys input, which was given a pointer to v.fileBytes, before that vector
    // may be swapped away below.
    FileInput input(name, v.extended, &v.fileBytes, v.images.get(), v.reads);
    r = DisplayFile(v, input, shownBitmap, frameBitmap, trace);
  }
  // The file's bytes are kept for the next file only while they are of a picture's size: a
  // window that once looked at a 100 MB stream should not hold its bytes from then on.
  if (v.fileBytes.capacity() > kMaxKeptFileBytes) std::vector<uint8_t>().swap(v.fileBytes);
  return r;
}

int DisplayFile(ViewerState& v, FileInput& input, ScreenBitmap& shownBitmap,
                ScreenBitmap& frameBitmap, DisplayTrace* trace) {
  DisplayTrace local;
  DisplayTrace& t = trace ? *trace : local;
  // A caller may pass a trace used before; without the reset an old t.shown would pass the test
  // after the cascade.
  t = DisplayTrace{};
  still::FreePicture(v.picture, v.cel);
  stream::CloseStream(v.stream);
  CloseCelFrames(v);
  RunReaderRows(ReaderTable(), v, input, ReadMode::Show, t);
  if (t.shown == ShownKind::None) return kDisplayNotShown;
  if (frameBitmap.Width != v.picture.PictureWidth ||
      frameBitmap.Height != v.picture.PictureHeight) {
    ResizeBitmap(frameBitmap, v.picture.PictureWidth, v.picture.PictureHeight);
  }
  CopyShownPicture(v.picture, shownBitmap);
  return kDisplayShown;
}

DisplayTrace CheckFile(ViewerState& v, const std::string& name) {
  FileInput input(name, v.extended, nullptr, v.images.get(), v.reads);
  return CheckFile(v, input);
}

DisplayTrace CheckFile(ViewerState& v, FileInput& input) {
  DisplayTrace t;
  still::FreePicture(v.picture, v.cel);
  stream::CloseStream(v.stream);
  CloseCelFrames(v);
  // An accepted row sets t.shown here too, though nothing need be decoded: in Check mode the cel
  // row skips its decoder and answers kCelDecoded itself.
  RunReaderRows(ReaderTable(), v, input, ReadMode::Check, t);
  return t;
}

std::string ExtendedHintLine(const char* phrase, const std::string& where) {
  return "turn on Extended reading " + where + " to " + phrase;
}

std::string BatchHintLine(size_t files, const std::string& how) {
  return std::to_string(files) + (files == 1 ? " file reads" : " files read") + " better with " +
         how;
}

bool ProbeArchive(ViewerState& v, const std::string& path, int32_t* code) {
  // With Extended reading an archive inside a disc image is read in place.
  FileInput input(path, v.extended, nullptr, v.images.get(), v.reads);
  return ProbeArchive(v, input, code);
}

bool ProbeArchive(ViewerState& v, FileInput& input, int32_t* code) {
  archive::hackstr& big = v.BigArchive;
  archive::ResetBigArchive(big);
  // A negative length skips both the header test and the open, so the code stays kBigCannotOpen.
  const int64_t length = input.Length();
  int32_t r = archive::kBigCannotOpen;
  if (length >= 0) {
    r = input.HeadResult() == still::WholeFileResult::CannotOpen
            ? archive::kBigReadFailed
            : archive::CheckBigHeader(input.Head(), length);
    if (r == archive::kBigRead) {
      r = archive::OpenBigArchive(big, input.Path(), input.File());
    } else {
      // As OpenBigArchive leaves a file it refused.
      big.archiveName = platform::FileNamePart(input.Path());
    }
  }
  if (code) *code = r;
  // The result follows big.ready and not the code, which is why the archive is reset before
  // anything is tried.
  return big.ready != 0;
}

}  // namespace qm::viewer
