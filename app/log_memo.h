#pragma once
// The log: a multi-line text box the system appends lines to and the user may also type into.
// Its text is its lines joined by line breaks. Read back, the lines follow the rule of a line
// list: the text is cut at each line break, and one empty piece after a final line break (one
// the user typed) is not a line.

#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

namespace qm::app {

class LogMemo : public QPlainTextEdit {
 public:
  explicit LogMemo(QWidget* parent);

  // Appends one line at the end (after whatever the user typed) and shows it.
  void AddLine(const QString& line);
  void AddLines(const QStringList& lines);
  QStringList Lines() const;
  void ClearLines() { clear(); }

  std::function<void()> OnDblClick;

 protected:
  bool event(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool EndsWithAddedEmptyLine() const;
  int emptyLineRevision_ = -1;  // the text's revision right after an empty line was added last
};

}  // namespace qm::app
