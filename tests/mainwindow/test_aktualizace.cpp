/*
 * Runs the main form's update check against a local HTTP server and records the dialogs, status
 * texts and browser calls that come of it. A check has two passes, first import.htm for the import
 * package, then update.htm for the program. Started from the menu it answers in dialogs; started
 * by the timer it uses the status bar. The fixture serves pages offering nothing new, and a test
 * replaces a page before it starts the check.
 */
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <zip.h>

#include "common/FreshUser.h"
#include "common/LocalHttpServer.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "database/uDM.h"
#include "mainwindow/WebUpdateCheck.h"
#include "mainwindow/uOAplikaci.h"
#include "mainwindow/uMainForm.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SystemHelpers.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// Takes the place of the browser. QDesktopServices calls the slot by its name, so it must stay a
// public slot of a Q_OBJECT class, and the moc include at the end of the file is needed.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

QByteArray page(const QString &version, const QString &download = {}, const QString &runParameters = {})
{
    QString p = "<html><head>\n<META NAME=\"mxProduct\" CONTENT=\"Tabulon\">\n<META NAME=\"mxVersion\" CONTENT=\"" + version + "\">\n";
    if (!download.isEmpty())
        p += "<META NAME=\"mxDownload\" CONTENT=\"" + download + "\">\n<META NAME=\"mxClientSideName\" CONTENT=\"import.zip\">\n";
    if (!runParameters.isEmpty())
        p += "<META NAME=\"mxRunParameters\" CONTENT=\"" + runParameters + "\">\n";
    return (p + "</head><body>News</body></html>").toUtf8();
}

QByteArray zipWith(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zip");
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // libzip takes over the strdup copy and frees it, as the final 1 asks. The copy ends at the
    // first zero byte while the full size is passed, so entry data must be text without zero
    // bytes.
    for (const auto &[name, data] : entries)
        zip_file_add(z, name.constData(), zip_source_buffer(z, strdup(data.constData()), zip_uint64_t(data.size()), 1), 0);
    // The archive is written to disk only here, so it has to be read after this call, and before
    // dir goes out of scope and deletes it.
    zip_close(z);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct Aktualizace : ::testing::Test, FreshUser {
    LocalHttpServer server;
    TaskDialogRecorder dialogs;
    UrlCatcher urls;
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::unique_ptr<TmainForm> form;
    // The version of the test executable itself. Serving the same number in update.htm makes the
    // program up to date.
    QString running = VerzeSouboru(QCoreApplication::applicationFilePath());
    int infoWindows = 0;

    void SetUp() override
    {
        // DM is set before the form is built, and TearDown goes the other way: the form is
        // destroyed first, while DM still points to a live object.
        DM = dm.get();
        form = std::make_unique<TmainForm>();
        Nastaveni.UpdateServer = server.url("/");
        // Counts the calls instead of opening a window; after the true returned here the check
        // goes on to the browser.
        form->mxWebUpdate->ShowInfoWindow = [this](const QByteArray &, const QString &) {
            ++infoWindows;
            return true;
        };
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, &urls, "open");
        // Up to date unless a test offers more.
        server.set("/tabulon/aktualizace/import.htm", page("1.0.0.0"));
        server.set("/tabulon/aktualizace/update.htm", page(running));
    }
    void TearDown() override
    {
        // The handlers are registered for the whole process and point to urls, so they must be
        // removed before the fixture is destroyed.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
        form.reset();
        DM = nullptr;
    }
    void offerImport(const QByteArray &zip, const QString &version = "1.1.0.0")
    {
        server.set("/tabulon/aktualizace/import.htm", page(version, server.url("/files/import.zip")));
        server.set("/files/import.zip", zip);
    }
    QString userImport() const { return Paths::dataRoot() + "Import/"; }
    int hits(const char *pass) const { return server.hits(QStringLiteral("/tabulon/aktualizace/") + pass); }
    QLabel *status() const { return form->StatusBarLabelItemAktualizace; }
};

TEST_F(Aktualizace, ManualCheckWhenUpToDateSaysSoForBothPasses)
{
    ASSERT_EQ(running, "4.2.3.0");
    form->aAktualizaceExecute();
    EXPECT_EQ(dialogs.texts(), (QStringList{Texty::str(u"sPouzivateAktualniVerziImport"), Texty::str(u"sPouzivateAktualniVerzi")}));
    EXPECT_FALSE(form->RucniKontrolaAktualizace);
    EXPECT_TRUE(status()->isHidden());
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(Aktualizace, TheMakersStatusBarItemOpensTheMakersPage)
{
    form->Preloz();
    auto *item = form->statusBar()->findChild<QToolButton *>("StatusBarItemVyrobce");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->defaultAction(), form->aZobrazitWebVyrobce);
    EXPECT_TRUE(form->aZobrazitWebVyrobce->isEnabled());
    EXPECT_EQ(item->text(), Texty::str(u"sWebVyrobce"));
    item->click();
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(TFormOAplikaci::AdresaVyrobce))});
}

TEST_F(Aktualizace, AutomaticCheckFollowsTheSettingAndUsesTheStatusBar)
{
    Nastaveni.KontrolovatAktualizace = false;
    // Calling the timer's handler runs the automatic check at once. With the setting off, not even
    // a request may reach the server.
    form->TimerKontrolaAktualizaceTimer();
    EXPECT_EQ(hits("import.htm"), 0);
    EXPECT_EQ(hits("update.htm"), 0);

    Nastaveni.KontrolovatAktualizace = true;
    form->TimerKontrolaAktualizaceTimer();
    EXPECT_EQ(hits("import.htm"), 1);
    EXPECT_EQ(hits("update.htm"), 1);
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_FALSE(status()->isHidden());
    EXPECT_EQ(status()->text(), Texty::str(u"sPouzivateAktualniVerzi"));
    EXPECT_TRUE(form->TimerAktualizace->isActive());
    // The timer is stopped and its handler called by hand, which tests the hiding without the
    // wait.
    form->TimerAktualizace->stop();
    form->TimerAktualizaceTimer();
    EXPECT_TRUE(status()->isHidden());
}

TEST_F(Aktualizace, AServerThatIsDownShowsNothingAtStartAndSaysSoWhenAsked)
{
    QString closed;
    {
        // The server lives only inside this block, so its address is well formed but nobody
        // listens there any more and connecting fails.
        LocalHttpServer gone;
        closed = gone.url("/");
    }
    Nastaveni.UpdateServer = closed;
    form->TimerKontrolaAktualizaceTimer();
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_TRUE(status()->isHidden());
    EXPECT_TRUE(form->TimerAktualizaceImport->isActive()) << "its timer hides the text it showed";
    form->TimerAktualizaceImport->stop();
    form->TimerAktualizaceImportTimer();
    EXPECT_TRUE(status()->isHidden());
    EXPECT_EQ(Nastaveni.vImport, "1.0.0.0");

    // asked for from the menu, the check says so, once for both passes
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    form->aAktualizaceExecute();
    // One dialog, not two: the failure is not repeated for the second pass.
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Error);
    // The reason is told in the user's language, not in the network library's words.
    EXPECT_EQ(dialogs.texts(), QStringList{Texty::str(u"sServerAktualizaciNedostupny") + "\n"
                                           + Texty::str(u"sSitNelzeSpojit")});

    dialogs.seen.clear();
    // The .invalid domain is reserved and does not resolve, so this fails at the name lookup and
    // must give another reason than the refused connection above.
    Nastaveni.UpdateServer = "http://no-such-host.invalid/update.htm";
    form->aAktualizaceExecute();
    EXPECT_EQ(dialogs.texts(), QStringList{Texty::str(u"sServerAktualizaciNedostupny") + "\n"
                                           + Texty::str(u"sSitServerNenalezen")});
}

TEST_F(Aktualizace, ANewerPackageIsInstalledAndThenRemembered)
{
    // The second entry tries to climb out of Import/ into the data root. The package still
    // installs, but that file must not turn up there.
    offerImport(zipWith({{"web.ini", "[VERZE]\nverze=2\nprogram=4.0.0.0\n"}, {"../escape.ini", "[VERZE]\nverze=9\n"}}));
    form->aAktualizaceExecute();
    EXPECT_TRUE(IniFile(userImport() + "web.ini").ReadInteger("VERZE", "verze", 0) == 2);
    EXPECT_FALSE(QFile::exists(Paths::dataRoot() + "escape.ini"));
    EXPECT_EQ(Nastaveni.vImport, "1.1.0.0");
    EXPECT_EQ(dialogs.texts(), QStringList{Texty::str(u"sPouzivateAktualniVerzi")}) << "the import pass asks nothing";
    EXPECT_EQ(infoWindows, 0);
    EXPECT_FALSE(QFile::exists(DocasnyAdresar() + "Vemdo/Update/import.zip"));
}

TEST_F(Aktualizace, ABrokenPackageIsReportedAndKeepsTheInstalledVersion)
{
    // Begins with a zip signature but holds no archive. The space after \x04 is needed, since a
    // hex escape takes in every hex digit that follows and b is one.
    offerImport("PK\x03\x04 broken");
    form->aAktualizaceExecute();
    EXPECT_EQ(Nastaveni.vImport, "1.0.0.0");
    // The import pass's error comes first, then the program pass says it is up to date.
    ASSERT_EQ(dialogs.seen.size(), 2);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Error);
    EXPECT_TRUE(dialogs.has(u"sAktualizaceImportuSelhala"));
    EXPECT_EQ(hits("update.htm"), 1) << "the program pass still runs";
    EXPECT_FALSE(QDir(userImport()).exists());

    // Automatic: the status bar tells it, and its timer hides it.
    dialogs.seen.clear();
    // A page without the product tag keeps the program pass from replacing the import failure on
    // the label with its own up-to-date text.
    server.set("/tabulon/aktualizace/update.htm", QByteArray("no product here"));
    form->TimerKontrolaAktualizaceTimer();
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_TRUE(status()->text().startsWith(Texty::str(u"sAktualizaceImportuSelhala")));
    EXPECT_TRUE(form->TimerAktualizaceImport->isActive());
    EXPECT_EQ(Nastaveni.vImport, "1.0.0.0");
}

TEST_F(Aktualizace, ANewerProgramIsOnlyEverOpenedInTheBrowser)
{
    const QString download = server.url("/files/setup.exe");
    server.set("/files/setup.exe", QByteArray("MZ"));
    server.set("/tabulon/aktualizace/update.htm", page("4.2.10.0", download, "true"));

    dialogs.answer = 101;   // no
    form->aAktualizaceExecute();
    ASSERT_EQ(dialogs.seen.size(), 2);
    // The first dialog belongs to the import pass, so the question about the program is the
    // second.
    const QString question = dialogs.seen[1].text;
    EXPECT_TRUE(question.contains(running + '\n')) << question.toStdString();
    EXPECT_TRUE(question.contains("4.2.10.0 \n")) << question.toStdString();
    EXPECT_EQ(dialogs.seen[1].buttons.size(), 2);
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_EQ(infoWindows, 0);

    dialogs.answer = 100;   // yes: the page's window, then the browser
    form->aAktualizaceExecute();
    EXPECT_EQ(infoWindows, 1);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(download)});
    EXPECT_EQ(server.hits("/files/setup.exe"), 0) << "nothing is downloaded";
    EXPECT_FALSE(form->TimerVypnout->isActive());
    EXPECT_TRUE(QDir(DocasnyAdresar() + "Vemdo/Update/").entryList(QDir::Files).isEmpty());

    // Without the page's window; and an address that is no web address is not opened.
    server.set("/tabulon/aktualizace/update.htm", page("4.2.10.0", download, "false"));
    form->aAktualizaceExecute();
    EXPECT_EQ(infoWindows, 1);
    EXPECT_EQ(urls.opened.size(), 2);
    server.set("/tabulon/aktualizace/update.htm", page("4.2.10.0", "file:///etc/passwd"));
    form->aAktualizaceExecute();
    EXPECT_EQ(urls.opened.size(), 2);
}

TEST_F(Aktualizace, ASecondCheckWhileOneRunsReturnsAtOnce)
{
    LocalHttpServer::Reply slow;
    // The padding and the pauses draw the reply out, so the 10 ms timer below fires while the page
    // is still coming.
    slow.body = page("1.0.0.0") + QByteArray(4096, ' ');
    slow.pauseEveryBytesMs = 20;
    server.set("/tabulon/aktualizace/import.htm", slow);
    bool nested = false;
    // This runs only if the first check keeps the event loop going while it waits. Both nested
    // calls must then return without a request, which leaves one hit per page.
    QTimer::singleShot(10, form.get(), [&] {
        nested = true;
        form->aAktualizaceExecute();
        form->TimerKontrolaAktualizaceTimer();
    });
    form->aAktualizaceExecute();
    EXPECT_TRUE(nested) << "the window worked while the page came";
    EXPECT_EQ(hits("import.htm"), 1);
    EXPECT_EQ(hits("update.htm"), 1);
}

}  // namespace

#include "test_aktualizace.moc"
