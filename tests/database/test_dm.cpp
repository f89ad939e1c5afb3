#include <QDir>
#include <QImageWriter>
#include <gtest/gtest.h>

#include "PomocneTesty.h"
#include "common/CatalogueFixture.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/Paths.h"
#include "settings/Nastaveni.h"

namespace {

// Films by number: 1 Pelíšky (URL "http://"), 2 Kolja (stored cover), 3 Árie prérie (".JPG" path).
struct FilmyPodleCisla {
    // The sort clause is shared global state that must be in place before the catalogue opens, so
    // tests declare this object ahead of the fixture. Being destroyed after the fixture, it clears
    // the clause again for the next test.
    FilmyPodleCisla() { StavDotazu[Seznam::Filmy].KlauzuleRazeni = " ORDER BY Cislo_disku ASC"; }
    ~FilmyPodleCisla() { StavDotazu[Seznam::Filmy].KlauzuleRazeni.clear(); }
};

// Solid-colour image whose size alone identifies it later; the path is returned so that a call can
// sit directly in an initializer.
QString ulozitObrazek(const QString &cesta, QSize velikost)
{
    QImage image(velikost, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(cesta));
    return cesta;
}

// Starts active, in "edit" mode and on column Zanr, with a text no row supplies, so an overwrite
// by the module is visible.
struct Ciselnik : IFormularCiselniku {
    bool aktivni = true;
    QString rezim = "edit", sloupec = "Zanr", hodnota = "psáno";
    bool CiselnikAktivni() const override { return aktivni; }
    QString RezimCiselniku() const override { return rezim; }
    QString SloupecCiselniku() const override { return sloupec; }
    void NastavitEditHodnota(const QString &t) override { hodnota = t; }
};

// Always active; only the mode can be switched, and both texts stay empty until the module fills
// them.
struct Pujcovna : IFormularPujcovny {
    QString rezim = "edit", dni, cena;
    bool PujcovnaAktivni() const override { return true; }
    QString RezimPujcovny() const override { return rezim; }
    void NastavitEditPocetDniCena(const QString &d, const QString &c) override { dni = d, cena = c; }
};

}  // namespace

TEST(TDM, NavigationRule)
{
    // Here n is the row count and r the current row counted from 1; the digits stand for first,
    // previous, next, last. Row 2 of 3 gives "1111", row 1 of 100 gives "0011", and zero or one
    // row gives "0000".
    const struct {
        int n, r;
        const char *tlacitka;
    } pripady[] = {{0, 0, "0000"}, {1, 1, "0000"}, {2, 1, "0011"}, {2, 2, "1100"},
                   {3, 2, "1111"}, {3, 3, "1100"}, {100, 1, "0011"}};
    for (const auto &p : pripady) {
        const TDM::Navigace n = TDM::PravidloNavigace(p.n, p.r);
        EXPECT_EQ(QString("%1%2%3%4").arg(int(n.prvni)).arg(int(n.predchozi)).arg(int(n.dalsi)).arg(int(n.posledni)),
                  p.tlacitka) << p.n << "," << p.r;
    }
}

TEST(TDM, FilmsListTabShowsCountNavigationAndPreview)
{
    FilmyPodleCisla razeni;
    CatalogueFixture f;
    f.open();
    db::Query &q = f.dm().ADOQueryDatabaze;
    RecordingMainWindow &w = f.window;
    EXPECT_EQ(w.pocetZaznamu, 3);
    EXPECT_EQ(w.log.filter("navigace").last(), "navigace 0011");

    q.Next();
    // The preview entry is the last one logged for a move, which is why the navigation entry has
    // to be filtered out.
    EXPECT_EQ(w.log.last(), "nahled 0 Kolja");
    EXPECT_EQ(w.log.filter("navigace").last(), "navigace 1111");
    const QVariantList &b = w.nahled[0];
    ASSERT_EQ(b.size(), 19);
    EXPECT_EQ(b[0].toString(), "Kolja");
    EXPECT_EQ(b[2].value<QImage>().size(), CatalogueFixture::sampleCover().size());
    EXPECT_EQ(b[3].toString(), "2");
    EXPECT_EQ(b[8], QVariant(80));
    EXPECT_FALSE(b[10].isValid());   // "hodně" is no whole number
    EXPECT_EQ(b[16], QVariant(true));
    EXPECT_EQ(b[17].toString(), "Jan Novák");
    EXPECT_EQ(TDM::PoleNahledu(false)[13], "Hlavni_role");

    q.Last();
    EXPECT_EQ(w.log.filter("navigace").last(), "navigace 1100");
    // No browser page was touched from the list tab.
    EXPECT_EQ(w.Pocet("prohlizec"), 0);
    EXPECT_EQ(w.Pocet("detail"), 0);
}

TEST(TDM, DetailAndPresentationPages)
{
    FilmyPodleCisla razeni;
    CatalogueFixture f;
    RecordingMainWindow &w = f.window;
    // All three tabs count as shown at once, so a single move has to serve the detail page and the
    // presentation page together.
    w.zalozky = {Zalozka::Filmy, Zalozka::Detail, Zalozka::PrezentaceFilmu};
    f.open();
    db::Query &q = f.dm().ADOQueryDatabaze;
    const QString stranka = Paths::privateTempDir() + "Vemdo/Nahled/nahled.html";
    EXPECT_EQ(w.adresa[int(Prohlizec::Detail)], stranka);
    EXPECT_EQ(w.adresa[int(Prohlizec::Prezentace)], "about:blank");   // "http://" is no address
    EXPECT_EQ(w.pocetZaznamu, -1);                                     // not the list tab

    w.log.clear();
    q.Next();
    // The detail page has the same path for each film, so the order matters: the browser is
    // blanked, the detail step runs, and only then is the path loaded. Only the first five entries
    // are compared.
    EXPECT_EQ(w.log.mid(0, 5), QStringList({"prohlizec 0 about:blank", "detail 0", "prohlizec 0 " + stranka,
                                            "prohlizec 1 about:blank", "prohlizec 1 https://example.org/kolja"}));

    // With the detail step failing, the browser stays on the blank page instead of showing the
    // previous film.
    w.detailSelze = true;
    q.Next();
    EXPECT_EQ(w.adresa[int(Prohlizec::Detail)], "about:blank");
}

TEST(TDM, BulkModeLeavesPagesAndPreviewAlone)
{
    FilmyPodleCisla razeni;
    CatalogueFixture f;
    RecordingMainWindow &w = f.window;
    w.zalozky << Zalozka::Detail;
    f.open();
    // Set after the open, so the first film is already in the preview. The move to Kolja then logs
    // only count and buttons, and the preview still holds Pelíšky.
    Editace::RezimEditaceFilmu = "export";
    w.log.clear();
    f.dm().ADOQueryDatabaze.Next();
    EXPECT_EQ(w.log, QStringList({"pocet 3", "navigace 1111"}));
    EXPECT_EQ(w.nahled[0].value(0).toString(), "Pelíšky");
}

TEST(TDM, PreviewCoverComesFromFileBlobOrUniversalCover)
{
    FilmyPodleCisla razeni;
    CatalogueFixture f;
    // Each picture has its own size, so the size in the preview tells its source: 5x5 universal,
    // 9x9 file, 7x7 the .JPG file, 12x16 the stored cover.
    const QString univerzalni = ulozitObrazek(f.dir.filePath("nopic.png"), {5, 5});
    const QString soubor = ulozitObrazek(f.dir.filePath("Filmy_2.png"), {9, 9});
    const QString jpg = ulozitObrazek(f.dir.filePath("velky.JPG"), {7, 7});
    Nastaveni.UniverzalniObal = univerzalni;
    f.open();
    db::Query &q = f.dm().ADOQueryDatabaze;
    auto obal = [&] { return f.window.nahled[0].value(2).value<QImage>().size(); };
    EXPECT_EQ(obal(), QSize(5, 5));   // film 1: nothing stored
    q.Next();
    EXPECT_EQ(obal(), QSize(12, 16));   // film 2: the stored cover
    q.Next();
    EXPECT_EQ(obal(), QSize(5, 5));   // film 3: ".JPG" is not a known extension

    const struct {
        QString cesta;
        QSize velikost;
    } pripady[] = {
        {soubor, {9, 9}},                     // the file wins over the stored cover
        {f.dir.filePath("chybi.png"), {5, 5}},  // unreadable file: the universal cover, not the blob
        {jpg, {5, 5}},
    };
    // Each round starts on film 3, steps back to film 2, changes its path and returns. The size is
    // read straight after Post, so saving must itself refresh the preview.
    for (const auto &p : pripady) {
        q.Prior();
        q.Edit();
        q.FieldByName("Obal_umisteni").setAsString(p.cesta);
        q.Post();
        EXPECT_EQ(obal(), p.velikost) << p.cesta.toStdString();
        q.Next();
    }
    // Film 2 still has the .JPG path from the last round; without a universal cover the picture
    // value is left invalid.
    Nastaveni.UniverzalniObal.clear();
    q.Prior();
    EXPECT_FALSE(f.window.nahled[0].value(2).isValid());
}

TEST(TDM, DamagedStoredCoverDoesNotStopTheCatalogue)
{
    FilmyPodleCisla razeni;
    CatalogueFixture f;
    CatalogueFixture::exec(f.path, {"DELETE FROM Seznam WHERE Cislo_disku <> 2"});
    {
        // The inner block ends this query and connection before the fixture opens the same file.
        db::Connection c;
        c.setConnectionString(Databaze::RetezecPripojeni(f.path));
        c.Open();
        db::Query q(&c);
        q.setSQL("SELECT * FROM Seznam");
        q.Open();
        q.Edit();
        // The explicit length 7 keeps the zero byte, which would otherwise end the literal after
        // one character. The 40 filler bytes are no picture.
        q.FieldByName("Obal").setAsBytes(QByteArray("\x05\x00TIcon", 7) + QByteArray(40, 'x'));
        q.Post();
    }
    f.open();
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_EQ(f.window.nahled[0].value(0).toString(), "Kolja");
    EXPECT_FALSE(f.window.nahled[0].value(2).isValid());
}

TEST(TDM, EmptyAndSingleRowListsDisableNavigation)
{
    CatalogueFixture f(false);
    f.open();
    // Calling last() on an empty list is not allowed, so the test must stop here if nothing was
    // logged.
    ASSERT_FALSE(f.window.log.filter("navigace").isEmpty());
    EXPECT_EQ(f.window.log.filter("navigace").last(), "navigace 0000");

    CatalogueFixture::exec(f.path, {"INSERT INTO Seznam (Nazev_filmu) VALUES (\"Jediný\")"});
    db::Query &q = f.dm().ADOQueryDatabaze;
    // The row was inserted outside this query, which sees it only after being run again.
    q.Requery();
    q.First();
    EXPECT_EQ(f.window.pocetZaznamu, 1);
    EXPECT_EQ(f.window.log.filter("navigace").last(), "navigace 0000");
    EXPECT_EQ(f.window.nahled[0].value(0).toString(), "Jediný");

    // Deleting the last row empties the preview.
    q.Delete();
    EXPECT_EQ(f.window.log.last(), "nahled prazdny 0");
    EXPECT_EQ(f.window.pocetZaznamu, 0);
}

TEST(TDM, OtherListsFollowTheirTabs)
{
    CatalogueFixture f;
    f.window.zalozky = {Zalozka::Kontakty};
    f.open();
    TDM &dm = f.dm();
    EXPECT_EQ(f.window.pocetZaznamu, 2);   // only the contacts list reached the count label
    f.openEveryList();
    EXPECT_EQ(f.window.pocetZaznamu, 2);   // hidden lists read later don't reach it either
    f.window.log.clear();
    // Moving to the second of two contacts leaves only first and previous enabled.
    dm.ADOQueryKontakty.Next();
    EXPECT_EQ(f.window.log, QStringList({"pocet 2", "navigace 1100"}));
    f.window.log.clear();
    // Neither list has its tab shown, so their moves must leave no entry.
    dm.ADOQueryHerci.Next();
    dm.ADOQueryPujceni.Next();
    EXPECT_TRUE(f.window.log.isEmpty());

    // The books side needs two entries, the outer tab and the inner one. First() on a single-row
    // list still reports, though the row does not change.
    f.window.zalozky = {Zalozka::Knihy, Zalozka::Autori};
    dm.ADOQueryAutori.First();
    EXPECT_EQ(f.window.log, QStringList({"pocet 1", "navigace 0000"}));
    f.window.zalozky = {Zalozka::Knihy, Zalozka::DatabazeKnihy};
    dm.ADOQueryDatabazeKnihy.Next();
    // Books use preview slot 1 and 23 values, against slot 0 and 19 values for films.
    EXPECT_EQ(f.window.nahled[1].size(), 23);
    EXPECT_EQ(f.window.nahled[1].value(0).toString(), "R.U.R.");
    EXPECT_EQ(f.window.log.filter("navigace").last(), "navigace 1100");

    // Closing a list disables the buttons whatever tab is shown.
    f.window.zalozky.clear();
    dm.ADOQueryRezervace.Close();
    EXPECT_EQ(f.window.log.last(), "navigace 0000");
}

TEST(TDM, CodeListScrollFillsTheFormsUnlessANewValueIsTyped)
{
    CatalogueFixture f;
    f.open();
    Ciselnik ciselnik;
    Pujcovna pujcovna;
    // The module keeps bare pointers to these locals, which are destroyed before the fixture; they
    // are therefore reset to null at the end.
    f.dm().FormularCiselniku = &ciselnik;
    f.dm().FormularPujcovny = &pujcovna;
    db::Query &q = f.dm().ADOQueryCiselnik;
    q.setSQL("SELECT * FROM Ciselnik_Zanr ORDER BY Zanr");
    q.Open();
    EXPECT_EQ(ciselnik.hodnota, "Drama");
    // In "novy" mode the typed text must survive a move to another row.
    ciselnik.rezim = "novy";
    ciselnik.hodnota = "Western";
    q.Next();
    EXPECT_EQ(ciselnik.hodnota, "Western");
    // From here only the loan form reports itself active, while the same query is reused for a
    // second table.
    ciselnik.aktivni = false;
    q.Close();

    q.setSQL("SELECT * FROM Ciselnik_Cena_pujceni ORDER BY Pocet_dni");
    q.Open();
    EXPECT_EQ(pujcovna.dni, "1");
    EXPECT_EQ(pujcovna.cena, "20");
    // The move goes to another price row, yet the day count keeps the "1" filled in by the open.
    pujcovna.rezim = "novy";
    q.Next();
    EXPECT_EQ(pujcovna.dni, "1");
    f.dm().FormularCiselniku = nullptr;
    f.dm().FormularPujcovny = nullptr;
}

TEST(TDM, ComponentsAreWiredAsAtStart)
{
    TDM dm;
    // The import query shares the books connection, and the import data source reads the books
    // query rather than the import one.
    EXPECT_EQ(dm.ADOQueryDatabazeImport.connection(), &dm.ADOConnectionDatabazeKnihy);
    EXPECT_EQ(dm.DataSourceDatabazeImport.DataSet(), &dm.ADOQueryDatabazeKnihy);
    EXPECT_EQ(dm.DataSourceNastaveni.DataSet(), nullptr);
    EXPECT_EQ(dm.ADOQueryNastaveni.connection(), nullptr);
    EXPECT_EQ(dm.ADOQueryHerciFilmy.connection(), nullptr);
    // The report names do not follow the member names, so renaming one to match would break this
    // check.
    EXPECT_EQ(dm.frxDBDatasetDatabazeHudba.UserName, "frxDatabazeKnihy");
    EXPECT_EQ(dm.frxDBDatasetInterpreti.UserName, "frxAutori");
    EXPECT_EQ(dm.frxDBDatasetKontakty.DataSource, &dm.DataSourceKontakty);
    EXPECT_FALSE(dm.frxDBDatasetKontakty.CloseDataSource);
    // Constructing the module must not open a connection by itself.
    for (db::Connection *c : {&dm.ADOConnectionDatabaze, &dm.ADOConnectionNastaveni, &dm.ADOConnectionZalozitDB})
        EXPECT_FALSE(c->Connected());
}
