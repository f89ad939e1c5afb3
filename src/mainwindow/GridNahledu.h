#pragma once
// A preview grid of the preview dock: the current film or book as one card, filled by the
// data module after each move of its list.
#include "mainwindow/GridColumns.h"

#include <QVariantList>
#include <QWidget>

class GridNahledu : public QWidget, public KartovaMrizka {
    Q_OBJECT
public:
    GridNahledu(bool knihy, QWidget *parent = nullptr);

    bool knihy() const { return m_knihy; }
    QString jmenoMrizky() const override { return objectName(); }
    QList<SloupecMrizky> &sloupceKarty() override { return m_sloupce; }
    const QList<SloupecMrizky> &sloupce() const { return m_sloupce; }
    int pocetSloupcu() const { return int(m_sloupce.size()); }
    const SloupecMrizky &sloupec(int i) const { return m_sloupce.at(i); }
    void setTitulek(int column, const QString &titulek);
    int velikostSlidu() const override { return m_velikostSlidu; }
    void setVelikostSlidu(int vyska) override;
    void kartyZmeneny() override { update(); }

    // The row: one cell per column in column order; none after Vyprazdnit.
    void ZobrazitRadek(const QVariantList &bunky);
    void Vyprazdnit();
    bool maRadek() const { return m_maRadek; }
    const QVariantList &bunky() const { return m_bunky; }
    // The column last clicked (the grid's selected column), -1 for none.
    int vybranySloupec() const { return m_vybrany; }
    int sloupecNaBode(const QPoint &bod) const;

Q_SIGNALS:
    void klepnuti();
    void poklepani(int column);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool m_knihy;
    QList<SloupecMrizky> m_sloupce;
    int m_velikostSlidu = 802;
    QVariantList m_bunky;
    bool m_maRadek = false;
    int m_vybrany = -1;
};
