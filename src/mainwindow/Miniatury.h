#pragma once
// The thumbnail lists of the films and books: one item per row of the list's query, in its
// order, showing the chosen cover and the title. Items are read from the query when they are
// shown, never by walking it; a cover stored in the catalogue is read by key when its item
// first shows and written to the work folder; pictures are decoded on one low-priority thread
// into the cover cache shared with the slide cards.
#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QMutex>
#include <QSize>
#include <QStyledItemDelegate>
#include <QThread>
#include <QWaitCondition>
#include <deque>
#include <optional>

class ListGrid;
class QListView;
namespace db {
class Query;
}

// Decodes picture files, the latest request first, at the lowest priority.
class DekoderMiniatur : public QThread {
    Q_OBJECT
public:
    explicit DekoderMiniatur(QObject *parent = nullptr);
    ~DekoderMiniatur() override;
    void pozadat(const QString &soubor, QSize velikost);
    void zrusit(); // drops what is waiting

    // Requests beyond this many waiting are dropped, the oldest first: a list scrolled fast
    // does not decode every picture it passed.
    static constexpr int kNejvicCekajicich = 256;

Q_SIGNALS:
    void hotovo(const QString &soubor, QSize velikost, const QImage &obrazek);
    void zahozeno(const QString &soubor);

protected:
    void run() override;

private:
    QMutex m_zamek;
    QWaitCondition m_podminka;
    std::deque<std::pair<QString, QSize>> m_fronta;
    bool m_konec = false;
};

// Fills of a thumbnail: border, colour, end colour and glow of the normal, hover and
// selected item, and the corner rounding.
struct Vypln {
    QColor okraj, barva, konec, zare;
};
struct PaletaMiniatur {
    Vypln normalni, nadItemem, vybrana;
    int zaobleni = 4;
};
// The six palettes A to F; the palette of a skin name, none for a name not listed.
PaletaMiniatur Paleta(char pismeno);
std::optional<char> PaletaSkinu(const QString &skin);

class ModelMiniatur : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KlicRole = Qt::UserRole + 1, UmisteniRole };
    ModelMiniatur(bool knihy, QObject *parent = nullptr);

    // Builds the list for the query's rows as they are now (no row is read here).
    void NacistMiniatury(db::Query *query);
    void vyprazdnit();
    db::Query *query() const { return m_query; }
    // The work folder of stored covers ("Vemdo/ListBox/" or "Vemdo/ListBoxKnihy/").
    QString pracovniSlozka() const;
    QSize velikostObrazku() const { return m_velikost; }
    void setVelikostObrazku(QSize s);
    // Where the row's picture comes from; a stored cover is written out the first time.
    QString umisteni(int row) const;
    DekoderMiniatur &dekoder() { return m_dekoder; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void obrazekHotov(const QString &soubor, QSize velikost, const QImage &obrazek);
    void zahozeno(const QString &soubor);

    bool m_knihy;
    db::Query *m_query = nullptr;
    int m_pocet = 0;
    int m_titulek = -1, m_id = -1, m_cesta = -1, m_obal = -1;
    QSize m_velikost{180, 180};
    mutable QHash<qint64, QString> m_umisteni; // by the record's key: right also after the list reopened
    mutable QHash<QString, QList<int>> m_cekajici; // file -> rows waiting for it
    DekoderMiniatur m_dekoder;
};

// Draws a thumbnail with the list's palette.
class DelegatMiniatur : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    PaletaMiniatur paleta = Paleta('A');
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};


// A thumbnail list view beside its list grid: built by the thumbnail view command while its list
// is stale, a click moves the list to the item's record, the selection follows the list.
class SeznamMiniatur : public QObject {
    Q_OBJECT
public:
    SeznamMiniatur(QListView *view, ListGrid *grid, bool knihy);
    ModelMiniatur *model() const { return m_model; }
    QListView *view() const { return m_view; }
    // The thumbnail view shown: the column count, the list rebuilt when stale, the thumbnail
    // of the current record selected.
    void Zobrazit();
    // Emptied when another view is chosen while the list is stale.
    void VyprazdnitZastaraly();
    void ItemClick(const QModelIndex &index);
    // The double-clicked thumbnail's picture shown large over the list, read again from its
    // location at up to 1000 x 1000; a click on it closes it.
    void ItemZoomIn(const QModelIndex &index);
    void ItemZoomOut();
    bool zvetseno() const;
    void NastavitBarvyMiniatur(const PaletaMiniatur &paleta);
    // The column rule applied to the list as it now stands; it follows every change of its width.
    void UpravitSloupce();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void vybratRadek(int row);
    bool &zastaraly() const;
    QListView *m_view;
    ListGrid *m_grid;
    bool m_knihy;
    ModelMiniatur *m_model;
    DelegatMiniatur *m_delegat;
    class QLabel *m_zoom;
};
