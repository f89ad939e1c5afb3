// The web import window in a real film editing window, against a site on the loopback.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <unistd.h>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/LocalHttpServer.h"
#include "common/TestFiles.h"
#include "common/TestEnv.h"
#include "database/BlobObalu.h"
#include "database/uDM.h"
#include "editing/Shots.h"
#include "editing/uEditace.h"
#include "import/uNactiUdaje.h"
#include "mainwindow/ProgramValues.h"
#include "platform/Paths.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// Encoded by the program's own function, so that the test can compare the stored cover with these
// bytes exactly.
QByteArray png()
{
    QImage image(12, 9, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return UlozitObrazek(image, DruhObrazku::Png).data;
}

// Keeps the event loop running while it polls; the browser's signals and the window's timers would
// not arrive in a blocking wait.
bool waitFor(const std::function<bool()> &done, int ms = 60000) { return QTest::qWaitFor(done, ms); }

// Each test puts a callback in UkazatImport and clicks the film window's import button. The
// callback receives the import dialog, drives it through its actions and returns, after which the
// click returns too and the film window can be checked.
class ImportWindow : public ::testing::Test {
protected:
    FreshUser user;
    CatalogueFixture cat;
    LocalHttpServer server;
    // SetUp stores this in the settings, and the first test looks for it in the requests the
    // server recorded.
    const QByteArray agent = "Tabulon-okno/2.0";

    void SetUp() override
    {
        Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
        Program::VerzeProgramu = QStringLiteral(TABULON_VERSION);
        Nastaveni.UserAgent = QString::fromLatin1(agent);
        cat.open();
        cat.openEveryList();
        // The user's copy of the shipped definition (as the definition update installs one)
        // wins over the program folder's.
        QByteArray def = TestFiles::get(TestEnv::binDir() + QStringLiteral("/Import/filmy-priklad.ini"));
        // Only the site's address changes, so searching, loading and cutting run by the shipped
        // definition but stay on the loopback.
        def.replace("http://filmy.example", server.url().toLatin1());
        TestFiles::put(Paths::dataRoot() + QStringLiteral("Import/filmy-priklad.ini"), def);
        server.set(QStringLiteral("/"), "<html><body><h1>Filmy</h1></body></html>");
        server.set(QStringLiteral("/hledat"),
                   "<html><body><a href=\"/film/1-pelisky\">Pelíšky (1999)</a></body></html>");
        server.set(QStringLiteral("/film/1-pelisky"),
                   TestFiles::get(TestEnv::sourceDir() + QStringLiteral("/tests/import/fixtures/film.html")));
        server.set(QStringLiteral("/film/2-nic"), "<html><body><p>Nic tu není.</p></body></html>");
        // The address ends in .jpg while the bytes are a PNG, so the kind has to come from the
        // content.
        server.set(QStringLiteral("/obaly/pelisky.jpg"), png());
    }
    void TearDown() override
    {
        // Both hooks are static and hold lambdas that capture a test's local variables by
        // reference. Left set, they would refer to dead variables in the next test.
        TFormEditaceZaznamu::UkazatImport = nullptr;
        TFormNactiUdaje::OtevritVen = nullptr;
    }

    // Builds a film window for a new record. The title is typed last, after the clearing and
    // default steps, so that they cannot replace it.
    std::unique_ptr<TFormEditace> filmWindow(const QString &title)
    {
        auto w = std::make_unique<TFormEditace>();
        w->Rezim() = QStringLiteral("novy");
        w->Preloz();
        w->VymazUdaje();
        w->VychoziUdaje();
        w->ZapamatujUdaje();
        w->show();
        w->FormActivate();
        w->EditNazev->setText(title);
        return w;
    }
    static bool loaded(TFormNactiUdaje *d, const QString &path)
    {
        // The address line must agree with the browser too, so a wait on this ends only once the
        // window has followed the navigation.
        return d->WebBrowser1->url().path() == path && d->tbEditNavigace->text() == d->WebBrowser1->url().toString();
    }
    // Waits for the browser to finish the page it is loading.
    static bool pageDone(QSignalSpy &spy, int before) { return waitFor([&] { return spy.count() > before; }); }
    // Reads a control by name whatever its widget kind. A name that is not found, or a widget of
    // another kind, gives an empty text and no crash.
    static QString field(TFormEditaceZaznamu &w, const char *name)
    {
        QWidget *o = w.ovladac(QString::fromLatin1(name));
        if (auto *e = qobject_cast<QLineEdit *>(o)) return e->text();
        if (auto *c = qobject_cast<QComboBox *>(o)) return c->currentText();
        if (auto *m = qobject_cast<QPlainTextEdit *>(o)) return m->toPlainText();
        return {};
    }
};

QStringList codeList(const char *name)
{
    db::Query q(&DM->ADOConnectionDatabaze);
    // The name fills both places: "Zanr" gives SELECT Zanr FROM Ciselnik_Zanr. It goes into the
    // statement as it is, so pass only fixed names.
    q.setSQL(QStringLiteral("SELECT %1 FROM Ciselnik_%1 ORDER BY Id_radku").arg(QLatin1String(name)));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.Fields(0).AsString();
    return out;
}

}

// Walks through one whole import: automatic search, refused addresses, navigation to the item
// page, loading, and the filled film window after the dialog has closed.
TEST_F(ImportWindow, SearchesTheTitleThenLoadsTheItemPageIntoTheFilmWindow)
{
    auto w = filmWindow(QStringLiteral("Pelíšky"));
    // An old text for which the page has no replacement; the check after the import expects it to
    // be emptied.
    w->ovladac(QStringLiteral("EditNamet"))->setProperty("text", QStringLiteral("starý námět"));
    bool ran = false;
    int result = -1;
    // A failed ASSERT leaves only this callback, not the test. The result then keeps its starting
    // -1, which the check after the click reports.
    TFormEditaceZaznamu::UkazatImport = [&](QDialog *dialog) {
        auto *d = qobject_cast<TFormNactiUdaje *>(dialog);
        ASSERT_TRUE(d);
        ran = true;
        EXPECT_EQ(TFormNactiUdaje::DruhImportu, QStringLiteral("film"));
        EXPECT_EQ(FormNactiUdaje, d);
        // Created before the window is shown, so the first load cannot finish unnoticed.
        QSignalSpy pages(d->WebBrowser1, &QWebEngineView::loadFinished);
        d->show();
        // The title is searched without its accents, on the definition the user's folder holds.
        ASSERT_TRUE(waitFor([&] { return loaded(d, QStringLiteral("/hledat")); }));
        EXPECT_EQ(d->tbEditNajdi->text(), QStringLiteral("Pelisky"));
        EXPECT_EQ(d->tbHledejComboBoxDatabaze->currentText(), QStringLiteral("filmy-priklad.ini"));
        EXPECT_EQ(d->WebBrowser1->url().query(), QStringLiteral("q=Pelisky"));
        // The address can change before the load has finished, so the finish is awaited separately
        // before pages are counted.
        ASSERT_TRUE(waitFor([&] { return pages.count() > 0; }));
        // The browser's own requests carry the configured identity.
        EXPECT_EQ(server.userAgents(QStringLiteral("/hledat")).value(0), agent);

        // A search result is no item page: nothing is requested and the window says so.
        d->aNactiUdajeExecute();
        EXPECT_EQ(d->LabelStav->text(), Texty::text(u"FORMNACTIUDAJE", u"StavNeniPolozka"));
        EXPECT_EQ(d->StavNacitani, 0);

        // Only web addresses are opened, here and outside.
        QStringList outside;
        TFormNactiUdaje::OtevritVen = [&](const QString &a) { outside << a; return true; };
        for (const char *bad : {"file:///etc/passwd", "javascript:alert(1)"}) {
            // Both actions take their address from this line, so each bad address is tried inside
            // the window and outside it.
            d->tbEditNavigace->setText(QString::fromLatin1(bad));
            d->aURLExecute();
            d->aNavigateExecute();
            EXPECT_EQ(d->LabelStav->text(), Texty::text(u"FORMNACTIUDAJE", u"StavJenWeb")) << bad;
        }
        EXPECT_TRUE(outside.isEmpty());
        EXPECT_EQ(d->WebBrowser1->url().path(), QStringLiteral("/hledat"));

        // The count is taken just before navigating: if 1 load has finished so far, the wait below
        // ends when the spy holds 2.
        const int before = int(pages.count());
        d->tbEditNavigace->setText(server.url(QStringLiteral("/film/1-pelisky")));
        d->aNavigateExecute();
        ASSERT_TRUE(pageDone(pages, before));
        d->aURLExecute();
        // Exactly one address reached the outside hook, so the refused ones above left no trace in
        // the list.
        EXPECT_EQ(outside, QStringList{server.url(QStringLiteral("/film/1-pelisky"))});
        QTest::qWait(300);   // the page painted for the picture
        saveShot(d, "web-import-window");
        QTest::mouseClick(d->tbEditNajdi, Qt::LeftButton);
        EXPECT_TRUE(d->tbEditNajdi->text().isEmpty());   // a click starts a new search text

        // The spy must exist before the load starts, or a quick end would be missed.
        QSignalSpy ended(d, &TFormNactiUdaje::nacteniSkonceno);
        d->aNactiUdajeExecute();
        // Checked before the event loop runs again: the actions have to be off as soon as the
        // start call returns, not some time later.
        EXPECT_FALSE(d->aNactiUdaje->isEnabled());   // no second load while one runs
        EXPECT_FALSE(d->aNajdi->isEnabled());
        ASSERT_TRUE(ended.wait(60000));
        // The signal carries the final state as a number in its first argument.
        EXPECT_EQ(ended.at(0).at(0).toInt(), int(PlnicImportu::Stav::Hotovo));
        // Read while the dialog is still there; after the click FormNactiUdaje is null again.
        result = d->result();
        EXPECT_FALSE(d->isVisible());   // a full success closes the window
    };
    w->ButtonNactiUdaje->click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(FormNactiUdaje, nullptr);

    EXPECT_EQ(field(*w, "EditNazevFilmu"), QStringLiteral("Pelíšky"));
    EXPECT_EQ(field(*w, "EditPuvodniNazevFilmu"), QStringLiteral("Cosy Dens"));
    EXPECT_EQ(field(*w, "EditZanr"), QStringLiteral("komedie, drama, rodinný"));
    EXPECT_EQ(field(*w, "EditZeme"), QStringLiteral("Česko, Slovensko"));
    EXPECT_EQ(field(*w, "EditHlavniRole"), QStringLiteral("Miroslav Donutil, Jiří Kodet, Emília Vášáryová"));
    EXPECT_EQ(field(*w, "ComboBoxHodnoceni"), QStringLiteral("86"));
    EXPECT_EQ(field(*w, "MemoPopis"), QStringLiteral("Vánoce 1967 v jedné pražské vile – a dvě rodiny, které se nemohou vystát."));
    EXPECT_EQ(field(*w, "EditURL"), server.url(QStringLiteral("/film/1-pelisky")));
    EXPECT_EQ(field(*w, "EditNamet"), QString());   // fill mode 0: the page has none
    // The stored bytes equal the served ones, so the cover is taken over without being encoded
    // anew, and its kind is PNG despite the .jpg address.
    const auto &cover = w->Editor.f.obaly[0].obrazek;
    ASSERT_TRUE(cover.has_value());
    EXPECT_EQ(cover->druh, DruhObrazku::Png);
    EXPECT_EQ(cover->data, png());
    EXPECT_FALSE(w->ImageNahled->pixmap().isNull());
    // The import also adds new values to the catalogue's code lists, which is read back from the
    // database here and not from the form.
    EXPECT_TRUE(codeList("Zanr").contains(QStringLiteral("rodinný")));
    EXPECT_TRUE(codeList("Hlavni_role").contains(QStringLiteral("Emília Vášáryová")));
    // The cover passes through a work file, and none may remain once the film window has taken the
    // picture.
    EXPECT_TRUE(QDir(Paths::privateTempDir() + QStringLiteral("Vemdo/Import")).entryList(QDir::Files).isEmpty());
    saveShot(w.get(), "film-window-filled");
}

// The opposite of the full success: the load ends with nothing found, so the window stays open for
// another try and no control of the form changes.
TEST_F(ImportWindow, APageWithoutDetailsLeavesTheWindowOpenAndTheFormAsItWas)
{
    auto w = filmWindow(QString());
    // One control holds a text of the user. With all of them empty, a form wiped by mistake would
    // look the same as an untouched one.
    w->ovladac(QStringLiteral("EditRezie"))->setProperty("text", QStringLiteral("moje režie"));
    const char *const controls[] = {"EditNazevFilmu", "EditPuvodniNazevFilmu", "EditZanr", "EditRezie",
                                    "MemoPopis", "ComboBoxHodnoceni", "EditURL", "EditNamet"};
    QStringList before;
    for (const char *c : controls)
        before << field(*w, c);
    bool ran = false;
    TFormEditaceZaznamu::UkazatImport = [&](QDialog *dialog) {
        auto *d = qobject_cast<TFormNactiUdaje *>(dialog);
        ran = true;
        QSignalSpy pages(d->WebBrowser1, &QWebEngineView::loadFinished);
        d->show();
        // Both titles empty: the site's home page, nothing searched.
        ASSERT_TRUE(waitFor([&] { return pages.count() > 0; }));
        EXPECT_EQ(d->WebBrowser1->url().path(), QStringLiteral("/"));
        // Taken from the server's side: an empty title must not even send a search request.
        EXPECT_EQ(server.hits(QStringLiteral("/hledat")), 0);

        const int shown = int(pages.count());
        d->tbEditNavigace->setText(server.url(QStringLiteral("/film/2-nic")));
        d->aNavigateExecute();
        ASSERT_TRUE(pageDone(pages, shown));
        QSignalSpy ended(d, &TFormNactiUdaje::nacteniSkonceno);
        d->aNactiUdajeExecute();
        ASSERT_TRUE(ended.wait(60000));
        EXPECT_EQ(ended.at(0).at(0).toInt(), int(PlnicImportu::Stav::NicNenalezeno));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->LabelStav->text(), Texty::text(u"FORMNACTIUDAJE", u"StavNicNenalezeno"));
        EXPECT_TRUE(d->aNactiUdaje->isEnabled());
        // This outcome does not close the window, so the callback does it, letting the click below
        // return.
        d->reject();
    };
    w->ButtonNactiUdaje->click();
    ASSERT_TRUE(ran);
    QStringList after;
    for (const char *c : controls)
        after << field(*w, c);
    // Both lists were read in the order of the same array, so one comparison covers all eight
    // controls.
    EXPECT_EQ(after, before);
    EXPECT_EQ(field(*w, "EditRezie"), QStringLiteral("moje režie"));
    EXPECT_FALSE(w->Editor.f.obaly[0].obrazek.has_value());
}

// A site that cannot be reached is said so in the user's language in the status line; the
// engine's own page (in its language) is not shown.
TEST_F(ImportWindow, ASiteThatCannotBeReachedIsSaidSoInTheUsersLanguage)
{
    auto w = filmWindow(QString());
    bool ran = false;
    TFormEditaceZaznamu::UkazatImport = [&](QDialog *dialog) {
        auto *d = qobject_cast<TFormNactiUdaje *>(dialog);
        ran = true;
        QSignalSpy pages(d->WebBrowser1, &QWebEngineView::loadFinished);
        d->show();
        ASSERT_TRUE(waitFor([&] { return pages.count() > 0; }));
        // A port nobody listens on: taken, then given back.
        quint16 port = 0;
        {
            QTcpServer closed;
            // Without a port number the system picks a free one. Leaving the block closes the
            // server, and a connection to that port is then refused.
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        const QString url = QStringLiteral("http://127.0.0.1:%1/film/1").arg(port);
        const int shown = int(pages.count());
        d->tbEditNavigace->setText(url);
        d->aNavigateExecute();
        ASSERT_TRUE(pageDone(pages, shown));
        // A failed load also emits loadFinished, with false, which is why the wait above ends here
        // too.
        EXPECT_FALSE(pages.last().at(0).toBool());
        EXPECT_EQ(d->LabelStav->text().toStdString(),
                  Texty::text(u"FORMNACTIUDAJE", u"StavStrankaNeotevrena").toStdString());
        QString html;
        bool read = false;
        // The page's text arrives later through the callback, which writes to local variables; the
        // wait below keeps them alive until it has run.
        d->WebBrowser1->page()->toHtml([&](const QString &h) {
            html = h;
            read = true;
        });
        ASSERT_TRUE(waitFor([&] { return read; }));
        EXPECT_FALSE(html.contains(QStringLiteral("ERR_CONNECTION_REFUSED"))) << html.left(300).toStdString();
        d->reject();
    };
    w->ButtonNactiUdaje->click();
    ASSERT_TRUE(ran);
}

namespace {

qint64 rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The second number in statm is the resident size in memory pages. With pages of 4096 bytes
    // each counts 4 KB, so 25600 pages give 102400 KB.
    return f.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// A process that has ended (gone, or a zombie not reaped yet).
bool ended(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return true;
    const QByteArray stat = f.readAll();
    // The process name stands in brackets and may itself hold spaces or brackets, so the state is
    // sought after the last one. In "123 (a b) Z" that bracket is at 8 and the state at 10.
    return stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
}

}

namespace {

// Math.random gives values such as 0.37, so a title beginning with "0." tells the test that the
// script is running. The loop never gives control back, so the page can answer nothing.
const char *const kLooping = "<html><head><title>x</title></head><body>"
                             "<script>while(true){document.title=Math.random()}</script></body></html>";

// Opens a page whose script runs from then on and waits until it does; gives its process.
qint64 spin(TFormNactiUdaje *d, const QString &url)
{
    d->tbEditNavigace->setText(url);
    d->aNavigateExecute();
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->WebBrowser1->page()->title().startsWith(QLatin1String("0.")); }, 60000));
    // Callers check that this is above 0: without a real process number, waiting for its end would
    // prove nothing.
    return d->WebBrowser1->page()->renderProcessPid();
}

// Leaves the page alone until the window ends it, watching the program's memory meanwhile.
void endsByItself(TFormNactiUdaje *d, const QString &url)
{
    // Navigation keeps the same page object. When the window ends a page it puts another in its
    // place, and this pointer turns null.
    QPointer<QWebEnginePage> page = d->WebBrowser1->page();
    // Measured before the page opens, so memory taken while it loads counts as growth too.
    const qint64 before = rssKb();
    qint64 peak = before;
    const qint64 pid = spin(d, url);
    ASSERT_GT(pid, 0) << qPrintable(url);
    // The condition also does the measuring: each poll updates the peak. Both the page object and
    // its process must be gone, since either could outlive the other.
    EXPECT_TRUE(waitFor([&] {
        peak = std::max(peak, rssKb());
        return page.isNull() && ended(pid);
    })) << qPrintable(url);
    // The limit is 512 MB of growth in the program itself, not in the page's process: a flood of
    // title changes piles up on this side.
    EXPECT_LT(peak - before, 512 * 1024) << qPrintable(url) << " KB";
    EXPECT_EQ(d->LabelStav->text(), Texty::text(u"FORMNACTIUDAJE", u"StavStrankaUkoncena")) << qPrintable(url);
}

}

// Runs the ways out of a busy page in one window, one after another, so each step also shows that
// the browser recovered from the step before.
TEST_F(ImportWindow, AScriptThatNeverEndsIsEndedByStopByItselfAndByClosing)
{
    server.set(QStringLiteral("/smycka"), kLooping);
    auto w = filmWindow(QString());
    qint64 closedPid = 0;
    TFormEditaceZaznamu::UkazatImport = [&](QDialog *dialog) {
        auto *d = qobject_cast<TFormNactiUdaje *>(dialog);
        QSignalSpy pages(d->WebBrowser1, &QWebEngineView::loadFinished);
        d->show();
        ASSERT_TRUE(waitFor([&] { return pages.count() > 0; }));
        const QString ukoncena = Texty::text(u"FORMNACTIUDAJE", u"StavStrankaUkoncena");
        auto open = [&](const char *path) {
            const int before = int(pages.count());
            d->tbEditNavigace->setText(server.url(QString::fromLatin1(path)));
            d->aNavigateExecute();
            // A load broken off by the next one may report a finish with false; only a later
            // successful finish counts as open.
            return waitFor([&] { return pages.count() > before && pages.last().at(0).toBool(); });
        };

        // Stop leaves a page that answers as it is.
        ASSERT_TRUE(open("/film/2-nic"));
        QPointer<QWebEnginePage> page = d->WebBrowser1->page();
        d->aStopExecute();
        // Time for a mistaken ending to happen. The checks below would pass trivially if made at
        // once.
        QTest::qWait(2000);
        EXPECT_EQ(d->WebBrowser1->page(), page.data());
        EXPECT_EQ(d->WebBrowser1->url().path(), QStringLiteral("/film/2-nic"));
        EXPECT_NE(d->LabelStav->text(), ukoncena);

        // Stop, with the window's own watch off, so that only Stop can end the page.
        d->TimerHlidac->stop();
        const qint64 stopped = spin(d, server.url(QStringLiteral("/smycka")));
        ASSERT_GT(stopped, 0);
        d->aStopExecute();
        // The pointer taken before the first Stop is still good here, because that Stop had to
        // leave the page object in place.
        EXPECT_TRUE(waitFor([&] { return page.isNull() && ended(stopped); }));
        EXPECT_EQ(d->LabelStav->text(), ukoncena);
        // After an ended page there is no item to load from, so loading stays off.
        EXPECT_FALSE(d->aNactiUdaje->isEnabled());
        // The next step relies on this watch, as nobody presses Stop there.
        d->TimerHlidac->start();

        ASSERT_TRUE(open("/film/2-nic"));   // the browser works again
        endsByItself(d, server.url(QStringLiteral("/smycka")));

        // A load that waits for a page that is ended ends as not loaded (the item page loops
        // from its second visit on).
        server.set(QStringLiteral("/film/3-smycka"),
                   "<html><body><script>if(sessionStorage.x){while(true){document.title=Math.random()}}"
                   "sessionStorage.x=1</script></body></html>");
        // The first visit only stores a mark in sessionStorage and finishes. The mark survives for
        // the same site in the same page, so the visit made by the load below finds it and loops.
        ASSERT_TRUE(open("/film/3-smycka"));
        QSignalSpy loads(d, &TFormNactiUdaje::nacteniSkonceno);
        d->aNactiUdajeExecute();
        ASSERT_TRUE(loads.wait(60000));
        // Two messages for two listeners: the load reports that its page was not loaded, while the
        // status line keeps the reason, that the page was ended.
        EXPECT_EQ(loads.at(0).at(0).toInt(), int(PlnicImportu::Stav::StrankaNenactena));
        EXPECT_EQ(d->LabelStav->text(), ukoncena);
        EXPECT_EQ(d->StavNacitani, 0);

        ASSERT_TRUE(open("/film/2-nic"));
        closedPid = spin(d, server.url(QStringLiteral("/smycka")));
        ASSERT_GT(closedPid, 0);
        // Closes the window while the script is still running; the process has to go without Stop
        // or the watch.
        d->reject();
    };
    w->ButtonNactiUdaje->click();
    // Still 0 if the callback left early on a failed ASSERT, so this also proves that the last
    // step was reached.
    ASSERT_GT(closedPid, 0);
    EXPECT_TRUE(waitFor([&] { return ended(closedPid); }));
}

namespace {

// The same reckoning for another process. Once that process is gone it gives 0, which cannot lower
// a peak kept with max.
qint64 rssKbOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

}

// A page that keeps allocating: the script heap is bounded by the engine, memory outside it by
// the window's watch on the page's process, and a process that ends by itself leaves no dead page.
TEST_F(ImportWindow, APageThatKeepsAllocatingIsEndedBeforeItsProcessGrowsFar)
{
    // The page reports the engine's limit through its title, with an "h" in front so that the wait
    // can tell it from other titles.
    server.set(QStringLiteral("/halda"),
               "<html><body><script>document.title='h'+performance.memory.jsHeapSizeLimit</script></body></html>");
    // Buffers live outside the script heap; each is touched so that it takes memory.
    server.set(QStringLiteral("/bere"),
               "<html><head><title>x</title></head><body><script>var drzet=[];"
               "setInterval(function(){var b=new Uint8Array(4<<20);for(var i=0;i<b.length;i+=4096)b[i]=1;"
               "drzet.push(b);document.title='0.'+drzet.length},20)</script></body></html>");
    auto w = filmWindow(QString());
    bool ran = false;
    TFormEditaceZaznamu::UkazatImport = [&](QDialog *dialog) {
        auto *d = qobject_cast<TFormNactiUdaje *>(dialog);
        QSignalSpy pages(d->WebBrowser1, &QWebEngineView::loadFinished);
        d->show();
        ASSERT_TRUE(waitFor([&] { return pages.count() > 0; }));

        d->tbEditNavigace->setText(server.url(QStringLiteral("/halda")));
        d->aNavigateExecute();
        ASSERT_TRUE(waitFor([&] { return d->WebBrowser1->page()->title().startsWith(QLatin1Char('h')); }));
        // 640LL << 20 is 640 MB in bytes, the unit the page reports in.
        EXPECT_LE(d->WebBrowser1->page()->title().mid(1).toLongLong(), 640LL << 20);

        // 300 MB in KB, set low so that the window's watch has to act early.
        const qint64 mez = 300 * 1024;
        d->MezPametiRendereruKb = mez;
        QPointer<QWebEnginePage> page = d->WebBrowser1->page();
        // The page takes 4 MB every 20 ms and writes one byte in each 4096, so the memory becomes
        // resident. Its titles "0.1", "0.2" and so on satisfy the wait for a running script.
        const qint64 pid = spin(d, server.url(QStringLiteral("/bere")));
        ASSERT_GT(pid, 0);
        qint64 peak = 0;
        // True on either exit: the page was ended, or its process passed 1200 MB. The checks below
        // therefore also ask whether the page object is gone.
        const bool konec = waitFor([&] {
            peak = std::max(peak, rssKbOf(pid));
            return (page.isNull() && ended(pid)) || peak > 4 * mez;
        });
        if (!ended(pid))
            ::kill(pid_t(pid), SIGKILL);   // unbounded: the test ends it
        EXPECT_TRUE(konec && page.isNull());
        // At most 600 MB: the process goes on growing until the watch next looks at it, so some
        // overrun above the limit is allowed.
        EXPECT_LT(peak, mez + 300 * 1024) << "KB";
        EXPECT_EQ(d->LabelStav->text(), Texty::text(u"FORMNACTIUDAJE", u"StavStrankaUkoncena"));

        // A process that ends by itself (as at the script heap's limit) is replaced by an empty page.
        d->tbEditNavigace->setText(server.url(QStringLiteral("/film/2-nic")));
        d->aNavigateExecute();
        ASSERT_TRUE(waitFor([&] { return d->WebBrowser1->url().path() == QStringLiteral("/film/2-nic")
                                         && d->WebBrowser1->page()->renderProcessPid() > 0; }));
        // The earlier pointer is null by now, so it is set again to the page that replaced the
        // ended one.
        page = d->WebBrowser1->page();
        // Must be read before the signal is sent, as the number belongs to the process that is
        // about to die.
        const qint64 druhy = page->renderProcessPid();
        ::kill(pid_t(druhy), SIGSEGV);
        EXPECT_TRUE(waitFor([&] { return page.isNull(); }));
        // A text of its own: the page stopped by itself, whereas the one above was ended by the
        // window.
        EXPECT_EQ(d->LabelStav->text(), Texty::text(u"FORMNACTIUDAJE", u"StavStrankaSkoncila"));
        EXPECT_FALSE(d->aNactiUdaje->isEnabled());
        // Set at the end, so that any ASSERT that left the callback early shows up after the
        // click.
        ran = true;
        d->reject();
    };
    w->ButtonNactiUdaje->click();
    EXPECT_TRUE(ran);
}

// The title changed through its element passes the page's brake: the page floods the program
// with changes until the window ends it. The program takes a while to catch up afterwards, so
// this runs last and alone.
TEST_F(ImportWindow, APageThatFloodsTheProgramWithTitlesIsEndedBeforeItsMemoryGrowsFar)
{
    server.set(QStringLiteral("/smycka-prvek"),
               "<html><head><title>x</title></head><body><script>var t=document.querySelector('title');"
               "while(true){t.text=Math.random()}</script></body></html>");
    auto w = filmWindow(QString());
    bool ran = false;
    TFormEditaceZaznamu::UkazatImport = [&](QDialog *dialog) {
        auto *d = qobject_cast<TFormNactiUdaje *>(dialog);
        QSignalSpy pages(d->WebBrowser1, &QWebEngineView::loadFinished);
        d->show();
        ASSERT_TRUE(waitFor([&] { return pages.count() > 0; }));
        // The title set through the element also begins with "0.", so the common helper recognises
        // the running script here as well.
        endsByItself(d, server.url(QStringLiteral("/smycka-prvek")));
        ran = true;
        d->reject();
    };
    w->ButtonNactiUdaje->click();
    EXPECT_TRUE(ran);
}
