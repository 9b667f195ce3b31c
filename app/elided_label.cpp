/*
 * Shortens the text at each paint for the width of that moment, so a resize needs no stored state.
 */
#include "app/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace qm::app {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // The window's width decides the label's, never the other way round.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Automatic detection could take a sentence with tags for rich text and size the label
  // differently from the plain text painted below.
  setTextFormat(Qt::PlainText);
}

void ElidedLabel::SetSentence(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString ElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

}  // namespace qm::app
