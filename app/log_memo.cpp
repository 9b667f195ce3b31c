#include "app/log_memo.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace qm::app {

LogMemo::LogMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab leaves the log for the next control in the tab order instead of typing a tab.
  setTabChangesFocus(true);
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
  // The raw text keeps what the user typed (a no-break space stays one); only the document's
  // own separators between and inside blocks become line breaks.
  QString text = document()->toRawText();
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  }
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool LogMemo::event(QEvent* event) {
  // A double-click on the box's own frame (not its text area) counts as well.
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (OnDblClick) OnDblClick();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void LogMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick();
}

}  // namespace qm::app
