#pragma once
// Rows of the file and directory lists at the fixed heights of the original lists, with the
// directory tree's levels shown by indentation.

#include <QStyledItemDelegate>

namespace qm::app {

inline constexpr int kLevelRole = Qt::UserRole + 1;  // depth in the directory tree
inline constexpr int kPathRole = Qt::UserRole + 2;   // full path of a directory row

class ListItemDelegate : public QStyledItemDelegate {
 public:
  ListItemDelegate(int rowHeight, int indentPerLevel, QObject* parent)
      : QStyledItemDelegate(parent), rowHeight_(rowHeight), indent_(indentPerLevel) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  int rowHeight_;
  int indent_;
};

}  // namespace qm::app
