// Opening a catalogue of the Windows program: it is converted into a catalogue of ours under
// its own name, the original kept beside it byte for byte.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PomocneTesty.h"
#include "StarySchema.h"
#include "common/CatalogueFixture.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "database/BlobObalu.h"
#include "database/CatalogueConversion.h"
#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/ZamekKatalogu.h"
#include "database/uDM.h"
#include "platform/db/Connection.h"
#include "texts/Texty.h"
#include "import/FakeSource.h"

#include <sqlite3.h>

using TestFiles::filesBelow;
using TestFiles::get;
using TestFiles::put;
namespace Conv = CatalogueConversion;

namespace {

// Gives 4020 bytes that start like a Jet file. The tests that use them read the tables from a
// FakeSource instead, so these bytes serve only to prove that the file on disk was kept, moved or
// replaced.
QByteArray jetBytes()
{
    QByteArray b("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    // The values repeat only after 251 bytes (0, 7, 14 and so on, with 252 wrapping to 1 at i =
    // 36), so a lost or shifted block shows in a comparison.
    for (int i = 0; i < 4000; ++i) b.append(char(i * 7 % 251));
    return b;
}

// Tests call this a second time with the same colour to get the expected bytes, so the result must
// depend on the colour alone.
QByteArray jpegOf(const QColor &colour)
{
    QImage image(10, 14, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return data;
}

// A picture as the Windows program's OLE column wraps it: a header, the file, a trailer.
QByteArray oleWrapped(const QByteArray &picture)
{
    return QByteArray("\x15\x1c\x32\x00\x00\x00\x02\x00Picture\x00Paint.Picture\x00", 34) + picture
           + QByteArray(12, '\x01');
}

// Already in the form ZapisBlobObalu writes, so the conversion has to store it unchanged, while
// the OLE-wrapped covers have to be unwrapped first.
const QByteArray StoredCover = ZapisBlobObalu(UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png));
// In spite of the name this is a real value: it goes into Datum_vlozeni and must come back as the
// same date, not as null.
const QDateTime EmptyDate(QDate(1900, 1, 1), QTime(0, 0));

// A catalogue of the Windows program at `verze`, in memory: every table of that version with
// its declared types, an extra column and an extra table, keys with gaps, nulls and covers.
struct WindowsCatalogue {
    FakeSource src;
    // Only a path put into a record. No file is created under it, and the conversion must carry
    // the text as it is.
    QString coverFile;

    // Adds three fixed films with the keys 3, 7 and 12, and `films` more from key 20 on. Tests
    // that count rows or covers depend on these numbers.
    WindowsCatalogue(const QString &verze, const QString &picturesDir, int films = 0)
    {
        // The file name is appended directly, so picturesDir has to end with a slash.
        coverFile = picturesDir + "Kino_1_3.jpg";
        // The tables and columns come from the shape that belongs to the version, so what is
        // filled in below must exist in that shape or be checked for first.
        for (const OcekavanaTabulka &t : starySchema(tvarVerze(verze))) {
            QStringList cols, types;
            for (const auto &[c, typ] : t.sloupce) {
                cols << c;
                types << typ;
            }
            // A column the program does not know must survive the conversion too; film 3 carries a
            // value in it.
            if (t.nazev == "Seznam") {
                cols << "Muj_sloupec";
                types << "TEXT(30)";
            }
            src.table(t.nazev, cols, types);
        }
        FakeSource::Table &extra = src.table("Moje_tabulka", {"Cislo", "Text", "Castka", "Kdy", "Ano", "Data"},
                                             {"AUTOINCREMENT", "MEMO", "MONEY", "DATETIME", "LOGICAL", "OLEOBJECT"});
        // Each value would show a wrong kind: "00123" loses its zeros if taken for a number, -5 in
        // the money column must come back as -0.0005, and the time has seconds that rounding would
        // spoil. The key 10 makes the next counter value 11.
        FakeSource::add(extra, {{"Cislo", I(10)}, {"Text", T("00123")}, {"Castka", M(-5)},
                                {"Kdy", D(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)))}, {"Ano", F(true)},
                                {"Data", B("\x01\x02\x03")}});
        // The conversion takes the catalogue's version from this row, so a test picks an accepted
        // or a refused catalogue through `verze` alone.
        FakeSource::add(table("Nastaveni_DB"),
                        {{"Id_radku", I(1)}, {"Verze_programu", T(verze)}, {"Ulozeni_obrazku", T(picturesDir)},
                         {"Poznamky", T("stará poznámka")},
                         {"Posledni_zaloha", D(QDateTime(QDate(2011, 3, 15), QTime(10, 20, 30)))}});
        FakeSource::Table &seznam = table("Seznam");
        // Film 3 has a cover in stored form and another one named only by its file. Its money
        // value 12345678 stands for 1234.5678.
        FakeSource::add(seznam, {{"Id_radku", I(3)}, {"Nazev_filmu", T("Obecná škola")}, {"Cislo_disku", I(7)},
                                 {"Cena_media", M(12345678)}, {"Shlednuto", F(true)}, {"Datum_vlozeni", D(EmptyDate)},
                                 {"Obal", B(StoredCover)}, {"Obal3_umisteni", T(coverFile)},
                                 {"Muj_sloupec", T("navíc")}});
        // Film 7 has its cover in the second column, in the OLE wrapping. Its description is 5000
        // letters of two bytes each in UTF-8, so a limit counted in bytes or a cut inside a letter
        // would show.
        FakeSource::add(seznam, {{"Id_radku", I(7)}, {"Nazev_filmu", T("Kolja")}, {"Shlednuto", F(false)},
                                 {"Obal2", B(oleWrapped(jpegOf(Qt::red)))}, {"Popis", T(QString(5000, u'ž'))}});
        // Film 12 has only a key and a name; its other columns must arrive as null.
        FakeSource::add(seznam, {{"Id_radku", I(12)}, {"Nazev_filmu", T("Pelíšky")}});
        // Encoded once and shared by the added films, so a large catalogue does not cost one JPEG
        // encoding per row.
        const SourceValue cover = B(oleWrapped(jpegOf(Qt::blue)));
        for (int i = 0; i < films; ++i)
            FakeSource::add(seznam, {{"Id_radku", I(20 + i)}, {"Nazev_filmu", T(QString("Film %1").arg(i))},
                                     {"Popis", T(QString(300, u'x'))}, {"Obal", cover}});
        FakeSource::add(table("Kontakty"), {{"Id_radku", I(5)}, {"Jmeno", T("Petr")}, {"Prijmeni", T("Černý")}});
        QHash<QString, SourceValue> loan{{"Id_radku", I(2)}, {"Nazev", T("Kolja")}, {"Pujceno", F(true)},
                                         {"Trzba", M(255000)}};
        // The oldest shape has no columns that link a loan to its record. The schema is asked
        // here, so the link is filled in wherever the columns exist.
        if (src.hasColumn("Pujceni", "Id_zaznamu")) {
            loan.insert("Tabulka", T("Seznam"));
            loan.insert("Id_zaznamu", I(7));
        }
        FakeSource::add(table("Pujceni"), loan);
        if (src.hasTable("SeznamKnih"))
            FakeSource::add(table("SeznamKnih"), {{"Id_radku", I(4)}, {"Nazev_knihy", T("Krakatit")},
                                                  {"Obal", B(oleWrapped(jpegOf(Qt::green)))}});
    }

    // Returns a reference into the source, so rows a test adds through it are seen by the
    // conversion. The name must match in letter case.
    FakeSource::Table &table(const QString &name)
    {
        for (auto &[n, t] : src.data)
            if (n == name) return t;
        // A mistyped table name stops the test here instead of quietly leaving a row out.
        throw std::logic_error("no table");
    }
};

// Makes the program's opening of a Jet file give the test's source, whatever path it asks for. The
// source is only referred to, so it must be declared before the hook and outlive it.
struct SourceHook {
    explicit SourceHook(ImportSource &s)
    {
        Conv::OpenSource = [&s](const QString &) { return std::make_unique<Borrowed>(s); };
    }
    // Puts back the real reader, not whatever was set before, so hooks cannot be nested.
    ~SourceHook() { Conv::OpenSource = otevritJetSoubor; }
};

// What sqlite3 itself says of a file: its integrity check, or the value of one statement.
// Opens `path` as the program opens its catalogue: what that threw, or nothing.
QString thrownOpening(const QString &path)
{
    // The path is a global of the program, and opening can change it: after a refused version the
    // tests find it empty.
    Databaze::CestaDatabaze = path;
    try {
        NacistDatabazi(Databaze::CestaDatabaze);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    // An empty result means only that nothing was thrown. A refused version also ends here, with a
    // message box, so callers have to check the dialogs or the path as well.
    return {};
}

// Reads the file with sqlite3 directly, past the program's own database layer, so that a test sees
// the raw stored value, for example -1 for a true flag. Failures come back as text and therefore
// show up in the failed comparison.
QString plainValue(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    QString out = "<cannot open>";
    // Read-only, so that looking at the file cannot create or change it.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        out = "<no value>";
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        else
            out = QString::fromUtf8(sqlite3_errmsg(h));
        // The statement has to be finalized before the close, which otherwise refuses and leaves
        // the connection open. Finalizing a null statement, as after a failed prepare, does
        // nothing.
        sqlite3_finalize(s);
    }
    // sqlite3 normally gives a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(h);
    return out;
}

// The parameter is the version text that goes into Verze_programu.
class Conversion : public ::testing::TestWithParam<QString> {};

}  // namespace

TEST_P(Conversion, AWindowsCatalogueOfEveryVersionConvertsAndOpensWithEveryRowAndCover)
{
    const QString verze = GetParam();
    CatalogueFixture f(false);
    const QString path = f.dir.filePath("Kino.mdb");
    // These bytes only have to be kept. The tables come from `w` through the hook.
    put(path, jetBytes());
    WindowsCatalogue w(verze, f.picturesDir);
    // Declared after `w`, so it is destroyed first and the global opener never refers to a source
    // that is gone.
    SourceHook hook(w.src);
    TaskDialogRecorder dialogs;
    // 100 is the answer that agrees to the conversion; 101, used further down, declines it.
    dialogs.answer = 100;

    Databaze::CestaDatabaze = path;
    NacistDatabazi(Databaze::CestaDatabaze);
    ASSERT_EQ(Databaze::CestaDatabaze, path);
    // Whatever version the source had, the opened catalogue has gone through the upgrade to the
    // current one.
    EXPECT_EQ(Databaze::VerzeDatabaze, "4.2.3.0");
    EXPECT_EQ(f.dm().ADOQueryDatabaze.RecordCount(), 3);
    EXPECT_EQ(f.window.poznamky, "stará poznámka");
    // The first box asks about the conversion and the second reports its result. An ASSERT,
    // because both are indexed below.
    ASSERT_EQ(dialogs.seen.size(), 2);
    EXPECT_TRUE(dialogs.seen[0].text.contains(path));
    const QString kept = f.dir.filePath("Kino (Windows).mdb");
    EXPECT_EQ(dialogs.seen[1].icon, TaskIcon::Information);
    EXPECT_TRUE(dialogs.seen[1].text.contains(kept)) << dialogs.seen[1].text.toStdString();
    // Every value in this source fits its column, so the report must not list anything as left
    // behind.
    EXPECT_FALSE(dialogs.seen[1].text.contains(ZpravyDatabaze::PrevodNeprevedeno()));
    // The checks below open the file through connections of their own, so the program has to let
    // go of it first.
    f.close();

    EXPECT_EQ(get(kept), jetBytes());
    // Every table of the version, the extra one, and the ones the upgrade adds.
    QStringList expected;
    // Names are compared in lower case and sorted, because neither the order of the tables nor the
    // letter case of their names matters here.
    for (const OcekavanaTabulka &t : OcekavaneSchema()) expected << t.nazev.toLower();
    expected << "moje_tabulka";
    QStringList have;
    for (const QString &t : tabulkySouboru(path)) have << t.toLower();
    expected.sort();
    have.sort();
    EXPECT_EQ(have, expected);

    // The gaps in the keys must stay: renumbering to 1, 2, 3 would break the records that refer to
    // a film by its key, such as the loan that points at 7.
    EXPECT_EQ(valueOf(path, "SELECT group_concat(Id_radku) FROM Seznam").toString(), "3,7,12");
    EXPECT_EQ(valueOf(path, "SELECT Cena_media FROM Seznam WHERE Id_radku = 3").toDouble(), 1234.5678);
    EXPECT_EQ(valueOf(path, "SELECT Datum_vlozeni FROM Seznam WHERE Id_radku = 3").toDateTime(), EmptyDate);
    // Read raw, because the stored number matters: true is kept as -1, as Jet has it, not as 1.
    EXPECT_EQ(plainValue(path, "SELECT Shlednuto FROM Seznam WHERE Id_radku = 3"), "-1");
    EXPECT_EQ(plainValue(path, "SELECT Shlednuto FROM Seznam WHERE Id_radku = 7"), "0");
    // A missing value must stay null and not turn into an empty text.
    EXPECT_FALSE(valueOf(path, "SELECT Zanr FROM Seznam WHERE Id_radku = 12").isValid());
    EXPECT_EQ(valueOf(path, "SELECT Popis FROM Seznam WHERE Id_radku = 7").toString(), QString(5000, u'ž'));
    EXPECT_EQ(valueOf(path, "SELECT Muj_sloupec FROM Seznam WHERE Id_radku = 3").toString(), "navíc");
    // Covers: stored ones as they were, wrapped ones as their picture, files named as they were.
    EXPECT_EQ(valueOf(path, "SELECT Obal FROM Seznam WHERE Id_radku = 3").toByteArray(), StoredCover);
    EXPECT_EQ(NactiBlobObalu(valueOf(path, "SELECT Obal2 FROM Seznam WHERE Id_radku = 7").toByteArray()),
              (ObrazekObalu{DruhObrazku::Jpeg, jpegOf(Qt::red)}));
    EXPECT_EQ(valueOf(path, "SELECT Obal3_umisteni FROM Seznam WHERE Id_radku = 3").toString(), w.coverFile);
    // One row for each cover stored in Seznam: Obal of film 3 and Obal2 of film 7. The cover that
    // film 3 names by its file is not counted.
    EXPECT_EQ(valueOf(path, "SELECT count(*) FROM Seznam__Obaly").toInt(), 2);
    if (verze != "4.0.0.0")
        EXPECT_EQ(NactiBlobObalu(valueOf(path, "SELECT Obal FROM SeznamKnih WHERE Id_radku = 4").toByteArray()).data,
                  jpegOf(Qt::green));
    if (tvarVerze(verze) != Tvar::V400)
        EXPECT_EQ(valueOf(path, "SELECT Id_zaznamu FROM Pujceni WHERE Id_radku = 2").toInt(), 7);
    // 255000 ten-thousandths are 25.5.
    EXPECT_EQ(valueOf(path, "SELECT Trzba FROM Pujceni").toDouble(), 25.5);
    EXPECT_EQ(valueOf(path, "SELECT Prijmeni FROM Kontakty WHERE Id_radku = 5").toString(), "Černý");
    EXPECT_EQ(valueOf(path, "SELECT Posledni_zaloha FROM Nastaveni_DB").toDateTime(),
              QDateTime(QDate(2011, 3, 15), QTime(10, 20, 30)));

    // The extra table keeps its kinds: a memo stays text, money and flags as Jet kept them.
    EXPECT_EQ(valueOf(path, "SELECT Text FROM Moje_tabulka").toString(), "00123");
    EXPECT_EQ(valueOf(path, "SELECT Castka FROM Moje_tabulka").toDouble(), -0.0005);
    EXPECT_EQ(valueOf(path, "SELECT Kdy FROM Moje_tabulka").toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(plainValue(path, "SELECT Ano FROM Moje_tabulka"), "-1");
    EXPECT_EQ(valueOf(path, "SELECT Data FROM Moje_tabulka").toByteArray(), QByteArray("\x01\x02\x03"));
    // Only the start of each declared type is compared, since the declaration may go on after the
    // type's name.
    QMap<QString, QString> types;
    for (const SloupecSouboru &s : sloupceSouboru(path, "Moje_tabulka")) types[s.nazev] = s.typ.toUpper();
    EXPECT_TRUE(types["Cislo"].startsWith("INTEGER")) << types["Cislo"].toStdString();
    EXPECT_TRUE(types["Text"].startsWith("LONGTEXT"));
    EXPECT_TRUE(types["Castka"].startsWith("MONEY"));
    EXPECT_TRUE(types["Kdy"].startsWith("DATETIME"));
    EXPECT_TRUE(types["Ano"].startsWith("LOGICAL"));
    EXPECT_TRUE(types["Data"].startsWith("OLEOBJECT"));

    // Counters go on after the highest key.
    CatalogueFixture::exec(path, {"INSERT INTO Seznam (Nazev_filmu) VALUES (\"Nový\")",
                                  "INSERT INTO Moje_tabulka (Text) VALUES (\"další\")"});
    EXPECT_EQ(valueOf(path, "SELECT Id_radku FROM Seznam WHERE Nazev_filmu = 'Nový'").toInt(), 13);
    EXPECT_EQ(valueOf(path, "SELECT Cislo FROM Moje_tabulka WHERE Text = 'další'").toInt(), 11);
    EXPECT_EQ(plainValue(path, "PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Versions, Conversion, ::testing::ValuesIn(vsechnyVerze()));

TEST(ConversionRefused, TheFileStaysByteForByteAndNothingIsLeftBeside)
{
    const struct {
        const char *name;
        QString version;
        int answer;
        bool settingsTable;
        // A null message marks the cases where opening throws instead of showing a box and
        // returning.
        const char16_t *message;   // the text the user is shown last
    } cases[] = {
        {"older version", "3.9.0.0", 100, true, u"sNeplatnaVerzeDatabaze"},
        {"newer version", "4.2.4.0", 100, true, u"sNeplatnaVerzeDatabaze"},
        {"empty version", "", 100, true, u"sNeplatnaVerzeDatabaze"},
        {"answer no", "4.2.3.0", 101, true, nullptr},
        {"no catalogue", "4.2.3.0", 100, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueFixture f(false);
        const QString path = f.dir.filePath("Kino.mdb");
        put(path, jetBytes());
        WindowsCatalogue w(c.version, f.picturesDir);
        // The search finds the table because the constructor always adds it; erasing at the end of
        // the list would be undefined. Without this table the source does not count as a
        // catalogue.
        if (!c.settingsTable) w.src.data.erase(std::find_if(w.src.data.begin(), w.src.data.end(), [](const auto &t) {
            return t.first == "Nastaveni_DB";
        }));
        SourceHook hook(w.src);
        // Taken once the fixture and the file are in place, so the comparison at the end shows any
        // temporary file, lock or copy a refusal leaves behind.
        const QStringList before = filesBelow(f.dir.path());
        TaskDialogRecorder dialogs;
        dialogs.answer = c.answer;
        const QString thrown = thrownOpening(path);
        // There are three ways to be refused: a wrong version shows a warning and empties the path
        // without throwing, a declined question throws the text about the Windows program, and a
        // file without settings throws that it is no catalogue.
        if (c.message) {
            EXPECT_TRUE(thrown.isEmpty()) << thrown.toStdString();
            EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
            EXPECT_TRUE(dialogs.has(c.message));
            EXPECT_EQ(dialogs.seen.last().icon, TaskIcon::Warning);
        } else if (c.answer == 101) {
            EXPECT_TRUE(thrown.startsWith(ZpravyDatabaze::ProWindows())) << thrown.toStdString();
        } else {
            EXPECT_TRUE(thrown.contains(ZpravyDatabaze::NeniKatalog())) << thrown.toStdString();
        }
        EXPECT_EQ(get(path), jetBytes());
        EXPECT_EQ(filesBelow(f.dir.path()), before);
        // A refused file must not stay locked, or nobody else could open it while the program
        // runs.
        EXPECT_FALSE(f.dm().ZamekDatabaze.Drzi());
    }
}

TEST(ConversionValues, WhatAColumnRefusesIsNamedAndTheRowStillGoesIn)
{
    QTemporaryDir dir;
    WindowsCatalogue w("4.2.3.0", dir.path() + "/");
    // Four of these values cannot be stored: a text of 21 letters that is too long for its column,
    // letters in a number column, an invalid date, and bytes that hold no picture. The key, the
    // name and the year are good and must go in.
    FakeSource::add(w.table("Seznam"), {{"Id_radku", I(40)}, {"Nazev_filmu", T("Špatný")},
                                        {"Vlastni_hodnoceni", T(QString(21, u'x'))}, {"Cislo_disku", T("abc")},
                                        {"Datum_porizeni", D(QDateTime())}, {"Obal", B("no picture at all")},
                                        {"Rok_vydani", I(1999)}});
    const QString target = dir.filePath("Novy.mdb");
    // ConvertInto only fills a new file from the source. It asks nothing and leaves the swap with
    // the original to ConvertFile.
    const Conv::Result r = Conv::ConvertInto(w.src, target);
    EXPECT_EQ(r.version, "4.2.3.0");
    // The covers of films 3 and 7 and of the book; the unreadable one in row 40 is not counted.
    EXPECT_EQ(r.covers, 3);
    EXPECT_EQ(r.notCarried.size(), 4) << r.notCarried.join(" | ").toStdString();
    // Each refused value is named once, by table, key and column. The first two also show what the
    // value was, so the user can enter it by hand.
    for (const char *named : {"Seznam #40: Vlastni_hodnoceni (xxxxx", "Seznam #40: Cislo_disku (abc)",
                              "Seznam #40: Datum_porizeni", "Seznam #40: Obal"})
        EXPECT_EQ(r.notCarried.filter(named).size(), 1) << named;
    EXPECT_EQ(valueOf(target, "SELECT Rok_vydani FROM Seznam WHERE Id_radku = 40").toInt(), 1999);
    EXPECT_FALSE(valueOf(target, "SELECT Cislo_disku FROM Seznam WHERE Id_radku = 40").isValid());
    EXPECT_TRUE(valueOf(target, "SELECT Obal FROM Seznam WHERE Id_radku = 40").toByteArray().isEmpty());
    // The three fixed films and row 40: a refused value costs the row only that value.
    EXPECT_EQ(valueOf(target, "SELECT count(*) FROM Seznam").toInt(), 4);
}

TEST(ConversionProgress, CancelLeavesTheOriginalAsItWas)
{
    // Remembers which table is being copied and answers false, which cancels, as soon as rows of
    // the table `cancelAt` are reported. With an empty `cancelAt` it never cancels.
    struct View : Conv::ProgressView {
        QString current, cancelAt;
        void table(const QString &name, int, int, int) override { current = name; }
        bool rows(int) override { return cancelAt.isEmpty() || current != cancelAt; }
    };
    // The empty name runs the conversion to its end, which shows that the view alone does not
    // disturb it. The second run stops inside Kontakty.
    for (const QString cancelAt : {"", "Kontakty"}) {
        CatalogueFixture f(false);
        const QString path = f.dir.filePath("Kino.mdb");
        put(path, jetBytes());
        WindowsCatalogue w("4.2.3.0", f.picturesDir);
        SourceHook hook(w.src);
        int windows = 0;
        // The factory captures locals of this loop by reference, so it is reset right after the
        // opening, before they go out of scope.
        Conv::ProgressWindow = [&] {
            ++windows;
            auto v = std::make_unique<View>();
            v->cancelAt = cancelAt;
            return v;
        };
        const QStringList before = filesBelow(f.dir.path());
        TaskDialogRecorder dialogs;
        dialogs.answer = 100;
        const QString thrown = thrownOpening(path);
        Conv::ProgressWindow = nullptr;
        // One conversion makes one window, whether it finishes or is cancelled.
        EXPECT_EQ(windows, 1);
        if (cancelAt.isEmpty()) {
            EXPECT_TRUE(thrown.isEmpty()) << thrown.toStdString();
            EXPECT_EQ(Databaze::CestaDatabaze, path);
            // Only the finished conversion leaves a catalogue open that has to be closed.
            f.close();
        } else {
            EXPECT_TRUE(thrown.startsWith(ZpravyDatabaze::PrevodZrusen())) << thrown.toStdString();
            EXPECT_EQ(get(path), jetBytes());
            EXPECT_EQ(filesBelow(f.dir.path()), before);
        }
    }
}

TEST(ConversionProgress, TheViewSeesEveryTableWithItsRows)
{
    // Writes a line such as "Seznam 5/12 1203" for each table and a bare number for each progress
    // report, so that the order of the calls can be read from one list.
    struct View : Conv::ProgressView {
        QStringList *log;
        void table(const QString &name, int index, int tables, int rows) override
        {
            *log << QString("%1 %2/%3 %4").arg(name).arg(index + 1).arg(tables).arg(rows);
        }
        bool rows(int done) override
        {
            *log << QString::number(done);
            return true;
        }
    } view;
    QStringList log;
    // The pointer has no initial value, so it must be set before the view is handed to the
    // conversion.
    view.log = &log;
    QTemporaryDir dir;
    WindowsCatalogue w("4.2.3.0", dir.path() + "/", 1200);
    Conv::ConvertInto(w.src, dir.filePath("Novy.mdb"), &view);
    const int tables = int(w.src.tables().size());
    // Each table line contains a slash and the total, and progress lines contain neither. As many
    // matches as there are tables means that each call was given the same total.
    EXPECT_EQ(log.filter(QRegularExpression(QString("/%1 ").arg(tables))).size(), tables);
    // 1200 added films and the three fixed ones make 1203. The position of the table is left open.
    const int seznam = int(log.indexOf(QRegularExpression("^Seznam \\d+/\\d+ 1203$")));
    ASSERT_GE(seznam, 0) << log.join(" | ").toStdString();
    // Progress comes after every 500 rows and once more at the end of the table, hence 500, 1000
    // and 1203.
    EXPECT_EQ(log.mid(seznam + 1, 3), (QStringList{"500", "1000", "1203"}));
}

TEST(ConversionLocks, AFileAnotherProgramHoldsIsNotConverted)
{
    // Two kinds of owner are tried: the lock file that Jet keeps beside an open database, and the
    // lock this program takes itself. Each has its own message.
    for (const bool windowsLock : {true, false}) {
        SCOPED_TRACE(windowsLock ? "the Windows program's lock file" : "another owner of our lock");
        CatalogueFixture f(false);
        const QString path = f.dir.filePath("Kino.mdb");
        put(path, jetBytes());
        WindowsCatalogue w("4.2.3.0", f.picturesDir);
        SourceHook hook(w.src);
        const QString ldb = f.dir.filePath("Kino.ldb");
        // A Jet lock file has 64 bytes for each user: 32 for the computer's name and 32 for the
        // user's.
        const QByteArray jetLock = QByteArray("PC-KASA").leftJustified(32, ' ') + QByteArray("Admin").leftJustified(32, ' ');
        // Declared outside the condition because the lock must still be held while the program
        // tries to open the file.
        ZamekKatalogu other;
        if (windowsLock) put(ldb, jetLock);
        else ASSERT_TRUE(other.Zamknout(path));
        TaskDialogRecorder dialogs;
        dialogs.answer = 100;
        Databaze::CestaDatabaze = path;
        try {
            NacistDatabazi(Databaze::CestaDatabaze);
            ADD_FAILURE() << "converted";
        } catch (const ChybaDatabaze &e) {
            EXPECT_TRUE(e.Zprava().startsWith(windowsLock ? ZpravyDatabaze::DrziWindows() : ZpravyDatabaze::OtevrenaJinde()))
                << e.Zprava().toStdString();
        }
        // The lock is looked at before the user is asked, so nobody agrees to a conversion that
        // cannot start.
        EXPECT_TRUE(dialogs.seen.isEmpty());
        EXPECT_EQ(get(path), jetBytes());
        // The lock file belongs to the other program and must not be removed or rewritten.
        if (windowsLock) EXPECT_EQ(get(ldb), jetLock);
        EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Kino (Windows).mdb")));
    }
}

TEST(ConversionFiles, TheKeptOriginalNeverTakesAUsedName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kino.mdb");
    put(path, jetBytes());
    EXPECT_EQ(Conv::KeptOriginalName(path), dir.filePath("Kino (Windows).mdb"));
    put(dir.filePath("Kino (Windows).mdb"), "another file");
    // A lock file alone also makes a name taken: there is no "Kino (Windows 2).mdb", yet that
    // number is skipped and 3 comes next.
    put(dir.filePath("Kino (Windows 2).ldb"), "a lock");
    EXPECT_EQ(Conv::KeptOriginalName(path), dir.filePath("Kino (Windows 3).mdb"));
    // A second name of the original left by a conversion cut off midway is used again.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("Kino (Windows 3).mdb")).constData()), 0);
    // The hard link makes this name the same file as the catalogue itself, so it holds the
    // original already and using it again loses nothing. A different file under the name would
    // have led to number 4.
    EXPECT_EQ(Conv::KeptOriginalName(path), dir.filePath("Kino (Windows 3).mdb"));
    EXPECT_EQ(get(path), jetBytes());
    EXPECT_EQ(get(dir.filePath("Kino (Windows).mdb")), "another file");
}

// A file whose path leaves the engine no room for the longer name the conversion writes under
// is refused before anything is written: the reason and the file in the user's language.
TEST(ConversionFiles, APathTooLongForTheConversionIsRefusedInTheUsersLanguage)
{
    // The expected reason below is taken from the loaded texts, so the language has to be set
    // before it is fetched.
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    CatalogueFixture f(false);
    // Folders of 100 bytes, then one that brings the file's path to 10 bytes under the limit.
    const qsizetype delka = db::kMaxPathBytes - 10;
    QString folder = QDir(f.dir.path()).absolutePath();
    // The 10 bytes kept back are the slash before the last folder and "/Kino.mdb". Each pass uses
    // 101 bytes, so between 1 and 101 remain for the last folder's name: with 250 left, two passes
    // leave 48. Splitting the length this way keeps each name within what file systems allow.
    while (delka - folder.size() - 10 > 101)
        folder += '/' + QString(100, 'a');
    folder += '/' + QString(delka - folder.size() - 10, 'b');
    const QString path = folder + "/Kino.mdb";
    // Checks the sum above in bytes, since the limit is in bytes and the temporary folder's own
    // name could contain longer letters.
    ASSERT_EQ(QFile::encodeName(path).size(), delka);
    ASSERT_TRUE(QDir().mkpath(folder));
    put(path, jetBytes());
    WindowsCatalogue w("4.2.3.0", f.picturesDir);
    SourceHook hook(w.src);
    const QStringList before = filesBelow(f.dir.path());
    TaskDialogRecorder dialogs;
    dialogs.answer = 100;
    const QString thrown = thrownOpening(path);
    const QString reason = ZpravyDatabaze::CestaPrilisDlouha();
    // The text is compared up to its second placeholder, with the path's length filled in for the
    // first.
    EXPECT_TRUE(thrown.startsWith(reason.left(reason.indexOf("%2")).arg(delka))) << thrown.toStdString();
    EXPECT_TRUE(thrown.endsWith(' ' + path)) << thrown.toStdString();
    EXPECT_EQ(get(path), jetBytes());
    EXPECT_EQ(filesBelow(f.dir.path()), before);
}

namespace {

// Gives the path of a Jet fixture, or an empty text when the test should be skipped.
QString jetFixture(const char *name)
{
    const QByteArray env = qgetenv("TABULON_JET_FIXTURES");
    const QString folder = env.isEmpty() ? QStringLiteral(TABULON_SOURCE_DIR "/../shared/fixtures/jet") : QString::fromLocal8Bit(env);
    const QString path = folder + '/' + name;
    // With the variable set, the path is returned even if the file is missing, so a wrong folder
    // makes the tests fail. Without it a missing file only skips them.
    return QFile::exists(path) || !env.isEmpty() ? path : QString();
}

// A real Jet file with a settings row added, so that its tables go through the conversion.
class WithSettings : public ImportSource {
public:
    // Takes over the real source and adds one settings table with the current version, the only
    // thing the file lacks to pass as a catalogue.
    explicit WithSettings(std::unique_ptr<ImportSource> s) : m_s(std::move(s))
    {
        FakeSource::add(m_settings.table("Nastaveni_DB", {"Verze_programu"}, {"TEXT(20)"}), {{"Verze_programu", T("4.2.3.0")}});
    }
    // The added table must be listed here as well, because the conversion and the test both go
    // through this list.
    QStringList tables() const override { return m_s->tables() << "Nastaveni_DB"; }
    QStringList columns(const QString &t) const override { return own(t) ? m_settings.columns(t) : m_s->columns(t); }
    QStringList columnTypes(const QString &t) const override { return own(t) ? m_settings.columnTypes(t) : m_s->columnTypes(t); }
    int rowCount(const QString &t) const override { return own(t) ? m_settings.rowCount(t) : m_s->rowCount(t); }
    std::unique_ptr<SourceRows> rows(const QString &t) override { return own(t) ? m_settings.rows(t) : m_s->rows(t); }

private:
    // Decides for each call which of the two sources answers. Only the settings table is the
    // class's own.
    static bool own(const QString &t) { return t == "Nastaveni_DB"; }
    std::unique_ptr<ImportSource> m_s;
    FakeSource m_settings;
};

}  // namespace

TEST(ConversionOfRealJetFiles, AFileThatIsNoCatalogueIsRefusedAndLeftAsItWas)
{
    const QString fixture = jetFixture("nwind.mdb");
    if (fixture.isEmpty()) GTEST_SKIP() << "no Jet fixtures here (TABULON_JET_FIXTURES unset)";
    CatalogueFixture f(false);
    const QString path = f.dir.filePath("Northwind.mdb");
    // No hook is set in this test, so the copy is read by the real Jet reader.
    ASSERT_TRUE(QFile::copy(fixture, path));
    const QByteArray original = get(path);
    const QStringList before = filesBelow(f.dir.path());
    TaskDialogRecorder dialogs;
    // Agreement is prepared in advance, so the refusal cannot come from the answer to the
    // question.
    dialogs.answer = 100;
    const QString thrown = thrownOpening(path);
    EXPECT_TRUE(thrown.contains(ZpravyDatabaze::NeniKatalog())) << "opened: " << thrown.toStdString();
    EXPECT_EQ(get(path), original);
    EXPECT_EQ(filesBelow(f.dir.path()), before);
}

// A damaged Jet file opened as the catalogue: one box, in the user's language (Czech here),
// saying it is damaged; the file stays as it was.
TEST(ConversionOfRealJetFiles, ADamagedFileIsRefusedInTheUsersLanguage)
{
    const QString fixture = jetFixture("damaged/nwind-crash.mdb");
    if (fixture.isEmpty()) GTEST_SKIP() << "no Jet fixtures here (TABULON_JET_FIXTURES unset)";
    CatalogueFixture f(false);
    const QString path = f.dir.filePath("Poskozeny.mdb");
    ASSERT_TRUE(QFile::copy(fixture, path));
    const QByteArray original = get(path);
    const QStringList before = filesBelow(f.dir.path());
    TaskDialogRecorder dialogs;
    dialogs.answer = 100;
    // Unlike NacistDatabazi, which throws, this call shows the error itself and returns false, so
    // it is the one to use for checking what the user sees.
    EXPECT_FALSE(OtevritDatabazi(path));
    // A single box: the file is found to be damaged without a question about conversion coming
    // first.
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_TRUE(dialogs.seen[0].text.contains(QStringLiteral("Soubor %1 je poškozený a nelze ho přečíst.").arg(path)))
        << dialogs.seen[0].text.toStdString();
    EXPECT_EQ(get(path), original);
    EXPECT_EQ(filesBelow(f.dir.path()), before);
}

TEST(ConversionOfRealJetFiles, EveryTableOfAJetFileIsCarriedWithItsKeysAndKinds)
{
    const QString fixture = jetFixture("nwind.mdb");
    if (fixture.isEmpty()) GTEST_SKIP() << "no Jet fixtures here (TABULON_JET_FIXTURES unset)";
    QTemporaryDir dir;
    WithSettings src(otevritJetSoubor(fixture));
    const QString target = dir.filePath("Northwind.mdb");
    const Conv::Result r = Conv::ConvertInto(src, target);
    // The count includes the settings table that WithSettings adds.
    EXPECT_EQ(r.tables, src.tables().size());
    // The names go in square brackets because a Jet table name may contain spaces.
    for (const QString &t : src.tables())
        EXPECT_EQ(valueOf(target, QString("SELECT count(*) FROM [%1]").arg(t)).toInt(), src.rowCount(t)) << t.toStdString();
    EXPECT_EQ(valueOf(target, "SELECT UnitPrice FROM Products WHERE ProductID = 1").toDouble(), 18.0);
    auto orders = src.rows("Orders");
    // The key of the first row is read from the source and then looked up in the target, so the
    // two sides are matched by key and not by position.
    ASSERT_TRUE(orders->next());
    EXPECT_EQ(valueOf(target, QString("SELECT OrderDate FROM Orders WHERE OrderID = %1").arg(orders->value("OrderID").integer))
                  .toDateTime(),
              QDateTime(QDate(1994, 11, 16), QTime(0, 0)));
    // Pictures outside the cover columns are kept as the file held them.
    auto categories = src.rows("Categories");
    ASSERT_TRUE(categories->next());
    const qint64 id = categories->value("CategoryID").integer;
    // The bytes must be equal to the source's, OLE wrapping included. Only the program's own cover
    // columns are unwrapped and rewritten.
    EXPECT_EQ(valueOf(target, QString("SELECT Picture FROM Categories WHERE CategoryID = %1").arg(id)).toByteArray(),
              categories->value("Picture").bytes);
    // The highest key is read before the insert, so the new product shows whether the counter goes
    // on from it.
    const qint64 highest = valueOf(target, "SELECT max(ProductID) FROM Products").toLongLong();
    CatalogueFixture::exec(target, {"INSERT INTO Products (ProductName, Discontinued) VALUES (\"Nový\", False)"});
    EXPECT_EQ(valueOf(target, "SELECT ProductID FROM Products WHERE ProductName = 'Nový'").toLongLong(), highest + 1);
}

namespace {

// A real Jet file read through the reader process, with the catalogue tables of a version beside
// its own: the whole road of a conversion (reader, copy, checks, swap, upgrade, opening) on real bytes.
class RealFileWithCatalogue : public ImportSource {
public:
    // The catalogue is held by reference and must outlive this object; the Jet reader is opened
    // here and owned.
    RealFileWithCatalogue(const QString &path, FakeSource &catalogue) : m_jet(otevritJetSoubor(path)), m_cat(catalogue) {}
    QStringList tables() const override { return m_jet->tables() + m_cat.tables(); }
    QStringList columns(const QString &t) const override { return of(t).columns(t); }
    QStringList columnTypes(const QString &t) const override { return of(t).columnTypes(t); }
    int rowCount(const QString &t) const override { return of(t).rowCount(t); }
    std::unique_ptr<SourceRows> rows(const QString &t) override { return of(t).rows(t); }

private:
    // A table that the catalogue has comes from there, and all others from the Jet file. The cast
    // gives both branches of the conditional the same type, which they need to yield a reference.
    ImportSource &of(const QString &t) const { return m_cat.hasTable(t) ? static_cast<ImportSource &>(m_cat) : *m_jet; }
    std::unique_ptr<ImportSource> m_jet;
    FakeSource &m_cat;
};

class ConversionOfARealFile : public ::testing::TestWithParam<QString> {};

}  // namespace

TEST_P(ConversionOfARealFile, ItsTablesAndTheCatalogueOfTheVersionArriveWholeAndTheOriginalStays)
{
    const QString fixture = jetFixture("nwind.mdb");
    if (fixture.isEmpty()) GTEST_SKIP() << "no Jet fixtures here (TABULON_JET_FIXTURES unset)";
    CatalogueFixture f(false);
    const QString path = f.dir.filePath("Kino.mdb");
    ASSERT_TRUE(QFile::copy(fixture, path));
    // The copy takes over the fixture's permissions, which may be read-only, and the conversion
    // has to be able to replace the file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = get(path);
    WindowsCatalogue w(GetParam(), f.picturesDir);
    // Here the path matters, unlike in SourceHook: the opener reads the real file at the place
    // where the conversion asks for it.
    Conv::OpenSource = [&w](const QString &p) { return std::make_unique<RealFileWithCatalogue>(p, w.src); };
    // Puts the real reader back even when an ASSERT leaves the test early. It is declared after
    // `w`, so the opener is replaced before the catalogue it refers to is destroyed.
    struct Restore {
        ~Restore() { Conv::OpenSource = otevritJetSoubor; }
    } restore;
    TaskDialogRecorder dialogs;
    dialogs.answer = 100;

    Databaze::CestaDatabaze = path;
    NacistDatabazi(Databaze::CestaDatabaze);
    ASSERT_EQ(Databaze::CestaDatabaze, path);
    EXPECT_EQ(Databaze::VerzeDatabaze, "4.2.3.0");
    EXPECT_EQ(f.dm().ADOQueryDatabaze.RecordCount(), 3);
    f.close();

    // The expected counts come from the fixture, because the file at `path` is no longer a Jet
    // file by now.
    auto jet = otevritJetSoubor(fixture);
    for (const QString &t : jet->tables())
        EXPECT_EQ(valueOf(path, QString("SELECT count(*) FROM [%1]").arg(t)).toInt(), jet->rowCount(t)) << t.toStdString();
    EXPECT_EQ(valueOf(path, "SELECT count(*) FROM Seznam__Obaly").toInt(), 2);
    EXPECT_EQ(plainValue(path, "PRAGMA integrity_check"), "ok");
    // The kept file must equal the bytes read before the opening, after the permissions were
    // changed.
    EXPECT_EQ(get(f.dir.filePath("Kino (Windows).mdb")), original);
}

INSTANTIATE_TEST_SUITE_P(Versions, ConversionOfARealFile, ::testing::ValuesIn(vsechnyVerze()));

// The Windows program keeps covers as files under its own folder: after the conversion each is
// read from the folder the user copied beside the catalogue, and the closing message counts them
// and names the missing ones with the way to point the catalogue at them. Windows names ignore
// letter case, so the folder and the files may come in another case than the records name them;
// a catalogue opened through a link has its folder beside the file; the converted file is open
// to whoever the original was.
TEST(ConversionOfRealJetFiles, CoversKeptAsWindowsFilesAreReadFromTheFolderCopiedAlong)
{
    const QString fixture = jetFixture("catalogues/KinoWin.mdb");
    if (fixture.isEmpty()) GTEST_SKIP() << "no Jet fixtures here (TABULON_JET_FIXTURES unset)";
    // The folder as the records name it. It cannot exist here, so covers are found only if the
    // program looks beside the catalogue.
    const QString windowsFolder = QStringLiteral("C:\\Users\\Jana\\Documents\\Data\\Obrázky\\");
    const struct {
        const char *name;
        QString folder;                  // the pictures folder beside the catalogue
        QStringList copied;              // the cover files of films 5 and 6 the user copied along
        bool throughLink;
        QFile::Permissions mode;
    } cases[] = {
        {"both copied", "Obrázky", {"Kino_5.jpg", "Kino_6.jpg"}, false, QFile::ReadOwner | QFile::WriteOwner},
        {"one copied", "Obrázky", {"Kino_5.jpg"}, false, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
        {"folder in lower case", "obrázky", {"Kino_5.jpg", "Kino_6.jpg"}, false,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
             | QFile::WriteOther},
        {"files in upper case", "OBRÁZKY", {"kino_5.JPG", "KINO_6.JPG"}, false, QFile::ReadOwner | QFile::WriteOwner},
        {"opened through a link", "Obrázky", {"Kino_5.jpg", "Kino_6.jpg"}, true,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueFixture f(false);
        ASSERT_TRUE(QDir(f.dir.path()).mkdir("Data"));
        const QString file = f.dir.filePath("Data/KinoWin.mdb");
        ASSERT_TRUE(QFile::copy(fixture, file));
        ASSERT_TRUE(QFile::setPermissions(file, c.mode));
        // The link lies one folder above the real file, and the pictures lie beside the real file,
        // so looking beside the link would find nothing.
        const QString path = c.throughLink ? f.dir.filePath("KinoWin.mdb") : file;
        // The target is relative to the folder of the link, not to the current directory of the
        // test.
        if (c.throughLink) ASSERT_TRUE(QFile::link("Data/KinoWin.mdb", path));
        const QString pictures = f.dir.filePath("Data/" + c.folder) + '/';
        ASSERT_TRUE(QDir().mkpath(pictures));
        // The character at position 5 is the film's number in either letter case: "KINO_6.JPG"
        // gives 6, so the fixture Kino_6.jpg is copied under the name that the case asks for.
        for (const QString &copied : c.copied)
            ASSERT_TRUE(QFile::copy(QFileInfo(fixture).absolutePath() + "/Obrázky/Kino_" + copied.mid(5, 1) + ".jpg",
                                    pictures + copied));
        TaskDialogRecorder dialogs;
        dialogs.answer = 100;

        ASSERT_TRUE(OtevritDatabazi(path));
        // The folder must be given as it is spelled on the disk, not as the records spell it.
        EXPECT_EQ(Databaze::AdresarObrazku, pictures);
        ASSERT_EQ(dialogs.seen.size(), 2);
        const QString message = dialogs.seen[1].text;
        // Two covers are always counted as kept in files; only the number found depends on what
        // was copied.
        EXPECT_TRUE(message.contains(
            QStringLiteral("Obalů uložených jako soubory: 2, z toho nalezeno ve složce s obrázky %1: %2.")
                .arg(pictures).arg(c.copied.size())))
            << message.toStdString();
        const QString missing = "Seznam #6: Obal_umisteni (" + windowsFolder + "Kino_6.jpg)";
        const QString how = QStringLiteral("Zkopírujte je do složky %1, nebo na stránce Databáze nastavení programu vyberte "
                                           "jako složku s obrázky tu, ve které jsou, a použijte příkaz „Změnit cestu k "
                                           "obrázkům u všech položek“.").arg(pictures);
        // The list of missing covers and the advice must appear exactly when one file is absent,
        // so each comparison also checks that they stay away in the other cases.
        EXPECT_EQ(message.contains("Chybí (1):\n" + missing), c.copied.size() == 1) << message.toStdString();
        EXPECT_EQ(message.contains(how), c.copied.size() == 1) << message.toStdString();
        // The stored paths stay as the Windows program wrote them.
        EXPECT_EQ(valueOf(path, "SELECT Obal_umisteni FROM Seznam WHERE Id_radku = 5").toString(),
                  windowsFolder + "Kino_5.jpg");
        // Qt reports the rights of the current user beside those of the owner. They are masked
        // out, since `mode` does not contain them.
        EXPECT_EQ(QFileInfo(file).permissions() & ~(QFile::ReadUser | QFile::WriteUser), c.mode);
        // The conversion has to replace the file behind the link. Replacing the link would leave
        // the old catalogue in Data and part it from its pictures.
        EXPECT_EQ(QFileInfo(path).canonicalFilePath(), QFileInfo(file).canonicalFilePath());

        // The preview of the film and the cover viewer show the file.
        db::Query &films = f.dm().ADOQueryDatabaze;
        const int cell = int(TDM::PoleNahledu(false).indexOf("Obal"));
        // The copied names are listed from film 5 on, so index n belongs to film 5 + n, and a film
        // without its file is not asked for.
        for (int n = 0; n < c.copied.size(); ++n) {
            ASSERT_TRUE(films.Locate("Id_radku", 5 + n));
            const QImage expected(pictures + c.copied[n]);
            ASSERT_FALSE(expected.isNull());
            // The size is checked first because the next line takes the cell by its index.
            ASSERT_EQ(f.window.nahled[0].size(), TDM::PoleNahledu(false).size());
            // Images of different pixel formats do not compare equal, so both are brought to the
            // same one.
            EXPECT_EQ(f.window.nahled[0][cell].value<QImage>().convertToFormat(QImage::Format_RGB32),
                      expected.convertToFormat(QImage::Format_RGB32));
            EXPECT_TRUE(TDM::ObrazekProProhlizec(films).has_value());
        }
    }
}

// A Windows path names no folder or file here: never glued to a folder of this system.
TEST(PicturesFolder, AWindowsPathIsReadByItsLastPartBesideTheCatalogue)
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("Kino.mdb");
    // The only pictures folder that exists, so a Windows path resolves when its last part is Obaly
    // and falls back to the default when it is not.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Obaly"));
    const QString here = dir.path() + '/';
    // The default folder's name comes from the program's texts, so the test reads it from there
    // instead of writing it out.
    const QString defaultFolder = here + Texty::text(u"STRINGS", u"sVychoziAdresarProObrazky") + '/';
    // Drive, network and forward-slash paths are reduced to their last part. A bare drive has none
    // and gives the default, as an empty text does. A relative folder is taken beside the
    // catalogue, and an absolute path of this system stays as it is even if it does not exist.
    const struct {
        QString stored, folder;
    } folders[] = {
        {"C:\\Users\\Jana\\Obaly\\", here + "Obaly/"},
        {"D:/Filmy/Obaly", here + "Obaly/"},
        {"\\\\server\\share\\Obaly\\", here + "Obaly/"},
        {"C:\\Users\\Jana\\Chybi\\", defaultFolder},
        {"C:\\", defaultFolder},
        {"", defaultFolder},
        {"Obaly/", here + "Obaly/"},
        {"/srv/obaly/", "/srv/obaly/"},
    };
    for (const auto &c : folders)
        EXPECT_EQ(Databaze::SlozkaObrazku(c.stored, catalogue), c.folder) << c.stored.toStdString();

    // Only the file's name is taken from a Windows path and put into the given folder; in
    // "E:Kino_7.gif" it starts right after the colon. No such files exist here, so the result does
    // not depend on the file being there.
    const struct {
        QString stored, file;
    } files[] = {
        {"C:\\Users\\Jana\\Obaly\\Kino_5.jpg", here + "Obaly/Kino_5.jpg"},
        {"\\\\server\\share\\Kino_6.png", here + "Obaly/Kino_6.png"},
        {"E:Kino_7.gif", here + "Obaly/Kino_7.gif"},
        {"/srv/obaly/Kino_8.jpg", "/srv/obaly/Kino_8.jpg"},
    };
    for (const auto &c : files)
        EXPECT_EQ(Databaze::SouborObalu(c.stored, here + "Obaly/"), c.file) << c.stored.toStdString();
}

// Windows names ignore letter case: a folder or file copied from there may differ in case from
// what the records say. The one entry that differs only in case stands for the name; where two
// do, neither is taken.
TEST(PicturesFolder, FoldersAndFilesAreFoundWhateverTheirLetterCase)
{
    QTemporaryDir dir;
    const QString here = dir.path() + '/';
    const QString catalogue = here + "Kino.mdb";
    ASSERT_TRUE(QDir(dir.path()).mkdir("obrázky"));
    // The last two names differ only in case, so the test needs a file system that tells them
    // apart. Empty files are enough because only the names are looked at.
    for (const char *name : {"KINO_9.JPG", "Dvoje.jpg", "DVOJE.jpg"}) {
        QFile f(here + "obrázky/" + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString folder = here + "obrázky/";
    EXPECT_EQ(Databaze::SlozkaObrazku("C:\\Users\\Jana\\Obrázky\\", catalogue), folder);
    // A path of this system is matched without regard to case too, not only a Windows one.
    EXPECT_EQ(Databaze::SlozkaObrazku(here + "OBRÁZKY/", catalogue), folder);
    // KINO_9.JPG is the only entry that matches Kino_9.jpg, so it is taken. "dvoje.jpg" matches
    // two files equally and is returned as written, while "Dvoje.jpg" exists exactly and wins over
    // its near namesake.
    const struct {
        QString stored, file;
    } files[] = {
        {"C:\\Users\\Jana\\Obrázky\\Kino_9.jpg", folder + "KINO_9.JPG"},
        // the path the command that points every record at the pictures folder writes
        {here + "Obrázky/Kino_9.jpg", folder + "KINO_9.JPG"},
        {"C:\\Users\\Jana\\Obrázky\\dvoje.jpg", folder + "dvoje.jpg"},
        {"C:\\Users\\Jana\\Obrázky\\Dvoje.jpg", folder + "Dvoje.jpg"},
    };
    for (const auto &c : files)
        EXPECT_EQ(Databaze::SouborObalu(c.stored, folder), c.file) << c.stored.toStdString();
}

// A catalogue opened through a link has its pictures beside the file the link names.
TEST(PicturesFolder, ACatalogueOpenedThroughALinkHasItsFolderBesideTheFile)
{
    QTemporaryDir dir;
    const QString here = dir.path() + '/';
    ASSERT_TRUE(QDir().mkpath(here + "Data/Obaly"));
    // A folder for the link with no pictures in it, so a search beside the link would give a
    // different result.
    ASSERT_TRUE(QDir().mkpath(here + "Plocha"));
    {
        QFile f(here + "Data/Kino.mdb");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link("../Data/Kino.mdb", here + "Plocha/Kino.mdb"));
    // Following only one step from here would end in Plocha, so the chain has to be followed to
    // the real file.
    ASSERT_TRUE(QFile::link(here + "Plocha/Kino.mdb", here + "Odkaz.mdb"));   // a link to the link
    for (const QString &link : {here + "Plocha/Kino.mdb", here + "Odkaz.mdb"}) {
        EXPECT_EQ(Databaze::SlozkaObrazku("C:\\Users\\Jana\\Obaly\\", link), here + "Data/Obaly/");
        EXPECT_EQ(Databaze::SlozkaObrazku("Obaly/", link), here + "Data/Obaly/");
        // The default folder is placed beside the real file as well, not beside the link.
        EXPECT_EQ(Databaze::SlozkaObrazku("", link),
                  here + "Data/" + Texty::text(u"STRINGS", u"sVychoziAdresarProObrazky") + '/');
    }
}

// ---- kill -9 at any moment of a conversion ---------------------------------------------------

namespace {

// Used both by the process that converts and by the check afterwards, so the expected counts
// follow when it is changed.
constexpr int KillFilms = 1500;

// Runs in a separate process that the test can kill. The arguments hold only the path; the source
// is built anew in the process.
int convertForKill(const QStringList &args)
{
    const QString path = args.value(0);
    WindowsCatalogue w("4.1.0.0", QFileInfo(path).absolutePath() + "/", KillFilms);
    SourceHook hook(w.src);
    // Said once the source is built, so the time measured and the kills fall into the conversion
    // and not into its preparation.
    HelperProcess::say("ready");
    Conv::ConvertFile(path);
    HelperProcess::say("done");
    HelperProcess::waitForEnd();
    return 0;
}
// Registers the function at start-up under the name by which the test below starts it; the two
// texts must stay the same.
HelperProcess::Register convertHelper("convert-windows-catalogue", convertForKill);

// What a start finds after the kill: the original whole under its name, or the whole
// converted catalogue with the original beside it.
QString afterKill(const QString &path)
{
    const QString kept = QFileInfo(path).absolutePath() + "/Kino (Windows).mdb";
    // The original may still be in place with its second name already made, as long as that one is
    // whole too. A half-written copy there would be a fault.
    if (get(path) == jetBytes()) {
        if (QFileInfo::exists(kept) && get(kept) != jetBytes()) return "a damaged original kept beside";
        return {};
    }
    // From here on the file in place is not the original, so the original must be found whole
    // under the kept name before anything else is judged.
    if (get(kept) != jetBytes()) return "the converted catalogue is in place without the original beside it";
    // Soundness comes before the counts, since numbers read from a damaged file would prove
    // nothing.
    if (const QString check = plainValue(path, "PRAGMA integrity_check"); check != "ok")
        return "the file in place is no sound catalogue: " + check;
    // The added films and the three fixed ones, 1503 in all. The covers below are two more than
    // the added films, because film 12 has none.
    if (plainValue(path, "SELECT count(*) FROM Seznam").toInt() != KillFilms + 3) return "rows are missing";
    if (plainValue(path, "SELECT count(*) FROM Seznam__Obaly").toInt() != KillFilms + 2) return "covers are missing";
    return {};
}

}  // namespace

TEST(ConversionKilled, AKillAtAnyMomentLeavesTheOriginalOrTheWholeConversion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kino.mdb");
    int tookMs = 0;
    // How long one conversion takes here sets the window the kills fall in.
    put(path, jetBytes());
    QElapsedTimer timer;
    {
        HelperProcess::Running whole("convert-windows-catalogue", {path});
        ASSERT_EQ(whole.firstLine(), "ready");
        // The clock starts after "ready", so the time to start the process and build the source is
        // left out.
        timer.start();
        ASSERT_TRUE(whole.process().waitForReadyRead(60000));
        EXPECT_EQ(QString::fromUtf8(whole.process().readLine()).trimmed(), "done");
        // Taken before the process is told to finish, so its end does not lengthen the window.
        const int took = int(timer.elapsed());
        whole.finish();
        timer.restart();
        tookMs = took;
    }
    const int took = tookMs;
    ASSERT_EQ(afterKill(path), "");
    // afterKill also accepts an untouched original, so this makes sure that the uninterrupted run
    // did convert the file.
    ASSERT_NE(get(path), jetBytes());

    // Hidden files are removed as well, so nothing left by a killed run can help or hinder the
    // next one.
    auto fresh = [&] {
        for (const QString &f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(dir.filePath(f));
        put(path, jetBytes());
    };
    fresh();
    // The window is a fifth longer than the measured time, so some kills may fall after the end:
    // 500 ms gives 600. It is at least 20 ms, which a measured 10 ms would not reach with its 12.
    const int faults = HelperProcess::killAtRandom(
        "convert-windows-catalogue", TestEnv::killTrials(4), [&](int) { return QStringList{path}; }, 0,
        std::max(20, took * 6 / 5), [&] {
            // The state is judged before it is cleared, and each trial then starts again from the
            // original alone.
            const QString fault = afterKill(path);
            fresh();
            return fault;
        });
    EXPECT_EQ(faults, 0);
}
