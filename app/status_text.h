#pragma once
// The status line's sentences: what a selected file is or why nothing shows, and what a long
// command did. The log keeps only its own lines; these say the same in one line for people.

#include <QString>

#include "archive/big_archive.h"
#include "viewer/convert_directory.h"
#include "viewer/display_file.h"

namespace qm::app {

// After a selection: "FILE: " and what the file is (`facts`, when shown), or in one sentence why
// nothing shows, in the readers' own words; with Extended reading off and an extended reader that
// would read the file, the hint. `archiveEntries` is the entry count of a BIG archive (0: none).
QString SelectionStatusText(const QString& file, const viewer::DisplayTrace& trace,
                            const QString& facts, int archiveEntries);
// "21 pictures saved, 2 files were not pictures"
QString ConvertSummaryText(const viewer::ConvertSummary& summary);
// "22 members extracted into ext_samples.big"
QString ExtractSummaryText(const archive::ExtractResult& result);

}  // namespace qm::app
