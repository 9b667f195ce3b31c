/*
 * Fixes each row's height and indents its content by its level in the tree.
 */
#include "app/list_item_delegate.h"

namespace qm::app {

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(rowHeight_);
  return size;
}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem shifted(option);
  // setLeft keeps the right edge, so deeper rows get narrower. A row without a level reads as 0
  // and stays unshifted.
  shifted.rect.setLeft(option.rect.left() + indent_ * index.data(kLevelRole).toInt());
  QStyledItemDelegate::paint(painter, shifted, index);
}

}  // namespace qm::app
