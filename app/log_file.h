#pragma once
// The log as a file: each line in Windows-1251, ended by CR LF.

#include <QStringList>
#include <string>

#include "viewer/output_file.h"

namespace qm::app {

std::string EncodeLog(const QStringList& lines);
viewer::WriteResult WriteLogFile(const QStringList& lines, const std::string& path);

}  // namespace qm::app
