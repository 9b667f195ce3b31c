#pragma once
// A one-line label for a sentence that may be longer than the window is wide: what does not fit
// ends in "…", and the whole sentence is its tooltip. text() stays the whole sentence.

#include <QLabel>

namespace qm::app {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent);

  void SetSentence(const QString& text);
  // What the label draws at its present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qm::app
