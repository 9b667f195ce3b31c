#pragma once
// File names go to the readers as the bytes the file system holds.

#include <QFile>
#include <QString>
#include <string>

namespace qm::app {

inline std::string NativeName(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace qm::app
