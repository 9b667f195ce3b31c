#pragma once
// The viewer's readers in the order the cascade tries them.

#include <span>

#include "viewer/reader_row.h"

namespace qm::viewer {

std::span<const ReaderRow* const> ReaderTable();

// The cascade itself: `rows` in order (extended ones only when v.extended is on) up to the first
// that accepts the file or ends the cascade, every answer recorded in `t`. With the switch off,
// t.extendedHint is then set from the first extended row that recognises the file.
void RunReaderRows(std::span<const ReaderRow* const> rows, ViewerState& v, FileInput& input,
                   ReadMode mode, DisplayTrace& t);

}  // namespace qm::viewer
