#include "app/log_memo.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace qm::app {

LogMemo::LogMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LogMemo::AddLine(const QString& line) { AddLines({line}); }

void LogMemo::AddLines(const QStringList& lines) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  // Every added line ends with a line break, so an empty line added last stays a line.
  if (!document()->lastBlock().text().isEmpty()) cursor.insertText(QStringLiteral("\n"));
  for (const QString& line : lines) cursor.insertText(line + QLatin1Char('\n'));
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  horizontalScrollBar()->setValue(0);
}

QStringList LogMemo::Lines() const {
  QStringList lines = toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void LogMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick();
}

}  // namespace qm::app
