// The import dialog: the target question, the source checks with their totals and
// indicators, and the import command.
#include <gtest/gtest.h>

#include "FakeSource.h"
#include "JetFixtures.h"
#include "common/CatalogueFixture.h"
#include "common/CutTexts.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "import/uImportDatabaze.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace {

using Stav = TFormImport::Stav;
using LoanRecords::Druh;

// Each of the items rows, numbered from 1, fills both title columns, so one builder serves for
// films and for books. The number argument names the numbering column: with "Cislo_knihy" the
// source can be chosen as a book file. The cover columns are declared, but no row gives them a
// value.
FakeSource films(int items, int loans, int reservations, const char *number = "Cislo_disku")
{
    FakeSource s;
    auto &seznam = s.table("Seznam", {number, "Cesky_nazev_filmu", "Cesky_nazev", "Obal_predni", "Obal_cely",
                                      "Titulni_strana"});
    auto &p = s.table("Pujceni", {"Cesky_nazev_filmu", "Prijmeni"});
    auto &r = s.table("Rezervace", {"Cesky_nazev_filmu", "Prijmeni"});
    for (int i = 0; i < items; ++i)
        FakeSource::add(seznam, {{number, I(i + 1)}, {"Cesky_nazev_filmu", T(QStringLiteral("Film %1").arg(i + 1))},
                                 {"Cesky_nazev", T(QStringLiteral("Book %1").arg(i + 1))}});
    // A loan names "Film 1" by its title only. Pujceni has no column for the item's number here,
    // so the import has nothing to link by: films(3, 2, 1) ends with 2 + 1 = 3 unlinked rows.
    for (int i = 0; i < loans; ++i) FakeSource::add(p, {{"Cesky_nazev_filmu", T("Film 1")}, {"Prijmeni", T("A")}});
    for (int i = 0; i < reservations; ++i) FakeSource::add(r, {{"Cesky_nazev_filmu", T("Film 1")}});
    return s;
}

// The customers' numbers start at 0, unlike the items': contacts(2) makes C0 with number 0 and C1
// with number 1, and the import has to bring in both.
FakeSource contacts(int n)
{
    FakeSource s;
    auto &z = s.table("Zakaznici", {"Cislo", "Prijmeni"});
    for (int i = 0; i < n; ++i) FakeSource::add(z, {{"Cislo", I(i)}, {"Prijmeni", T(QStringLiteral("C%1").arg(i))}});
    return s;
}

// Runs the import form without real files or a file window: the opener looks paths up in files,
// and the file question returns chosen. Both stand before form, so they are destroyed after it and
// its hooks can still read them. The opener is static, so two of these alive at once would share
// the later one's files.
struct Dialog {
    QHash<QString, FakeSource> files;
    QString chosen;
    TFormImport form;
    Dialog()
    {
        // A path that is not in files throws SourceError, like a file that cannot be opened. Each
        // opening gets a new FakeSource, so the check and the later import do not share one
        // object.
        TFormImport::OtevritZdroj = [this](const QString &path) -> std::unique_ptr<ImportSource> {
            if (!files.contains(path)) throw SourceError(QStringLiteral("cannot open ") + path);
            return std::make_unique<FakeSource>(files.value(path));
        };
        form.VybratSoubor = [this] { return chosen; };
        form.Preloz();
    }
    // Puts the real reader back before the members go, since the static opener would otherwise
    // keep a pointer to this destroyed struct. It also drops whatever a test has wrapped around
    // the lookup.
    ~Dialog() { TFormImport::OtevritZdroj = otevritJetSoubor; }
    // The path is set first because the click asks VybratSoubor for it; an empty path stands for a
    // cancelled choice. The tests read totals and states right after this call, so click() must
    // return only when the check is over.
    void choose(QToolButton *browse, const QString &path)
    {
        chosen = path;
        browse->click();
    }
};

// The table's name is joined into the statement as it stands, so only fixed names belong here. It
// counts through DM's connection and so needs an open catalogue.
int rows(const char *table)
{
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ") + QLatin1String(table));
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger();
}

} // namespace

TEST(ImportDialog, WithoutACatalogueItAsksAndCreatingOneFillsTheTargets)
{
    CatalogueFixture f(false);   // made, not opened
    Dialog d;
    TaskDialogRecorder rec;
    rec.answer = 101;
    d.form.FormActivate();
    ASSERT_EQ(rec.seen.size(), 1);
    EXPECT_EQ(rec.seen[0].text, Texty::str(u"sNeniOtevrenaDatabaze"));
    EXPECT_EQ(rec.seen[0].buttons.size(), 3);
    EXPECT_TRUE(d.form.Filmy.EditDatabaze->text().isEmpty());
    // The import command says what is missing instead of doing nothing.
    d.form.ButtonImportClick();
    EXPECT_EQ(rec.seen.last().text, Texty::str(u"sImportChybiCilovaDatabaze"));

    // "Create a new one": when the new-catalogue window closes without one, it asks again.
    int created = 0;
    // The first call returns without opening anything, so created is 1 and the question comes
    // back. The second opens the fixture's catalogue and ends the round, which gives two calls and
    // two recorded questions.
    d.form.VytvoritNovouDatabazi = [&] {
        if (++created == 2) f.open();
    };
    rec.seen.clear();
    rec.answer = 102;
    d.form.FormActivate();
    EXPECT_EQ(created, 2);
    EXPECT_EQ(rec.seen.size(), 2);
    for (QLineEdit *e : {d.form.Filmy.EditDatabaze, d.form.Knihy.EditDatabaze, d.form.EditDatabazeCSV})
        EXPECT_EQ(e->text(), f.path);
}

// In Czech each page's create-catalogue button shows its picture and caption whole, and no
// label or button of any page is cut.
TEST(ImportDialog, CreateButtonsAndCzechTextsShowWhole)
{
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    d.form.show();
    const struct {
        // podstranka is null for the CSV page, where no inner tab is switched; the picture's name
        // then falls back to stranka.
        QWidget *stranka, *podstranka;
        QPushButton *tlacitko;
    } stranky[] = {
        {d.form.TabSheetDatabaze, d.form.TabSheetFilmy, d.form.Filmy.ButtonVytvoritNovouDatabazi},
        {d.form.TabSheetDatabaze, d.form.TabSheetKnihy, d.form.Knihy.ButtonVytvoritNovouDatabazi},
        {d.form.TabSheetCSV, nullptr, d.form.ButtonVytvoritNovouDatabaziCSV},
    };
    for (const auto &s : stranky) {
        // The outer tab comes first, then the inner one, and the layout after both: visibility,
        // width and cut texts are measured on the page that is in front.
        d.form.SpTBXTabControl1->setCurrentWidget(s.stranka);
        if (s.podstranka)
            d.form.SpTBXTabControl2->setCurrentWidget(s.podstranka);
        CutTexts::rozvrhnout(&d.form);
        const QPushButton *b = s.tlacitko;
        const std::string jmeno = b->objectName().toStdString();
        EXPECT_TRUE(b->isVisible()) << jmeno;
        EXPECT_FALSE(b->icon().pixmap(b->iconSize()).isNull()) << jmeno;
        EXPECT_FALSE(b->text().isEmpty()) << jmeno;
        EXPECT_GE(b->width(), b->sizeHint().width()) << jmeno;
        EXPECT_EQ(CutTexts::useknute(&d.form), QStringList()) << jmeno;
        EXPECT_TRUE(CutTexts::ulozitObrazek(&d.form, "import-" + (s.podstranka ? s.podstranka : s.stranka)->objectName()));
    }
}

// The cases run in order on one dialog and lean on each other, since totals and paths stay from
// the case before. Reordering them changes the expected numbers.
TEST(ImportDialog, ChecksCountTheRowsAndShowTheirState)
{
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    TaskDialogRecorder rec;
    d.files.insert("/old/filmy.mdb", films(10, 3, 2));
    d.files.insert("/old/zakaznici.mdb", contacts(7));
    d.files.insert("/old/knihy.mdb", films(4, 1, 0, "Cislo_knihy"));
    auto &F = d.form.Filmy;
    auto &K = d.form.Knihy;
    EXPECT_EQ(d.form.StavPolozek(Druh::Film), Stav::Zadny);

    // The item total is items + loans + reservations: 10 + 3 + 2 = 15 for the first file and 4 + 1
    // + 0 = 5 for the books. With itemsOnly it is the 10 items alone. A refused file leaves both
    // totals as they were, so the last two cases still show 10 and 7.
    const struct { QToolButton *browse; QString file; bool itemsOnly; int items, contacts; Stav state; } cases[] = {
        {F.ProchazetPolozky, "/old/filmy.mdb", false, 15, 0, Stav::Prosel},
        {F.ProchazetKontakty, "/old/zakaznici.mdb", false, 15, 7, Stav::Prosel},
        {K.ProchazetPolozky, "/old/knihy.mdb", false, 5, 7, Stav::Prosel},       // the totals are shared
        {F.ProchazetPolozky, "/old/filmy.mdb", true, 10, 7, Stav::Prosel},
        {K.ProchazetPolozky, "/old/filmy.mdb", false, 10, 7, Stav::Selhal},      // no Cislo_knihy
        {F.ProchazetKontakty, "/old/filmy.mdb", false, 10, 7, Stav::Selhal},     // no Zakaznici
    };
    for (const auto &c : cases) {
        rec.seen.clear();
        // The box is set before the file is chosen, since the check depends on it for counting
        // loans and reservations. The contacts cases belong to the films page.
        const bool books = c.browse == K.ProchazetPolozky;
        (books ? K : F).CheckBoxNeimportovatKontaktyPujceniRezervace->setChecked(c.itemsOnly);
        d.choose(c.browse, c.file);
        EXPECT_EQ(d.form.CelkemPolozek, c.items) << c.file.toStdString();
        EXPECT_EQ(d.form.CelkemKontaktu, c.contacts);
        const bool contactsBox = c.browse == F.ProchazetKontakty;
        const Stav state = contactsBox ? d.form.StavKontaktu(Druh::Film) : d.form.StavPolozek(books ? Druh::Kniha : Druh::Film);
        EXPECT_EQ(state, c.state);
        QLineEdit *edit = contactsBox ? F.EditOtevritDatabaziKontakty
                                      : (books ? K.EditOtevritDatabazi : F.EditOtevritDatabazi);
        // A refused file also clears a path accepted earlier: the books field held /old/knihy.mdb
        // from the third case and is empty after the fifth.
        EXPECT_EQ(edit->text(), c.state == Stav::Selhal ? QString() : c.file);
        EXPECT_EQ(rec.seen.size(), c.state == Stav::Selhal ? 1 : 0);
        if (c.state == Stav::Selhal) EXPECT_TRUE(rec.seen[0].text.startsWith(Texty::str(u"sNepodariloSeOtevritDatabazi")));
    }
    // A cancelled choice changes nothing.
    d.choose(F.ProchazetPolozky, QString());
    EXPECT_EQ(F.EditOtevritDatabazi->text(), "/old/filmy.mdb");

    // The "items only" box passes or fails the contacts file, whatever was chosen.
    F.CheckBoxNeimportovatKontaktyPujceniRezervace->setChecked(false);
    // click() is used because setChecked() does not send the clicked signal. The contacts file
    // failed in the last case, so the pass comes from ticking the box alone, and unticking it
    // brings the failure back.
    F.CheckBoxNeimportovatKontaktyPujceniRezervace->click();
    EXPECT_EQ(d.form.StavKontaktu(Druh::Film), Stav::Prosel);
    F.CheckBoxNeimportovatKontaktyPujceniRezervace->click();
    EXPECT_EQ(d.form.StavKontaktu(Druh::Film), Stav::Selhal);
}

// A catalogue of the Windows program chosen as an older catalogue is refused with where it
// belongs: the command that opens (and converts) it.
TEST(ImportDialog, ACatalogueOfTheWindowsProgramIsSentToOpenDatabase)
{
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    TaskDialogRecorder rec;
    FakeSource windows = films(3, 0, 0);
    // Nastaveni_DB is all that sets this source apart from a plain films() file, which the check
    // accepts, so the refusal must come from that table. It is added before files takes its copy;
    // a later change to windows would not reach the dialog.
    FakeSource::add(windows.table("Nastaveni_DB", {"Verze_programu"}, {"TEXT(20)"}), {{"Verze_programu", T("4.2.3.0")}});
    d.files.insert("/old/Kino.mdb", windows);
    d.choose(d.form.Filmy.ProchazetPolozky, "/old/Kino.mdb");
    EXPECT_EQ(d.form.StavPolozek(Druh::Film), Stav::Selhal);
    ASSERT_EQ(rec.seen.size(), 1);
    EXPECT_EQ(rec.seen[0].text.toStdString(),
              TextSPricinou(Texty::str(u"sNepodariloSeOtevritDatabazi"),
                            Texty::str(u"sJetKatalogWindows").arg(Texty::text(u"AKCE", u"aOtevritDatabazi")))
                  .toStdString());
    // The comparison above takes the caption from the same text table as the dialog, so a wrong
    // entry could pass there. The literal Czech caption catches it.
    EXPECT_TRUE(rec.seen[0].text.contains(QStringLiteral("„Otevřít databázi“"))) << rec.seen[0].text.toStdString();
}

// Films and books are both ready to import, so the row counts show that a run touches only the
// page in front: first 3 films with 2 loans and 2 contacts, then 4 books and nothing else.
TEST(ImportDialog, TheCommandRunsTheShownTabOnlyAndReportsCompletion)
{
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    TaskDialogRecorder rec;
    d.files.insert("/old/filmy.mdb", films(3, 2, 1));
    d.files.insert("/old/knihy.mdb", films(4, 0, 0, "Cislo_knihy"));
    d.files.insert("/old/zakaznici.mdb", contacts(2));
    auto &F = d.form.Filmy;
    auto &K = d.form.Knihy;
    d.choose(F.ProchazetPolozky, "/old/filmy.mdb");
    d.choose(F.ProchazetKontakty, "/old/zakaznici.mdb");
    d.choose(K.ProchazetPolozky, "/old/knihy.mdb");
    // No contacts file is chosen on the books page; with its box ticked the import goes ahead
    // without one.
    K.CheckBoxNeimportovatKontaktyPujceniRezervace->click();

    d.form.SpTBXTabControl2->setCurrentWidget(d.form.TabSheetFilmy);
    rec.seen.clear();
    d.form.ButtonImportClick();
    EXPECT_EQ(rows("Seznam"), 3);
    EXPECT_EQ(rows("SeznamKnih"), 0);
    EXPECT_EQ(rows("Pujceni"), 2);
    EXPECT_EQ(rows("Kontakty"), 2);
    ASSERT_FALSE(rec.seen.isEmpty());
    // Their loans and reservation carry no film number: none is linked to a film.
    EXPECT_EQ(rec.seen.last().text, Texty::str(u"sImportBylDokoncen") + '\n' + Texty::str(u"sImportNepropojene").arg(3));
    EXPECT_EQ(F.LabelStatus->text(), Texty::str(u"sDokonceno"));
    EXPECT_EQ(F.ProgressBarCelkem->value(), F.ProgressBarCelkem->maximum());
    EXPECT_TRUE(d.form.ButtonImport->isEnabled());

    // The same file again is asked about; "no" imports nothing.
    rec.seen.clear();
    rec.answer = 101;
    d.form.ButtonImportClick();
    EXPECT_EQ(rec.seen.size(), 1);
    EXPECT_EQ(rec.seen[0].text, Texty::str(u"sImportJizBylo"));
    EXPECT_EQ(rows("Seznam"), 3);

    // The recorder keeps its answer between questions, so the "no" has to be taken back before the
    // books are imported.
    rec.answer = TaskOk;
    d.form.SpTBXTabControl2->setCurrentWidget(d.form.TabSheetKnihy);
    d.form.ButtonImportClick();
    EXPECT_EQ(rows("SeznamKnih"), 4);
    EXPECT_EQ(rows("Seznam"), 3);
    EXPECT_EQ(rows("Kontakty"), 2);   // items only
}

// Loans and reservations go to an item only where their number names one imported item: a
// number two items share, or 0, links none of them, and the completion message counts the rows
// left unlinked.
TEST(ImportDialog, LoansAreLinkedOnlyToTheOneItemTheirNumberNames)
{
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    TaskDialogRecorder rec;
    FakeSource s;
    auto &seznam = s.table("Seznam", {"Cislo_disku", "Cesky_nazev_filmu", "Obal_predni", "Obal_cely"});
    auto &p = s.table("Pujceni", {"Cesky_nazev_filmu", "Cislo_disku", "Prijmeni"});
    auto &r = s.table("Rezervace", {"Cesky_nazev_filmu", "Cislo_disku", "Prijmeni"});
    // Number 1 stands on two items and 0 on two more, so only 2 names a single item, "E".
    const std::pair<int, const char *> items[] = {{1, "A"}, {1, "B"}, {0, "C"}, {0, "D"}, {2, "E"}};
    for (const auto &[n, title] : items) FakeSource::add(seznam, {{"Cislo_disku", I(n)}, {"Cesky_nazev_filmu", T(title)}});
    // The loans try one number of each sort: 1 is shared, 0 links nothing, 2 fits "E" and 3 fits
    // no item. The reservations try 1 and 2.
    for (int n : {1, 0, 2, 3}) FakeSource::add(p, {{"Cislo_disku", I(n)}, {"Prijmeni", T(QString::number(n))}});
    for (int n : {1, 2}) FakeSource::add(r, {{"Cislo_disku", I(n)}, {"Prijmeni", T(QString::number(n))}});
    d.files.insert("/old/filmy.mdb", s);
    d.files.insert("/old/zakaznici.mdb", contacts(1));
    auto &F = d.form.Filmy;
    d.choose(F.ProchazetPolozky, "/old/filmy.mdb");
    d.choose(F.ProchazetKontakty, "/old/zakaznici.mdb");
    d.form.SpTBXTabControl2->setCurrentWidget(d.form.TabSheetFilmy);
    rec.seen.clear();
    d.form.ButtonImportClick();

    db::Query e(&DM->ADOConnectionDatabaze);
    e.setSQL("SELECT Id_radku FROM Seznam WHERE Nazev_filmu = 'E'");
    e.Open();
    const QString film = e.FieldByName("Id_radku").AsString();
    // Each row becomes "number:kind:key", and an unlinked row shows two empty parts, as in "1::".
    // The expected lists rely on Id_radku following the order in which the source rows were added.
    const auto links = [](const char *table) {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT Cislo_media, Tabulka, Id_zaznamu FROM %1 ORDER BY Id_radku").arg(table));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + ":" + q.Fields(2).AsString();
        return out;
    };
    EXPECT_EQ(links("Pujceni"), QStringList({"1::", "0::", "2:film:" + film, "3::"}));
    EXPECT_EQ(links("Rezervace"), QStringList({"1::", "2:film:" + film}));
    ASSERT_FALSE(rec.seen.isEmpty());
    // The loans with 1, 0 and 3 and the reservation with 1 stay unlinked, which makes 3 + 1 = 4.
    EXPECT_EQ(rec.seen.last().text, Texty::str(u"sImportBylDokoncen") + '\n' + Texty::str(u"sImportNepropojene").arg(4));
}

// The check of a chosen file reads it while the window goes on: the status line names the file,
// its bar runs and the commands are held; the result comes as before.
TEST(ImportDialog, TheCheckOfAChosenFileLetsTheWindowGoOn)
{
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    TaskDialogRecorder rec;
    d.files.insert("/old/filmy.mdb", films(3, 1, 1));
    // Taken after Dialog has set its lookup, and captured by value: a wrapper that called the
    // static opener would call itself again without end.
    const auto otevrit = TFormImport::OtevritZdroj;
    TFormImport::OtevritZdroj = [otevrit](const QString &path) {
        QThread::msleep(600);   // a reader that takes its time
        return otevrit(path);
    };
    auto &F = d.form.Filmy;
    d.form.show();
    QCoreApplication::processEvents();   // the dialog's first activation hides the status line
    ASSERT_TRUE(F.LabelStatus->isHidden());
    struct {
        bool ran = false, barRuns = false, held = false, shown = false;
        QString status;
    } seen;
    // Started before the choice, because choose() comes back only after the check. At 150 ms it
    // falls inside the 600 ms of the slow opener, and it can fire only if events are handled
    // during the reading.
    QTimer::singleShot(150, &d.form, [&] {
        seen.ran = true;
        seen.status = F.LabelStatus->text();
        seen.shown = !F.LabelStatus->isHidden() && !F.ProgressBarDatabaze->isHidden();
        // A QProgressBar whose minimum and maximum are both 0 shows a running bar instead of a
        // share done.
        seen.barRuns = F.ProgressBarDatabaze->maximum() == 0;
        seen.held = !d.form.ButtonImport->isEnabled() && !d.form.ButtonStorno->isEnabled();
    });
    d.choose(F.ProchazetPolozky, "/old/filmy.mdb");
    EXPECT_TRUE(seen.ran) << "the window stood still while the file was read";
    EXPECT_EQ(seen.status, Texty::str(u"sImportKontrolaSouboru") + " /old/filmy.mdb");
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.barRuns);
    EXPECT_TRUE(seen.held);
    EXPECT_EQ(d.form.StavPolozek(Druh::Film), Stav::Prosel);
    EXPECT_EQ(d.form.CelkemPolozek, 5);
    EXPECT_TRUE(rec.seen.isEmpty());
    EXPECT_TRUE(F.LabelStatus->isHidden());
    EXPECT_TRUE(F.ProgressBarDatabaze->isHidden());
    EXPECT_TRUE(d.form.ButtonImport->isEnabled());
    EXPECT_TRUE(d.form.ButtonStorno->isEnabled());
}

// A long path being checked does not widen the window: the status line shortens it in its
// middle, keeping the file's name in sight.
TEST(ImportDialog, ALongPathCheckedKeepsTheWindowsSize)
{
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    TaskDialogRecorder rec;
    const auto otevrit = TFormImport::OtevritZdroj;
    TFormImport::OtevritZdroj = [otevrit](const QString &path) {
        QThread::msleep(300);
        return otevrit(path);
    };
    auto &F = d.form.Filmy;
    d.form.show();
    QCoreApplication::processEvents();
    const QSize size = d.form.size();
    for (int depth : {6, 12, 24}) {
        SCOPED_TRACE(depth);
        // One folder name with its slash is 32 characters, so the path grows from 1 + 6 * 32 + 9 =
        // 202 characters to 394 and then 778.
        const QString path = "/" + QString("sbirka_filmu_z_devadesatych_let/").repeated(depth) + "filmy.mdb";
        d.files.insert(path, films(3, 1, 1));
        // A default QSize is invalid and differs from size, so the comparison below fails if the
        // timer never fires.
        QSize during;
        bool nameShown = false;
        QTimer::singleShot(100, &d.form, [&] {
            during = d.form.size();
            const QImage label = F.LabelStatus->grab().toImage();
            nameShown = F.LabelStatus->text().endsWith("filmy.mdb") && F.LabelStatus->isVisible() && !label.isNull();
        });
        d.choose(F.ProchazetPolozky, path);
        EXPECT_TRUE(nameShown);
        EXPECT_EQ(during, size);
        EXPECT_EQ(d.form.size(), size);
        EXPECT_LE(d.form.minimumSizeHint().width(), size.width());
    }
    EXPECT_TRUE(rec.seen.isEmpty());
}

TEST(ImportDialog, EscapeClosesIt)
{
    Dialog d;
    d.form.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key at once, without the event loop, so the outcome can be checked on
    // the next line.
    QCoreApplication::sendEvent(&d.form, &esc);
    EXPECT_FALSE(d.form.isVisible());
    EXPECT_EQ(d.form.result(), QDialog::Rejected);
}

// Pictures for a look by eye (TABULON_SCREENSHOTS=folder): the films page with its files checked,
// then after the import.
TEST(ImportDialog, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    CatalogueFixture f(false);
    f.open();
    Dialog d;
    TaskDialogRecorder rec;
    d.files.insert("/home/obchod/Stary katalog/Filmy.mdb", films(120, 14, 3));
    d.files.insert("/home/obchod/Stary katalog/Zakaznici.mdb", contacts(37));
    auto &F = d.form.Filmy;
    d.choose(F.ProchazetPolozky, "/home/obchod/Stary katalog/Filmy.mdb");
    d.choose(F.ProchazetKontakty, "/home/obchod/Stary katalog/Zakaznici.mdb");
    d.form.SpTBXTabControl2->setCurrentWidget(d.form.TabSheetFilmy);
    d.form.show();
    // Handles pending events for 100 ms, so that the window has had time to paint before it is
    // grabbed.
    QTest::qWait(100);
    EXPECT_TRUE(d.form.grab().save(folder + "/import_checked.png"));
    d.form.ButtonImportClick();
    QTest::qWait(100);
    EXPECT_TRUE(d.form.grab().save(folder + "/import_done.png"));
    EXPECT_EQ(rows("Seznam"), 120);
}

// Damaged and cut older catalogues chosen in the dialog: each is refused with its name, as
// a damaged file (never the sound file's "no such table"), in the user's language, and the
// dialog goes on.
TEST(ImportDialog, DamagedOrCutJetFilesAreRefusedByTheSourceCheck)
{
    REQUIRE_FIXTURE(nwind, "nwind.mdb");
    REQUIRE_FIXTURE(dates, "DateTestDatabase.mdb");
    CatalogueFixture f(false);
    f.open();
    // The limits outlive this test. saved is filled when restore is made, so the new value must be
    // set after it; the destructor puts the old one back even when an ASSERT leaves the test
    // early.
    struct Restore {
        JetReaderLimits saved = jetReaderLimits();
        ~Restore() { jetReaderLimits() = saved; }
    } restore;
    jetReaderLimits().stallMs = 2000;
    QTemporaryDir dir;
    QStringList files;
    for (const char *d : {"damaged/nwind-crash.mdb", "damaged/nwind-hang.mdb", "damaged/datetest-hang.mdb"})
        files << jetFixture(d);
    // Cut inside the header page, at page ends, inside the catalogue's pages.
    const struct { const QString &from; qint64 bytes; } cuts[] = {
        {nwind, 40}, {nwind, 2048}, {nwind, 4096}, {nwind, 5000}, {dates, 4096}, {dates, 8192}, {dates, 9000},
    };
    for (const auto &c : cuts) {
        QFile in(c.from);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        // The byte count and the source's name together keep the copies apart, as in
        // cut4096-nwind.mdb and cut4096-DateTestDatabase.mdb. The loop below also tells these
        // files from the damaged ones by the "cut" in front.
        const QString cut = dir.filePath(QStringLiteral("cut%1-%2").arg(c.bytes).arg(QFileInfo(c.from).fileName()));
        // The destructor writes out and closes this file at the end of each round, before the
        // dialog reads it.
        QFile out(cut);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.read(c.bytes));
        files << cut;
    }
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    TFormImport form;
    QString chosen;
    form.VybratSoubor = [&] { return chosen; };
    form.Preloz();
    for (const QString &file : files) {
        TaskDialogRecorder rec;
        chosen = file;
        form.Filmy.ProchazetPolozky->click();
        ASSERT_EQ(rec.seen.size(), 1) << file.toStdString();
        const QString text = rec.seen[0].text;
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        // "nemá tabulku" is the wording for a sound file that lacks a table; "The file" would be a
        // reader's message left in English.
        EXPECT_FALSE(text.contains(QLatin1String("nemá tabulku"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("The file"))) << text.toStdString();
        // The cut files may be refused in other words, so this sentence is demanded only of the
        // three damaged fixtures.
        if (!file.contains(QLatin1String("/cut")))
            EXPECT_TRUE(text.contains(QStringLiteral("Soubor %1 je poškozený").arg(file))) << text.toStdString();
        EXPECT_EQ(form.StavPolozek(Druh::Film), Stav::Selhal);
        EXPECT_TRUE(form.Filmy.EditOtevritDatabazi->text().isEmpty());
    }
    // The sound file is read and refused for what it lacks.
    TaskDialogRecorder rec;
    chosen = nwind;
    form.Filmy.ProchazetPolozky->click();
    ASSERT_EQ(rec.seen.size(), 1);
    EXPECT_TRUE(rec.seen[0].text.contains(QStringLiteral("Soubor %1 nemá tabulku Seznam.").arg(nwind)))
        << rec.seen[0].text.toStdString();
}
