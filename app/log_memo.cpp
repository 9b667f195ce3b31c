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
  // Lines are separated, not ended, by breaks, as in any Qt text box: the log's text reads back
  // as its lines joined by "\n". A line goes into an empty last block (an empty log, or a break
  // the user typed last), otherwise into a new block after the last line. An empty line added
  // last is held by an empty last block, which stays ours while the text is unchanged.
  bool breakFirst = !document()->lastBlock().text().isEmpty() || EndsWithAddedEmptyLine();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  for (const QString& line : lines) {
    if (breakFirst) cursor.insertBlock();
    cursor.insertText(line);
    breakFirst = true;
  }
  cursor.endEditBlock();
  emptyLineRevision_ = !lines.isEmpty() && lines.last().isEmpty() ? document()->revision() : -1;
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
  if (lines.last().isEmpty() && !EndsWithAddedEmptyLine()) lines.removeLast();
  return lines;
}

bool LogMemo::EndsWithAddedEmptyLine() const {
  return emptyLineRevision_ >= 0 && emptyLineRevision_ == document()->revision();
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
