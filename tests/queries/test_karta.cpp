// Record card files: what a card holds, how its values read back, and cards from elsewhere.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "database/ArchivSlozky.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/DenikObalu.h"
#include "database/uDM.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/db/Query.h"
#include "queries/KartaZaznamu.h"
#include "texts/Pocty.h"
#include "texts/Texty.h"

namespace {

// The keys of a film without covers. Obal, Obal2 and Obal3 are missing on purpose, since a card
// gets them only for a row that has such a cover, whereas the Obal_umisteni columns are always
// written. The comparison is exact, so a column added to or taken from the cards has to be changed
// here too.
const QStringList kFilmKeys = {
    "Priznak", "Nazev_filmu", "Puvodni_nazev_filmu", "Vlastni_cislo_disku", "Typ_media", "Vlastni_hodnoceni",
    "Vydavatelstvi", "Zeme", "Rezie", "Producent", "Namet", "Scenar", "Hudba", "Kamera", "URL", "Oceneni",
    "Format_videa", "Umisteni", "Region", "Vlastni_pole_1", "Vlastni_pole_2", "Vlastni_pole_3", "Editoval",
    "Pujceno_komu", "Kontakt_cislo", "Zanr", "Zvuk", "Titulky", "Popis", "Hlavni_role", "Poznamka_film", "Bonusy",
    "Poznamka_disk", "Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni", "Cislo_disku", "Pocet_disku",
    "Hodnoceni", "Delka_filmu", "Rok_vydani", "Pocet_pujceni", "Vlastni_pocitadlo", "Datum_vlozeni",
    "Datum_porizeni", "Datum_posledni_uprava", "Datum_pujceni", "Datum_vraceni", "Shlednuto", "Film_s_menu",
    "Vyrazeno", "Vlastni_CheckBox", "Pujceno", "Cena_media"};
// The same list for the [Book] section, again for a row without covers.
const QStringList kBookKeys = {
    "Priznak", "Nazev_knihy", "Originalni_nazev_knihy", "Inventarni_cislo", "Typ_media", "Isbn", "Autor", "Zanr",
    "Podzanr", "Vlastni_hodnoceni", "Pocet_stran", "Hlavni_hrdina", "Umisteni", "Nakladatelstvi", "Edice",
    "Prekladatel", "Ilustrace", "Naklad_vytisku", "Stav", "Typ_publikace", "Serie", "Poradi_v_serii", "Vydani",
    "Autor_obalky", "Jazyk", "Jazyk_originalu", "Vazba", "Knizni_fond", "URL", "Oceneni", "Vlastni_pole_1",
    "Vlastni_pole_2", "Vlastni_pole_3", "Vlastni_pole_4", "Vlastni_pole_5", "Vlastni_pole_6", "Editoval",
    "Pujceno_komu", "Kontakt_cislo", "Poznamka", "Obsah", "Elektronicka_verze", "Obal_umisteni", "Obal2_umisteni",
    "Obal3_umisteni", "Cislo_knihy", "Pocet_vytisku", "Hodnoceni", "Rok_vydani", "Rok_vydani_originalu",
    "Pocet_pujceni", "Vlastni_pocitadlo", "Datum_vlozeni", "Datum_porizeni", "Zacatek_cteni", "Docteno",
    "Datum_posledni_uprava", "Datum_pujceni", "Datum_vraceni", "Precteno", "Vyrazeno", "Vlastni_CheckBox",
    "Pujceno", "Cena_media"};

// Lower-cases before sorting, so that key lists compare without regard to order or case.
// Duplicates stay in the list, so a key written twice still makes the comparison fail. The
// parameter is a copy, and the caller's list is left alone.
QStringList sorted(QStringList l)
{
    for (QString &s : l)
        s = s.toLower();
    l.sort();
    return l;
}

// Encodes the sample cover anew at each call. Tests compare files with the result of a later call,
// so they depend on the encoder giving the same bytes for the same picture.
QByteArray jpegBytes()
{
    return UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Jpeg).data;
}

// Gives each test a fresh user, a sample catalogue opened with its lists, and a work folder. The
// card functions act on the current row of a query, so a test first calls gotoTitle and then
// writes or changes that row. Changes made in plain SQL go through sql, which closes and reopens
// the catalogue around them.
class CardTest : public ::testing::Test {
protected:
    FreshUser user;
    CatalogueFixture cat;
    QTemporaryDir work;

    void SetUp() override { reopen(); }
    void reopen()
    {
        cat.open();
        cat.openEveryList();   // the card commands work on the list shown
    }

    // The queries belong to the global DM and are looked up at each call, so that no test holds on
    // to one across a reopen.
    db::Query &films() { return DM->ADOQueryDatabaze; }
    db::Query &books() { return DM->ADOQueryDatabazeKnihy; }

    void gotoTitle(db::Query &q, const QString &column, const QString &title)
    {
        ASSERT_TRUE(q.Locate(column, title)) << title.toStdString();
    }
    // The card of the current row written into a folder of its own; its card.ini.
    QString writeCard(db::Query &q, bool books, const QString &name)
    {
        // A folder for each name keeps the files of two cards in one test apart, which the exact
        // file lists below rely on.
        const QString folder = work.filePath(name);
        QDir().mkpath(folder);
        Karta::ZapsatKartu(q, books, Databaze::CestaDatabaze, folder);
        return folder;
    }
    void sql(const QStringList &statements)
    {
        // The statements run on the file while the program has it closed, and the lists are then
        // opened afresh. Call gotoTitle after this, not before.
        cat.close();
        CatalogueFixture::exec(cat.path, statements);
        reopen();
    }
};

TEST_F(CardTest, FilmAndBookCardsHoldEveryColumnKeyInTheValueForms)
{
    // Dates between # signs are month first: #3/5/2020 14:30:00# is 5 March and must appear in the
    // card as 5.3.2020 14:30:00. #2/1/2021# has no time of day and becomes 1.2.2021 alone.
    sql({"UPDATE Seznam SET Vlastni_pocitadlo = -3, Shlednuto = True, Cena_media = 199.9, "
         "Datum_porizeni = NULL, Datum_vlozeni = #3/5/2020 14:30:00#, Datum_posledni_uprava = #2/1/2021# "
         "WHERE Nazev_filmu = \"Pelíšky\""});
    gotoTitle(films(), "Nazev_filmu", "Pelíšky");
    IniFile film(writeCard(films(), false, "film") + "/card.ini");
    // A card written from one list has the section of that kind only, which is how the loader can
    // tell a film from a book.
    EXPECT_EQ(film.ReadSections(), QStringList({"SETTINGS", "Film"}));
    EXPECT_EQ(sorted(film.ReadSection("Film")), sorted(kFilmKeys));   // no cover keys: no cover
    EXPECT_EQ(film.ReadString("SETTINGS", "NazevDB", "?"), cat.path);
    const struct {
        const char *key, *text;
    } cases[] = {
        {"Nazev_filmu", "Pelíšky"}, {"Vlastni_pocitadlo", "-3"}, {"Shlednuto", "True"}, {"Pujceno", "False"},
        {"Cena_media", "199,9"}, {"Datum_porizeni", ""}, {"Datum_vlozeni", "5.3.2020 14:30:00"},
        {"Datum_posledni_uprava", "1.2.2021"}, {"Priznak", "10000000"}, {"Rok_vydani", "1999"},
        {"Kontakt_cislo", ""},
    };
    // The default "<missing>" tells an absent key from an empty value: a null date such as
    // Datum_porizeni must keep its key with nothing after it.
    for (const auto &c : cases)
        EXPECT_EQ(film.ReadString("Film", c.key, "<missing>"), QString::fromUtf8(c.text)) << c.key;

    gotoTitle(books(), "Nazev_knihy", "Válka s mloky");
    IniFile book(writeCard(books(), true, "book") + "/card.ini");
    EXPECT_EQ(book.ReadSections(), QStringList({"SETTINGS", "Book"}));
    EXPECT_EQ(sorted(book.ReadSection("Book")), sorted(kBookKeys));
    EXPECT_EQ(book.ReadString("Book", "Isbn", "?"), "80-7203-001-1");
}

TEST_F(CardTest, CoversTravelAsFilesNamedByTheirOwnNameOrBySourceRow)
{
    TestFiles::put(cat.picturesDir + "jiny.jpg", jpegBytes());
    TestFiles::put(cat.picturesDir + "VELKY.JPG", jpegBytes());
    TestFiles::put(cat.picturesDir + "text.txt", "no picture");
    // The single arg call fills all three places of %1 with the pictures folder. No file chybi.png
    // is ever made, so the third cover points to nothing.
    sql({QString("UPDATE Seznam SET Obal_umisteni = \"%1jiny.jpg\", Obal2_umisteni = \"%1VELKY.JPG\", "
                 "Obal3_umisteni = \"%1chybi.png\" WHERE Nazev_filmu = \"Pelíšky\"").arg(cat.picturesDir),
         QString("UPDATE Seznam SET Obal2_umisteni = \"%1text.txt\" WHERE Nazev_filmu = \"Kolja\"")
             .arg(cat.picturesDir)});

    gotoTitle(films(), "Nazev_filmu", "Pelíšky");
    const QString a = writeCard(films(), false, "a");
    IniFile ia(a + "/card.ini");
    EXPECT_EQ(ia.ReadString("Film", "Obal", ""), "jiny.jpg");
    EXPECT_EQ(ia.ReadString("Film", "Obal2", ""), "VELKY.JPG");   // upper-case extensions travel too
    EXPECT_EQ(ia.ReadString("Film", "Obal3", ""), "chybi.png");   // named, though it could not be copied
    // The list is exact, so it also proves that no empty file was made for the missing chybi.png.
    EXPECT_EQ(TestFiles::filesBelow(a), QStringList({"VELKY.JPG", "card.ini", "jiny.jpg"}));
    EXPECT_EQ(TestFiles::get(a + "/jiny.jpg"), jpegBytes());

    // Kolja: cover 1 a PNG kept in the catalogue, cover 2 a file that is no picture.
    gotoTitle(films(), "Nazev_filmu", "Kolja");
    const qint64 id = films().FieldByName("Id_radku").AsLargeInt();
    const QString b = writeCard(films(), false, "b");
    IniFile ib(b + "/card.ini");
    // A cover kept in the catalogue has no file name of its own, so the card makes one from the
    // row's number: row 7 would give Filmy_7.png.
    const QString blobName = QString("Filmy_%1.png").arg(id);
    EXPECT_EQ(ib.ReadString("Film", "Obal", ""), blobName);
    // A file that is no picture leaves neither a key nor a file in the card, unlike the missing
    // picture above, whose name is kept.
    EXPECT_FALSE(ib.ValueExists("Film", "Obal2"));
    EXPECT_EQ(TestFiles::filesBelow(b), QStringList({blobName, "card.ini"}));
    // The stored picture has to travel byte for byte, without being encoded again.
    EXPECT_EQ(TestFiles::get(b + "/" + blobName),
              NactiBlobObalu(films().FieldByName("Obal").AsBytes()).data);
}

TEST_F(CardTest, LongMemoWithLineBreaksRoundTripsAndPlainValuesStayAsWritten)
{
    // The memo mixes real backslashes with both kinds of line break, the characters an escaped
    // form has to keep apart. At 5000 characters or more it is also far longer than an ordinary
    // INI value.
    QString memo;
    while (memo.size() < 5000)
        memo += "Řádek s \\ zpětným lomítkem\r\ndalší\n";
    // This value holds a backslash followed by n but no line break. It must be written as it is
    // and not be turned into a break on reading, which is why the card lists the keys it has
    // escaped.
    const QString plain = R"(C:\Filmy\n\dir a "uvozovky")";
    // These blanks would be lost if the reader trimmed its values.
    const QString blanks = "  s mezerami  ";
    gotoTitle(films(), "Nazev_filmu", "Pelíšky");
    films().Edit();
    films().FieldByName("Popis").setAsString(memo);
    films().FieldByName("Poznamka_film").setAsString(plain);
    films().FieldByName("Bonusy").setAsString(blanks);
    films().Post();

    const QString card = work.filePath("memo.vmc");
    Karta::UlozitKartu(films(), false, cat.path, work.filePath("base"), card);
    EXPECT_TRUE(TestFiles::filesBelow(work.filePath("base")).isEmpty());   // work folder removed

    Karta::OtevrenaKarta k(card, work.filePath("base"));
    ASSERT_TRUE(k.film.has_value());
    EXPECT_FALSE(k.kniha.has_value());
    EXPECT_EQ(k.film->hodnota("Popis"), memo);
    EXPECT_EQ(k.film->hodnota("Poznamka_film"), plain);
    EXPECT_EQ(k.film->hodnota("Bonusy"), blanks);

    // The file itself: UTF-8, the memo on one line, only its key listed as escaped.
    QTemporaryDir raw;
    // Unpacks the card by hand to see the bytes of card.ini, since the loader would undo the
    // escaping and hide how the values were stored.
    TJvZlibMultiple().RozbalitArchiv(card, raw.path(), true, true);
    const QByteArray bytes = TestFiles::get(raw.filePath("card.ini"));
    EXPECT_TRUE(bytes.contains("Nazev_filmu=Pelíšky"));
    EXPECT_TRUE(bytes.contains(("Poznamka_film=" + plain).toUtf8()));
    // The line break right after Popis matters: it shows that no further key follows in the list,
    // so neither the path nor the value with blanks was escaped.
    EXPECT_TRUE(bytes.contains("Escaped=Popis\n"));
}

TEST(CardValues, DatesAndNumbersFromOtherComputersReadTolerantly)
{
    FreshUser user;
    // Both locales run through the same expected values, so the reading of a card must not depend
    // on the settings of the computer that opens it.
    for (const char *locale : {"cs_CZ", "en_US"}) {
        DateHelper::setLocale(QLocale(QString::fromLatin1(locale)));
        // Text that is no date, and a date that does not exist such as 31 February, give an
        // invalid QDateTime rather than a near or current day.
        const struct {
            const char *text;
            QDateTime expected;
        } dates[] = {
            {"5.3.2020", QDateTime(QDate(2020, 3, 5), QTime(0, 0))},
            {"5.3.2020 14:30:00", QDateTime(QDate(2020, 3, 5), QTime(14, 30))},
            {"5.3.2020 14:30", QDateTime(QDate(2020, 3, 5), QTime(14, 30))},
            {"2020-03-05", QDateTime(QDate(2020, 3, 5), QTime(0, 0))},
            {"2020-03-05 14:30:15", QDateTime(QDate(2020, 3, 5), QTime(14, 30, 15))},
            {"31.2.2020", QDateTime()},
            {"zítra", QDateTime()},
            {"", QDateTime()},
        };
        for (const auto &d : dates)
            EXPECT_EQ(Karta::CistDatum(QString::fromUtf8(d.text)), d.expected) << locale << " " << d.text;
        // A lone comma or dot is the decimal sign, so 199,9 and 199.9 are equal. When both occur,
        // as in 1.234,5, the dot separates thousands and the result is 1234.5; a blank can do the
        // same. Text that is no number gives nullopt, which a caller can tell from a true zero.
        const struct {
            const char *text;
            std::optional<double> expected;
        } numbers[] = {{"199,9", 199.9}, {"199.9", 199.9}, {"-3", -3}, {"1.234,5", 1234.5}, {"1 234,50", 1234.5},
                       {"abc", std::nullopt}, {"", std::nullopt}};
        for (const auto &n : numbers)
            EXPECT_EQ(Karta::CistCislo(QString::fromUtf8(n.text)), n.expected) << locale << " " << n.text;
    }
}

TEST(CardValues, SaveAllNamesAreUniqueAndNeverEmpty)
{
    // One object serves the whole series because it remembers the names given out. "Noc: Den?"
    // loses the signs a file name may not hold and becomes equal to the second title, which
    // therefore gets a number. The third differs in letter case alone and still counts as taken.
    // The second argument becomes the name when nothing usable is left of the title.
    Karta::NazvySouboru n;
    EXPECT_EQ(n.dalsi("Noc: Den?", 1), "Noc Den.vmc");
    EXPECT_EQ(n.dalsi("Noc Den", 2), "Noc Den (2).vmc");
    EXPECT_EQ(n.dalsi("noc den", 3), "noc den (3).vmc");
    EXPECT_EQ(n.dalsi("", 57), "57.vmc");
    EXPECT_EQ(n.dalsi("???", 8), "8.vmc");
}

// A title of 199 letters can be more bytes than a file name may hold.
QString repeated(const QString &piece, qsizetype size)
{
    // Sizes are UTF-16 units, not letters or bytes. The film sign takes two units and four bytes,
    // so 200 units are 100 signs and 400 bytes. Pass an even size for pieces of two units, or the
    // last one is split; an empty piece would never end the loop.
    QString s;
    while (s.size() < size)
        s += piece;
    return s.left(size);
}

TEST(CardValues, SaveAllNamesFitAFileNameCutAtAWholeLetterKeepingTheNumbering)
{
    // Three ways a cut by bytes can go wrong: inside a two-byte Czech letter, inside a surrogate
    // pair, and between a letter and the accent that follows it as a character of its own.
    const struct {
        const char *what;
        QString title;
        const char *lastLetter;   // what the cut name's base ends with
    } cases[] = {
        {"Czech", repeated("Příliš žluťoučký kůň úpěl ďábelské ódy ", 199), nullptr},
        {"four-byte letters", repeated("🎬", 200), "🎬"},
        {"letters with separate accents", repeated("e\u0301", 200), "\u0301"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the title might fit as it is, and the test would pass with nothing cut.
        ASSERT_GT(c.title.toUtf8().size(), 255);
        Karta::NazvySouboru n;
        const QString first = n.dalsi(c.title, 1), second = n.dalsi(c.title, 2);
        // The upper bound is the 255 bytes a name may have, the lower one makes sure that no more
        // is cut than needed. With four-byte letters at most 62 fit: 62 × 4 + 4 for ".vmc" is 252,
        // and one more would give 256.
        for (const QString &name : {first, second}) {
            EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
            EXPECT_GT(QFile::encodeName(name).size(), 240) << name.toStdString();
            EXPECT_TRUE(name.isValidUtf16());
        }
        ASSERT_TRUE(first.endsWith(".vmc"));
        ASSERT_TRUE(second.endsWith(" (2).vmc"));
        // Taking off the 4 characters of ".vmc", or the 8 of " (2).vmc", leaves the cut title. It
        // has to be a true beginning of the full one, so room for the number is made by shortening
        // the title and not the ending.
        const QString base = first.chopped(4);
        EXPECT_TRUE(c.title.startsWith(base));
        EXPECT_TRUE(c.title.startsWith(second.chopped(8)));
        // The Czech case has no letter to check, as its cut may fall after any of them. In the
        // accent case the base must end with the accent, so no bare e is left behind.
        if (c.lastLetter)
            EXPECT_TRUE(base.endsWith(QString::fromUtf8(c.lastLetter))) << base.toStdString();
        // A file of that name can be made.
        QTemporaryDir dir;
        QFile f(dir.filePath(first));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
    }
}

TEST_F(CardTest, SavedCardsLoadIntoAnotherCatalogueAsEqualRowsWithTheLoanCleared)
{
    // Every film as a card, then into a second catalogue, once per cover storage.
    TestFiles::put(cat.picturesDir + "jiny.jpg", jpegBytes());
    // Sets up the two histories compared below: Kolja is out on loan and due on 4 March 2030,
    // while Pelíšky has four past loans and came back on 2 January 2024. Kolja also gets a second
    // cover as a file, besides the one stored in its row.
    sql({QString("UPDATE Seznam SET Obal2_umisteni = \"%1jiny.jpg\", Datum_vlozeni = #3/5/2020 14:30:00#, "
                 "Vlastni_hodnoceni = \"3\", Datum_vraceni = #3/4/2030# WHERE Nazev_filmu = \"Kolja\"").arg(cat.picturesDir),
         "UPDATE Seznam SET Pocet_pujceni = 4, Datum_vraceni = #1/2/2024# WHERE Nazev_filmu = \"Pelíšky\""});
    QStringList cards;
    for (films().First(); !films().Eof(); films().Next()) {
        cards << work.filePath(films().FieldByName("Nazev_filmu").AsString() + ".vmc");
        Karta::UlozitKartu(films(), false, cat.path, work.filePath("base"), cards.last());
    }
    // Reads a row straight from a catalogue file by a query of its own, so it works on source and
    // target alike without either being the open catalogue. The map holds each column's text under
    // its name.
    auto rowOf = [](const QString &file, const QString &title) {
        TestFiles::FileQuery f(file, "SELECT * FROM Seznam WHERE Nazev_filmu = \"" + title + "\"");
        QMap<QString, QString> m;
        for (int i = 0; i < f.query().FieldCount(); ++i)
            m.insert(f.query().Fields(i).FieldName(), f.query().Fields(i).AsString());
        return m;
    };
    const QString source = cat.path;
    cat.close();

    // 0 puts covers as files into the pictures folder and their paths into the row; 1 stores the
    // pictures in the row and leaves the paths empty.
    for (int ukladat : {0, 1}) {
        const QString target = cat.dir.filePath(QString("Sbirka%1.mdb").arg(ukladat));
        ASSERT_TRUE(VytvoritDatabazi(target));
        Databaze::CestaDatabaze = target;
        // films() shows whatever catalogue DM has loaded, so the target must be loaded before
        // VlozitZaznam is called, or the cards would go into the wrong one.
        NacistDatabazi(Databaze::CestaDatabaze);
        const Karta::CilObalu cil{ukladat, cat.picturesDir, target};
        for (const QString &c : cards) {
            Karta::OtevrenaKarta k(c, work.filePath("base"));
            ASSERT_TRUE(k.film.has_value());
            Karta::VlozitZaznam(films(), *k.film, cil, c);
        }
        EXPECT_EQ(films().RecordCount(), CatalogueFixture::Films);
        // The target is closed before rowOf reads it from the file, so what is compared has really
        // been stored.
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);

        for (const QString &title : {"Pelíšky", "Kolja", "Árie prérie"}) {
            QMap<QString, QString> a = rowOf(source, title), b = rowOf(target, title);
            // take returns the value and removes it from the map, so these loan columns are
            // checked here and are out of the way for the full comparison below.
            for (const char *lending : {"Pujceno_komu", "Kontakt_cislo", "Datum_pujceni"})
                EXPECT_EQ(b.take(lending), "") << lending;
            EXPECT_EQ(b.take("Pujceno"), "False");
            // The due date of Kolja's loan stays behind; the count and a past return travel.
            if (a.take("Pujceno") == "True") {
                // This applies to a film that was on loan. For the others Datum_vraceni stays in
                // both maps, and Pelíšky's past return date has to arrive unchanged.
                EXPECT_EQ(b.take("Datum_vraceni"), "");
                a.remove("Datum_vraceni");
            }
            // These columns differ by design: the row gets a new number, and the covers are stored
            // according to the target's setting. They are checked separately for Kolja.
            for (const char *other : {"Pujceno_komu", "Kontakt_cislo", "Datum_pujceni", "Id_radku", "Obal", "Obal2",
                                      "Obal3", "Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"})
                a.remove(other), b.remove(other);
            // Everything left must be equal, so a column that the card drops or alters is caught
            // without being named here.
            EXPECT_EQ(a, b) << title.toStdString();
        }
        // Kolja's covers under its new Id_radku (2): the stored PNG and the file cover.
        TestFiles::FileQuery k(target, "SELECT * FROM Seznam WHERE Nazev_filmu = \"Kolja\"");
        const qint64 id = k.query().FieldByName("Id_radku").AsLargeInt();
        if (ukladat == 0) {
            // The name is made of the catalogue's name, the cover's number from the second cover
            // on, and the row. For row 2 that gives Sbirka0_2.png and Sbirka0_2_2.jpg, which keeps
            // the covers of one row apart.
            const QString png = cat.picturesDir + QString("Sbirka0_%1.png").arg(id);
            const QString jpg = cat.picturesDir + QString("Sbirka0_2_%1.jpg").arg(id);
            EXPECT_EQ(k.query().FieldByName("Obal_umisteni").AsString(), png);
            EXPECT_EQ(k.query().FieldByName("Obal2_umisteni").AsString(), jpg);
            EXPECT_EQ(TestFiles::get(jpg), jpegBytes());
            EXPECT_TRUE(k.query().FieldByName("Obal").IsNull());
        } else {
            EXPECT_EQ(NactiBlobObalu(k.query().FieldByName("Obal2").AsBytes()).data, jpegBytes());
            EXPECT_EQ(NactiBlobObalu(k.query().FieldByName("Obal").AsBytes()).druh, DruhObrazku::Png);
            EXPECT_EQ(k.query().FieldByName("Obal_umisteni").AsString(), "");
        }
    }
    // The path is global and would otherwise still name the last target after this test.
    Databaze::CestaDatabaze.clear();
}

// A card.ini as the Windows program writes it: Windows-1250, CRLF, comma decimals, d.M.yyyy.
QByteArray windowsIni(const QString &body)
{
    // The body is expected with plain \n; a \r\n already in it would get a second \r.
    QString text = body;
    text.replace("\n", "\r\n");
    return TextFile::toWindows1250(text);
}

QString packCard(const QString &folder, const QString &name, const QList<std::pair<QString, QByteArray>> &entries)
{
    // The data goes into temporary files called 0, 1, 2 and so on, and the wanted name is given to
    // the archive alone. Names with .. or a drive letter can so be packed without ever being used
    // as paths here. The temporary folder has to last until packFiles has read the files.
    QTemporaryDir src;
    QList<TJvZlibMultiple::Source> files;
    int i = 0;
    for (const auto &[entry, data] : entries) {
        const QString path = src.filePath(QString::number(i++));
        TestFiles::put(path, data);
        const qsizetype cut = std::max(entry.lastIndexOf('\\'), entry.lastIndexOf('/'));
        files << TJvZlibMultiple::Source{entry.left(cut + 1), entry.mid(cut + 1), path};
    }
    const QString file = QDir(folder).filePath(name);
    TJvZlibMultiple().packFiles(files, file);
    return file;
}

TEST_F(CardTest, CardMadeOnWindowsLoads)
{
    // The card mixes forms on purpose: decimal comma and dot, d.M.yyyy and year-first dates, True
    // and 1 for a set flag. It also holds a film and a book together, and both have to be loaded.
    const QString ini = QString::fromUtf8(
        "[SETTINGS]\nNazevDB=C:\\Data\\Filmy.mdb\n[Film]\nNazev_filmu=Šíleně smutná princezna\n"
        "Cislo_disku=12\nCena_media=199,9\nDatum_vlozeni=5.3.2020\nDatum_posledni_uprava=6.3.2020 8:15:00\n"
        "Shlednuto=True\nFilm_s_menu=1\nPriznak=01000000\nRok_vydani=1968\nObal=Filmy_12.jpg\n"
        "[Book]\nNazev_knihy=Krakatit\nCena_media=99.5\nDatum_vlozeni=2019-01-02\nPrecteno=false\n");
    const QString card = packCard(work.path(), "win.vmc",
                                  {{"card.ini", windowsIni(ini)}, {"Filmy_12.jpg", jpegBytes()}});
    Karta::OtevrenaKarta k(card, work.filePath("base"));
    ASSERT_TRUE(k.film && k.kniha);
    EXPECT_EQ(k.nazevDB, "C:\\Data\\Filmy.mdb");
    const Karta::CilObalu cil{0, cat.picturesDir, cat.path};
    const qint64 film = Karta::VlozitZaznam(films(), *k.film, cil, card);
    const qint64 book = Karta::VlozitZaznam(books(), *k.kniha, cil, card);

    // Values are read back from the catalogue file and not from the open query, so they show what
    // was stored.
    auto text = [&](const QString &sql) { return TestFiles::textOf(cat.path, sql); };
    const QString f = QString(" FROM Seznam WHERE Id_radku = %1").arg(film);
    EXPECT_EQ(text("SELECT Nazev_filmu" + f), "Šíleně smutná princezna");
    EXPECT_EQ(TestFiles::valueOf(cat.path, "SELECT Cena_media" + f).toDouble(), 199.9);
    EXPECT_EQ(text("SELECT Datum_vlozeni" + f), "5.3.2020");
    EXPECT_EQ(text("SELECT Datum_posledni_uprava" + f), "6.3.2020 8:15:00");
    EXPECT_EQ(text("SELECT Shlednuto" + f), "True");
    EXPECT_EQ(text("SELECT Film_s_menu" + f), "True");
    // The cover is named after the new row, not after the 12 it had in the catalogue it came from;
    // otherwise it could meet the cover of a different film.
    EXPECT_EQ(text("SELECT Obal_umisteni" + f), cat.picturesDir + QString("Filmy_%1.jpg").arg(film));
    const QString b = QString(" FROM SeznamKnih WHERE Id_radku = %1").arg(book);
    EXPECT_EQ(text("SELECT Nazev_knihy" + b), "Krakatit");
    EXPECT_EQ(TestFiles::valueOf(cat.path, "SELECT Cena_media" + b).toDouble(), 99.5);
    EXPECT_EQ(text("SELECT Datum_vlozeni" + b), "2.1.2019");
    EXPECT_EQ(text("SELECT Precteno" + b), "False");

    // Loaded again: the cover's name for the next row is taken already, so that file stays.
    const QString taken = cat.picturesDir + QString("Filmy_%1.jpg").arg(film + 1);
    TestFiles::put(taken, "kept");
    const qint64 again = Karta::VlozitZaznam(films(), *k.film, cil, card);
    ASSERT_EQ(again, film + 1);
    EXPECT_EQ(TestFiles::get(taken), "kept");
    // The film itself is still added; it just has no cover, rather than pointing to a file that
    // belongs to something else.
    EXPECT_EQ(text(QString("SELECT Obal_umisteni FROM Seznam WHERE Id_radku = %1").arg(again)), "");
}

TEST_F(CardTest, WithoutAStoredPicturesFolderCoversGoBesideTheCatalogueNeverIntoTheWorkingFolder)
{
    // As catalogues made by other programs leave it.
    sql({"UPDATE Nastaveni_DB SET Ulozeni_obrazku = NULL"});
    // The folder's name comes from the language texts, with the built-in text as fallback when the
    // loaded language has none.
    QString name = Texty::str(u"sVychoziAdresarProObrazky");
    if (name.isEmpty()) name = Texty::defaultText(u"STRINGS", u"sVychoziAdresarProObrazky");
    const QString beside = cat.dir.filePath(name) + '/';
    ASSERT_EQ(Databaze::AdresarObrazku.toStdString(), beside.toStdString());
    // The next line deletes this folder with all it holds. If the name were empty, that would be
    // the folder of the catalogue itself.
    ASSERT_NE(QDir(beside), QDir(cat.dir.path()));
    // With the folder gone, the load has to create it and cannot rely on one made earlier.
    QDir(beside).removeRecursively();

    const QString ini = QString::fromUtf8("[SETTINGS]\nNazevDB=C:\\Data\\Filmy.mdb\n[Film]\nNazev_filmu=Obal\nObal=Filmy_12.jpg\n");
    const QString card = packCard(work.path(), "obal.vmc", {{"card.ini", windowsIni(ini)}, {"Filmy_12.jpg", jpegBytes()}});
    Karta::OtevrenaKarta k(card, work.filePath("base"));
    ASSERT_TRUE(k.film);
    QTemporaryDir elsewhere;
    const QString was = QDir::currentPath();
    // A cover written to a relative path would now end up in this empty folder, where the check at
    // the end finds it.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const Karta::CilObalu cil{0, Databaze::AdresarObrazku, Databaze::CestaDatabaze};
    qint64 film = 0;
    // EXPECT rather than ASSERT, so that the test goes on and the working folder is set back even
    // when the load throws. Otherwise later tests would run in a folder that has been deleted.
    EXPECT_NO_THROW(film = Karta::VlozitZaznam(films(), *k.film, cil, card));
    QDir::setCurrent(was);
    const QString cover = beside + QString("Filmy_%1.jpg").arg(film);
    EXPECT_EQ(TestFiles::textOf(cat.path, QString("SELECT Obal_umisteni FROM Seznam WHERE Id_radku = %1").arg(film)), cover);
    EXPECT_EQ(TestFiles::get(cover), jpegBytes());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // A folder stored relative lies beside the catalogue too; an absolute one is kept.
    for (const auto &[stored, expected] : {std::pair<QString, QString>{"Obrazky/", cat.dir.filePath("Obrazky/")},
                                          {"/data/Obrázky/", "/data/Obrázky/"}})
        EXPECT_EQ(Databaze::SlozkaObrazku(stored, cat.path), expected) << stored.toStdString();
}

TEST_F(CardTest, AValueItsColumnRefusesCancelsTheRowAndNamesTheCard)
{
    // Both values are unreadable, but they are treated differently: the number makes the load
    // fail, while the date by itself would be stored empty, as the second half shows.
    const QString ini = "[SETTINGS]\nNazevDB=x.mdb\n[Book]\nNazev_knihy=Krakatit\nCislo_knihy=dvanáct\n"
                        "Datum_vlozeni=zítra\n";
    const QString card = packCard(work.path(), "spatna.vmc", {{"card.ini", ini.toUtf8()}});
    Karta::OtevrenaKarta k(card, work.filePath("base"));
    ASSERT_TRUE(k.kniha);
    const int before = books().RecordCount();
    try {
        Karta::VlozitZaznam(books(), *k.kniha, {0, cat.picturesDir, cat.path}, card);
        FAIL() << "the number was taken";
    } catch (const Karta::ChybaKarty &e) {
        // The message starts with the card's file name without its folder, which tells the user
        // which of several cards was refused.
        EXPECT_TRUE(e.text().startsWith("spatna.vmc: ")) << e.text().toStdString();
    }
    // The query must be back in browse state. Left in the middle of an insert, it would carry the
    // half-filled row into the next action.
    EXPECT_EQ(books().State(), db::DataSetState::dsBrowse);
    EXPECT_EQ(books().RecordCount(), before);
    // Counts in the file as well, since the open query alone might not show a row that had been
    // stored.
    EXPECT_EQ(TestFiles::textOf(cat.path, "SELECT COUNT(*) FROM SeznamKnih"), QString::number(before));

    // An unreadable date alone is stored empty, never as today.
    const QString ok = packCard(work.path(), "datum.vmc",
                                {{"card.ini", QString("[Book]\nNazev_knihy=Krakatit\nDatum_vlozeni=zítra\n").toUtf8()}});
    Karta::OtevrenaKarta k2(ok, work.filePath("base"));
    const qint64 id = Karta::VlozitZaznam(books(), *k2.kniha, {0, cat.picturesDir, cat.path}, ok);
    EXPECT_FALSE(TestFiles::valueOf(cat.path, QString("SELECT Datum_vlozeni FROM SeznamKnih WHERE Id_radku = %1")
                                                   .arg(id)).isValid());
}

TEST_F(CardTest, HostileCardsWriteNothingOutsideTheirWorkFolder)
{
    // The base lies two levels down so that entries with one or two steps up would still land
    // below the work folder, where the file list sees them.
    const QString base = work.filePath("deep/base");
    QDir().mkpath(base);
    // All three cover names have to be refused. The second one even names a file that is unpacked,
    // but it lies in a subfolder, and a cover must be a plain file name.
    const QString ini = "[SETTINGS]\nNazevDB=x.mdb\n[Film]\nNazev_filmu=Zlý\nObal=../venku.jpg\nObal2=sub/uvnitr.jpg\n"
                        "Obal3=..\n";
    const QString card = packCard(work.path(), "zly.vmc",
                                  {{"card.ini", ini.toUtf8()},
                                   {"..\\venku.jpg", jpegBytes()},
                                   {"..\\..\\venku2.jpg", jpegBytes()},
                                   {"/tmp/absolutni.jpg", jpegBytes()},
                                   {"\\koren.jpg", jpegBytes()},
                                   {"C:\\disk.jpg", jpegBytes()},
                                   {"sub\\uvnitr.jpg", jpegBytes()}});
    // Listed after packing, so that the card file itself does not count as added.
    const QStringList before = TestFiles::filesBelow(work.path());
    Karta::OtevrenaKarta k(card, base);
    ASSERT_TRUE(k.film.has_value());
    for (const QString &cover : k.film->obaly)
        EXPECT_TRUE(cover.isEmpty()) << cover.toStdString();
    // Only the card's own folder gained files: card.ini and the entry inside it.
    QStringList added = TestFiles::filesBelow(work.path());
    for (const QString &f : before)
        added.removeOne(f);
    ASSERT_EQ(added.size(), 2) << added.join(", ").toStdString();
    for (const QString &f : added)
        EXPECT_TRUE(f.startsWith("deep/base/Card-")) << f.toStdString();
    EXPECT_FALSE(QFile::exists("/tmp/absolutni.jpg"));
}

TEST_F(CardTest, TheWriterNeverWritesACardTheLoaderRefusesAndNamesWhatIsTooLong)
{
    // The expected message is put together from the language texts, so a known language has to be
    // loaded first.
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
    gotoTitle(films(), "Nazev_filmu", "Pelíšky");
    // The longest value a card carries goes and comes back whole.
    const QString longest = repeated("Dlouhý popis\n", Karta::NejdelsiHodnota);
    films().Edit();
    films().FieldByName("Popis").setAsString(longest);
    films().Post();
    const QString base = work.filePath("base");
    const QString card = work.filePath("nejdelsi.vmc");
    Karta::UlozitKartu(films(), false, cat.path, base, card);
    EXPECT_EQ(Karta::OtevrenaKarta(card, base).film->hodnota("Popis"), longest);

    // One character more, or a cover file larger than a card may unpack, and no card is written.
    QFile big(cat.picturesDir + "velky.jpg");
    // Resizing gives the file one byte more than an entry may have, without building that much
    // data in memory.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(Karta::NejvetsiPolozka) + 1));
    big.close();
    // Each row sets one column to a value that is too long or too large and gives the text the
    // message must contain: the column with the limit, or the name of the cover file.
    const struct {
        const char *column;
        QString value;
        QString names;
    } cases[] = {
        {"Poznamka_film", longest + "x",
         Texty::pocty(u"STRINGS", u"sKartaHodnotaPrilisDlouha", {{2, Karta::NejdelsiHodnota}})
             .arg("Poznamka_film")
             .arg(Karta::NejdelsiHodnota)},
        {"Obal2_umisteni", big.fileName(), "velky.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        films().Edit();
        films().FieldByName(c.column).setAsString(c.value);
        films().Post();
        const QString refused = work.filePath("odmitnuta.vmc");
        try {
            Karta::UlozitKartu(films(), false, cat.path, base, refused);
            ADD_FAILURE() << "the card was written";
        } catch (const Karta::ChybaKarty &e) {
            EXPECT_TRUE(e.text().contains(c.names)) << e.text().toStdString();
        }
        // A refused save must leave no partial card behind, and its work folder has to go just as
        // after a successful one.
        EXPECT_FALSE(QFile::exists(refused));
        EXPECT_TRUE(TestFiles::filesBelow(base).isEmpty());
        // Clears the column again, so that the next case fails for its own reason and not because
        // of this one.
        films().Edit();
        films().FieldByName(c.column).Clear();
        films().Post();
    }
}

TEST_F(CardTest, ACardIniOfMoreLinesThanACardHoldsIsRefusedBeforeItIsRead)
{
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
    // A card of the Windows program carries its memos' line breaks: a cast of many lines loads.
    QByteArray ini = "[SETTINGS]\nNazevDB=C:\\Filmy.mdb\n[Film]\nNazev_filmu=Seriál\nHlavni_role=Herec 1\n";
    // Starts at 5 for the five lines already in the text, so the loop ends with exactly the
    // permitted number.
    qsizetype lines = 5;
    for (; lines < Karta::NejviceRadkuIni; ++lines)
        ini += "Herec " + QByteArray::number(lines) + " = role\n";
    const QString base = work.filePath("base");
    const QString most = packCard(work.path(), "nejvic.vmc", {{"card.ini", ini}});
    Karta::OtevrenaKarta k(most, base);
    ASSERT_TRUE(k.film);
    EXPECT_EQ(k.film->nazev(), "Seriál");
    // Without an Escaped key the further lines of the memo look like INI lines of their own, so
    // the value ends at its first line.
    EXPECT_EQ(k.film->hodnota("Hlavni_role"), "Herec 1");

    // One line more (with or without its line break) and the card is refused, naming the bound.
    for (const QByteArray &more : {QByteArray("x=y\n"), QByteArray("x=y")}) {
        const QString card = packCard(work.path(), "vic.vmc", {{"card.ini", ini + more}});
        try {
            Karta::OtevrenaKarta refused(card, base);
            ADD_FAILURE() << "the card was read";
        } catch (const Karta::ChybaKarty &e) {
            EXPECT_EQ(e.text(), "vic.vmc: "
                                    + Texty::pocty(u"STRINGS", u"sKartaPrilisMnohoRadku", {{2, Karta::NejviceRadkuIni}})
                                          .arg("card.ini")
                                          .arg(Karta::NejviceRadkuIni));
        }
    }
}

TEST_F(CardTest, FilesThatAreNoCardStopTheLoad)
{
    TestFiles::put(work.filePath("smeti.vmc"), "not an archive at all");
    EXPECT_THROW(Karta::OtevrenaKarta(work.filePath("smeti.vmc"), work.filePath("base")), Karta::ChybaKarty);
    const QString noIni = packCard(work.path(), "bez.vmc", {{"obal.jpg", jpegBytes()}});
    // A proper archive without a card.ini is refused in the same way as a file that is no archive.
    EXPECT_THROW(Karta::OtevrenaKarta(noIni, work.filePath("base")), Karta::ChybaKarty);
    // A destructor does not run for an object whose constructor threw, so the constructor has to
    // remove its work folder itself before it fails.
    EXPECT_TRUE(TestFiles::filesBelow(work.filePath("base")).isEmpty());
}

// A second program loading one card again and again, covers as files, until it is killed.
const HelperProcess::Register nacitaniKaret("load-card-loop", [](const QStringList &a) -> int {
    // The arguments are the catalogue, the card and the folder for unpacking. As a separate
    // process this has none of the test's objects, so it sets up its own window and data module
    // before it loads the catalogue.
    RecordingMainWindow okno;
    DM = new TDM;
    DM->HlavniOkno = &okno;
    Databaze::CestaDatabaze = a.value(0);
    NacistDatabazi(Databaze::CestaDatabaze);
    OtevritSeznam(SeznamDM::Filmy);
    Karta::OtevrenaKarta k(a.value(1), a.value(2));
    const Karta::CilObalu cil{0, Databaze::AdresarObrazku, Databaze::CestaDatabaze};
    // Reported once the catalogue and the card are open, so that what follows is loading and
    // nothing else.
    HelperProcess::say("ready");
    for (;;)
        Karta::VlozitZaznam(DM->ADOQueryDatabaze, *k.film, cil, a.value(1));
});

TEST_F(CardTest, ALoadKilledAnywhereLeavesNoFilmWithoutItsCoverAndNoStrayFile)
{
    const QString card = packCard(work.path(), "k.vmc",
                                  {{"card.ini", QByteArray("[Film]\nNazev_filmu=Znovu\nObal=o.jpg\n")},
                                   {"o.jpg", jpegBytes()}});
    // The helper process works on this catalogue file, so it must not be open here while the
    // helper runs.
    cat.close();
    const auto next = [&]() -> QString {
        // Opening the catalogue is what has to clean up after a killed load, so all checks come
        // after it. The result is an empty string when nothing is wrong, and otherwise a list of
        // the faults.
        reopen();   // the next start
        QStringList named;
        QString fault;
        db::Query &q = films();
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName("Nazev_filmu").AsString() != "Znovu")
                continue;
            const QString path = q.FieldByName("Obal_umisteni").AsString();
            named << QFileInfo(path).fileName();
            // The whole content is compared, so a cover cut short by the kill counts as missing.
            if (TestFiles::get(path) != jpegBytes())
                fault += " film " + q.FieldByName("Id_radku").AsString() + " without its cover;";
        }
        // Checks the other direction: a file that no loaded film names is a leftover. This works
        // because the pictures folder holds nothing but covers from these loads.
        for (const QString &f : QDir(cat.picturesDir).entryList(QDir::Files | QDir::Hidden))
            if (!named.contains(f))
                fault += " stray " + f + ";";
        // The journal must be gone after the opening; one still there would mean that the
        // interrupted load was not settled.
        if (QFile::exists(DenikObalu::Cesta(cat.path)))
            fault += " journal left;";
        // Closed again for the next helper. Films of earlier rounds stay in the catalogue, so each
        // check covers them as well.
        cat.close();
        return fault;
    };
    EXPECT_EQ(HelperProcess::killAtRandom("load-card-loop", TestEnv::killTrials(),
                                          [&](int) { return QStringList{cat.path, card, work.filePath("base")}; },
                                          20, 200, next),
              0);
}

} // namespace
