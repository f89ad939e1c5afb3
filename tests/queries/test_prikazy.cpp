// The main window's record commands and record-card commands, driven through its actions
// on a real catalogue.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <zlib.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TestFiles.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "editing/KartaOsoby.h"
#include "editing/uEditace.h"
#include "editing/uEditaceCD.h"
#include "editing/uEditaceKnihy.h"
#include "lending/uEditaceKontakty.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "output/uExport.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"
#include "databasewindows/uRazeniDatabaze.h"
#include "databasewindows/uRenovix.h"
#include "databasewindows/uZalohaDatabaze.h"
#include "mainwindow/SpusteniDialogu.h"
#include "queries/KartaZaznamu.h"
#include "settings/uNastaveni.h"
#include <QListWidget>
#include "queries/PrikazyZaznamu.h"
#include "settings/Nastaveni.h"
#include "texts/Pocty.h"
#include "texts/Texty.h"

namespace {

// `prefix`, then `fill` repeated `n` times, then `suffix`, deflated as it streams: megabytes of
// entry from kilobytes of card.
struct Naplneni {
    // Length of the entry before packing. entryOf writes it next to the length of the stream, so a
    // reader can learn the unpacked size without inflating anything.
    quint64 size = 0;
    QByteArray stream;
};
// One zlib stream is fed in three steps, and only a 64 KiB block of the fill is ever held in
// memory. 60 MiB of zeros is 960 passes over the same block, which packs down to a tiny stream.
Naplneni deflated(const QByteArray &prefix, char fill = 0, quint64 n = 0, const QByteArray &suffix = {})
{
    z_stream zs{};
    deflateInit(&zs, Z_BEST_SPEED);
    Naplneni out{quint64(prefix.size()) + n + quint64(suffix.size()), {}};
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    const QByteArray block(1 << 16, fill);
    // Passes one piece of input to the stream. The output buffer is offered again as long as
    // deflate fills it completely, since a full buffer may mean that more output is waiting. Space
    // left over means this piece has been taken in.
    auto feed = [&](const char *data, uInt size, int flush) {
        // The cast only satisfies the type of next_in; deflate reads the input and does not write
        // to it.
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zs.avail_in = size;
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer.data());
            zs.avail_out = uInt(buffer.size());
            deflate(&zs, flush);
            // avail_out is the unused rest of the buffer, so the difference is what this pass
            // produced.
            out.stream.append(buffer.constData(), buffer.size() - qsizetype(zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(prefix.constData(), uInt(prefix.size()), Z_NO_FLUSH);
    for (quint64 left = n; left > 0;) {
        // The last part may be shorter than a block: 300 bytes of fill go in as one part of 300,
        // 40 MiB as 640 full parts.
        const uInt part = uInt(std::min<quint64>(left, quint64(block.size())));
        feed(block.constData(), part, Z_NO_FLUSH);
        left -= part;
    }
    // This call is needed even with an empty suffix, because Z_FINISH is what writes out the
    // pending data and the end of the stream.
    feed(suffix.constData(), uInt(suffix.size()), Z_FINISH);
    deflateEnd(&zs);
    return out;
}

// One entry of a folder archive, with no folder.
QByteArray entryOf(const QByteArray &name, const Naplneni &data)
{
    // Four bytes, lowest first: 300 is 0x12C and becomes 2C 01 00 00. Higher bits of a larger
    // value are dropped, so sizes must stay below 4 GiB.
    const auto u32 = [](quint64 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The order is an empty folder name (length byte 0), the length of the name in one byte, the
    // name, the unpacked size, the packed size and the stream. The inner brackets matter: without
    // them the two chars would be added as integers instead of being joined as bytes.
    return char(0) + (char(name.size()) + name) + u32(data.size) + u32(quint64(data.stream.size())) + data.stream;
}

// The message for a card value longer than `limit` characters.
QString tooLong(const char *key, qint64 limit)
{
    // The limit is used twice, once to pick the wording for that number and once as the number
    // shown. The key is put in first because arg fills the lowest placeholder first.
    return Texty::pocty(u"STRINGS", u"sKartaHodnotaPrilisDlouha", {{2, limit}}).arg(key).arg(limit);
}

// Each test gets its own user folder, catalogue and main window, and every task dialog is answered
// from a script instead of being shown. The usual order is to change the catalogue file and
// StavDotazu, call open(), choose the tabs with show(), fill answers and trigger an action.
// Afterwards the test looks at asked and at the stored rows.
struct Prikazy : ::testing::Test {
    FreshUser user;
    CatalogueFixture cat;
    std::unique_ptr<TmainForm> form;
    // Every request so far, messages as well as questions. It grows through the whole test, so
    // tests clear it before checking what a single command asked.
    QList<TaskDialogRequest> asked;
    std::deque<int> answers;   // next answers; OK (or cancel for a question) when none is left
    QTemporaryDir work;

    // The texts, the dialog hook and the settings path are in place before the window is built, so
    // its constructor already works with them. The catalogue is left closed here, because tests
    // prepare it first.
    void SetUp() override
    {
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            asked << r;
            if (answers.empty())
                return r.buttons.isEmpty() ? TaskOk : TaskCancel;
            // The numbers are button results. In these tests 100 lets a command go ahead and 101
            // declines it.
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        Program::SouborNastaveni = user.settingsFile();
        QDir().mkpath(QFileInfo(user.settingsFile()).absolutePath());
        form = std::make_unique<TmainForm>();
        // Commands reach the main window through DM, so it has to point at this form rather than
        // at the window of the catalogue fixture.
        DM->HlavniOkno = form.get();
        // StavDotazu is global. A fresh value keeps the filter or sorting of one test out of the
        // next.
        StavDotazu = TStavDotazu();
        for (int i = 0; i < PocetSeznamu; ++i) {
            const Seznam s = SeznamPodleIndexu(i);
            // SestavitRazeni works from PoleRazeni, so the default field has to be set before the
            // call. Tests that change the sorting repeat the same two steps.
            StavDotazu[s].PoleRazeni[0] = {QLatin1String(Popis(s).vychoziRazeni), QStringLiteral("ASC")};
            SestavitRazeni(s);
        }
    }
    // The order matters. The catalogue is closed while the form still exists, and DM is pointed
    // back at the fixture's window before the form is destroyed, so it does not keep a dangling
    // pointer. The dialog hook goes last, so a question asked during closing still gets a scripted
    // answer; it captures this object and must not outlive it.
    void TearDown() override
    {
        PrikazyZaznamu::VybratKartu = nullptr;
        PrikazyZaznamu::VybratSlozku = nullptr;
        SpusteniDialogu::TestHook = nullptr;
        PersonCardTest::clearHook();
        OdpojitDatabaze();
        DM->HlavniOkno = &cat.window;
        form.reset();
        StavDotazu = TStavDotazu();
        TaskDialogTest::clearHook();
    }
    // Kept apart from SetUp so that a test can first edit the catalogue file and set filters and
    // sorting. The refresh then loads every list with those settings.
    void open()
    {
        cat.open();
        for (int i = 0; i < PocetSeznamu; ++i)
            form->Views->ObnovitSeznam(SeznamPodleIndexu(i));
    }
    ListViews &v() const { return *form->Views; }
    db::Query &films() const { return DM->ADOQueryDatabaze; }
    // The parent of a tab page is the stack inside the QTabWidget, and the parent of that is the
    // QTabWidget itself, hence the two steps up. The inner widget must therefore be a page of a
    // tab widget, or the cast yields null.
    void show(QWidget *main, QWidget *inner = nullptr)
    {
        if (inner)
            qobject_cast<QTabWidget *>(inner->parentWidget()->parentWidget())->setCurrentWidget(inner);
        v().TabControlHlavni->setCurrentWidget(main);
    }
    // Takes the value by the path of the catalogue, not from the rows the window has loaded, so it
    // checks what was really stored. A value that is not a number counts as 0.
    int count(const QString &sql) { return TestFiles::valueOf(cat.path, sql).toInt(); }
    // A statement on the open catalogue.
    void run(const QString &sql) { DM->ADOConnectionDatabaze.Execute(sql); }
    // Cancels an editing window, giving up what its activation filled in.
    template <class W> void cancel(W *w)
    {
        // The 101 goes in front of the test's own answers, so a question about unsaved changes
        // takes it first. If no question came, the queue is still one longer than before and the
        // 101 is removed again, leaving the script for the next command intact.
        const size_t before = answers.size();
        answers.push_front(101);
        w->ButtonStornoClick();
        if (answers.size() == before + 1)
            answers.pop_front();
        // A window that stayed open after the cancel button would keep its modal loop running and
        // hang the test. The qualified call ends it without going through an override in W.
        if (w->isVisible())
            w->QDialog::done(QDialog::Rejected);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &r : asked)
            t << r.text;
        return t;
    }
};

// No catalogue is opened: the target of a command follows from the tabs alone. The last three rows
// pair a main tab with an inner page that belongs to films or books, to show that such a page has
// no say while another main tab is in front.
TEST_F(Prikazy, TheTabsDecideTheListOfEachCommand)
{
    using C = CilPrikazu;
    using P = PrikazZaznamu;
    ListViews &w = v();
    // Short names keep the table readable; n stands for a command that has no target on that page.
    const std::optional<C> n = std::nullopt, F = C::Filmy, H = C::Herci, K = C::Kontakty, L = C::Pujceni,
                           R = C::Rezervace, B = C::Knihy, A = C::Autori, M = C::Hudba;
    const struct {
        QWidget *main, *inner;
        std::optional<C> expected[7];   // new, edit, save as new, delete, renumber, reset, card
    } rows[] = {
        {w.TabItemFilmy, w.TabItemDatabaze, {F, F, F, F, F, F, F}},
        {w.TabItemFilmy, w.TabItemDetail, {F, n, F, n, F, n, F}},
        {w.TabItemFilmy, w.TabItemPrezentaceFilmu, {n, n, n, n, F, n, F}},
        {w.TabItemFilmy, w.TabItemHerci, {H, H, n, H, n, n, n}},
        {w.TabItemKnihy, w.TabItemDatabazeKnihy, {B, B, B, B, B, B, B}},
        {w.TabItemKnihy, w.TabItemDetailKnihy, {B, n, B, n, B, n, B}},
        {w.TabItemKnihy, w.TabItemPrezentaceKnihy, {n, n, n, n, B, n, B}},
        {w.TabItemKnihy, w.TabItemAutori, {A, A, n, A, n, n, n}},
        {w.TabItemHudba, w.TabItemDatabazeHudba, {M, n, n, n, n, n, n}},
        {w.TabItemHudba, w.TabItemDetailHudba, {M, n, n, n, n, n, n}},
        {w.TabItemHudba, w.TabItemPrezentaceHudba, {n, n, n, n, n, n, n}},
        {w.TabItemKontakty, w.TabItemDatabaze, {K, K, K, K, n, K, n}},
        {w.TabItemPujceni, w.TabItemDatabazeKnihy, {n, n, n, L, n, n, n}},
        {w.TabItemRezervace, w.TabItemDetail, {n, n, n, R, n, n, n}},
    };
    // Must keep the order of the columns in expected, since both are read with the same index.
    const P commands[] = {P::Novy, P::Upravit, P::JakoNovy, P::Smazat, P::Precislovat, P::Vynulovat, P::Karta};
    for (const auto &r : rows) {
        show(r.main, r.inner);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(CilPodleZalozek(w, commands[i]), r.expected[i])
                << r.main->objectName().toStdString() << "/" << r.inner->objectName().toStdString() << " #" << i;
    }
}

// An editing window blocks inside trigger(), so its closing is scheduled beforehand and runs in
// the window's own event loop. Each window adds one entry to seen, and the entries are compared at
// the end in the order the commands ran.
TEST_F(Prikazy, NewEditAndSaveAsNewOpenTheWindowOfTheListShown)
{
    // No catalogue: the offer to open one, declined.
    answers = {101};
    form->aNovaPolozka->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, Texty::str(u"sNeniOtevrenaDatabaze"));
    // The harmless offer has the accepting button as default. The delete question, checked in
    // another test, defaults to 101.
    EXPECT_EQ(asked[0].defaultButton, 100);

    open();
    QStringList seen;
    auto close = [&] {
        // One call serves one window, so it is made just before each command expected to open one.
        // Commands expected to do nothing get none.
        QTimer::singleShot(0, [&] {
            if (FormEditace) {
                seen << "film " + FormEditace->Rezim() + " " + FormEditace->najit<QLineEdit>("EditNazevFilmu")->text();
                cancel(FormEditace);
            } else if (FormEditaceKnihy) {
                seen << "book " + FormEditaceKnihy->Rezim();
                cancel(FormEditaceKnihy);
            } else if (FormEditaceHudba) {
                seen << "music";
                FormEditaceHudba->close();
            }
        });
    };
    // Person cards report through their own hook, so the commands on the actor and author pages
    // need no scheduled closing.
    PersonCardTest::setHook([&](TKartaOsoby &k) { seen << QString(k.popis.formular) + " " + *k.popis.rezim; });

    // Edit and save as new start from the current row, so this choice is what puts Kolja into
    // their entries. New ignores it and its entry ends with an empty title.
    films().Locate("Nazev_filmu", QString("Kolja"));
    show(v().TabItemFilmy, v().TabItemDetail);
    close();
    form->aNovaPolozka->trigger();
    form->aUpravitZaznam->trigger();   // not on the detail page
    show(v().TabItemFilmy, v().TabItemDatabaze);
    close();
    form->aUpravitZaznam->trigger();
    close();
    // The mode is the one of a new film, yet the title is filled from the current row: the entry
    // reads film novy Kolja, where plain New gives film novy with nothing after it.
    form->aUlozitJakoNovouPolozku->trigger();
    show(v().TabItemFilmy, v().TabItemHerci);
    form->aNovaPolozka->trigger();
    show(v().TabItemKnihy, v().TabItemDatabazeKnihy);
    close();
    form->aNovaPolozka->trigger();
    show(v().TabItemKnihy, v().TabItemAutori);
    form->aUpravitZaznam->trigger();
    show(v().TabItemHudba, v().TabItemDatabazeHudba);
    close();
    form->aNovaPolozka->trigger();
    // The list of lent items has no New command, so this trigger must leave no entry.
    show(v().TabItemPujceni);
    form->aNovaPolozka->trigger();
    ContactCardTest::setHook([&](TFormEditaceKontakty &) { seen << "contact"; });
    show(v().TabItemKontakty);
    form->aUpravitZaznam->trigger();
    ContactCardTest::clearHook();

    // Ten commands follow the opening of the catalogue and eight entries are expected. The edit on
    // the detail page and the New on the lent list are the two without one.
    EXPECT_EQ(seen, QStringList({"film novy ", "film edit Kolja", "film novy Kolja", "FormEditaceHerci novy",
                                 "book novy", "FormEditaceAutori edit", "music", "contact"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), CatalogueFixture::Films);   // cancelled: nothing added
    EXPECT_EQ(FormEditace, nullptr);
}

// One film names three covers: its own file in the pictures folder, a file in that folder which a
// book names too, and a file elsewhere. Only the first may go with the film.
TEST_F(Prikazy, DeleteRemovesOnlyCoverFilesOfThePicturesFolderThatNoOtherRowNames)
{
    QTemporaryDir outside;
    for (const QString &f : {cat.picturesDir + "vlastni.jpg", cat.picturesDir + "sdileny.jpg",
                             outside.filePath("venku.jpg")})
        TestFiles::put(f, "picture");
    // Written to the file before open(), so the list is loaded with the cover paths already in
    // place.
    CatalogueFixture::exec(cat.path, {
        QString("UPDATE Seznam SET Obal_umisteni = \"%1vlastni.jpg\", Obal2_umisteni = \"%1sdileny.jpg\", "
                "Obal3_umisteni = \"%2\" WHERE Nazev_filmu = \"Pelíšky\"").arg(cat.picturesDir, outside.filePath("venku.jpg")),
        QString("UPDATE SeznamKnih SET Obal_umisteni = \"%1sdileny.jpg\" WHERE Nazev_knihy = \"R.U.R.\"").arg(cat.picturesDir),
    });
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    films().Locate("Nazev_filmu", QString("Pelíšky"));
    // Put to false so that the check at the end proves the deletion itself asked for new
    // thumbnails.
    Databaze::ObnovitMiniatury = false;

    answers = {101};   // no: nothing changes
    form->aSmazatZaznam->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), CatalogueFixture::Films);
    // The default button declines, so pressing Enter by reflex deletes nothing.
    EXPECT_EQ(asked.last().defaultButton, 101);

    answers = {100};
    form->aSmazatZaznam->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Nazev_filmu = \"Pelíšky\""), 0);
    EXPECT_FALSE(QFile::exists(cat.picturesDir + "vlastni.jpg"));
    // The other user of this file is a row of SeznamKnih, so the search for other rows has to look
    // beyond the table being deleted from.
    EXPECT_TRUE(QFile::exists(cat.picturesDir + "sdileny.jpg"));
    EXPECT_TRUE(QFile::exists(outside.filePath("venku.jpg")));
    EXPECT_TRUE(Databaze::ObnovitMiniatury);
}

// Refusals come instead of the question, not after it: the recorded texts hold the refusal alone
// for each command.
TEST_F(Prikazy, LentItemsAndContactsWithLoansAreNotDeleted)
{
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    films().Locate("Nazev_filmu", QString("Kolja"));   // lent to contact 1
    // One answer for each command. Both would agree to a deletion if it were offered, so the
    // unchanged count shows that the refusal does not depend on the user.
    answers = {100, 100};
    form->aSmazatZaznam->trigger();
    form->aSmazatVse->trigger();
    EXPECT_EQ(texts(), QStringList({Texty::str(u"sNelzeSmazatPujcenouPolozku"),
                                    Texty::str(u"sNelzeSmazatPujcenePolozky")}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), CatalogueFixture::Films);

    show(v().TabItemKontakty);
    db::Query &contacts = DM->ADOQueryKontakty;
    contacts.Locate("Cislo", 1);
    asked.clear();
    form->aSmazatZaznam->trigger();
    EXPECT_EQ(texts(), QStringList({Texty::str(u"sNelzeSmazatKontaktSPujckami")}));
    // Contact 2 has no loan in the way, so the same command asks and, once accepted, removes
    // exactly one row.
    contacts.Locate("Cislo", 2);
    answers = {100};
    form->aSmazatZaznam->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Kontakty"), CatalogueFixture::Contacts - 1);
}

TEST_F(Prikazy, DeleteAllRemovesTheShownRowsOnly)
{
    // Set before open(), so the first load is already filtered. It hides Kolja, the lent film,
    // which would otherwise stop the whole command.
    StavDotazu[Seznam::Filmy].FiltrPanelu = "(Pujceno = False)";
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    ASSERT_EQ(films().RecordCount(), 2);
    answers = {100};
    form->aSmazatVse->trigger();
    EXPECT_EQ(films().RecordCount(), 0);
    // Counted in the catalogue, not in the list: of three films the two shown are gone and the
    // hidden one remains.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), 1);
    EXPECT_EQ(TestFiles::textOf(cat.path, "SELECT Nazev_filmu FROM Seznam"), "Kolja");
    // Deleting must not leave an editing mode behind, or a later command would find the list
    // apparently in the middle of an edit.
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
}

// The first run is refused because Kolja is lent, and its number stays 2. The second run has no
// loans and a changed sorting, and the numbers are checked against the order on screen.
TEST_F(Prikazy, RenumberFollowsTheShownOrderAndStopsAtLentItems)
{
    open();
    show(v().TabItemFilmy, v().TabItemDetail);
    answers = {100};
    form->aPrecislovatDatabazi->trigger();
    EXPECT_EQ(texts().last(), Texty::str(u"sNelzePrecislovatPujcenePolozky"));
    EXPECT_EQ(count("SELECT Cislo_disku FROM Seznam WHERE Nazev_filmu = \"Kolja\""), 2);

    // Changes the table behind the list, so the rows are loaded again below before the command
    // runs.
    run("UPDATE Seznam SET Pujceno = False");
    StavDotazu[Seznam::Filmy].PoleRazeni[0] = {"Nazev_filmu", "DESC"};
    SestavitRazeni(Seznam::Filmy);
    v().ObnovitSeznam(Seznam::Filmy);
    answers = {100};
    form->aPrecislovatDatabazi->trigger();
    // Titles in descending order are Pelíšky, Kolja, Árie prérie, which gives the numbers 1, 2 and
    // 3.
    EXPECT_EQ(count("SELECT Cislo_disku FROM Seznam WHERE Nazev_filmu = \"Pelíšky\""), 1);
    EXPECT_EQ(count("SELECT Cislo_disku FROM Seznam WHERE Nazev_filmu = \"Kolja\""), 2);
    EXPECT_EQ(count("SELECT Cislo_disku FROM Seznam WHERE Nazev_filmu = \"Árie prérie\""), 3);
    // Renumbering walks through the rows; afterwards the first one is current.
    EXPECT_EQ(films().RecNo(), 1);

    // On the contacts tab the question comes and nothing changes.
    show(v().TabItemKontakty);
    asked.clear();
    answers = {100};
    form->aPrecislovatDatabazi->trigger();
    EXPECT_EQ(asked.size(), 1);
}

// Films and contacts are reset differently. A film with a counter gets 0 and one without keeps
// NULL, while contacts all end up with NULL.
TEST_F(Prikazy, CounterResetWritesZeroOnItemsAndEmptiesContacts)
{
    CatalogueFixture::exec(cat.path, {
        "UPDATE Seznam SET Vlastni_pocitadlo = 5 WHERE Nazev_filmu <> \"Kolja\"",
        "UPDATE Seznam SET Vlastni_pocitadlo = NULL WHERE Nazev_filmu = \"Kolja\"",
        "UPDATE Kontakty SET Vlastni_pocitadlo = 3 WHERE Cislo = 1",
    });
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    answers = {100};
    form->aVynulovatVlastniPocitadlo->trigger();
    // The two films that had 5 now have 0. Kolja had no value and is not given one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Vlastni_pocitadlo = 0"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Vlastni_pocitadlo IS NULL"), 1);

    show(v().TabItemKontakty);
    answers = {100};
    form->aVynulovatVlastniPocitadlo->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Kontakty WHERE Vlastni_pocitadlo IS NULL"), CatalogueFixture::Contacts);

    // An empty list asks nothing.
    run("DELETE FROM Kontakty");
    // The command looks at the loaded list, so it has to be refreshed before it counts as empty.
    v().ObnovitSeznam(Seznam::Kontakty);
    asked.clear();
    form->aVynulovatVlastniPocitadlo->trigger();
    EXPECT_TRUE(asked.isEmpty());
}

// The same folder is written and then read back, so the test covers file names, the return to the
// current row and what a copy takes over from its original.
TEST_F(Prikazy, SaveAllWritesTheShownRowsAndComesBackToTheCurrentOne)
{
    // Prepares two films with the same title, a title with characters that Windows file names
    // forbid, and two return dates: one on a finished loan of film 3, one on the running loan of
    // film 2.
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Nazev_filmu = \"Kolja\" WHERE Nazev_filmu = \"Pelíšky\"",
                                      "UPDATE Seznam SET Nazev_filmu = \"Noc: Den?\", Pocet_pujceni = 3, "
                                      "Datum_vraceni = #1/2/2024# WHERE Cislo_disku = 3",
                                      "UPDATE Seznam SET Datum_vraceni = #3/4/2030# WHERE Cislo_disku = 2"});
    StavDotazu[Seznam::Filmy].FiltrPanelu = "(Cislo_disku > 1)";
    StavDotazu[Seznam::Filmy].PoleRazeni[0] = {"Cislo_disku", "DESC"};
    SestavitRazeni(Seznam::Filmy);
    open();
    show(v().TabItemFilmy, v().TabItemDetail);
    // Disc 2 is the last of the two rows shown, after disc 3, so staying on it by accident of a
    // rewind is ruled out.
    films().Locate("Cislo_disku", 2);
    const QString folder = work.filePath("karty");
    QDir().mkpath(folder);
    // Stands in for the folder dialog. The flag is true when saving, where a new folder may be
    // made, and false when loading.
    PrikazyZaznamu::VybratSlozku = [&](QWidget *, bool novaSlozka) {
        EXPECT_TRUE(novaSlozka);
        return folder;
    };
    form->aKartaUlozitVse->trigger();
    // The filter leaves discs 3 and 2, hence two cards. The colon and the question mark are
    // dropped from Noc: Den? to form the file name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Kolja.vmc", "Noc Den.vmc"}));
    EXPECT_EQ(films().FieldByName("Cislo_disku").AsInteger(), 2);
    // The working folder for cards must be empty again once the command ends.
    EXPECT_TRUE(TestFiles::filesBelow(PrikazyZaznamu::ZakladKaret()).isEmpty());

    // Unfiltered: the two films named Kolja give two cards.
    StavDotazu[Seznam::Filmy].FiltrPanelu.clear();
    v().ObnovitSeznam(Seznam::Filmy);
    films().Last();
    // The last row is one of two films named Kolja, so only the row id can tell whether the
    // command came back to the right one.
    const qint64 last = films().FieldByName("Id_radku").AsLargeInt();
    const QString all = work.filePath("vse");
    QDir().mkpath(all);
    PrikazyZaznamu::VybratSlozku = [&](QWidget *, bool) { return all; };
    form->aKartaUlozitVse->trigger();
    // The second card with a taken name gets a number instead of overwriting the first. It is
    // listed ahead of Kolja.vmc because a space sorts before a dot.
    EXPECT_EQ(QDir(all).entryList(QDir::Files), QStringList({"Kolja (2).vmc", "Kolja.vmc", "Noc Den.vmc"}));
    EXPECT_EQ(films().FieldByName("Id_radku").AsLargeInt(), last);
    EXPECT_TRUE(asked.isEmpty());

    // Loaded back: every card is one new film, shown in the list until it is reloaded.
    answers.clear();
    PrikazyZaznamu::VybratSlozku = [&](QWidget *, bool novaSlozka) {
        EXPECT_FALSE(novaSlozka);
        return all;
    };
    form->aKartaNacistVse->trigger();
    EXPECT_TRUE(asked.isEmpty()) << texts().join("|").toStdString();
    // Three cards add three films to the three already there, and the list shows all six without a
    // reload.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), 2 * CatalogueFixture::Films);
    EXPECT_EQ(films().RecordCount(), 2 * CatalogueFixture::Films);
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    // The copies keep the count of past loans and the last return, never a loan of their own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Cislo_disku = 3 AND Pocet_pujceni = 3 "
                    "AND Datum_vraceni = #1/2/2024#"), 2);
    // Only the copy matches, as the original is still lent. The date of a running loan says when
    // the item is due, so the copy gets none, together with no borrower and no lending date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Cislo_disku = 2 AND Pujceno = False AND Pocet_pujceni = 1 "
                    "AND Datum_vraceni IS NULL AND Datum_pujceni IS NULL AND Kontakt_cislo IS NULL "
                    "AND (Pujceno_komu IS NULL OR Pujceno_komu = \"\")"), 1);
}

TEST_F(Prikazy, ACardOpensInANewFilmWindowWithItsValuesAndCover)
{
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    films().Locate("Nazev_filmu", QString("Kolja"));   // its cover 1 is stored in the catalogue
    const QString card = work.filePath("kolja.vmc");
    // Stands in for the file dialog when saving. The suggested name is built from the film's
    // title.
    PrikazyZaznamu::VybratKartu = [&](QWidget *, bool ulozit, const QString &navrh) {
        EXPECT_TRUE(ulozit);
        EXPECT_EQ(navrh, "Kolja.vmc");
        return card;
    };
    form->aKartaUlozitZaznam->trigger();
    ASSERT_TRUE(QFile::exists(card));

    PrikazyZaznamu::VybratKartu = [&](QWidget *, bool ulozit, const QString &) {
        EXPECT_FALSE(ulozit);
        return card;
    };
    QStringList seen;
    // Runs inside the modal window opened by the load command, the only time its form can be read.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormEditace, nullptr);
        const Zaznam::Formular &f = FormEditace->Editor.f;
        // The cover arrives as a picture held in the form and marked as placed on disk, although
        // the original keeps it in the catalogue. The borrower stays empty although Kolja is lent.
        seen << FormEditace->Rezim() << f.text("EditNazevFilmu") << f.text("EditZanr")
             << QString::number(f.obaly[0].obrazek.has_value()) << QString::number(f.obaly[0].umisteni)
             << f.text("EditPujcenoKomu");
        cancel(FormEditace);
    });
    form->aKartaNacistZaznam->trigger();
    EXPECT_EQ(seen, QStringList({"novy", "Kolja", "Drama", "1", QString::number(Zaznam::SlotObalu::Disk), ""}));
    // Loading a single card only fills a new film window. Cancelling that window leaves the
    // catalogue as it was.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), CatalogueFixture::Films);

    // A file that is no card shows the error and no window.
    TestFiles::put(work.filePath("smeti.vmc"), "junk");
    PrikazyZaznamu::VybratKartu = [&](QWidget *, bool, const QString &) { return work.filePath("smeti.vmc"); };
    asked.clear();
    form->aKartaNacistZaznam->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.startsWith(Texty::str(u"sKartaSeNezdarila")));
}

// Each case goes over a different bound: one picture, all entries together, card.ini as a whole,
// and a single value. All must end with one message that names the card file and the culprit, and
// with no window.
TEST_F(Prikazy, ACardBeyondWhatACardHoldsIsRefusedNamingItsFileBeforeItIsReadWhole)
{
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    // Ends with a line break, so a further key such as Popis= can be appended and starts its own
    // line.
    const QByteArray ini = "[Film]\nNazev_filmu=Bomba\n";
    const quint64 mib = 1024 * 1024;
    // The same 60 MiB cover is used five times. Four make 240 MiB, still under the 256 named in
    // the message; the fifth makes 300 and goes over.
    const Naplneni karta = deflated(ini), obal = deflated({}, 0, 60 * mib);
    const struct {
        const char *file;
        QByteArray archive;
        const char *names;   // what the message names besides the file
    } cases[] = {
        // A cover that inflates to 80 MiB from a few hundred KiB.
        {"obal.vmc", entryOf("card.ini", karta) + entryOf("o.jpg", deflated({}, 0, 80 * mib)), "o.jpg"},
        // Five covers each under the bound, together beyond what a card unpacks to.
        {"obaly.vmc",
         entryOf("card.ini", karta) + entryOf("1.jpg", obal) + entryOf("2.jpg", obal) + entryOf("3.jpg", obal)
             + entryOf("4.jpg", obal) + entryOf("5.jpg", obal),
         "256"},
        // A card.ini of 40 MiB: a description no catalogue holds.
        {"popis.vmc", entryOf("card.ini", deflated(ini + "Popis=", 'x', 40 * mib, "\n")), "card.ini"},
        // A description one character longer than the longest value a card may carry.
        {"delka.vmc",
         entryOf("card.ini", deflated(ini + "Popis=", 'x', quint64(Karta::NejdelsiHodnota) + 1, "\n")), "Popis"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString card = work.filePath(c.file);
        TestFiles::put(card, c.archive);
        PrikazyZaznamu::VybratKartu = [&](QWidget *, bool, const QString &) { return card; };
        bool shown = false;
        // No window should open. If one does, this records it and closes it, so the test fails
        // instead of hanging.
        QTimer::singleShot(0, [&] {
            if (FormEditace) {
                shown = true;
                cancel(FormEditace);
            }
        });
        asked.clear();
        form->aKartaNacistZaznam->trigger();
        // With no window there was no event loop to run the timer. It has to fire here, while
        // shown still exists and before the next case sets up its own.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].text.startsWith(Texty::str(u"sKartaSeNezdarila"))) << asked[0].text.toStdString();
        EXPECT_TRUE(asked[0].text.contains(c.file)) << asked[0].text.toStdString();
        EXPECT_TRUE(asked[0].text.contains(c.names)) << asked[0].text.toStdString();
        // A refused card must not leave partly unpacked files in the working folder.
        EXPECT_TRUE(TestFiles::filesBelow(PrikazyZaznamu::ZakladKaret()).isEmpty());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), CatalogueFixture::Films);

    // Into the tables: a text longer than its column ends the run with the user's language,
    // naming the card; the card before it stays.
    const QString folder = work.filePath("slozka");
    TestFiles::put(folder + "/a.vmc", entryOf("card.ini", deflated("[Film]\nNazev_filmu=Dobra\n")));
    // 300 letters are fine for a card but not for the director's column, which takes 255, so this
    // card fails on its way into the table and not while it is being read.
    TestFiles::put(folder + "/b.vmc", entryOf("card.ini", deflated(ini + "Rezie=", 'R', 300, "\n")));
    PrikazyZaznamu::VybratSlozku = [&](QWidget *, bool) { return folder; };
    asked.clear();
    form->aKartaNacistVse->trigger();
    ASSERT_EQ(asked.size(), 1);
    // The first line counts the failed cards, and each following line names one card with its
    // reason.
    EXPECT_EQ(asked[0].text, Texty::str(u"sKartyNenacteny").arg(1) + "\nb.vmc: " + tooLong("Rezie", 255));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Nazev_filmu = \"Dobra\""), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Nazev_filmu = \"Bomba\""), 0);
}

TEST_F(Prikazy, SaveAllGoesOnPastACardItCannotWriteAndNamesItAtTheEnd)
{
    // The first film's title is 199 letters and more bytes than a file name holds; the second
    // one's description is longer than a card carries.
    QString title;
    while (title.size() < 199)
        title += "Příliš žluťoučký kůň úpěl ďábelské ódy ";
    // The phrase has 39 characters, so six repeats give 234 and the cut falls after five of them
    // and four letters. The title thus ends in a letter, not in a space that a file name or an ini
    // value might lose.
    title.truncate(199);
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Nazev_filmu = \"" + title + "\" WHERE Cislo_disku = 1"});
    StavDotazu[Seznam::Filmy].PoleRazeni[0] = {"Cislo_disku", "ASC"};
    SestavitRazeni(Seznam::Filmy);
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    ASSERT_TRUE(films().Locate("Nazev_filmu", QString("Kolja")));
    // The new text goes to the row just located and is stored only by Post. It is one character
    // over what a card may hold.
    films().Edit();
    films().FieldByName("Popis").setAsString(QString(Karta::NejdelsiHodnota + 1, 'x'));
    films().Post();

    const QString folder = work.filePath("karty");
    QDir().mkpath(folder);
    PrikazyZaznamu::VybratSlozku = [&](QWidget *, bool) { return folder; };
    form->aKartaUlozitVse->trigger();
    const QStringList written = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 2) << written.join(", ").toStdString();
    // Kolja is the second of three rows, so a card for the third film proves that the run went on
    // after the failure.
    EXPECT_TRUE(written.contains("Árie prérie.vmc"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, Texty::str(u"sKartyNeulozeny").arg(1) + "\nKolja.vmc: " + tooLong("Popis", Karta::NejdelsiHodnota));

    // The long title comes back whole from its card.
    asked.clear();
    // The folder chosen for saving is still in effect, so the two written cards are read back.
    form->aKartaNacistVse->trigger();
    EXPECT_TRUE(asked.isEmpty());
    // The file name had to be shortened, but the title inside the card was not: the original and
    // its copy both match in full.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Nazev_filmu = \"" + title + "\""), 2);
}

// The leading digits of the file names put both bad cards ahead of the good ones, so a run that
// stopped at the first error would add nothing.
TEST_F(Prikazy, LoadAllGoesOnPastTheCardsItRefusesAndNamesThemAtTheEnd)
{
    open();
    show(v().TabItemFilmy, v().TabItemDatabaze);
    // A file that is no card and a card whose director is longer than its column, before two
    // good cards.
    const QString folder = work.filePath("karty");
    TestFiles::put(folder + "/0 smeti.vmc", "junk");
    TestFiles::put(folder + "/1 dlouha.vmc", entryOf("card.ini", deflated("[Film]\nNazev_filmu=Dlouha\nRezie=", 'R', 300, "\n")));
    TestFiles::put(folder + "/2 dobra.vmc", entryOf("card.ini", deflated("[Film]\nNazev_filmu=Dobra\n")));
    // The section name decides the table: this card becomes a book although the films are in
    // front.
    TestFiles::put(folder + "/3 dalsi.vmc", entryOf("card.ini", deflated("[Book]\nNazev_knihy=Dalsi\n")));
    PrikazyZaznamu::VybratSlozku = [&](QWidget *, bool) { return folder; };
    form->aKartaNacistVse->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam WHERE Nazev_filmu = \"Dobra\""), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SeznamKnih WHERE Nazev_knihy = \"Dalsi\""), 1);
    // Only Dobra is added here. The overlong card must not leave a film with part of its values.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Seznam"), CatalogueFixture::Films + 1);
    ASSERT_EQ(asked.size(), 1);
    const QStringList lines = asked[0].text.split('\n');
    // One line with the count and one for each refused card, in the order of the file names.
    ASSERT_EQ(lines.size(), 3) << asked[0].text.toStdString();
    EXPECT_EQ(lines[0], Texty::str(u"sKartyNenacteny").arg(2));
    EXPECT_EQ(lines[1], "0 smeti.vmc: " + Texty::str(u"sKartaNeniKarta"));
    EXPECT_EQ(lines[2], "1 dlouha.vmc: " + tooLong("Rezie", 255));
    EXPECT_TRUE(TestFiles::filesBelow(PrikazyZaznamu::ZakladKaret()).isEmpty());
}

// Each dialog is run twice, once ending normally and once throwing, with the hook taking the place
// of the modal loop. Both runs must leave the global reference null.
TEST_F(Prikazy, EachLauncherOpensAFreshDialogWithItsTextsAndClearsItsReferenceAfterAnError)
{
    open();
    QDialog startup;   // the instance made at start is replaced, never reused
    const struct {
        QAction *action;
        const char *cls;
        // Address of the global pointer that the launcher sets, or null for dialogs that have
        // none.
        QDialog **reference;
        int page;   // the settings page shown; -1: no page list
    } cases[] = {
        {form->aOAplikaci, "TFormOAplikaci", nullptr, -1},
        {form->aVytvoritNovouDatabazi, "TFormVytvoritNovouDatabazi", nullptr, -1},
        {form->aZalohovatDatabazi, "TFormZalohaDatabaze", reinterpret_cast<QDialog **>(&FormZalohaDatabaze), -1},
        {form->aExportDatabaze, "TFormExport", reinterpret_cast<QDialog **>(&FormExport), -1},
        {form->aOptimalizovatDatabazi, "TFormRenovix", reinterpret_cast<QDialog **>(&FormRenovix), -1},
        {form->aRazeniDatabaze, "TFormRazeniDatabaze", reinterpret_cast<QDialog **>(&FormRazeniDatabaze), -1},
        {form->aNastaveniProgramu, "TFormNastaveniProgramu", reinterpret_cast<QDialog **>(&FormNastaveniProgramu), 0},
        {form->aZmenaVzhledu, "TFormNastaveniProgramu", reinterpret_cast<QDialog **>(&FormNastaveniProgramu), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        // Triggering a disabled action does nothing, which would show up below only as an empty
        // class name.
        ASSERT_TRUE(c.action->isEnabled());
        for (bool fail : {false, true}) {
            if (c.reference)
                *c.reference = &startup;
            QString cls, title;
            bool held = false;
            int page = -1;
            SpusteniDialogu::TestHook = [&](QDialog &d) -> int {
                cls = QLatin1String(d.metaObject()->className());
                title = d.windowTitle();
                // Checked while the dialog is running: the global must already point to the new
                // instance and no longer to startup.
                held = !c.reference || *c.reference == &d;
                // For other dialogs the cast gives null and page stays -1, the value the table
                // expects for them.
                if (auto *s = qobject_cast<TFormNastaveniProgramu *>(&d))
                    page = s->ListBoxNastaveni->currentRow();
                // Thrown only after everything has been recorded, so the checks below are the same
                // for both runs.
                if (fail)
                    throw std::runtime_error("broken dialog");
                return QDialog::Rejected;
            };
            asked.clear();
            c.action->trigger();
            // The hook refers to variables of this pass and must be gone before they are.
            SpusteniDialogu::TestHook = nullptr;
            EXPECT_EQ(cls, c.cls);
            EXPECT_FALSE(title.isEmpty());
            EXPECT_TRUE(held);
            EXPECT_EQ(page, c.page);
            if (c.reference)
                EXPECT_EQ(*c.reference, nullptr);
            // The text of the exception reaches the user as the one message, and a normal run
            // shows none.
            EXPECT_EQ(texts(), fail ? QStringList({"broken dialog"}) : QStringList());
        }
    }
}

} // namespace
