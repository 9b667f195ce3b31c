// The reader cascade's order: a cel first (its "CCB " tag is the surest test), then an IMAG
// image or banner, then a stream. Each row is defined beside its reader's glue in *_row.cpp.
// An extended row (tried only with Extended reading on) goes before the plain row whose
// reading it improves on, e.g. IMAG with VDL colour tables before the plain image row; the SANM
// row goes after the stream row, as a stream's film is what it shows first, and the row of
// streams of sound only and that of standalone sound files come last.

#include "viewer/reader_table.h"

namespace qm::viewer {

extern const ReaderRow kCelFramesRow;
extern const ReaderRow kCelExtendedRow;
extern const ReaderRow kCelTailRow;
extern const ReaderRow kCelRow;
extern const ReaderRow kImagVdlRow;
extern const ReaderRow kImag32BitRow;
extern const ReaderRow kImagLayoutRow;
extern const ReaderRow kBannerShortRow;
extern const ReaderRow kImageRow;
extern const ReaderRow kStreamRow;
extern const ReaderRow kSanmRow;
extern const ReaderRow kSoundOnlyRow;
extern const ReaderRow kAiffRow;

namespace {

constexpr const ReaderRow* kReaderTable[] = {
    &kCelFramesRow, &kCelExtendedRow, &kCelTailRow,     &kCelRow,   &kImagVdlRow,
    &kImag32BitRow, &kImagLayoutRow,  &kBannerShortRow, &kImageRow, &kStreamRow,
    &kSanmRow,      &kSoundOnlyRow,   &kAiffRow,
};

}  // namespace

std::span<const ReaderRow* const> ReaderTable() { return kReaderTable; }

}  // namespace qm::viewer
