// Importing older catalogues from a source that carries their schema.
#include <gtest/gtest.h>

#include "FakeSource.h"
#include "common/CatalogueFixture.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "import/DoplnitCiselnik.h"
#include "import/StarsiKatalog.h"
#include "platform/DateHelper.h"
#include "platform/db/Query.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>

using namespace StarsiKatalog;
using LoanRecords::Druh;

namespace {

// The rows below set only some of these names. A listed column left unset in a row is harmless, so
// film 8 without Obal_cely imports with no cover, while a table that lacks Obal_cely altogether
// ends the import with a SourceError.
const QStringList FilmColumns = {
    "Cislo_disku", "Cesky_nazev_filmu", "Puvodni_nazev_filmu", "Datum_vlozeni", "Typ_media", "Pocet_disku",
    "Hodnoceni", "Zanr", "Zvuk_dts_cesky", "Zvuk_51_cesky", "Zvuk_2ch_cesky", "Zvuk_dts_anglicky",
    "Zvuk_51_anglicky", "Zvuk_2ch_anglicky", "Zvuk_51_francouzsky", "Zvuk_51_spanelsky", "Zvuk_ostatni",
    "Titulky_ceske", "Titulky_anglicke", "Titulky_slovenske", "Titulky_francouzske", "Titulky_nemecke",
    "Titulky_polske", "Titulky_ruske", "Titulky_ostatni", "Delka_filmu", "Vydavatelstvi", "Rok_vydani", "Zeme",
    "Popis", "Rezie", "Producent", "Shlednuto", "Hlavni_role", "Odkaz_na_film", "Format_videa", "Datum_porizeni",
    "Cena_media", "Umisteni", "Region", "Poznamka", "Film_s_menu", "Vyrazeno", "Obal_predni", "Obal_cely",
    "Pujceno_komu", "Pujceno", "Pujceno_cislo", "Pocet_pujceni", "Pocet_pujceni_za_mesic", "Datum_pujceni",
    "Datum_vraceni"};   // no "Bonusy": a column the older file lacks imports as empty text
// A loan names its film by Cislo_disku alone; there is no row id here. The import looks that
// number up among the films it has just written to fill Tabulka and Id_zaznamu.
const QStringList LoanColumns = {"Datum_pujceni", "Datum_vraceni", "Jmeno", "Prijmeni", "Cislo", "Typ_media",
                                 "Cesky_nazev_filmu", "Cislo_disku", "Pujceno", "Trzba"};
const QStringList ReservationColumns = {"Datum_zadani", "Datum_rezervace", "Jmeno", "Prijmeni", "Cislo",
                                        "Typ_media", "Cesky_nazev_filmu", "Cislo_disku", "Rezervace", "Zaloha"};
// Some names change on the way in: Pujceno_DVD_celkem arrives as Pujceno_celkem and
// Pujceno_DVD_za_mesic as Vlastni_pocitadlo. Book files use other names for the same two counters.
const QStringList ContactColumns = {"Cislo", "Jmeno", "Prijmeni", "Ulice", "Mesto", "PSC", "Email", "Telefon",
                                    "Poznamka", "Datum_zalozeni", "Zasilat_novinky", "Pujceno_DVD_za_mesic",
                                    "Pujceno_DVD_celkem", "Sleva", "Heslo", "Blokovat"};

// Encodes a small one-colour image in memory. The result is a real file of that format, so the
// import can tell a JPEG from a BMP by its content, and tests can compare the stored cover with it
// byte for byte.
QByteArray picture(const char *format, QColor colour)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return b;
}

// An OLE wrapper in front of the picture, as an older program's picture column stores it.
QByteArray wrapped(const QByteArray &pic)
{
    // The length must be given, because the text holds zero bytes and a plain conversion would
    // stop at the first, after three bytes. It is 20 bytes, then 13 and 14 for the two names with
    // their zeros, then the literal's own final zero: 48. The literal is split before "Bitmap"
    // because B is a hex digit and would otherwise join the \xff escape.
    return QByteArray("\x15\x1c\x2f\x00\x02\x00\x00\x00\x0d\x00\x0e\x00\x14\x00\x21\x00\xff\xff\xff\xff"
                      "Bitmap Image\0Paint.Picture\0", 48)
           + pic;
}

// Midnight, so that a date without a time compares equal. It is the same day as the text
// "14.3.2011" in film 7, which arrives as text and not as a date.
const QDateTime Day(QDate(2011, 3, 14), QTime(0, 0));

// One older film catalogue, split over two sources as the import expects: films, loans and
// reservations in items, customers in contacts. The pointers lead to tables inside those two
// sources, so they are good only as long as the Film lives. Tests use them to add rows or drop a
// column before importing.
struct Film {
    FakeSource items, contacts;
    FakeSource::Table *seznam, *pujceni, *rezervace, *zakaznici;
    QByteArray jpeg = picture("JPEG", Qt::red), bmp = picture("BMP", Qt::blue);

    // The four tables are created before rows are added, and the pointers taken from the earlier
    // calls are used after the later ones.
    Film()
    {
        seznam = &items.table("Seznam", FilmColumns);
        pujceni = &items.table("Pujceni", LoanColumns);
        rezervace = &items.table("Rezervace", ReservationColumns);
        zakaznici = &contacts.table("Zakaznici", ContactColumns);
        // Film 7 carries the awkward values: both kinds of quote in the title, a year that is no
        // number, a date given as text, a bitmap behind a wrapper beside a bare JPEG. The monthly
        // count 25000 stands for 2.5, a tie that shows how halves are rounded.
        FakeSource::add(*seznam, {{"Cislo_disku", I(7)},
                                  {"Cesky_nazev_filmu", T("Rock'n\"roll")},
                                  {"Puvodni_nazev_filmu", T("Original")},
                                  {"Datum_vlozeni", D(QDateTime(QDate(2003, 5, 6), QTime(14, 30)))},
                                  {"Typ_media", T("DVD")},
                                  {"Pocet_disku", T("2")},
                                  {"Hodnoceni", I(80)},
                                  {"Zanr", T("Drama, Krimi's")},
                                  {"Zvuk_dts_cesky", F(true)},
                                  {"Zvuk_51_anglicky", F(true)},
                                  {"Zvuk_ostatni", T("mono")},
                                  {"Titulky_ceske", F(true)},
                                  {"Titulky_ruske", F(true)},
                                  {"Delka_filmu", T("118")},
                                  {"Rok_vydani", T("1999a")},
                                  {"Zeme", T("CZ")},
                                  {"Shlednuto", F(true)},
                                  {"Odkaz_na_film", T("http://example.org/f")},
                                  {"Datum_porizeni", T("14.3.2011")},
                                  {"Cena_media", M(355000)},
                                  {"Poznamka", T("note")},
                                  {"Obal_predni", B(wrapped(bmp))},
                                  {"Obal_cely", B(jpeg)},
                                  {"Pujceno", F(true)},
                                  {"Pujceno_komu", T("Nováková")},
                                  {"Pujceno_cislo", T("12")},
                                  {"Pocet_pujceni", I(5)},
                                  {"Pocet_pujceni_za_mesic", M(25000)},
                                  {"Datum_pujceni", D(Day)}});
        // Film 8 has the same two sound flags as film 7 but no Zvuk_ostatni, so its text must end
        // in the separator and must not pick up "mono" from the row before. Its date cannot be
        // read, yet the row still has to arrive.
        FakeSource::add(*seznam, {{"Cislo_disku", I(8)}, {"Cesky_nazev_filmu", T("Second")},
                                  {"Zvuk_dts_cesky", F(true)}, {"Zvuk_51_anglicky", F(true)},
                                  {"Datum_vlozeni", T("not a date")}, {"Rok_vydani", T("1984")}});
        // An open loan of film 7: no Datum_vraceni, so that field must stay NULL. The amount
        // 355000 reads back as 35.5, a scale of ten thousand to one.
        FakeSource::add(*pujceni, {{"Datum_pujceni", D(Day)}, {"Jmeno", T("Jana")}, {"Prijmeni", T("Nováková")},
                                   {"Cislo", I(12)}, {"Cesky_nazev_filmu", T("Rock'n\"roll")},
                                   {"Cislo_disku", I(7)}, {"Pujceno", F(true)}, {"Trzba", M(355000)}});
        // A returned loan of disc 99, which is in no film row. It must be imported all the same,
        // only without a link.
        FakeSource::add(*pujceni, {{"Datum_pujceni", D(Day.addDays(-30))}, {"Datum_vraceni", D(Day.addDays(-28))},
                                   {"Prijmeni", T("Old")}, {"Cislo", I(3)}, {"Cesky_nazev_filmu", T("Gone")},
                                   {"Cislo_disku", I(99)}, {"Trzba", M(365000)}});
        FakeSource::add(*rezervace, {{"Datum_zadani", D(Day)}, {"Datum_rezervace", D(Day.addDays(2))},
                                     {"Prijmeni", T("Nováková")}, {"Cislo", I(12)},
                                     {"Cesky_nazev_filmu", T("Second")}, {"Cislo_disku", I(8)},
                                     {"Rezervace", F(true)}, {"Zaloha", M(72500)}});
        // The password holds both kinds of quote, which the import replaces in other texts such as
        // a film title. It would no longer match what the customer types if it were changed.
        FakeSource::add(*zakaznici, {{"Cislo", I(12)}, {"Jmeno", T("Jana")}, {"Prijmeni", T("Nováková")},
                                     {"Email", T("jana@example.org")}, {"Datum_zalozeni", D(Day)},
                                     {"Zasilat_novinky", F(true)}, {"Pujceno_DVD_za_mesic", I(2)},
                                     {"Pujceno_DVD_celkem", I(40)}, {"Sleva", T("10")}, {"Heslo", T("it's\"me")},
                                     {"Blokovat", F(false)}});
    }
};

// Reads the first row of a result as text, with blobs as bytes. A NULL field becomes an invalid
// QVariant, which keeps it apart from stored empty text. No row gives an empty map, so size() > 0
// serves as a test that a row exists; value() on an empty map is invalid too.
QVariantMap row(const QString &sql)
{
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL(sql);
    q.Open();
    QVariantMap m;
    if (q.IsEmpty()) return m;
    for (const QString &n : q.GetFieldNames()) {
        db::Field &f = q.FieldByName(n);
        m.insert(n, f.IsNull() ? QVariant() : (f.IsBlob() ? QVariant(f.AsBytes()) : QVariant(f.AsString())));
    }
    return m;
}

// The table name goes into the SQL as it is, so pass only fixed names. The alias N gives the count
// a field name to read it by.
int count(const QString &table)
{
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ") + table);
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger();
}

// With storage 0 covers are written as files into the fixture's picture folder, with 1 they go
// into the catalogue itself. The default own rating of 3 is what imported films receive; books
// work theirs out from the old rating. Importing only items and leaving the code lists alone are
// switched on by the tests that need them.
Moznosti options(const CatalogueFixture &f, int storage = 0)
{
    Moznosti m;
    m.ukladatObrazky = storage;
    m.slozkaObrazku = f.picturesDir;
    m.katalog = f.path;
    m.vychoziVlastniHodnoceni = 3;
    return m;
}

// The program's locale for one test; the one before comes back at its end.
struct PinnedLocale {
    // Initialised before the constructor's body runs, so it holds the old locale and not the new
    // one. Pins can be nested: the inner one puts back the outer one's locale.
    const QLocale before = DateHelper::locale();
    explicit PinnedLocale(const QLocale &l) { DateHelper::setLocale(l); }
    ~PinnedLocale() { DateHelper::setLocale(before); }
};

} // namespace

TEST(StarsiKatalog, FilmsLoansReservationsAndContactsArriveByTheirRules)
{
    const PinnedLocale c(QLocale::c());   // amounts read back with a decimal point
    CatalogueFixture f(false);
    f.open();
    Film src;
    // The catalogue starts empty, so the counts below are also the numbers of rows the import
    // wrote.
    const Vysledek v = Importovat(Druh::Film, f.dm(), src.items, &src.contacts, options(f));
    EXPECT_EQ(v.polozky, 2);
    EXPECT_EQ(v.vypujcky, 2);
    EXPECT_EQ(v.rezervace, 1);
    EXPECT_EQ(v.kontakty, 1);

    // The new row is found by its disc number, but its own key is Id_radku. Cover file names and
    // loan links are built on that key, so it is read here for the checks further down.
    const QVariantMap a = row(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku = 7"));
    const qint64 id = a.value("Id_radku").toLongLong();
    // Expected values are text because row() reads fields as text. QVariant() means the field must
    // be NULL, while "" means an empty text was stored: a column with no source at all stays NULL,
    // but Bonusy, which has a source name the file lacks, becomes empty text.
    const struct { const char *column; QVariant expected; } cases[] = {
        {"Nazev_filmu", QString::fromUtf8("Rock´n´roll")},
        {"Puvodni_nazev_filmu", "Original"},
        {"Zanr", "Drama, Krimi's"},                                   // as read
        {"Zvuk", QString::fromUtf8("DTS česky, 5.1 anglicky, mono")},
        {"Titulky", QString::fromUtf8("české, ruské, ")},             // the separator before empty text stays
        {"Pocet_disku", "2"}, {"Hodnoceni", "80"}, {"Delka_filmu", "118"},
        {"Rok_vydani", QVariant()},                                   // "1999a" is no number
        {"Vlastni_hodnoceni", "3"},
        {"URL", "http://example.org/f"},
        {"Bonusy", ""},                                               // missing in the older file
        {"Poznamka_disk", "note"},
        {"Vlastni_cislo_disku", QVariant()}, {"Namet", QVariant()},   // no source: no value
        {"Kontakt_cislo", "12"}, {"Pujceno_komu", QString::fromUtf8("Nováková")},
        {"Pocet_pujceni", "5"},
        {"Vlastni_pocitadlo", "2"},                                   // 2.5 to the even neighbour
        {"Obal3_umisteni", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(a.value(c.column), c.expected) << c.column;
    // Money stays money, dates keep their time of day, a locale date text reads as a date.
    db::Query q(&DM->ADOConnectionDatabaze);
    // A second read of the same row through typed fields. row() would turn money, dates and
    // booleans into text and hide whether they were stored as the right type.
    q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku = 7"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName("Cena_media").AsFloat(), 35.5);
    EXPECT_EQ(q.FieldByName("Datum_vlozeni").AsDateTime(), QDateTime(QDate(2003, 5, 6), QTime(14, 30)));
    EXPECT_EQ(q.FieldByName("Datum_porizeni").AsDateTime().date(), QDate(2011, 3, 14));
    EXPECT_TRUE(q.FieldByName("Shlednuto").AsBoolean());
    EXPECT_TRUE(q.FieldByName("Pujceno").AsBoolean());
    EXPECT_FALSE(q.FieldByName("Vyrazeno").AsBoolean());

    // Covers as files named by the new row, bitmap found behind its OLE wrapper.
    const QString front = f.picturesDir + QStringLiteral("Filmy_%1.bmp").arg(id);
    const QString whole = f.picturesDir + QStringLiteral("Filmy_2_%1.jpg").arg(id);
    EXPECT_EQ(a.value("Obal_umisteni").toString(), front);
    EXPECT_EQ(a.value("Obal2_umisteni").toString(), whole);
    QFile ff(front), fw(whole);
    ASSERT_TRUE(ff.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fw.open(QIODevice::ReadOnly));
    // Equality with the bare bitmap shows that the 48 wrapper bytes were cut off exactly, neither
    // more nor less.
    EXPECT_EQ(ff.readAll(), src.bmp);
    EXPECT_EQ(fw.readAll(), src.jpeg);
    // A cover is kept in one place only: with a path in Obal_umisteni the blob field stays NULL.
    EXPECT_FALSE(a.value("Obal").isValid());

    // The second row shows the fallbacks: flags without extra text leave a trailing separator, no
    // flags and no text give nothing, a clean year is kept, an unreadable date turns NULL and a
    // missing cover has no path.
    const QVariantMap b = row(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku = 8"));
    EXPECT_EQ(b.value("Zvuk").toString(), QString::fromUtf8("DTS česky, 5.1 anglicky, "));
    EXPECT_EQ(b.value("Titulky").toString(), QString());
    EXPECT_EQ(b.value("Rok_vydani").toString(), "1984");
    EXPECT_FALSE(b.value("Datum_vlozeni").isValid());
    EXPECT_EQ(b.value("Obal_umisteni").toString(), QString());
    // What the catalogue could not take is named.
    EXPECT_TRUE(v.chybneHodnoty.filter("Rok_vydani (1999a)").size() == 1) << v.chybneHodnoty.join('\n').toStdString();
    // Each refused value is reported once, as the column name followed by the value in brackets,
    // so a user can find it in the older file.
    EXPECT_TRUE(v.chybneHodnoty.filter("Datum_vlozeni (not a date)").size() == 1);

    // Loans keep their money and are linked to the new row of their film; one of a film
    // not imported stays unlinked.
    const QVariantMap loan = row(QStringLiteral("SELECT * FROM Pujceni WHERE Cislo_media = 7"));
    EXPECT_EQ(loan.value("Trzba").toString(), QStringLiteral("35.5"));   // money stays money
    EXPECT_EQ(loan.value("Tabulka").toString(), QStringLiteral("film"));
    // The link is to the new Id_radku, not to the old disc number 7.
    EXPECT_EQ(loan.value("Id_zaznamu").toLongLong(), id);
    EXPECT_FALSE(loan.value("Datum_vraceni").isValid());
    const QVariantMap old = row(QStringLiteral("SELECT * FROM Pujceni WHERE Cislo_media = 99"));
    EXPECT_EQ(old.value("Trzba").toString(), QStringLiteral("36.5"));
    EXPECT_FALSE(old.value("Tabulka").isValid());
    const QVariantMap res = row(QStringLiteral("SELECT * FROM Rezervace"));
    // 72500 at the same scale as the loans: 7.25.
    EXPECT_EQ(res.value("Zaloha").toString(), QStringLiteral("7.25"));
    // The title arrives under another name, Nazev instead of Cesky_nazev_filmu.
    EXPECT_EQ(res.value("Nazev").toString(), QStringLiteral("Second"));
    // The password is kept exactly; other texts lose their quotes.
    const QVariantMap contact = row(QStringLiteral("SELECT * FROM Kontakty"));
    EXPECT_EQ(contact.value("Heslo").toString(), QStringLiteral("it's\"me"));
    EXPECT_EQ(contact.value("Pujceno_celkem").toString(), QStringLiteral("40"));
    EXPECT_EQ(contact.value("Vlastni_pocitadlo").toString(), QStringLiteral("2"));
    EXPECT_EQ(contact.value("Email").toString(), QStringLiteral("jana@example.org"));

    // The code lists are filled from the films list.
    EXPECT_EQ(row(QStringLiteral("SELECT * FROM Ciselnik_Zanr WHERE Zanr = 'Krimi´s'")).size() > 0, true);
    // The film row keeps "Drama, Krimi's" as one text with its plain quote, whereas the code list
    // takes the parts singly and with the quote replaced, hence the accent in the search for
    // Krimi´s above.
    EXPECT_EQ(row(QStringLiteral("SELECT * FROM Ciselnik_Typ_media WHERE Typ_media = 'DVD'")).size() > 0, true);
    // After a successful run the window state must be usable again: no edit mode left on, the flag
    // for thumbnails set, and the open films list already showing the two new rows.
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_TRUE(Databaze::ObnovitMiniatury);
    EXPECT_EQ(f.dm().ADOQueryDatabaze.RecordCount(), 2);
}

// The code-list window shows a list in its stored order, so new values go in as the films
// list meets them: in its sort order, only the rows its filter shows, each value once.
TEST(StarsiKatalog, CodeListsTakeNewValuesInTheListsOrder)
{
    // StavDotazu is shared by the whole program, so the test's sort order and filter would leak
    // into later tests if the destructor did not put the old state back. Being declared before the
    // fixture, it is set before the catalogue opens and restored after the fixture is gone.
    struct ListState {
        // The order of these two members matters: the copy is taken through the reference, and
        // both are ready before the constructor's body changes anything.
        StavSeznamu &s = StavDotazu[Seznam::Filmy];
        const StavSeznamu before = s;
        ListState()
        {
            s.KlauzuleRazeni = QStringLiteral(" ORDER BY Nazev_filmu DESC");
            s.FiltrPodrobny = QStringLiteral("(Cislo_disku <> 3)");
        }
        ~ListState() { s = before; }
    } state;
    CatalogueFixture f(false);
    f.open();
    // A value already in the list keeps its first place and is not added again when Epsilon and
    // Alpha bring it.
    DoplnitCiselnik(QStringLiteral("Zanr"), QStringLiteral("Western"));
    FakeSource items;
    auto &t = items.table("Seznam", FilmColumns);
    items.table("Pujceni", LoanColumns);
    items.table("Rezervace", ReservationColumns);
    // Sorted by title downwards and without number 3, the films are met as Epsilon, Delta, Beta,
    // Alpha. The texts also hold doubled and trailing commas, stray spaces and a genre that
    // differs only in case.
    const struct { int number; const char *title, *genre, *cast; } films[] = {
        {1, "Alpha", "Drama, Western", "Ann Lee"},
        {2, "Beta", "Komedie,  Drama ", "Bob Ray, Ann Lee"},
        {3, "Gamma", "Horor", "Cid Roe"},               // filtered out
        {4, "Delta", "Sci-fi, komedie,", "Dan Poe"},
        {5, "Epsilon", "Drama, Western", "Eve Fox,,Ann Lee"},
    };
    for (const auto &film : films)
        FakeSource::add(t, {{"Cislo_disku", I(film.number)}, {"Cesky_nazev_filmu", T(film.title)},
                            {"Zanr", T(film.genre)}, {"Hlavni_role", T(film.cast)}});
    Moznosti m = options(f);
    m.jenPolozky = true;
    Importovat(Druh::Film, f.dm(), items, nullptr, m);

    // Id_radku grows as rows are added, so sorting by it gives the order of insertion. The one
    // argument fills both places of %1, since the table is named after its column.
    auto stored = [](const QString &column) {
        QStringList values;
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT %1 FROM Ciselnik_%1 ORDER BY Id_radku").arg(column));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) values << q.Fields(0).AsString();
        return values;
    };
    // Epsilon gives Drama, Delta gives Sci-fi and komedie. Beta's Komedie counts as the same value
    // as komedie, so the spelling met first stays, and Alpha adds nothing. Horor is absent because
    // its film is filtered out.
    EXPECT_EQ(stored("Zanr"), QStringList({"Western", "Drama", "Sci-fi", "komedie"}));
    // The empty name between Eve Fox and Ann Lee is skipped, and Ann Lee, met three times, stands
    // where Epsilon first brought her.
    EXPECT_EQ(stored("Hlavni_role"), QStringList({"Eve Fox", "Ann Lee", "Dan Poe", "Bob Ray"}));
}

TEST(StarsiKatalog, CoversStoredInTheCatalogueCarryTheirKindsName)
{
    CatalogueFixture f(false);
    f.open();
    Film src;
    // Storage 1 puts the covers into the blob fields.
    Importovat(Druh::Film, f.dm(), src.items, &src.contacts, options(f, 1));
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku = 7"));
    q.Open();
    // The blob is read back with the program's own reader, which returns the kind of picture
    // beside its data. The data must equal the bare picture, so the older program's wrapper is not
    // carried over.
    const ObrazekObalu front = NactiBlobObalu(q.FieldByName("Obal").AsBytes());
    const ObrazekObalu whole = NactiBlobObalu(q.FieldByName("Obal2").AsBytes());
    EXPECT_EQ(front.druh, DruhObrazku::Bitmapa);
    EXPECT_EQ(front.data, src.bmp);
    EXPECT_EQ(whole.druh, DruhObrazku::Jpeg);
    EXPECT_EQ(whole.data, src.jpeg);
    EXPECT_EQ(q.FieldByName("Obal_umisteni").AsString(), QString());
    // No path and no file: the other storage must leave no trace.
    EXPECT_TRUE(QDir(f.picturesDir).entryList(QDir::Files).isEmpty());
}

TEST(StarsiKatalog, ItemsOnlyImportsNoLoansReservationsOrContacts)
{
    CatalogueFixture f(false);
    f.open();
    Film src;
    Moznosti m = options(f);
    m.jenPolozky = true;
    m.naplnitCiselniky = false;
    // With only items wanted there need be no contacts source, so a null pointer is passed.
    const Vysledek v = Importovat(Druh::Film, f.dm(), src.items, nullptr, m);
    EXPECT_EQ(v.polozky, 2);
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(count("Pujceni") + count("Rezervace") + count("Kontakty"), 0);
    EXPECT_EQ(count("Ciselnik_Zanr"), 0);
}

// Rows without their own sound or subtitle text share the text of their set of flags: each
// flag alone on a film of its own gives that film its own label.
TEST(StarsiKatalog, EachSoundAndSubtitleFlagNamesItsOwnLabel)
{
    CatalogueFixture f(false);
    f.open();
    struct Case { const char *flag, *sound, *subtitles; };
    // A label ends in ", " because no other text follows it. The last case has no flag and must
    // give empty text without a separator. A sound flag must leave the subtitles empty and the
    // other way round, so a flag read from the wrong column shows up.
    const Case cases[] = {
        {"Zvuk_dts_cesky", "DTS česky, ", ""}, {"Zvuk_51_cesky", "5.1 česky, ", ""},
        {"Zvuk_2ch_cesky", "2ch česky, ", ""}, {"Zvuk_dts_anglicky", "DTS anglicky, ", ""},
        {"Zvuk_51_anglicky", "5.1 anglicky, ", ""}, {"Zvuk_2ch_anglicky", "2ch anglicky, ", ""},
        {"Zvuk_51_francouzsky", "5.1 francouzsky, ", ""}, {"Zvuk_51_spanelsky", "5.1 španělsky, ", ""},
        {"Titulky_ceske", "", "české, "}, {"Titulky_anglicke", "", "anglické, "},
        {"Titulky_slovenske", "", "slovenské, "}, {"Titulky_francouzske", "", "francouzské, "},
        {"Titulky_nemecke", "", "německé, "}, {"Titulky_polske", "", "polské, "}, {"Titulky_ruske", "", "ruské, "},
        {nullptr, "", ""},
    };
    FakeSource items;
    auto &seznam = items.table("Seznam", FilmColumns);
    items.table("Pujceni", LoanColumns);
    items.table("Rezervace", ReservationColumns);
    int number = 0;
    // The cases go in as rows of one import, not one import each, so a text shared between the
    // wrong sets of flags would be seen. The running number is the only tie between a case and its
    // film.
    for (const Case &c : cases) {
        QHash<QString, SourceValue> film{{"Cislo_disku", I(++number)}, {"Cesky_nazev_filmu", T("Film")}};
        if (c.flag) film.insert(QLatin1String(c.flag), F(true));
        FakeSource::add(seznam, film);
    }
    Moznosti m = options(f);
    m.jenPolozky = true;
    m.naplnitCiselniky = false;
    // Stops the test here if a row is missing, since the checks below look films up by number.
    ASSERT_EQ(Importovat(Druh::Film, f.dm(), items, nullptr, m).polozky, int(std::size(cases)));
    // Starts again from 0 so that the second loop gives each case the number it had in the first.
    number = 0;
    for (const Case &c : cases) {
        const QVariantMap r = row(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku = %1").arg(++number));
        EXPECT_EQ(r.value("Zvuk").toString(), QString::fromUtf8(c.sound)) << (c.flag ? c.flag : "none");
        EXPECT_EQ(r.value("Titulky").toString(), QString::fromUtf8(c.subtitles)) << (c.flag ? c.flag : "none");
    }
}

TEST(StarsiKatalog, AFailurePartWayLeavesTheCatalogueAsItWas)
{
    CatalogueFixture f;   // with sample rows
    f.open();
    // Flattens the five tables the import writes into one list of texts. A row added, lost or
    // changed makes the lists differ, whichever table it is in.
    auto snapshot = [] {
        QStringList all;
        for (const char *t : {"Seznam", "Pujceni", "Rezervace", "Kontakty", "Ciselnik_Zanr"}) {
            db::Query q(&DM->ADOConnectionDatabaze);
            q.setSQL(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                for (const QString &n : q.GetFieldNames()) all << q.FieldByName(n).AsString();
        }
        return all;
    };
    const QStringList before = snapshot();
    const int films = f.dm().ADOQueryDatabaze.RecordCount();
    Film src;
    // The films source stays sound and the damage is in the contacts, so the import has work to
    // undo when the error comes, including cover files, which a database rollback alone would not
    // remove.
    src.contacts.beforeRow = [](const QString &, int) { throw SourceError(QStringLiteral("damaged row")); };
    // The error must reach the caller as it was thrown; the cleanup may not swallow it.
    EXPECT_THROW(Importovat(Druh::Film, f.dm(), src.items, &src.contacts, options(f)), SourceError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(QDir(f.picturesDir).entryList({"Filmy_*"}, QDir::Files).isEmpty());   // written covers removed
    // The program must be left usable as well as the data: edit mode off, the films list with its
    // old number of rows, and its controls enabled again.
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_EQ(f.dm().ADOQueryDatabaze.RecordCount(), films);
    EXPECT_FALSE(f.dm().ADOQueryDatabaze.ControlsDisabled());

    // A title column the file lacks ends the run at its first row, as does a missing picture column.
    for (const char *drop : {"Cesky_nazev_filmu", "Obal_cely"}) {
        Film broken;
        // Only this table's own list of columns changes; FilmColumns stays whole for the next
        // round.
        broken.seznam->columns.removeAll(QString::fromLatin1(drop));
        EXPECT_THROW(Importovat(Druh::Film, f.dm(), broken.items, &broken.contacts, options(f)), SourceError) << drop;
        EXPECT_EQ(snapshot(), before) << drop;
    }
}

TEST(StarsiKatalog, BooksTakeTheirOwnColumnsRatingRuleAndCover)
{
    const PinnedLocale c(QLocale::c());   // amounts read back with a decimal point
    CatalogueFixture f(false);
    f.open();
    FakeSource items, contacts;
    auto &s = items.table("Seznam", {"Cislo_knihy", "Cesky_nazev", "Originalni_nazev", "Autor", "Zanr", "Hodnoceni",
                                     "Cena", "Precteno", "Titulni_strana", "Hlavni_postavy", "Pocet_stran"});
    auto &p = items.table("Pujceni", {"Cesky_nazev", "Cislo_knihy", "Prijmeni", "Trzba", "Typ_media", "Pujceno"});
    items.table("Rezervace", {"Cesky_nazev", "Cislo_knihy", "Prijmeni"});
    auto &z = contacts.table("Zakaznici", {"Cislo", "Prijmeni", "Pujceno_knih_za_mesic", "Pujceno_knih_celkem"});
    const QByteArray jpeg = picture("JPEG", Qt::green);
    // The old rating of 0 to 100 becomes 0 to 5, each started twenty counting as one: 20 gives 1,
    // 21 gives 2, 60 gives 3, 61 gives 4. No value or a word counts as 0, not as the default 3
    // from the options. Outside the range, as with 101 and -5, the field stays NULL and the value
    // is reported.
    const struct { SourceValue old; QVariant expected; } ratings[] = {
        {T("0"), "0"}, {SourceValue{}, "0"}, {T("word"), "0"}, {T("1"), "1"}, {T("20"), "1"}, {T("21"), "2"},
        {T("60"), "3"}, {T("61"), "4"}, {I(100), "5"}, {T("101"), QVariant()}, {T("-5"), QVariant()}};
    int n = 0;
    // Items in braces are evaluated from left to right, so ++n has run before the title and the n
    // == 1 tests use it. Only book 1 is marked as read and has a cover; the others pass an empty
    // picture.
    for (const auto &r : ratings)
        FakeSource::add(s, {{"Cislo_knihy", I(++n)}, {"Cesky_nazev", T(QStringLiteral("Book %1").arg(n))},
                            {"Hodnoceni", r.old}, {"Autor", T("O'Brien")}, {"Zanr", T("Sci'fi")},
                            {"Precteno", F(n == 1)}, {"Cena", T("12,50")}, {"Titulni_strana", B(n == 1 ? jpeg : QByteArray())},
                            {"Hlavni_postavy", T("Hero")}, {"Pocet_stran", T("320")}});
    FakeSource::add(p, {{"Cesky_nazev", T("Book 1")}, {"Cislo_knihy", I(1)}, {"Prijmeni", T("Reader")},
                        {"Typ_media", T("ignored")}, {"Pujceno", F(true)}, {"Trzba", M(125000)}});
    FakeSource::add(z, {{"Cislo", I(1)}, {"Prijmeni", T("Reader")}, {"Pujceno_knih_za_mesic", I(4)},
                        {"Pujceno_knih_celkem", I(9)}});
    // The import runs under the Czech locale, where "12,50" is a proper number. The inner pin ends
    // with the lambda, so the checks below are back under the C locale and read amounts with a
    // point.
    const Vysledek v = [&] {
        const PinnedLocale czech(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        return Importovat(Druh::Kniha, f.dm(), items, &contacts, options(f));
    }();
    // These are 101 and -5; the word and the missing rating are not counted as out of range.
    EXPECT_EQ(v.hodnoceniMimoRozsah.size(), 2);
    n = 0;
    for (const auto &r : ratings) {
        const QVariantMap b = row(QStringLiteral("SELECT * FROM SeznamKnih WHERE Cislo_knihy = %1").arg(++n));
        EXPECT_EQ(b.value("Vlastni_hodnoceni"), r.expected) << n;
        // The old rating goes to Vlastni_hodnoceni only, so Hodnoceni has to stay NULL.
        EXPECT_FALSE(b.value("Hodnoceni").isValid());
    }
    const QVariantMap first = row(QStringLiteral("SELECT * FROM SeznamKnih WHERE Cislo_knihy = 1"));
    // Quotes are treated differently from films: the author keeps a plain one, while the genre,
    // left as read for films, has it replaced.
    EXPECT_EQ(first.value("Autor").toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(first.value("Zanr").toString(), QString::fromUtf8("Sci´fi"));
    EXPECT_EQ(first.value("Precteno").toString(), QStringLiteral("True"));
    EXPECT_EQ(first.value("Hlavni_hrdina").toString(), QStringLiteral("Hero"));
    EXPECT_EQ(first.value("Pocet_stran").toString(), QStringLiteral("320"));
    const qint64 id = first.value("Id_radku").toLongLong();
    // Book covers have their own prefix, so a book and a film with the same Id_radku do not share
    // a file. A book has this one cover, and the other two paths are empty text.
    EXPECT_EQ(first.value("Obal_umisteni").toString(), f.picturesDir + QStringLiteral("Filmy_book_%1.jpg").arg(id));
    EXPECT_EQ(first.value("Obal2_umisteni").toString(), QString());
    EXPECT_EQ(first.value("Obal3_umisteni").toString(), QString());
    const QVariantMap loan = row(QStringLiteral("SELECT * FROM Pujceni"));
    EXPECT_EQ(loan.value("Tabulka").toString(), QStringLiteral("knihy"));
    EXPECT_EQ(loan.value("Id_zaznamu").toLongLong(), id);
    // Typ_media is in the older loans table and filled, but it is not taken over for books.
    EXPECT_FALSE(loan.value("Typ_media").isValid());
    EXPECT_EQ(loan.value("Trzba").toString(), QStringLiteral("12.5"));
    const QVariantMap contact = row(QStringLiteral("SELECT * FROM Kontakty"));
    EXPECT_EQ(contact.value("Vlastni_pocitadlo").toString(), QStringLiteral("4"));
    EXPECT_EQ(contact.value("Pujceno_celkem").toString(), QStringLiteral("9"));
    EXPECT_GT(count("Ciselnik_Autor"), 0);
}

TEST(StarsiKatalog, ChecksCountTheTablesAndRefuseAFileOfTheOtherKind)
{
    Film src;
    // These rows have a title and no disc number. They count all the same, which makes ten films
    // with the two of Film, besides two loans and one reservation.
    for (int i = 0; i < 8; ++i) FakeSource::add(*src.seznam, {{"Cesky_nazev_filmu", T("x")}});
    const PocetRadku p = OveritPolozky(src.items, Druh::Film);
    EXPECT_EQ(p.seznam + p.pujceni + p.rezervace, 10 + 2 + 1);
    EXPECT_EQ(OveritKontakty(src.contacts), 1);
    EXPECT_THROW(OveritPolozky(src.items, Druh::Kniha), SourceError);   // no Cislo_knihy
    EXPECT_THROW(OveritKontakty(src.items), SourceError);               // no Zakaznici
    // The column that marks a film file is there, so the kind is right and the missing Pujceni
    // table alone must cause the refusal.
    FakeSource noLoans;
    noLoans.table("Seznam", {"Cislo_disku"});
    noLoans.table("Rezervace", {});
    EXPECT_THROW(OveritPolozky(noLoans, Druh::Film), SourceError);
}
