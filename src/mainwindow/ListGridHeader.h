#pragma once
// The header of a list grid: sort marks, and column moves that respect the locked columns.
#include <QHeaderView>
#include <QPoint>

class ListGrid;

class ListGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ListGridHeader(ListGrid *grid);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void poPresunu(int logical, int from, int to);

    ListGrid *m_grid;
    int m_tazeny = -1;       // section pressed for a possible drag
    int m_tazenyOd = -1;     // its visual index at the press
    QPoint m_stisk;
    bool m_vraceni = false;  // a refused move is being undone
};
