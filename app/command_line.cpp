/*
 * Turns the argument list into a CommandLine without printing or exiting: the caller gets either a
 * path, possibly empty, or the text, stream and status to finish with.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

namespace qm::app {

CommandLine ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Viewer and converter for 3DO resource files."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(
      QStringLiteral("PATH"),
      QStringLiteral("Start in this folder, or in this file's folder with the file selected."),
      QStringLiteral("[PATH]"));
  CommandLine line;
  // parse() hands errors back, whereas process() would print them and end the program itself, so
  // help and version have to be tested by hand below.
  const bool parsed = parser.parse(arguments);
  // The order decides: help wins over version, and either wins over a surplus PATH.
  if (parsed && parser.isSet(help)) {
    line.exit = true;
    line.text = parser.helpText();
  } else if (parsed && parser.isSet(version)) {
    line.exit = true;
    line.text = QStringLiteral("quillmoor " QM_VERSION "\n");
  } else if (!parsed || parser.positionalArguments().size() > 1) {
    line.exit = true;
    line.toStderr = true;
    line.status = 2;
    line.text = QStringLiteral("quillmoor: ") +
                (parsed ? QStringLiteral("only one PATH is taken") : parser.errorText()) +
                QStringLiteral("\nusage: quillmoor [PATH]\n");
  } else if (!parser.positionalArguments().isEmpty()) {
    line.path = parser.positionalArguments().first();
  }
  return line;
}

}  // namespace qm::app
