// The list grids and the tab change on a real catalogue opened by the data module.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QListView>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/InkRows.h"
#include "database/Databaze.h"
#include "database/BlobObalu.h"
#include "database/uDM.h"
#include "mainwindow/CoverCache.h"
#include "mainwindow/Miniatury.h"
#include "platform/db/Connection.h"
#include "mainwindow/GridState.h"
#include "mainwindow/ListViews.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"

namespace {

// The main window as the data module sees it, with the grids and tabs of ListViews behind it.
class OknoSMrizkami : public RecordingMainWindow {
public:
    ListViews *v = nullptr;
    void PripojitSeznam(SeznamDM s, db::DataSource *src) override { v->PripojitSeznam(s, src); }
    bool JeZalozkaZobrazena(Zalozka z) const override { return v->JeZalozkaZobrazena(z); }
    void NastavitNavigaci(bool a, bool b, bool c, bool d) override { v->NastavitNavigaci(a, b, c, d); }
};

using Vzorek = CatalogueFixture;

// The shared sample catalogue (plus `extra` statements), opened with the grids bound.
struct Katalog : CatalogueFixture {
    QMainWindow window;
    ListViews *v;
    OknoSMrizkami okno;
    QLabel pocet;
    QComboBox hledej, tabulka, sloupec;

    explicit Katalog(const QStringList &extra = {})
    {
        v = new ListViews(&window);
        window.setCentralWidget(v->TabControlHlavni);
        window.resize(1000, 600);
        okno.v = v;
        DM->HlavniOkno = &okno;
        if (!extra.isEmpty())
            exec(path, extra);
        v->ovladani.LabelPocetZobrazenychUdajuNO = &pocet;
        v->ovladani.tbHledejComboBoxPolozka = &hledej;
        v->ovladani.ComboBoxFiltrTabulka = &tabulka;
        v->ovladani.ComboBoxFiltrSloupec = &sloupec;
        for (int i = 0; i < 7; ++i)
            tabulka.addItem(QString::number(i));
        open();
    }
    ~Katalog()
    {
        OdpojitDatabaze();
        DM->HlavniOkno = nullptr;
        delete v->TabControlHlavni; // the grids leave before the queries they observe
        StavDotazu = TStavDotazu();
        ListGrids::StavFilmuHerce = TStavFilmuHerce();
    }
    std::array<bool, 4> navigace() const
    {
        return {v->dpNavigaceSpeedButtonFirst->isEnabled(), v->dpNavigaceSpeedButtonPrior->isEnabled(),
                v->dpNavigaceSpeedButtonNext->isEnabled(), v->dpNavigaceSpeedButtonLast->isEnabled()};
    }
};

using Nav = std::array<bool, 4>;

} // namespace

TEST(GridCatalogue, EveryListShowsItsRowsAndColumns)
{
    Katalog k;
    ListViews &v = *k.v;
    struct C {
        ListGrid *g;
        int rows, cols;
        QWidget *tab, *page;   // the main tab and the page of its strip that show the list
        QTabWidget *strip = nullptr;
    };
    // Films last, so every case is reached by a tab change.
    const C cases[] = {{v.DBGridDatabazeKnihy, Vzorek::Books, 68, v.TabItemKnihy, v.TabItemDatabazeKnihy, v.TabControlKnihy},
                       {v.DBGridHerci, Vzorek::Actors, 7, v.TabItemFilmy, v.TabItemHerci, v.TabControlFilmy},
                       {v.DBGridAutori, Vzorek::Authors, 7, v.TabItemKnihy, v.TabItemAutori, v.TabControlKnihy},
                       {v.DBGridKontakty, Vzorek::Contacts, 21, v.TabItemKontakty, nullptr},
                       {v.DBGridPujceni, Vzorek::Loans, 12, v.TabItemPujceni, nullptr},
                       {v.DBGridRezervace, Vzorek::Reservations, 12, v.TabItemRezervace, nullptr},
                       {v.DBGridDatabaze, Vzorek::Films, 58, v.TabItemFilmy, v.TabItemDatabaze, v.TabControlFilmy}};
    // Only the shown films list is read at opening; the others when their tab is first shown.
    for (const C &c : cases)
        EXPECT_EQ(c.g->query() && c.g->query()->Active(), c.g == v.DBGridDatabaze) << c.g->objectName().toStdString();
    for (const C &c : cases) {
        SCOPED_TRACE(c.g->objectName().toStdString());
        v.TabControlHlavni->setCurrentWidget(c.tab);
        if (c.page)
            c.strip->setCurrentWidget(c.page);
        ASSERT_NE(c.g->query(), nullptr);
        EXPECT_TRUE(c.g->query()->Active());
        EXPECT_EQ(k.pocet.text(), QString::number(c.rows));   // the record count of the shown list
        EXPECT_EQ(c.g->model()->rowCount(), c.rows);
        EXPECT_EQ(c.g->model()->columnCount(), c.cols);
        // Every designed column finds its field in the list's table.
        for (int i = 0; i < c.g->pocetSloupcu(); ++i)
            EXPECT_GE(c.g->gridModel()->sourceColumn(i), 0) << c.g->sloupec(i).pole.toStdString();
        EXPECT_TRUE(c.g->isColumnHidden(0)) << "Id_radku is hidden";
    }
    // The films grid shows the fields' texts in the designed order.
    ListGrid *g = v.DBGridDatabaze;
    const int nazev = g->indexPole(QStringLiteral("Nazev_filmu"));
    QStringList titles;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        titles << g->model()->index(r, nazev).data().toString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Pelíšky")));
}

TEST(GridCatalogue, NavigationButtonsForZeroOneAndManyRows)
{
    Katalog k;
    ListViews &v = *k.v;
    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy); // films list, first row
    EXPECT_EQ(k.navigace(), (Nav{false, false, true, true}));
    EXPECT_EQ(k.pocet.text(), QString::number(Vzorek::Films));
    v.aDalsi->trigger();
    EXPECT_EQ(k.navigace(), (Nav{true, true, true, true}));
    v.aPosledni->trigger();
    EXPECT_EQ(k.navigace(), (Nav{true, true, false, false}));
    EXPECT_EQ(v.DBGridDatabaze->query()->RecNo(), Vzorek::Films);
    EXPECT_EQ(v.DBGridDatabaze->currentIndex().row(), Vzorek::Films - 1) << "the grid follows";
    v.aDalsi->trigger(); // on the last record it stays there
    EXPECT_EQ(v.DBGridDatabaze->query()->RecNo(), Vzorek::Films);
    EXPECT_EQ(k.navigace(), (Nav{true, true, false, false}));
    v.aPrvni->trigger();
    EXPECT_EQ(k.navigace(), (Nav{false, false, true, true}));

    // One row: all four off, also after a tab change.
    v.TabControlHlavni->setCurrentWidget(v.TabItemRezervace);
    EXPECT_EQ(k.navigace(), (Nav{false, false, false, false}));
    EXPECT_EQ(k.pocet.text(), QStringLiteral("1"));
    // The reservations list has no navigation: the commands change nothing.
    v.NastavitNavigaci(true, true, true, true);
    v.aPosledni->trigger();
    EXPECT_EQ(k.navigace(), (Nav{true, true, true, true}));

    // No rows.
    db::Query *kontakty = v.DBGridKontakty->query();
    kontakty->Close();
    kontakty->setSQL(QStringLiteral("SELECT * FROM Kontakty WHERE Id_radku < 0"));
    kontakty->Open();
    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    EXPECT_EQ(k.navigace(), (Nav{false, false, false, false}));
    EXPECT_EQ(k.pocet.text(), QStringLiteral("0"));
    EXPECT_EQ(v.DBGridKontakty->model()->rowCount(), 0);
    EXPECT_EQ(k.hledej.count(), 21);
    EXPECT_EQ(k.tabulka.currentIndex(), 2);
}

TEST(GridCatalogue, GridSelectionMovesTheQuery)
{
    Katalog k;
    ListGrid *g = k.v->DBGridDatabaze;
    g->setCurrentIndex(g->model()->index(2, 3));
    EXPECT_EQ(g->query()->RecNo(), 3);
    g->query()->First();
    EXPECT_EQ(g->currentIndex().row(), 0);
}

TEST(GridCatalogue, ActorsFilmsMatchTheNameLiterally)
{
    // A name with a quote and LIKE wildcards finds the film that holds it, and only that one.
    Katalog k({QStringLiteral("DELETE FROM Ciselnik_Hlavni_role"),
               QStringLiteral("INSERT INTO Ciselnik_Hlavni_role (Hlavni_role) VALUES (\"Jan \"\"Honza\"\" 50% Nov_k\")"),
               QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Hlavni_role) VALUES (\"Shoda\", "
                              "\"Eva Malá, Jan \"\"Honza\"\" 50% Nov_k, Petr\")"),
               QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Hlavni_role) VALUES (\"Zástupné znaky\", "
                              "\"Jan \"\"Honza\"\" 507 Novák\")")});
    ListViews &v = *k.v;
    v.TabControlFilmy->setTabVisible(3, true);
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.TabControlFilmy->setCurrentWidget(v.TabItemHerci); // the tab change fills the list
    EXPECT_EQ(ListGrids::StavFilmuHerce.VybranyHerec, QStringLiteral("Jan \"Honza\" 50% Nov_k"));
    EXPECT_EQ(ListGrids::StavFilmuHerce.SloupecRazeni, QStringLiteral("Nazev_filmu"));
    EXPECT_EQ(ListGrids::StavFilmuHerce.SmerRazeni, QStringLiteral("ASC"));
    ListGrid *g = v.DBGridHerciFilmy;
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(g->model()->index(0, 0).data().toString(), QStringLiteral("Shoda"));

    // A click on the title in the actor's films list moves the films list to that film.
    v.DBGridHerciFilmyCellClick(0, 0);
    EXPECT_EQ(v.DBGridDatabaze->query()->FieldByName(QStringLiteral("Nazev_filmu")).AsString(),
              QStringLiteral("Shoda"));
    // The original title (empty here) names no film: back to the first record.
    v.DBGridHerciFilmyCellClick(1, 0);
    EXPECT_EQ(v.DBGridDatabaze->query()->RecNo(), 1);
    ListGrids::StavFilmuHerce = TStavFilmuHerce();
}

// Czech titles start with accented capitals: at the row height the settings give, the grids
// draw them whole, carons and all, as the same text drawn with nothing around it.
TEST(GridCatalogue, RowsShowTheAccentsOfCapitalsWhole)
{
    const QString title = QStringLiteral("ČŘŠŽĚĎŤŇÁ");
    Katalog k({QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES ('%1', 7)").arg(title)});
    const NastaveniProgramu puvodni = Nastaveni;
    Nastaveni = NastaveniProgramu();
    ASSERT_EQ(Nastaveni.VyskaRadkuVTabulce, 16);
    for (const int vyska : {16, 12}) {
        SCOPED_TRACE(vyska);
        Nastaveni.VyskaRadkuVTabulce = vyska;
        k.v->PouzitNastaveniMrizek();
        k.window.show();
        ListGrid *g = k.v->DBGridDatabaze;
        g->query()->Requery();
        const int nazev = g->indexPole(QStringLiteral("Nazev_filmu"));
        int row = -1;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, nazev).data().toString() == title) row = r;
        ASSERT_GE(row, 0);
        g->setColumnWidth(nazev, 300);
        g->setCurrentIndex(g->model()->index(row == 0 ? 1 : 0, nazev));   // the row unselected
        g->scrollTo(g->model()->index(row, nazev));
        EXPECT_GE(g->rowHeight(row), vyska);
        if (vyska == 16) EXPECT_EQ(g->rowHeight(row), 16) << "the default row keeps its height";
        const QImage shot = g->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = g->visualRect(g->model()->index(row, nazev));
        const QStringList cut = InkRows::missing(InkRows::rows(shot, cell, shot.pixel(cell.right() - 1, cell.center().y())),
                                                 InkRows::free(g->font(), title));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u", ").toStdString();
    }
    Nastaveni = puvodni;
}

TEST(GridCatalogue, PaintingReadsNoCover)
{
    Katalog k;
    k.window.show();
    const quint64 before = db::Query::blobReads();
    const QPixmap shot = k.v->DBGridDatabaze->grab();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(db::Query::blobReads(), before) << "a film of the fixture has a stored cover";
}

TEST(GridCatalogue, FrozenColumnsShareTheRowAndKeepCellsInSight)
{
    Katalog k;
    k.window.show();
    ListGrid *g = k.v->DBGridDatabaze;
    g->setPocetZamknutychSloupcu(2);
    QTableView *f = g->zamrzleSloupce();
    ASSERT_TRUE(f);
    const int nazev = g->indexPole(QStringLiteral("Nazev_filmu"));
    QTest::mouseClick(f->viewport(), Qt::LeftButton, {}, f->visualRect(f->model()->index(2, nazev)).center());
    EXPECT_EQ(g->query()->RecNo(), 3) << "a click on a fixed cell moves the list";
    EXPECT_EQ(g->currentIndex().row(), 2);
    // The fixed part shows the selected row as the rest of the grid does.
    const QImage fixed = f->viewport()->grab().toImage();
    const QRect r2 = f->visualRect(f->model()->index(2, nazev)), r0 = f->visualRect(f->model()->index(0, nazev));
    EXPECT_NE(fixed.pixel(r2.right() - 2, r2.center().y()), fixed.pixel(r0.right() - 2, r0.center().y()));

    // A cell brought into view is not left under the fixed columns.
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    const int pocet = g->indexPole(QStringLiteral("Pocet_disku"));
    g->scrollTo(g->model()->index(0, pocet));
    EXPECT_GE(g->columnViewportPosition(pocet), g->sirkaZamrzlych());

    const quint64 before = db::Query::blobReads();
    EXPECT_FALSE(g->grab().isNull());
    EXPECT_EQ(db::Query::blobReads(), before);
}

TEST(GridCatalogue, DoubleClickAndKeys)
{
    Katalog k;
    ListViews &v = *k.v;
    int upravit = 0, smazat = 0, detail = 0;
    QAction upravitAkce, smazatAkce;
    QObject::connect(&upravitAkce, &QAction::triggered, [&] { ++upravit; });
    QObject::connect(&smazatAkce, &QAction::triggered, [&] { ++smazat; });
    v.prikazy.aUpravitZaznam = &upravitAkce;
    v.prikazy.aSmazatZaznam = &smazatAkce;
    v.prikazy.ZobrazitDetail = [&] { ++detail; };
    k.window.show();
    ListGrid *g = v.DBGridDatabaze;
    // The view's double-click signal, as a double click on a cell raises it.
    Q_EMIT g->doubleClicked(g->model()->index(1, 2));
    EXPECT_EQ(upravit, 1);
    Nastaveni.PoklepanimNaPolozku = 1;
    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    ListGrid *kg = v.DBGridKontakty;
    Q_EMIT kg->doubleClicked(kg->model()->index(0, 2));
    EXPECT_EQ(detail, 1);
    EXPECT_EQ(v.TabControlFilmy->currentWidget(), v.TabItemDetail);
    EXPECT_EQ(v.TabControlHlavni->currentWidget(), v.TabItemKontakty) << "the contacts tab stays in front";
    Nastaveni.PoklepanimNaPolozku = 0;

    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.TabControlFilmy->setCurrentWidget(v.TabItemDatabaze);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_End);
    EXPECT_EQ(g->query()->RecNo(), Vzorek::Films);
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(g->query()->RecNo(), 1);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(smazat, 1);

    // A command that is disabled (not built yet) is not run by the grid either.
    upravitAkce.setEnabled(false);
    smazatAkce.setEnabled(false);
    Q_EMIT g->doubleClicked(g->model()->index(1, 2));
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(upravit, 1);
    EXPECT_EQ(smazat, 1);
}

namespace {

// Writes the stored cover 1 and its path of the films whose Cislo_disku is given, through a
// connection of its own, then the open films list reads them again.
void nastavitObal(const QString &path, int cisloDisku, const QByteArray &blob, const QString &cesta)
{
    db::Connection c;
    c.setConnectionString(Databaze::RetezecPripojeni(path));
    c.Open();
    db::Query q(&c);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku = %1").arg(cisloDisku));
    q.Open();
    while (!q.Eof()) {
        q.Edit();
        q.FieldByName(QStringLiteral("Obal")).setAsBytes(blob);
        q.FieldByName(QStringLiteral("Obal_umisteni")).setAsString(cesta);
        q.Post();
        q.Next();
    }
    c.Close();
}

QString ulozitObrazek(const QString &path, QColor barva, const char *format)
{
    QImage i(40, 60, QImage::Format_RGB32);
    i.fill(barva);
    EXPECT_TRUE(i.save(path, format));
    return path;
}

// The colour at the middle of a picture.
QColor stred(const QImage &i) { return i.isNull() ? QColor() : i.pixelColor(i.width() / 2, i.height() / 2); }
bool podobna(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

int radekFilmu(ListGrid *g, const QString &nazev)
{
    const int c = g->query()->FieldByName(QStringLiteral("Nazev_filmu")).Index();
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->query()->displayText(r, c) == nazev)
            return r;
    return -1;
}

} // namespace

TEST(GridCatalogue, SlideCardsFieldsAtTheirBoundsAndNavigation)
{
    Katalog k;
    k.window.show();
    ListViews &v = *k.v;
    ListGrid *g = v.DBGridDatabaze;
    v.aPodrobnostiExecute();
    ASSERT_EQ(g->styl(), ListGrid::Styl::Slidy);
    EXPECT_EQ(g->rowHeight(0), 150);
    EXPECT_TRUE(g->horizontalHeader()->isHidden());

    // A point inside a field's card bounds names that field of that card's row.
    const int nazev = g->indexSloupce(QStringLiteral("Nazev_filmu"));
    const int popis = g->indexSloupce(QStringLiteral("Popis"));
    const int y1 = g->rowViewportPosition(1);
    EXPECT_EQ(g->indexAt(QPoint(125, y1 + 30)), g->model()->index(1, nazev));
    EXPECT_EQ(g->indexAt(QPoint(272 + 239, y1 + 8 + 129)), g->model()->index(1, popis));
    // Between the fields: the card's row in the current column.
    EXPECT_EQ(g->indexAt(QPoint(116, y1 + 20)).row(), 1);
    EXPECT_EQ(g->indexAt(QPoint(116, y1 + 20)).column(), g->currentIndex().column());

    // A click on a card and the keys move the list.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(125, y1 + 30));
    EXPECT_EQ(g->query()->RecNo(), 2);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->query()->RecNo(), 3);
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(g->query()->RecNo(), 1);
    g->query()->Last();
    EXPECT_EQ(g->currentIndex().row(), Vzorek::Films - 1) << "the cards follow the list";

    // The card shows the row's values where the layout puts them.
    const SlideCard::Bunka b = g->bunkaKarty(1, nazev, false);
    EXPECT_EQ(b.text, g->query()->displayText(1, g->query()->FieldByName(QStringLiteral("Nazev_filmu")).Index()));

    // Back to the table.
    v.aTabulkaExecute();
    EXPECT_EQ(g->styl(), ListGrid::Styl::Tabulka);
    EXPECT_EQ(g->rowHeight(0), g->vyskaRadku());
    EXPECT_FALSE(g->horizontalHeader()->isHidden());
}

// In a pane narrower than the card, every field of the card can be brought into view: the
// view scrolls across and a click there still names the field under it.
TEST(GridCatalogue, ANarrowPaneScrollsTheCardAcross)
{
    Katalog k;
    k.window.resize(420, 600);
    k.window.show();
    ListViews &v = *k.v;
    ListGrid *g = v.DBGridDatabaze;
    v.aPodrobnostiExecute();
    QApplication::processEvents();
    const int sirka = g->viewport()->width();
    QScrollBar *h = g->horizontalScrollBar();
    int shown = 0;
    for (int c = 0; c < g->pocetSloupcu(); ++c) {
        const SloupecMrizky &s = g->sloupec(c);
        if (!s.viditelny) continue;
        ++shown;
        SCOPED_TRACE(s.pole.toStdString());
        const QRect m = s.slide.meze;
        // Scrolled as far as the scroll bar goes towards the field, the field lies within the pane.
        h->setValue(std::min(h->maximum(), std::max(0, m.right() + 1 - sirka)));
        EXPECT_GE(m.left() - h->value(), 0);
        EXPECT_LE(m.right() + 1 - h->value(), sirka) << "out of reach: " << m.right() << " of " << sirka << " + " << h->maximum();
        if (m.width() < 4 || m.height() < 4) continue;
        const QPoint bod = m.center() - QPoint(h->value(), -g->rowViewportPosition(0));
        QList<SloupecMrizky> vse;
        for (int i = 0; i < g->pocetSloupcu(); ++i) vse << g->sloupec(i);
        EXPECT_EQ(g->indexAt(bod), g->model()->index(0, SlideCard::sloupecNaBode(vse, m.center())));
    }
    EXPECT_GT(shown, 5);
    EXPECT_GT(h->maximum(), 0) << "the card is wider than the pane";
    EXPECT_FALSE(h->isHidden());
}

TEST(GridCatalogue, SlideCoversByTheirRule)
{
    Katalog k({QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"Malá jpg\", 4)")});
    const QString dir = k.dir.path() + QLatin1Char('/');
    const QColor univerzalni(255, 0, 255), ulozena(10, 120, 200), velka(240, 240, 0), mala(0, 200, 0);
    Nastaveni.UniverzalniObal = ulozitObrazek(dir + QStringLiteral("nopic.png"), univerzalni, "PNG");
    const QByteArray png = ZapisBlobObalu(UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png));
    // Pelíšky: a damaged stored cover; Árie prérie: a ".JPG" file and a stored picture; 4: a ".jpg" file.
    QByteArray poskozeny = png;
    poskozeny.truncate(png.size() / 2);
    nastavitObal(k.path, 1, poskozeny, QString());
    nastavitObal(k.path, 3, png, ulozitObrazek(dir + QStringLiteral("velka.JPG"), velka, "JPEG"));
    nastavitObal(k.path, 4, QByteArray(), ulozitObrazek(dir + QStringLiteral("mala.jpg"), mala, "JPEG"));
    ListGrid *g = k.v->DBGridDatabaze;
    g->query()->Requery();
    CoverCache::vyprazdnit();
    const int obal = g->indexPole(QStringLiteral("Obal"));
    const struct {
        const char *nazev;
        QColor barva;
    } pripady[] = {{"Pelíšky", univerzalni}, {"Kolja", ulozena}, {"Árie prérie", univerzalni}, {"Malá jpg", mala}};
    for (const auto &p : pripady) {
        const int r = radekFilmu(g, QString::fromUtf8(p.nazev));
        ASSERT_GE(r, 0) << p.nazev;
        const QImage i = g->bunkaKarty(r, obal, false).obrazek;
        EXPECT_TRUE(podobna(stred(i), p.barva)) << p.nazev << " " << stred(i).name().toStdString();
    }
    // The cover viewer of the preview: a file as a bitmap, a stored cover in its own kind,
    // nothing for a file whose extension is written in capitals.
    db::Query &q = *g->query();
    const struct {
        const char *nazev;
        std::optional<DruhObrazku> druh;
    } prohlizec[] = {{"Kolja", DruhObrazku::Png}, {"Malá jpg", DruhObrazku::Bitmapa}, {"Árie prérie", std::nullopt},
                     {"Pelíšky", std::nullopt}};
    for (const auto &p : prohlizec) {
        q.setRecNo(radekFilmu(g, QString::fromUtf8(p.nazev)) + 1);
        const std::optional<ObrazekObalu> o = TDM::ObrazekProProhlizec(q);
        EXPECT_EQ(o ? std::optional(o->druh) : std::nullopt, p.druh) << p.nazev;
    }
    // Drawn again from the shared cache: no second read of the stored cover.
    const quint64 cteni = db::Query::coverReads();
    g->bunkaKarty(radekFilmu(g, QStringLiteral("Kolja")), obal, false);
    EXPECT_EQ(db::Query::coverReads(), cteni);
    EXPECT_GT(CoverCache::bajty(), 0);
    Nastaveni.UniverzalniObal.clear();
}

TEST(GridCatalogue, SlideViewReadsCoversOfShownCardsOnly)
{
    QStringList radky;
    for (int i = 0; i < 40; ++i)
        radky << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"Film %1\", 9)").arg(i);
    Katalog k(radky);
    nastavitObal(k.path, 9, ZapisBlobObalu(UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png)), QString());
    ListGrid *g = k.v->DBGridDatabaze;
    g->query()->Requery();
    k.window.show();
    k.v->aPodrobnostiExecute();
    CoverCache::vyprazdnit();
    const quint64 pred = db::Query::coverReads();
    g->grab();
    const quint64 precteno = db::Query::coverReads() - pred;
    const int viditelne = g->viewport()->height() / 150 + 1;
    EXPECT_GT(precteno, 0u);
    EXPECT_LE(precteno, quint64(viditelne)) << "of " << g->model()->rowCount() << " cards";
}

TEST(GridCatalogue, ThumbnailsBuiltWhenStaleReadingOnlyShownCovers)
{
    QStringList radky;
    for (int i = 0; i < 40; ++i)
        radky << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"Film %1\", 9)").arg(i);
    Katalog k(radky);
    nastavitObal(k.path, 9, ZapisBlobObalu(UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png)), QString());
    ListViews &v = *k.v;
    ListGrid *g = v.DBGridDatabaze;
    g->query()->Requery();
    k.window.show();
    CoverCache::vyprazdnit();
    Databaze::ObnovitMiniatury = true;
    ModelMiniatur *m = v.MiniaturyFilmu->model();
    int sestaveni = 0;
    QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++sestaveni; });

    const quint64 pred = db::Query::coverReads();
    ASSERT_TRUE(v.aMiniatury->isEnabled());
    v.aMiniatury->trigger();
    EXPECT_FALSE(v.ImageListBox->isHidden());
    EXPECT_FALSE(Databaze::ObnovitMiniatury);
    EXPECT_EQ(m->rowCount(), Vzorek::Films + 40);
    EXPECT_EQ(db::Query::coverReads(), pred) << "building reads no cover";
    v.ImageListBox->grab();
    const quint64 precteno = db::Query::coverReads() - pred;
    EXPECT_GT(precteno, 0u);
    EXPECT_LT(precteno, 40u) << "only the covers of the thumbnails shown";
    // The pictures arrive from the decoding thread.
    const QModelIndex prvni = m->index(radekFilmu(g, QStringLiteral("Film 0")));
    m->data(prvni, Qt::DecorationRole);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m->data(prvni, Qt::DecorationRole).value<QImage>().isNull(); }, 5000));
    EXPECT_TRUE(m->data(prvni, ModelMiniatur::UmisteniRole).toString().endsWith(
        m->data(prvni, ModelMiniatur::KlicRole).toString() + QStringLiteral(".png")));

    // The current record's thumbnail is selected; a click moves the list by the record's key.
    EXPECT_EQ(v.ImageListBox->currentIndex().row(), g->query()->RecNo() - 1);
    const QRect r = v.ImageListBox->visualRect(m->index(2));
    QTest::mouseClick(v.ImageListBox->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(g->query()->RecNo(), 3);
    g->query()->Last();
    EXPECT_EQ(v.ImageListBox->currentIndex().row(), m->rowCount() - 1) << "the selection follows the list";

    // Shown again without a change: not rebuilt; after a change of the list: rebuilt.
    v.aTabulka->trigger();
    v.aMiniatury->trigger();
    EXPECT_EQ(sestaveni, 1);
    v.ObnovitSeznam(Seznam::Filmy);
    EXPECT_EQ(sestaveni, 2) << "built again";
    // Another view while stale empties the list.
    Databaze::ObnovitMiniatury = true;
    v.aTabulka->trigger();
    EXPECT_EQ(m->rowCount(), 0);
}

TEST(GridCatalogue, ADoubleClickedThumbnailZoomsItsPictureAndAClickClosesIt)
{
    Katalog k({QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"Velká\", 4)")});
    const QString dir = k.dir.path() + QLatin1Char('/');
    QImage velka(1600, 1200, QImage::Format_RGB32);
    velka.fill(QColor(240, 240, 0));
    ASSERT_TRUE(velka.save(dir + QStringLiteral("velka.png")));
    nastavitObal(k.path, 4, QByteArray(), dir + QStringLiteral("velka.png"));
    // Pelíšky: a damaged stored cover, written out as a file that does not decode.
    QByteArray poskozeny = ZapisBlobObalu(UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png));
    poskozeny.truncate(poskozeny.size() / 2);
    nastavitObal(k.path, 1, poskozeny, QString());
    ListViews &v = *k.v;
    ListGrid *g = v.DBGridDatabaze;
    g->query()->Requery();
    k.window.resize(1400, 1150);
    k.window.show();
    CoverCache::vyprazdnit();
    Databaze::ObnovitMiniatury = true;
    v.aMiniatury->trigger();
    ModelMiniatur *m = v.MiniaturyFilmu->model();
    QWidget *viewport = v.ImageListBox->viewport();
    ASSERT_GE(viewport->width(), 1020);
    ASSERT_GE(viewport->height(), 770);
    auto zoom = [&] { return viewport->findChild<QLabel *>(); };
    ASSERT_NE(zoom(), nullptr);
    // As a mouse sends it: a click, then the second press as a double-click.
    auto poklepat = [&](const char *nazev) {
        const QPoint bod = v.ImageListBox->visualRect(m->index(radekFilmu(g, QString::fromUtf8(nazev)))).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, bod);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, bod);
    };

    // Read again from its file at up to 1000 x 1000, aspect kept: not the thumbnail scaled up.
    poklepat("Velká");
    ASSERT_TRUE(v.MiniaturyFilmu->zvetseno());
    EXPECT_TRUE(zoom()->isVisible());
    EXPECT_EQ(zoom()->pixmap().size(), QSize(1000, 750));
    EXPECT_EQ(zoom()->pixmap().toImage().pixelColor(500, 375), QColor(240, 240, 0));
    EXPECT_EQ(zoom()->geometry(), viewport->rect());
    // A click anywhere on it closes it and leaves the list where it was.
    const int radek = g->query()->RecNo();
    QTest::mouseClick(zoom(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(v.MiniaturyFilmu->zvetseno());
    EXPECT_EQ(g->query()->RecNo(), radek);

    // A picture that does not decode opens nothing.
    poklepat("Pelíšky");
    EXPECT_FALSE(v.MiniaturyFilmu->zvetseno());
    EXPECT_TRUE(QFileInfo::exists(m->umisteni(radekFilmu(g, QStringLiteral("Pelíšky")))));

    // A rebuilt list closes a zoomed picture of the old one.
    poklepat("Velká");
    ASSERT_TRUE(v.MiniaturyFilmu->zvetseno());
    v.ObnovitSeznam(Seznam::Filmy);
    EXPECT_FALSE(v.MiniaturyFilmu->zvetseno());
    v.aTabulka->trigger();
}

TEST(GridCatalogue, ThumbnailOfAStoredBookCoverIsWrittenByItsKey)
{
    QStringList radky;
    for (int i = 0; i < 15; ++i)
        radky << QStringLiteral("INSERT INTO SeznamKnih (Nazev_knihy) VALUES (\"Kniha %1\")").arg(i);
    Katalog k(radky);
    QImage obrazek(30, 40, QImage::Format_RGB32);
    obrazek.fill(Qt::darkGreen);
    const ObrazekObalu jpeg = UlozitObrazek(obrazek, DruhObrazku::Jpeg);
    {
        db::Connection c;
        c.setConnectionString(Databaze::RetezecPripojeni(k.path));
        c.Open();
        db::Query q(&c);
        q.setSQL(QStringLiteral("SELECT * FROM SeznamKnih WHERE Id_radku = 17"));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        q.Edit();
        q.FieldByName(QStringLiteral("Obal")).setAsBytes(ZapisBlobObalu(jpeg));
        q.Post();
    }
    ListViews &v = *k.v;
    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);   // reads the books list with the cover
    v.DBGridDatabazeKnihy->query()->Requery();
    Databaze::ObnovitMiniaturyKnihy = true;
    v.aMiniaturyKnihy->trigger();
    ModelMiniatur *m = v.MiniaturyKnih->model();
    int radek = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r).data(ModelMiniatur::KlicRole).toInt() == 17)
            radek = r;
    ASSERT_GE(radek, 0);
    const QString soubor = m->umisteni(radek);
    EXPECT_EQ(QFileInfo(soubor).fileName(), QStringLiteral("17.jpg"));
    EXPECT_TRUE(soubor.contains(QStringLiteral("Vemdo/ListBoxKnihy/")));
    QFile f(soubor);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jpeg.data);
    // A book without a cover shows the universal cover.
    EXPECT_EQ(m->umisteni(radek == 0 ? 1 : 0), Nastaveni.UniverzalniObal);
    v.aTabulkaKnihy->trigger();
}

TEST(ThumbnailPalettes, SkinNamesAndFills)
{
    EXPECT_EQ(PaletaSkinu(QStringLiteral("Graphite")), 'F');
    EXPECT_EQ(PaletaSkinu(QStringLiteral("Default")), 'A');
    EXPECT_EQ(PaletaSkinu(QStringLiteral("Leopard")), 'B');
    EXPECT_EQ(PaletaSkinu(QStringLiteral("Dream")), 'C');
    EXPECT_EQ(PaletaSkinu(QStringLiteral("dream")), std::nullopt) << "names compare exactly";
    for (const char *s : {"Office 2013 Dark Gray", "Office XP"})
        EXPECT_EQ(PaletaSkinu(QLatin1String(s)), std::nullopt) << "no product names: " << s;
    EXPECT_EQ(PaletaSkinu(QStringLiteral("Muj.skn")), std::nullopt);
    const PaletaMiniatur b = Paleta('B');
    EXPECT_EQ(b.vybrana.barva, QColor(0xBB, 0xBB, 0xBB)) << "B's selected fill differs from its hover";
    EXPECT_EQ(b.nadItemem.barva, QColor(0xAB, 0xAB, 0xAB));
    EXPECT_EQ(Paleta('A').vybrana.okraj, Paleta('A').nadItemem.okraj);
    EXPECT_EQ(Paleta('E').normalni.barva, QColor(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(Paleta('E').zaobleni, 0);
    EXPECT_EQ(Paleta('C').zaobleni, 4);
}
