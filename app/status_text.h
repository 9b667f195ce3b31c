#pragma once
// The status line's sentences: what a selected file is or why nothing shows, and what a long
// command did. The log keeps only its own lines; these say the same in one line for people.

#include <QString>

#include "archive/big_archive.h"
#include "viewer/convert_directory.h"

namespace qm::app {

// "21 pictures saved, 2 files were not pictures"
QString ConvertSummaryText(const viewer::ConvertSummary& summary);
// "22 members extracted into ext_samples.big"
QString ExtractSummaryText(const archive::ExtractResult& result);

}  // namespace qm::app
