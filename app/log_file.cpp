/*
 * Encodes the log in memory, then hands the whole of it to one write.
 */
#include "app/log_file.h"

#include <span>

#include "platform/cp1251.h"

namespace qm::app {

std::string EncodeLog(const QStringList& lines) {
  std::string bytes;
  for (const QString& line : lines) {
    bytes += platform::Utf8ToCp1251(line.toStdString());
    // The last line is ended too: "a" and "b" give six bytes, and no lines give none.
    bytes += "\r\n";
  }
  return bytes;
}

viewer::WriteResult WriteLogFile(const QStringList& lines, const std::string& path) {
  const std::string bytes = EncodeLog(lines);
  return viewer::WriteWholeFile(
      path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace qm::app
