#pragma once
// A list grid of the main window: a table view over one list query of DM.
// Rows are painted on demand from the query: only the visible rows are read,
// and cover columns are never read in the table view.
#include "mainwindow/GridColumns.h"
#include "mainwindow/ListGridDelegate.h"
#include "mainwindow/ListGridHeader.h"
#include "mainwindow/ListGridModel.h"
#include "mainwindow/SlideCard.h"
#include "platform/db/QueryModel.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace db {
class DataSource;
class Query;
}

class ListGrid;

// Values of the query as the painting reads them.
namespace ListGridHodnoty {
bool naBool(const QVariant &v);
QDateTime naDatum(const QVariant &v);
}

class ListGrid : public QTableView, public KartovaMrizka {
    Q_OBJECT
public:
    enum class Styl { Tabulka, Slidy };

    explicit ListGrid(GridColors::Mrizka mrizka, QWidget *parent = nullptr);

    GridColors::Mrizka mrizka() const { return m_mrizka; }
    // Binds the grid to a data source of DM (nullptr unbinds).
    void setDataSource(db::DataSource *source);
    db::Query *query() const { return m_model->query(); }
    ListGridModel *gridModel() const { return m_model; }

    // The columns in the order of the grid's column collection.
    const QList<SloupecMrizky> &sloupce() const { return m_sloupce; }
    int pocetSloupcu() const { return int(m_sloupce.size()); }
    const SloupecMrizky &sloupec(int i) const { return m_sloupce.at(i); }
    int indexSloupce(const QString &jmeno) const;   // by component name
    int indexPole(const QString &fieldName) const;  // by field name
    void setTitulek(int column, const QString &titulek);
    void setViditelny(int column, bool visible);
    bool jeViditelny(int column) const { return !isColumnHidden(column); }
    // Every column, hidden ones included, gets this width.
    void nastavitSirkuVsech(int sirka);
    void nastavitSirku(int column, int sirka);
    // The width the column has, or had when it was last shown.
    int sirkaSloupce(int column) const;

    // The field names the list is sorted by in slot order (6 slots, empty
    // when unused) with their directions; the actor's films grid has one
    // slot and shows no number.
    struct ZnackaRazeni { int cislo; QString smer; };
    std::optional<ZnackaRazeni> znackaRazeni(const QString &pole) const;
    // While the list shows a statement of its own, no column is marked as sorted.
    void setBezRazeni(bool on);
    bool bezRazeni() const { return m_bezRazeni; }

    // View style and fixed columns (table view only).
    Styl styl() const { return m_styl; }
    void setStyl(Styl s);

    // Slide view: one card per row, velikostSlidu high and as wide as the grid.
    QString jmenoMrizky() const override { return objectName(); }
    QList<SloupecMrizky> &sloupceKarty() override { return m_sloupce; }
    int velikostSlidu() const override { return m_velikostSlidu; }
    void setVelikostSlidu(int vyska) override;
    void kartyZmeneny() override;
    // The fields of a card as drawn (the cover by its rule, through the shared cache).
    SlideCard::Bunka bunkaKarty(int row, int column, bool selected) const;
    QModelIndex indexAt(const QPoint &pos) const override;
    QRect visualRect(const QModelIndex &index) const override;
    // The first n columns by on-screen position stay in place while the rest
    // scroll sideways (table view only).
    int pocetZamknutychSloupcu() const { return m_zamknute; }
    void setPocetZamknutychSloupcu(int n);
    // The view that shows the frozen columns; nullptr while none are frozen.
    QTableView *zamrzleSloupce() const;
    // Width of the frozen part at the left of the viewport.
    int sirkaZamrzlych() const;
    // On-screen positions below this one hold the fixed columns (hidden columns
    // among them are passed over when counting).
    int hranicePevnych() const;
    bool skrytFokus() const { return m_skrytFokus; }
    void setSkrytFokus(bool on) { m_skrytFokus = on; }

    // Options the program's settings switch on all list grids.
    void setZobrazitMrizku(bool on);
    bool povolitPresouvani() const;
    void setPovolitPresouvani(bool on);
    // The header shades the sections of the columns the list is sorted by.
    bool indikovatRazeni() const { return m_indikovatRazeni; }
    void setIndikovatRazeni(bool on);
    // Fixed columns keep their place: they cannot be dragged, nothing is dropped among them.
    bool zamknoutSloupce() const { return m_zamknoutSloupce; }
    void setZamknoutSloupce(bool on) { m_zamknoutSloupce = on; }
    // A column dragged off the header is hidden.
    bool skrytiPretazenim() const { return m_skrytiPretazenim; }
    void setSkrytiPretazenim(bool on) { m_skrytiPretazenim = on; }
    QColor barvaNeaktivnihoVyberu() const { return m_neaktivniVyber; }
    void setBarvaNeaktivnihoVyberu(const QColor &c);
    int vyskaRadku() const;
    void setVyskaRadku(int h);

    // Rows of the row state the painting needs, read once per row per paint.
    struct StavRadku {
        int radek = -1;
        GridColors::Zaznam zaznam;
    };
    const StavRadku &stavRadku(int row) const;
    GridColors::Bunka bunka(int row, int column, bool selected) const;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Colour settings taken at the start of the paint.
    const GridColors::Nastaveni &barvy() const { return m_barvy; }

Q_SIGNALS:
    // Key pressed in the grid, before the grid's own handling of it.
    void klavesa(int key);
    void poklepani(int column, int row);
    void klepnuti(int column, int row);
    // A move of the query failed.
    void chyba(const QString &text);
    // The user hid a column by dragging it off the header.
    void sloupecSkryt(int column);

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    friend class ListGridModel;
    friend class ListGridHeader;
    friend class FrozenColumnsView;
    void pripravitKresleni();
    void obnovitZamrzle();
    void umistitZamrzle();
    void pripravitSloupce();
    void prizpusobitSirku(int column);
    void radekZDotazu(int row);
    int sloupecKurzoru() const;   // the current column, or the first one shown
    void obnovitPole();
    void kresliKarty(QPaintEvent *e);
    QImage obalKarty(int row, int column) const;
    void pouzitVyskuRadku();
    int sirkaKarty() const;

    GridColors::Mrizka m_mrizka;
    QList<SloupecMrizky> m_sloupce;
    ListGridModel *m_model;
    Styl m_styl = Styl::Tabulka;
    int m_velikostSlidu = 150;
    int m_vyskaTabulky = 0;   // a table row's height, as drawn
    int m_nastavenaVyska = 0; // the height the settings give; 0 until they do
    QFont m_pismo;            // the grid's font before it is fitted to its rows
    int m_zamknute = 0;
    class FrozenColumnsView *m_zamrzle = nullptr;
    bool m_synchronizaceZamrzlych = false;
    bool m_prizpusobuji = false; // widths set by the grid itself, not by the user
    bool m_skrytFokus = false;
    bool m_bezRazeni = false;
    bool m_indikovatRazeni = false, m_zamknoutSloupce = false, m_skrytiPretazenim = false;
    QColor m_neaktivniVyber{0xFF, 0xFF, 0xE1};
    bool m_synchronizace = false;
    int m_vodorovnePredResetem = -1;   // where a reopened list stood across, until its row is set
    mutable StavRadku m_cache;
    GridColors::Nastaveni m_barvy;
    QDate m_dnes = QDate::currentDate();
    struct Pole {
        int Id_radku = -1, Datum_porizeni = -1, Shlednuto = -1, Pujceno = -1, Vyrazeno = -1,
            Hlavni_role = -1;
    } m_pole; // field indexes of the query, -1 when missing
};
