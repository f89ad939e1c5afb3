// The detail and presentation browsers of the main window on a real engine (offscreen):
// the detail page follows the record, the presentation loads a loopback server's page with
// the configured User-Agent, history, refused addresses, web archive, snapshot and printing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "common/CatalogueFixture.h"
#include "common/HelperProcess.h"
#include "common/OwnDisplay.h"
#include "common/PdfTools.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "database/uDM.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/WebPanes.h"
#include "mainwindow/uMainForm.h"
#include "output/uExportPdf.h"
#include "platform/EventWait.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/WebEngineGl.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// The engine answers asynchronously; generous for a loaded machine.
bool waitUntil(const std::function<bool()> &done, int ms = 20000)
{
    return WaitUntil(done, ms);
}

// The page's HTML once the view has loaded `url`.
QString htmlOf(QWebEngineView *v)
{
    QString html;
    bool done = false;
    v->page()->toHtml([&](const QString &h) {
        html = h;
        done = true;
    });
    waitUntil([&] { return done; });
    return html;
}

bool loaded(QWebEngineView *v, const QUrl &url)
{
    return waitUntil([&] { return v->url() == url && !v->page()->isLoading(); });
}

// A loopback HTTP server: /a and /b are small pages; every request's User-Agent is kept.
class PageServer : public QTcpServer {
public:
    QStringList userAgents;
    PageServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QString request = QString::fromLatin1(s->readAll());
                    if (!request.contains("\r\n\r\n"))
                        return;
                    for (const QString &line : request.split("\r\n"))
                        if (line.startsWith("User-Agent:", Qt::CaseInsensitive))
                            userAgents << line.mid(11).trimmed();
                    const QString path = request.section(' ', 1, 1);
                    const QByteArray body = "<html><head><title>page " + path.toLatin1()
                                            + "</title></head><body>server page</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url(const char *path) const { return QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
};

QString workPage(bool books)
{
    // The detail browser shows the work folder's page; the test reads where it loaded.
    return books ? "NahledKnihy/nahled.html" : "Nahled/nahled.html";
}

// The main window on a small catalogue, as the tests and the helper below use it.
class WindowOnCatalogue {
protected:
    void openWindow()
    {
        Texty::NacistJazyk(TestEnv::binDir() + "/Languages/english.ini");
        Nastaveni.Vzhled = Nastaveni.VzhledKnihy = "gray";
        Nastaveni.UniverzalniObal = TestEnv::binDir() + "/Img/nopic.png";
        Nastaveni.UserAgent = "TabulonTest/1.0";
        form = std::make_unique<TmainForm>();
        DM->HlavniOkno = form.get();
        fx.open();
        form->resize(1000, 700);
        form->show();
    }
    void closeWindow()
    {
        fx.close();
        DM->HlavniOkno = &fx.window;
        form.reset();
    }
    void showSheet(QWidget *main, QTabWidget *tabs, QWidget *sheet)
    {
        form->Views->TabControlHlavni->setCurrentWidget(main);
        tabs->setCurrentWidget(sheet);
    }
    // The Detail sheet clicked on the first film; null when its page did not load.
    QWebEngineView *showFirstFilmDetail()
    {
        ListViews &v = *form->Views;
        showSheet(v.TabItemFilmy, v.TabControlFilmy, v.TabItemDetail);
        DM->ADOQueryDatabaze.First();
        form->Prohlizece->TabItemDetailClick();
        QWebEngineView *b = form->Prohlizece->WebBrowserDetail;
        const bool ok = b && waitUntil([&] {
            return b->url().toLocalFile().endsWith(workPage(false)) && !b->page()->isLoading();
        });
        return ok ? b : nullptr;
    }

    CatalogueFixture fx;
    std::unique_ptr<TmainForm> form;
};

class WebPanesTest : public ::testing::Test, protected WindowOnCatalogue {
protected:
    void SetUp() override { openWindow(); }
    void TearDown() override { closeWindow(); }
};

// A process started as the program starts. Its first line tells whether the engine's GL context
// still waits and no GL driver is loaded; its second what the first detail page, opened by a
// click on its tab, showed, and whether the main window kept its native window meanwhile.
class FirstDetailPage : public WindowOnCatalogue {
public:
    int run()
    {
        HelperProcess::say("deferred=" + QByteArray::number(WebEngineGl::deferred())
                           + " gl-driver=" + QByteArray::number(glDriverLoaded()));
        openWindow();
        ListViews &v = *form->Views;
        v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
        DM->ADOQueryDatabaze.First();
        WaitUntil([] { return false; }, 300);   // the window is on the screen
        const WId before = form->winId();
        QTabBar *tabs = v.TabControlFilmy->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(v.TabControlFilmy->indexOf(v.TabItemDetail)).center());
        QWebEngineView *b = form->Prohlizece->WebBrowserDetail;
        const bool ok = b && waitUntil([&] {
            return b->url().toLocalFile().endsWith(workPage(false)) && !b->page()->isLoading();
        });
        WaitUntil([] { return false; }, 300);
        const QImage page = ok ? WebUtils::VykreslitStrankuDoBitmapy(b, 1.0) : QImage();
        QSet<QRgb> colours;
        for (int y = 0; y < page.height(); y += 4)
            for (int x = 0; x < page.width(); x += 4)
                colours.insert(page.pixel(x, y));
        HelperProcess::say("loaded=" + QByteArray::number(ok) + " colours=" + QByteArray::number(colours.size())
                           + " gl-driver=" + QByteArray::number(glDriverLoaded())
                           + " same-window=" + QByteArray::number(form->winId() == before));
        closeWindow();
        return 0;
    }

private:
    static bool glDriverLoaded()
    {
        const QString maps = TextFile::read("/proc/self/maps");
        return maps.contains("_dri.so") || maps.contains("libGLX_mesa") || maps.contains("libEGL_mesa")
               || maps.contains("libgallium") || maps.contains("libLLVM");
    }
};
const HelperProcess::Register firstDetailPage("first-detail-page", [](const QStringList &) {
    return FirstDetailPage().run();
});

} // namespace

TEST_F(WebPanesTest, DetailFollowsTheRecord)
{
    ListViews &v = *form->Views;
    QWebEngineView *b = showFirstFilmDetail();
    ASSERT_NE(b, nullptr);
    const QString first = DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString();
    EXPECT_TRUE(htmlOf(b).contains(first)) << first.toStdString();
    // The theme's files sit beside the page, the page declares its character set.
    EXPECT_TRUE(QFile::exists(QFileInfo(b->url().toLocalFile()).absolutePath() + "/style.css"));
    EXPECT_TRUE(TextFile::read(b->url().toLocalFile()).contains("charset=\"utf-8\""));

    // A local page runs no script and reaches nothing on the web.
    {
        QWebEngineView scratch;
        scratch.page()->setHtml("<title>t</title><script>document.title = 'ran'</script>",
                                QUrl::fromLocalFile(b->url().toLocalFile()));
        b->page()->setHtml("<title>t</title><script>document.title = 'ran'</script>",
                           QUrl::fromLocalFile(b->url().toLocalFile()));
        ASSERT_TRUE(waitUntil([&] { return !b->page()->isLoading() && !scratch.page()->isLoading(); }));
        EXPECT_TRUE(waitUntil([&] { return scratch.title() == "ran"; })) << "a page of the default settings runs it";
        // The load may not have begun when the first wait looked: its title says it has.
        EXPECT_TRUE(waitUntil([&] { return b->title() == "t"; })) << b->title().toStdString();
        EXPECT_FALSE(b->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
        form->Prohlizece->TabItemDetailClick();
        ASSERT_TRUE(waitUntil([&] { return !b->page()->isLoading() && htmlOf(b).contains(first); }));
    }

    DM->ADOQueryDatabaze.Next();   // the record change rewrites and reloads the page
    const QString second = DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString();
    ASSERT_NE(first, second);
    EXPECT_TRUE(waitUntil([&] { return !b->page()->isLoading() && htmlOf(b).contains(second); }));

    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty()) {
        waitUntil([] { return false; }, 1500);
        form->grab().save(QString::fromLocal8Bit(dir) + "/detail_film.png");
        showSheet(v.TabItemKnihy, v.TabControlKnihy, v.TabItemDetailKnihy);
        DM->ADOQueryDatabazeKnihy.First();
        form->Prohlizece->TabItemDetailKnihyClick();
        QWebEngineView *k = form->Prohlizece->WebBrowserDetailKnihy;
        waitUntil([&] { return k->url().toLocalFile().endsWith(workPage(true)) && !k->page()->isLoading(); });
        waitUntil([] { return false; }, 1500);
        form->grab().save(QString::fromLocal8Bit(dir) + "/detail_book.png");
    }
}

TEST_F(WebPanesTest, PresentationHistoryAndRefusedAddresses)
{
    PageServer server;
    ASSERT_TRUE(server.isListening());
    ListViews &v = *form->Views;
    showSheet(v.TabItemFilmy, v.TabControlFilmy, v.TabItemPrezentaceFilmu);
    // The first film's address is the server's page.
    DM->ADOQueryDatabaze.First();
    DM->ADOQueryDatabaze.Edit();
    DM->ADOQueryDatabaze.FieldByName("URL").setAsString(server.url("/a"));
    DM->ADOQueryDatabaze.Post();
    DM->ADOQueryDatabaze.First();
    form->Prohlizece->TabItemPrezentaceFilmuClick();
    QWebEngineView *b = form->Prohlizece->webbrowserPrezentace;
    ASSERT_TRUE(loaded(b, QUrl(server.url("/a"))));
    EXPECT_TRUE(server.userAgents.contains("TabulonTest/1.0")) << server.userAgents.join("|").toStdString();
    EXPECT_EQ(form->Prohlizece->tbEditNavigace->text(), server.url("/a"));

    // The address bar: Enter navigates to the text without accents.
    form->Prohlizece->tbEditNavigace->setText(server.url("/kůň"));
    Q_EMIT form->Prohlizece->tbEditNavigace->returnPressed();
    ASSERT_TRUE(loaded(b, QUrl(server.url("/kun"))));
    EXPECT_EQ(b->title(), "page /kun");

    form->aZpet->trigger();
    EXPECT_TRUE(loaded(b, QUrl(server.url("/a"))));
    form->aVpred->trigger();
    EXPECT_TRUE(loaded(b, QUrl(server.url("/kun"))));

    // Only web addresses are shown.
    for (const char *bad : {"javascript:document.title='x'", "file:///etc/passwd", "/etc/passwd", "data:text/html,<b>x</b>"}) {
        form->Navigovat(Prohlizec::Prezentace, bad);
        EXPECT_TRUE(loaded(b, QUrl("about:blank"))) << bad;
        EXPECT_NE(b->title(), "x");
    }
}

TEST_F(WebPanesTest, ArchivePrintAndSnapshot)
{
    QWebEngineView *b = showFirstFilmDetail();
    ASSERT_NE(b, nullptr);

    QTemporaryDir out;
    const QString mht = out.filePath("page.mht");
    UlozitJakoMHT(b, mht);
    QFile f(mht);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray archive = f.readAll();
    EXPECT_TRUE(archive.contains("multipart/related"));
    EXPECT_TRUE(archive.contains("text/css")) << "the style sheet travels with the page";

    // Printing into a PDF file: its text holds the page's title.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("page.pdf"));
    ASSERT_TRUE(TisknoutNaTiskarnu(b, printer));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils";
    QProcess p;
    p.start(pdftotext, {out.filePath("page.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Pelíšky")) << text.toStdString();

    // A snapshot of a page much taller than the view holds its bottom.
    QWebEngineView tall;
    tall.resize(400, 300);
    tall.show();
    bool done = false;
    QObject::connect(&tall, &QWebEngineView::loadFinished, [&] { done = true; });
    tall.setHtml("<html><body style='margin:0'><div style='height:6900px;background:#fff'></div>"
                 "<div style='height:100px;background:#f00'></div></body></html>");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const QString folder = out.path() + "/";
    ASSERT_TRUE(UlozitSnimekProhlizece(&tall, folder));
    const QImage shot(folder + "obrazek.bmp");
    ASSERT_EQ(shot.height(), 7000);
    EXPECT_EQ(QColor(shot.pixel(10, 6980)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(10, 100)), QColor(Qt::white));
    EXPECT_EQ(tall.size(), QSize(400, 300));
    const QStringList lines = TextFile::read(folder + "index.html").split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[4], "<img src=\"" + QUrl::fromLocalFile(folder + "obrazek.bmp").toString() + "\">");
}

// The PDF command on a detail tab: the window shows the current record's page and saves it,
// again and again with other settings, asking before it replaces a file.
TEST_F(WebPanesTest, PdfOfTheDetailPage)
{
    ASSERT_NE(showFirstFilmDetail(), nullptr);
    const QString title = DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString();
    QTemporaryDir out;
    QString target;
    QStringList opened;
    PdfVystup::ChooseFileHook = [&](QWidget *, const QString &) { return target; };
    PdfVystup::OpenHook = [&](const QString &file) {
        opened << file;
        return true;
    };
    TaskDialogRecorder dialogs;
    bool shown = false;
    SpusteniDialogu::TestHook = [&](QDialog &d) {
        auto &f = static_cast<TFormExportPdf &>(d);
        shown = true;
        EXPECT_EQ(FormExportPdf, &f);
        EXPECT_TRUE(f.Viewer->url().toLocalFile().endsWith(workPage(false)));
        EXPECT_TRUE(f.ButtonExportPdf->isEnabled());
        target = out.filePath("wide.pdf");
        f.ComboBoxOrientace->setCurrentIndex(1);
        f.ButtonExportPdfClick();
        target = out.filePath("tall.pdf");
        f.ComboBoxOrientace->setCurrentIndex(0);
        f.CheckBoxPoSkonceniExportuZobrazit->setChecked(false);
        f.CheckBoxCislovatStranky->setChecked(true);
        f.ButtonExportPdfClick();
        EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.texts().join("|").toStdString();
        // Onto an existing file: declined, the save dialog comes back and is cancelled.
        dialogs.answer = 101;
        target = out.filePath("wide.pdf");
        int asked = 0;
        PdfVystup::ChooseFileHook = [&](QWidget *, const QString &) { return asked++ ? QString() : target; };
        const QString before = PdfTools::pageSize(target);
        f.ComboBoxOrientace->setCurrentIndex(0);
        f.ButtonExportPdfClick();
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(dialogs.has(u"sSouborExistujePrepsat"));
        EXPECT_EQ(PdfTools::pageSize(target), before);
        return 0;
    };
    form->aPDF->trigger();
    SpusteniDialogu::TestHook = nullptr;
    PdfVystup::ChooseFileHook = nullptr;
    PdfVystup::OpenHook = nullptr;
    ASSERT_TRUE(shown);
    EXPECT_EQ(FormExportPdf, nullptr);
    EXPECT_EQ(PdfTools::pageSize(out.filePath("wide.pdf")), "842 x 595");
    EXPECT_EQ(PdfTools::pageSize(out.filePath("tall.pdf")), "595 x 842");
    EXPECT_TRUE(PdfTools::text(out.filePath("tall.pdf")).contains(title)) << title.toStdString();
    const int pages = PdfTools::pages(out.filePath("tall.pdf"));
    EXPECT_TRUE(PdfTools::text(out.filePath("tall.pdf"), 1).contains(QString("Page 1/%1").arg(pages)));
    EXPECT_EQ(opened, QStringList{out.filePath("wide.pdf")});
    EXPECT_FALSE(QFile::exists(Paths::privateTempDir() + "Vemdo/obrazek.bmp"));

    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty())
        QProcess::execute("pdftoppm", {"-r", "60", "-f", "1", "-l", "1", "-png", out.filePath("tall.pdf"),
                                       QString::fromLocal8Bit(dir) + "/pdf_detail"});
}

// On a presentation tab the window shows a picture of the whole page; a page that cannot be
// pictured is reported and leaves nothing to save.
TEST_F(WebPanesTest, PdfOfThePresentationPage)
{
    PageServer server;
    ListViews &v = *form->Views;
    showSheet(v.TabItemKnihy, v.TabControlKnihy, v.TabItemPrezentaceKnihy);
    QWebEngineView *b = form->Prohlizece->Browser(Prohlizec::PrezentaceKnihy);
    b->load(QUrl(server.url("/b")));
    ASSERT_TRUE(loaded(b, QUrl(server.url("/b"))));
    const QString work = Paths::privateTempDir() + "Vemdo/";
    QFile::remove(work + "obrazek.bmp");
    QTemporaryDir out;
    PdfVystup::ChooseFileHook = [&](QWidget *, const QString &) { return out.filePath("shot.pdf"); };
    PdfVystup::OpenHook = [](const QString &) { return true; };
    TaskDialogRecorder dialogs;
    SpusteniDialogu::TestHook = [&](QDialog &d) {
        auto &f = static_cast<TFormExportPdf &>(d);
        EXPECT_TRUE(ExportPdf::Snimek);
        f.FormActivate();
        EXPECT_FALSE(ExportPdf::Snimek);
        EXPECT_TRUE(f.Viewer->url().toLocalFile().endsWith("Vemdo/index.html"));
        f.ButtonExportPdfClick();
        return 0;
    };
    form->aPDF->trigger();
    EXPECT_TRUE(QFile::exists(work + "obrazek.bmp"));
    EXPECT_EQ(PdfTools::pages(out.filePath("shot.pdf")), 1);
    EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.texts().join("|").toStdString();

    // A picture that cannot be written (a folder in its place) leaves nothing to save.
    QFile::remove(work + "obrazek.bmp");
    ASSERT_TRUE(QDir().mkpath(work + "obrazek.bmp"));
    QFile::remove(out.filePath("shot.pdf"));
    SpusteniDialogu::TestHook = [&](QDialog &d) {
        auto &f = static_cast<TFormExportPdf &>(d);
        f.FormActivate();
        EXPECT_FALSE(f.ButtonExportPdf->isEnabled());
        f.ButtonExportPdfClick();
        return 0;
    };
    form->aPDF->trigger();
    SpusteniDialogu::TestHook = nullptr;
    PdfVystup::ChooseFileHook = nullptr;
    PdfVystup::OpenHook = nullptr;
    QDir(work + "obrazek.bmp").removeRecursively();
    EXPECT_TRUE(dialogs.has(u"sPdfSnimekSelhal"));
    EXPECT_FALSE(QFile::exists(out.filePath("shot.pdf")));
}

TEST(WebEngineStart, TheSuperuserGetsTheEngineWithoutItsSandboxUnlessTheEnvironmentChose)
{
    const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray was = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    EXPECT_FALSE(PripravitWebEngine(1000));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    EXPECT_TRUE(PripravitWebEngine(0));
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "0");
    EXPECT_FALSE(PripravitWebEngine(0));
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "0");
    if (wasSet)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", was);
    else
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

// The start loads no GL driver, and neither does the first detail page, which shows in the
// main window without its native window being made anew (on an X server when one can start).
TEST(WebEngineStart, TheFirstWebPageShowsInTheWindowAsItIsWithoutAGlDriver)
{
    OwnDisplay display;
    const std::optional<QString> x = display.start(QStringLiteral("1280x1024x24"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM"), was = qgetenv("DISPLAY");
    if (x) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", x->toLatin1());
    }
    HelperProcess::Running helper("first-detail-page", {});
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", was);
    EXPECT_EQ(helper.firstLine(), "deferred=1 gl-driver=0");
    QProcess &p = helper.process();
    while (!p.canReadLine() && p.waitForReadyRead(60000)) {
    }
    const QString shown = QString::fromLatin1(p.readLine()).trimmed();
    const QStringList parts = shown.split(' ');
    ASSERT_EQ(parts.size(), 4) << shown.toStdString();
    EXPECT_EQ(parts[0], "loaded=1");
    EXPECT_GT(parts[1].section('=', 1).toInt(), 3) << "a blank page: " << shown.toStdString();
    EXPECT_EQ(parts[2], "gl-driver=0");
    EXPECT_EQ(parts[3], "same-window=1");
    EXPECT_EQ(helper.finish(), 0);
    if (!x)
        GTEST_SKIP() << "no Xvfb: the native window was not on an X server";
}
