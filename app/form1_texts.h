#pragma once
// The texts the window writes into its log: the two lines it starts with, Help and About.

#include <QString>
#include <QStringList>

namespace qm::app {

QStringList InitialLogLines();
QStringList HelpLines();
// About names the title, so the caller passes AppTitle.
QStringList AboutLines(const QString& appTitle);

}  // namespace qm::app
