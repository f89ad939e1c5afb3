/*
 * Opens and closes catalogues in a temporary folder and checks what each step leaves in the
 * queries and connections of TDM, in the global Databaze state, in the recording window and on
 * disk. CatalogueFixture supplies the file, the window and the data module; values that steer an
 * opening, such as sort clauses, settings or a version written into the file, have to be in place
 * before open() is called. TaskDialogRecorder collects the dialogs, so their text can be compared
 * and their answer chosen in advance. NacistDatabazi reports a failure by throwing, whereas
 * OtevritDatabazi shows a dialog and returns false, and the tests check the two accordingly.
 */
#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "PomocneTesty.h"
#include "common/CatalogueFixture.h"
#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/ZamekKatalogu.h"
#include "database/uDM.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// Sets the sort clauses for the life of one test. StavDotazu is global, so a clause left behind
// would reach later tests, such as the one that expects a plain select. An object of this type has
// to exist before the lists are opened, because the clause becomes part of their SQL text.
struct RazeniSeznamu {
    RazeniSeznamu()
    {
        // The clause brings its own leading space and the opened text shows one more, hence the
        // two spaces in the expected "Seznam  ORDER BY".
        StavDotazu[Seznam::Filmy].KlauzuleRazeni = " ORDER BY Nazev_filmu ASC";
        StavDotazu[Seznam::Knihy].KlauzuleRazeni = " ORDER BY Cislo_knihy DESC, Nazev_knihy ASC";
    }
    ~RazeniSeznamu()
    {
        // Clears the clause of every list, not just the two set above, so the next test starts
        // from empty ones.
        for (auto &s : StavDotazu.seznamy)
            s.KlauzuleRazeni.clear();
    }
};

// Stops at the first connection that is still open. ADOConnectionDatabazeHudba and
// ADOConnectionInterpreti are not in the list, so a true result says nothing about those two. A
// connection added to TDM has to be added here as well to be covered.
bool vseOdpojeno(TDM &dm)
{
    for (db::Connection *c : {&dm.ADOConnectionDatabaze, &dm.ADOConnectionCiselnik, &dm.ADOConnectionNastaveni,
                              &dm.ADOConnectionHerci, &dm.ADOConnectionHerciFilmy, &dm.ADOConnectionKontakty,
                              &dm.ADOConnectionPujceni, &dm.ADOConnectionRezervace, &dm.ADOConnectionDatabazeKnihy,
                              &dm.ADOConnectionAutori, &dm.ADOConnectionDatabazeImport, &dm.ADOConnectionZalozitDB})
        if (c->Connected())
            return false;
    return true;
}

// Has to run before the catalogue is opened, since the backup label is filled during opening. The
// date is written as a Jet literal, month first and with a 24-hour clock whatever the locale: noon
// on 5 March 2024 becomes #3/5/2024 12:00:00#.
void nastavitZalohu(const QString &soubor, const QDateTime &kdy)
{
    // The # signs are no format letters of QDateTime, so toString copies them unchanged around the
    // date.
    CatalogueFixture::exec(soubor, {"UPDATE Nastaveni_DB SET Posledni_zaloha = "
                                    + kdy.toString("#M/d/yyyy h:mm:ss#")});
}

}  // namespace

TEST(NacistDatabazi, OpensTheShownListAndTheOthersWhenFirstShown)
{
    // Declared before the fixture opens anything: the films clause is used by f.open() itself, the
    // books clause only when the books tab is shown further down.
    RazeniSeznamu razeni;
    CatalogueFixture f;
    // A mode left over from earlier work, set so that the check after f.open() can show that
    // opening clears it.
    Editace::RezimEditaceFilmu = "tisk";
    f.open();   // the window shows the films list
    TDM &dm = f.dm();

    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_EQ(Databaze::AdresarObrazku, f.picturesDir);
    EXPECT_TRUE(Databaze::ObnovitMiniatury && Databaze::ObnovitMiniaturyKnihy);
    // One row for each list that stays unread at first. The query and data source are references
    // into dm, so the loops below see their live state and not a copy.
    const struct {
        db::Query &q;
        db::DataSource &ds;
        SeznamDM seznam;
        QSet<Zalozka> zalozky;   // the tabs that show it
        const char *sql;
        int radku;
    } seznamy[] = {
        {dm.ADOQueryHerci, dm.DataSourceHerci, SeznamDM::Herci, {Zalozka::Filmy, Zalozka::Herci},
         "SELECT * FROM Ciselnik_Hlavni_role", 2},
        {dm.ADOQueryHerciFilmy, dm.DataSourceHerciFilmy, SeznamDM::HerciFilmy, {Zalozka::Filmy, Zalozka::Herci},
         "SELECT * FROM Seznam", 3},
        {dm.ADOQueryKontakty, dm.DataSourceKontakty, SeznamDM::Kontakty, {Zalozka::Kontakty},
         "SELECT * FROM Kontakty", 2},
        {dm.ADOQueryPujceni, dm.DataSourcePujceni, SeznamDM::Pujceni, {Zalozka::Pujceni}, "SELECT * FROM Pujceni", 2},
        {dm.ADOQueryRezervace, dm.DataSourceRezervace, SeznamDM::Rezervace, {Zalozka::Rezervace},
         "SELECT * FROM Rezervace", 1},
        {dm.ADOQueryDatabazeKnihy, dm.DataSourceDatabazeKnihy, SeznamDM::Knihy,
         {Zalozka::Knihy, Zalozka::DatabazeKnihy}, "SELECT * FROM SeznamKnih  ORDER BY Cislo_knihy DESC, Nazev_knihy ASC", 2},
        {dm.ADOQueryAutori, dm.DataSourceAutori, SeznamDM::Autori, {Zalozka::Knihy, Zalozka::Autori},
         "SELECT * FROM Ciselnik_Autor", 1},
    };
    // The shown list is read with its sort clause: Czech order puts "Árie" before "Kolja".
    EXPECT_TRUE(dm.ADOQueryDatabaze.Active());
    // Film rows are there without any tab change, because the window starts on the films list.
    EXPECT_EQ(dm.ADOQueryDatabaze.SQL(), "SELECT * FROM Seznam  ORDER BY Nazev_filmu ASC");
    EXPECT_EQ(dm.ADOQueryDatabaze.RecordCount(), 3);
    EXPECT_EQ(dm.ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString(), "Árie prérie");
    EXPECT_EQ(dm.DataSourceDatabaze.DataSet(), &dm.ADOQueryDatabaze);
    // The hidden ones are bound to their grids but not read.
    for (const auto &s : seznamy) {
        // This loop has to finish before the next one changes the tabs; afterwards the lists are
        // open.
        EXPECT_FALSE(s.q.Active()) << s.sql;
        EXPECT_EQ(s.ds.DataSet(), &s.q);
    }
    // Showing a list's tab opens it (and only it) with its sort clause.
    for (const auto &s : seznamy) {
        SCOPED_TRACE(s.sql);
        // Replaces the whole set of visible tabs, so the tabs of the previous pass no longer
        // count. Herci and HerciFilmy have the same set, which means that the pass for the first
        // already makes the second a shown list.
        f.window.zalozky = s.zalozky;
        EXPECT_TRUE(JeSeznamZobrazen(s.seznam));
        OtevritZobrazeneSeznamy();
        EXPECT_TRUE(s.q.Active());
        EXPECT_EQ(s.q.SQL(), s.sql);
        // HerciFilmy reads the table Seznam, so its 3 rows are the three films.
        EXPECT_EQ(s.q.RecordCount(), s.radku);
        // Controls disabled during opening must be enabled again, or the bound grid would stay
        // frozen.
        EXPECT_FALSE(s.q.ControlsDisabled());
    }
    // Cislo_knihy DESC puts the book numbered 2 first, which shows that the clause reached the
    // engine and not just the SQL text.
    EXPECT_EQ(dm.ADOQueryDatabazeKnihy.FieldByName("Nazev_knihy").AsString(), "R.U.R.");
    // The code-list query stays closed although its connection, checked below, is open.
    EXPECT_FALSE(dm.ADOQueryCiselnik.Active());
    EXPECT_TRUE(dm.ADOQueryNastaveni.Active());
    EXPECT_FALSE(dm.ADOConnectionDatabazeImport.Connected());
    EXPECT_FALSE(dm.ADOConnectionDatabazeHudba.Connected());
    EXPECT_FALSE(dm.ADOConnectionInterpreti.Connected());
    EXPECT_FALSE(dm.ADOConnectionZalozitDB.Connected());
    EXPECT_TRUE(dm.ADOConnectionCiselnik.Connected());
    // Either sign is enough: the lock is reported as held elsewhere, or this data module says that
    // it holds it.
    EXPECT_TRUE(ZamekKatalogu::JeZamcenJinde(f.path) || dm.ZamekDatabaze.Drzi());
    // The lock file lies beside the catalogue and takes its base name, Filmy.mdb giving Filmy.ldb.
    EXPECT_TRUE(QFileInfo::exists(f.dir.filePath("Filmy.ldb")));

    const RecordingMainWindow &w = f.window;
    EXPECT_EQ(w.nazevDatabaze, "Filmy.mdb");
    EXPECT_EQ(w.stavDatabaze, Texty::text(u"MAINFORM", u"StatusBarLabelItemDatabaze") + " " + f.path);
    EXPECT_EQ(w.pujcenoPolozek, "0");
    // A catalogue that was never backed up shows the "not done" text and counts as overdue, so the
    // label is red.
    EXPECT_EQ(w.posledniZaloha, Texty::str(u"sNeprovedena"));
    EXPECT_TRUE(w.posledniZalohaCervene);
    EXPECT_FALSE(w.datumSouboru.isEmpty());
    EXPECT_EQ(w.Pocet("statistika"), 1);
}

// OtevritSeznam opens a list whatever tab is visible, returns true if the list is open afterwards,
// and leaves an open list alone.
TEST(NacistDatabazi, ACommandOpensAHiddenListAndAnOpenOneKeepsItsFilter)
{
    CatalogueFixture f;
    f.open();
    TDM &dm = f.dm();
    // A command needing the contacts (the loan choice of the record card) gets their rows.
    EXPECT_FALSE(dm.ADOQueryKontakty.Active());
    EXPECT_TRUE(OtevritSeznam(SeznamDM::Kontakty));
    EXPECT_EQ(dm.ADOQueryKontakty.RecordCount(), CatalogueFixture::Contacts);
    // A list already open (here filtered) is left as it stands.
    dm.ADOQueryDatabaze.Close();
    // The filter goes straight into the query, bypassing StavDotazu. If either call below rebuilt
    // the SQL text, the count would go back from 1 to 3.
    dm.ADOQueryDatabaze.setSQL("SELECT * FROM Seznam WHERE Nazev_filmu = 'Kolja'");
    dm.ADOQueryDatabaze.Open();
    EXPECT_TRUE(OtevritSeznam(SeznamDM::Filmy));
    OtevritZobrazeneSeznamy();
    EXPECT_EQ(dm.ADOQueryDatabaze.RecordCount(), 1);
    // Without an open catalogue nothing is opened.
    f.close();
    // With the catalogue closed the call returns false instead of throwing, and the query stays
    // closed.
    EXPECT_FALSE(OtevritSeznam(SeznamDM::Knihy));
    EXPECT_FALSE(dm.ADOQueryDatabazeKnihy.Active());
}

// No ORDER BY and no trailing space may remain when the clause is empty, as the comparison is
// exact. The test relies on no other test having left a clause in StavDotazu.
TEST(NacistDatabazi, AnEmptySortClauseGivesThePlainSelect)
{
    CatalogueFixture f;
    f.open();
    f.openEveryList();
    EXPECT_EQ(f.dm().ADOQueryDatabaze.SQL(), "SELECT * FROM Seznam");
    EXPECT_EQ(f.dm().ADOQueryDatabazeKnihy.SQL(), "SELECT * FROM SeznamKnih");
}

TEST(NacistDatabazi, StatisticsTimerFollowsTheSetting)
{
    CatalogueFixture f;
    // Set before opening, because the timer is started, or not, as part of it; with the panel
    // shown the first test finds one entry.
    Nastaveni.ZobrazitPanelStatistiky = false;
    f.open();
    EXPECT_EQ(f.window.Pocet("statistika"), 0);
}

// The age is counted in calendar days, not in elapsed hours. Midnight 30 days ago and 23:59:58 31
// days ago lie only two seconds apart, yet the first is not red and the second is.
TEST(NacistDatabazi, LastBackupLabel)
{
    const QDate dnes = QDate::currentDate();
    const struct {
        QDateTime kdy;
        bool cervene;
    } pripady[] = {
        {QDateTime(dnes.addDays(-10), QTime(12, 0)), false},
        {QDateTime(dnes.addDays(-30), QTime(0, 0)), false},   // exactly the limit: not yet red
        {QDateTime(dnes.addDays(-31), QTime(23, 59, 58)), true},
    };
    for (const auto &p : pripady) {
        CatalogueFixture f;
        // The file is changed while it is still closed, so that opening reads the new date.
        nastavitZalohu(f.path, p.kdy);
        f.open();
        EXPECT_NE(f.window.posledniZaloha, Texty::str(u"sNeprovedena"));
        EXPECT_EQ(f.window.posledniZalohaCervene, p.cervene) << p.kdy.toString().toStdString();
    }
}

TEST(NacistDatabazi, RefusedVersionsLeaveTheFileUnchanged)
{
    for (const char *verze : {"", "3.9.0.0", "4.2.4.0", "4.2.3.0 ", "4.1.7.0"}) {
        CatalogueFixture f;
        // Notes in the window before the attempt; a refused opening must clear them, so that they
        // cannot end up in another catalogue.
        f.window.poznamky = "neuložené";
        CatalogueFixture::exec(f.path, {QString("UPDATE Nastaveni_DB SET Verze_programu = \"%1\"").arg(verze)});
        // Taken after the version was written and before opening, so the comparison at the end
        // covers only what the opening did.
        const QByteArray pred = TestFiles::get(f.path);
        TaskDialogRecorder dialogy;
        f.open();
        EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty()) << verze;
        // ASSERT rather than EXPECT, because the next lines index into the list and would read
        // past an empty one.
        ASSERT_EQ(dialogy.seen.size(), 1);
        EXPECT_EQ(dialogy.seen[0].text, Texty::str(u"sNeplatnaVerzeDatabaze"));
        EXPECT_EQ(dialogy.seen[0].title, Texty::str(u"sVarovani"));
        EXPECT_EQ(dialogy.seen[0].icon, TaskIcon::Warning);
        EXPECT_TRUE(f.window.poznamky.isEmpty());
        EXPECT_TRUE(vseOdpojeno(f.dm()));
        // A refusal has to give the lock back as well, or the next attempt would find the file
        // locked.
        EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Filmy.ldb")));
        EXPECT_EQ(TestFiles::get(f.path), pred) << verze;
    }
}

// The check of the version has to come before any change of layout. A file in the earlier layout
// keeps its three cover columns byte for byte when refused, and loses them from Seznam when
// accepted.
TEST(NacistDatabazi, ARefusedFileKeepsItsCoversInItsRowsAndAnAcceptedOneMovesThem)
{
    const QString earlier = QStringLiteral(TABULON_SOURCE_DIR "/tests/db/fixtures/earlier_layout.mdb");
    // straight through SQLite: the program's own layer must not be the one changing the file here
    auto surove = [](const QString &file, const QString &sql) {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
        QString v;
        if (st && sqlite3_step(st) == SQLITE_ROW) v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(h);
        return v;
    };
    // Counts by declared type, so the result does not depend on what the cover columns are called.
    auto coverColumnsInRows = [&](const QString &file) {
        return surove(file, "SELECT count(*) FROM pragma_table_info('Seznam') WHERE type = 'OLEOBJECT'");
    };
    // "<no row>" stands for a settings table without any row, which must be refused just like a
    // wrong version.
    for (const char *verze : {"", "3.9.0.0", "4.2.4.0", "<no row>"}) {
        CatalogueFixture f(false);
        // QFile::copy does not overwrite an existing file, so the one the fixture made has to be
        // removed first.
        ASSERT_TRUE(QFile::remove(f.path) && QFile::copy(earlier, f.path));
        // The copy can inherit read-only permissions from the fixture file, and then the UPDATE
        // below would fail.
        QFile::setPermissions(f.path, QFile::ReadOwner | QFile::WriteOwner);
        surove(f.path, QString(verze) == "<no row>" ? QString("DELETE FROM Nastaveni_DB")
                                                    : QString("UPDATE Nastaveni_DB SET Verze_programu = '%1'").arg(verze));
        // Makes sure that the old layout is really there; without it, an unchanged file would
        // prove nothing about the covers.
        ASSERT_EQ(coverColumnsInRows(f.path), "3");
        const QByteArray pred = TestFiles::get(f.path);
        TaskDialogRecorder dialogy;
        f.open();
        EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty()) << verze;
        EXPECT_EQ(TestFiles::get(f.path), pred) << verze;
    }
    CatalogueFixture f(false);
    ASSERT_TRUE(QFile::remove(f.path) && QFile::copy(earlier, f.path));
    QFile::setPermissions(f.path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(coverColumnsInRows(f.path), "3");
    f.open();
    EXPECT_FALSE(Databaze::CestaDatabaze.isEmpty());
    EXPECT_EQ(coverColumnsInRows(f.path), "0");
    EXPECT_EQ(Databaze::VerzeDatabaze, "4.2.3.0");
}

// Each case fails for a different reason, and the exception text has to name it. After each
// failure no connection may be open and no lock file may remain.
TEST(NacistDatabazi, FilesThatAreNoCataloguesFailWithACause)
{
    CatalogueFixture f;
    const QString jet = f.dir.filePath("Stary.mdb");
    QFile soubor(jet);
    ASSERT_TRUE(soubor.open(QIODevice::WriteOnly));
    // The length 24 is given because the header contains zero bytes, at which a constructor
    // without a length would stop: 4 bytes, the 15 letters of the name and 5 more. The filler
    // after it is no valid content.
    soubor.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24) + QByteArray(2000, '\x55'));
    soubor.close();
    const QString bezNastaveni = f.dir.filePath("Holy.mdb");
    ASSERT_TRUE(VytvoritDatabazi(bezNastaveni));
    // Leaves a readable database that lacks only its settings table, so the failure comes from the
    // missing table and not from the format.
    CatalogueFixture::exec(bezNastaveni, {"DROP TABLE Nastaveni_DB"});

    const struct {
        QString cesta;
        QString pricina;
    } pripady[] = {
        {jet, jet},   // a damaged Jet file: the reader's cause names it
        {f.dir.filePath("Chybi.mdb"), ZpravyDatabaze::Neexistuje()},
        {bezNastaveni, "Nastaveni_DB"},
        {f.dir.path(), ZpravyDatabaze::NeniSoubor()},   // a folder is named as such
    };
    for (const auto &p : pripady) {
        // A copy of its own for the call, so that p.cesta is certain to be unchanged when the lock
        // path is worked out from it below.
        QString cesta = p.cesta;
        try {
            NacistDatabazi(cesta);
            // Reached only when nothing was thrown. It records the failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "opened " << p.cesta.toStdString();
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(p.pricina)) << e.what();
        }
        EXPECT_TRUE(vseOdpojeno(f.dm()));
        EXPECT_FALSE(QFileInfo::exists(ZamekKatalogu::CestaZamku(p.cesta)));
    }
}

// A second ZamekKatalogu object in the same process is enough to play the other owner. After its
// release the same fixture opens the file, which shows that the refused attempt left nothing
// blocking behind.
TEST(NacistDatabazi, CatalogueLockedByAnotherOwnerIsRefused)
{
    CatalogueFixture f;
    ZamekKatalogu jiny;
    ASSERT_TRUE(jiny.Zamknout(f.path));
    try {
        f.open();
        ADD_FAILURE() << "opened a locked catalogue";
    } catch (const ChybaDatabaze &e) {
        EXPECT_TRUE(e.Zprava().startsWith(ZpravyDatabaze::OtevrenaJinde())) << e.what();
        // The lock file is named in the message, so the user can find what holds the catalogue.
        EXPECT_TRUE(e.Zprava().contains("Filmy.ldb")) << e.what();
    }
    EXPECT_TRUE(vseOdpojeno(f.dm()));
    jiny.Uvolnit();
    f.open();
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
}

// The path must be empty after a failure, so that no later step takes the missing file for the
// open catalogue.
TEST(OtevritDatabazi, FailureIsReportedAndThePathForgotten)
{
    CatalogueFixture f;
    TaskDialogRecorder dialogy;
    EXPECT_FALSE(OtevritDatabazi(f.dir.filePath("Chybi.mdb")));
    ASSERT_EQ(dialogy.seen.size(), 1);
    EXPECT_EQ(dialogy.seen[0].title, Texty::str(u"sChyba"));
    EXPECT_EQ(dialogy.seen[0].icon, TaskIcon::Error);
    EXPECT_TRUE(dialogy.seen[0].text.startsWith(Texty::str(u"sNepodariloSeOtevritDatabazi")));
    EXPECT_TRUE(dialogy.seen[0].text.contains("Chybi.mdb"));
    EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
    EXPECT_EQ(f.window.Pocet("vymazat statistiku"), 1);

    EXPECT_TRUE(OtevritDatabazi(f.path));
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    // The log is not cleared between the two calls, so this count covers the failed and the
    // successful attempt together.
    EXPECT_EQ(f.window.Pocet("miniatury"), 2);
}

// Switching catalogues has to save the notes to A before the window takes over those of B. In the
// other order the text typed for A would be lost.
TEST(OtevritDatabazi, NotesOfThePreviousCatalogueAreKept)
{
    CatalogueFixture a;
    const QString b = a.dir.filePath("Knihy.mdb");
    ASSERT_TRUE(VytvoritDatabazi(b));
    CatalogueFixture::exec(b, {"UPDATE Nastaveni_DB SET Poznamky = \"poznámky B\""});
    a.open();
    // The text exists only in the window at this point; nothing has written it to the file yet.
    a.window.poznamky = "napsáno do A";
    ASSERT_TRUE(OtevritDatabazi(b));
    EXPECT_EQ(a.window.poznamky, "poznámky B");
    // Read back from the file of A, which is closed by now: its lock file is gone and the one of B
    // is there.
    EXPECT_EQ(valueOf(a.path, "SELECT Poznamky FROM Nastaveni_DB").toString(), "napsáno do A");
    EXPECT_FALSE(QFileInfo::exists(a.dir.filePath("Filmy.ldb")));
    EXPECT_TRUE(QFileInfo::exists(a.dir.filePath("Knihy.ldb")));
}

// An empty path ends the call before the question and before anything reaches the window, even
// with all three flags set.
TEST(UzavritDatabazi, EmptyPathDoesNothingNotEvenAsk)
{
    CatalogueFixture f;
    TaskDialogRecorder dialogy;
    QString prazdna;
    UzavritDatabazi(prazdna, true, true, true);
    EXPECT_TRUE(dialogy.seen.isEmpty());
    EXPECT_TRUE(f.window.log.isEmpty());
}

// Button 100 confirms; both 101, the default, and closing the dialog by TaskCancel must leave the
// catalogue open with its path and rows.
TEST(UzavritDatabazi, QuestionAnsweredNoChangesNothing)
{
    for (int odpoved : {101, TaskCancel}) {
        CatalogueFixture f;
        f.open();
        TaskDialogRecorder dialogy;
        dialogy.answer = odpoved;
        UzavritDatabazi(Databaze::CestaDatabaze, true, true, true);
        ASSERT_EQ(dialogy.seen.size(), 1);
        const TaskDialogRequest &r = dialogy.seen[0];
        EXPECT_EQ(r.text, Texty::str(u"sZavritDatabazi"));
        EXPECT_EQ(r.title, Texty::str(u"sDotaz"));
        EXPECT_EQ(r.defaultButton, 101);
        ASSERT_EQ(r.buttons.size(), 2);
        EXPECT_EQ(r.buttons[0].id, 100);
        EXPECT_EQ(r.buttons[1].caption, Texty::str(u"sNe"));
        EXPECT_EQ(Databaze::CestaDatabaze, f.path);
        EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
    }
}

TEST(UzavritDatabazi, ConfirmedCloseSavesNotesClosesAllAndForgetsThePath)
{
    CatalogueFixture f;
    f.open();
    f.window.poznamky = "Půjčit Koljovi";
    // Drops the entries made by opening, so the counts below belong to the close alone.
    f.window.log.clear();
    // Opening sets both flags to true, so they are lowered here to show that closing raises them
    // again.
    Databaze::ObnovitMiniatury = Databaze::ObnovitMiniaturyKnihy = false;
    TaskDialogRecorder dialogy;
    dialogy.answer = 100;
    UzavritDatabazi(Databaze::CestaDatabaze, true, true, true);

    EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
    EXPECT_TRUE(vseOdpojeno(f.dm()));
    for (db::Query *q : {&f.dm().ADOQueryDatabaze, &f.dm().ADOQueryNastaveni, &f.dm().ADOQueryAutori})
        EXPECT_FALSE(q->Active());
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Filmy.ldb")));
    EXPECT_EQ(valueOf(f.path, "SELECT Poznamky FROM Nastaveni_DB").toString(), "Půjčit Koljovi");
    // The label keeps its separating space when the path after it is empty.
    EXPECT_EQ(f.window.stavDatabaze, Texty::text(u"MAINFORM", u"StatusBarLabelItemDatabaze") + " ");
    EXPECT_TRUE(f.window.nahled[0].isEmpty() && f.window.nahled[1].isEmpty());
    EXPECT_EQ(f.window.Pocet("vymazat statistiku"), 1);
    EXPECT_EQ(f.window.Pocet("miniatury"), 2);
    EXPECT_TRUE(Databaze::ObnovitMiniatury && Databaze::ObnovitMiniaturyKnihy);
    // The after-close handlers left the navigation disabled.
    EXPECT_EQ(f.window.log.filter("navigace").last(), "navigace 0000");
}

// With the first two flags false the connections close and the notes are saved, but the path, the
// status bar and the thumbnails stay as they are, so the same catalogue can be opened again
// afterwards.
TEST(UzavritDatabazi, KeepingThePathForBackupAndCompaction)
{
    CatalogueFixture f;
    f.open();
    f.window.poznamky = "zachovat";
    // Lowered after opening, which would set it again; it must still be false after this kind of
    // close.
    Databaze::ObnovitMiniaturyKnihy = false;
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_EQ(f.window.stavDatabaze, Texty::text(u"MAINFORM", u"StatusBarLabelItemDatabaze") + " " + f.path);
    EXPECT_TRUE(vseOdpojeno(f.dm()));
    EXPECT_EQ(f.window.Pocet("miniatury"), 0);
    EXPECT_FALSE(Databaze::ObnovitMiniaturyKnihy);
    // The file can be copied or compacted now: no lock is held.
    EXPECT_FALSE(ZamekKatalogu::JeZamcenJinde(f.path));
    f.open();
    EXPECT_EQ(f.window.poznamky, "zachovat");
}

// The time is reduced to even seconds without milliseconds, the two-second step of DOS file times.
// It may therefore differ from the real time by up to two seconds: 12:00:07 can be given only as
// :06 or :08.
TEST(DatumSouboru, MissingFileAndFolderGiveNoDate)
{
    QTemporaryDir dir;
    EXPECT_FALSE(DatumSouboru(dir.filePath("nic.mdb")).isValid());
    EXPECT_FALSE(DatumSouboru(dir.path()).isValid());
    QFile f(dir.filePath("a.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QDateTime t = DatumSouboru(dir.filePath("a.mdb"));
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.time().second() % 2, 0);
    EXPECT_EQ(t.time().msec(), 0);
    EXPECT_LE(qAbs(t.secsTo(QFileInfo(dir.filePath("a.mdb")).lastModified())), 2);
}
