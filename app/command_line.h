#pragma once
// The window's command line: `quillmoor [PATH]`, with --help and --version.

#include <QString>
#include <QStringList>

namespace qm::app {

struct CommandLine {
  QString path;  // the folder to start in or the file to select; empty when none is given
  // When the window is not to open (help, version, a usage error): what to print, where, and
  // the exit status.
  bool exit = false;
  bool toStderr = false;
  int status = 0;
  QString text;
};

CommandLine ReadCommandLine(const QStringList& arguments);

}  // namespace qm::app
