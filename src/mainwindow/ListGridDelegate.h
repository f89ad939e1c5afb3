#pragma once
// Paints a list grid's cells from the row state: colours, check marks, ratings.
#include <QStyledItemDelegate>

class ListGrid;

class ListGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListGridDelegate(ListGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    ListGrid *m_grid;
};
