// The news window on a real catalogue: the page built when it opens, a send to an SMTP server
// on the loopback, the missing-settings report, the log's delete button and the closing.
#include <gtest/gtest.h>

#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QMap>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include "common/CatalogueFixture.h"
#include "common/LocalSmtpServer.h"
#include "common/MimeSummary.h"
#include "common/PdfTools.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uStatus.h"
#include "output/NewsPage.h"
#include "output/uInformovatONovinkach.h"
#include "platform/TextFile.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "settings/SmtpPassword.h"
#include "texts/Pocty.h"
#include "texts/Texty.h"

using HtmlTheme::DruhStranky;

namespace {

// A test fills the mail settings, sets up a LocalSmtpServer and a TaskDialogRecorder where it
// needs them, then calls otevrit, which returns after the window has closed. Checks on the open
// window go inside the callback; what the server received, the log and the stored signature can be
// checked after it.
class NewsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Texty::NacistJazyk(TestEnv::binDir() + "/Languages/english.ini");
        Program::NastavitSlozky();
        // Set after NastavitSlozky so that these two folders stand: the program's files come from
        // the build, and the data root lies in the fixture's folder.
        Program::AdresarProgramu = TestEnv::binDir() + "/";
        Program::KorenDat = fx.dir.filePath("config") + '/';
        QDir().mkpath(Program::KorenDat);
        // Written before the catalogue is opened. Today's date puts this film among the new ones;
        // the tests rely on Kolja staying outside.
        CatalogueFixture::exec(fx.path, {"UPDATE Seznam SET Datum_porizeni = Date() WHERE Nazev_filmu = 'Pelíšky'"});
        fx.open();
        Nastaveni.VzhledPosta = "mail";
    }
    void TearDown() override
    {
        // The hook is global and its lambda refers to locals of otevrit, so it must not outlive
        // the test. The log is deleted because another test expects that none exists.
        SpusteniDialogu::TestHook = nullptr;
        QFile::remove(TFormInformovatONovinkach::SouborLogu());
    }
    // The password is stored sealed, so a test that needs another one has to seal it after this
    // call. A failing ASSERT leaves just this helper; the calling test goes on.
    void mailSettings(quint16 port)
    {
        Nastaveni.Email = "shop@example.test";
        Nastaveni.SMTPServer = "127.0.0.1";
        Nastaveni.Port = port;
        Nastaveni.UzivatelskeJmeno = "shop";
        ASSERT_TRUE(SmtpPassword::seal("secret", Nastaveni.Heslo));
    }
    // Opens the window as the news command does; `uvnitr` drives it, then it is closed.
    void otevrit(std::optional<DruhStranky> druh, const std::function<void(TFormInformovatONovinkach &)> &uvnitr)
    {
        // Capturing by reference works because OtevritInformovatONovinkach runs the hook before it
        // returns. The cast requires that the news window is the dialog being started while the
        // hook is set.
        SpusteniDialogu::TestHook = [&](QDialog &d) {
            auto &f = static_cast<TFormInformovatONovinkach &>(d);
            uvnitr(f);
            // An ASSERT inside uvnitr leaves just that callback, so the window is still closed
            // here. Closing through the button runs the window's own ending, where the signature
            // is stored and the work folder removed.
            f.ButtonStorno->click();
            return int(f.result());
        };
        OtevritInformovatONovinkach(nullptr, druh);
    }
    // Sends the films' news in the "pdf" theme to a test server and unpacks the one message into
    // `dir`; the attached PDF's path, or empty (with the failure reported) when none came.
    QString poslatPdf(const QTemporaryDir &dir)
    {
        // Has to be set before the window opens, since the page is built from the chosen theme at
        // that moment.
        Nastaveni.VzhledPosta = "pdf";
        LocalSmtpServer server({"shop", "secret"});
        mailSettings(server.port());
        TaskDialogRecorder recorder;
        otevrit(DruhStranky::Film, [&](TFormInformovatONovinkach &f) { f.ButtonPoslat->click(); });
        // ASSERT cannot be used in a function that returns a value, so the failure is added by
        // hand with the dialogs' texts, and the empty path tells the caller to stop.
        if (server.messages().size() != 1) {
            ADD_FAILURE() << server.messages().size() << " messages: " << recorder.texts().join('|').toStdString();
            return {};
        }
        // Called for what it writes: the message's attachment lands in dir, where the path
        // returned below points.
        MimeSummary(server.messages()[0].data, dir.path());
        return dir.filePath(Texty::str(u"sSouborNovinekPdf"));
    }

    CatalogueFixture fx;
};

} // namespace

TEST_F(NewsWindow, BuildsThePageSendsItAndStoresTheSignature)
{
    LocalSmtpServer server({"shop", "secret"});
    mailSettings(server.port());
    TaskDialogRecorder recorder;
    const QString stranka = NewsPage::PracovniSlozka() + "index.html";
    otevrit(DruhStranky::Film, [&](TFormInformovatONovinkach &f) {
        EXPECT_EQ(f.AdresaNahledu(), stranka);
        EXPECT_TRUE(TextFile::read(stranka).contains("Pelíšky"));
        EXPECT_FALSE(TextFile::read(stranka).contains("Kolja"));   // not new
        // The film has no cover: no picture at all rather than a broken one.
        EXPECT_FALSE(TextFile::read(stranka).contains(QRegularExpression("<img[^>]*src=\"\""))) << TextFile::read(stranka).toStdString();
        EXPECT_EQ(f.EditPredmetZpravy->text(), Texty::text(u"FORMINFORMOVATONOVINKACH", u"sPredmetZpravy"));
        // Index 1 sends the page itself as HTML; index 0, which the window starts with, attaches
        // it as a PDF.
        f.ComboBoxTypZpravy->setCurrentIndex(1);
        // The signature typed goes out without a refresh of the preview, and the preview shows it.
        f.MemoPodpis->setPlainText("Díky\nVáš obchod");
        // Sending writes the page again with the signature as typed. Its line break becomes a br
        // tag on a line of its own, between two CRLF line ends.
        f.ButtonPoslat->click();
        EXPECT_TRUE(TextFile::read(stranka).contains("Díky\r\n<br>\r\nVáš obchod"));
        EXPECT_TRUE(TextFile::read(stranka).contains("Pelíšky"));
        f.MemoPodpis->setPlainText("Jen obchod");
        f.ButtonPoslat->click();
    });
    ASSERT_EQ(recorder.seen.size(), 2);
    EXPECT_EQ(recorder.seen[0].icon, TaskIcon::Information);
    EXPECT_TRUE(recorder.has(u"sZpravaBylaOdeslana"));
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].recipients, QList<QByteArray>({"jan@example.org"}));
    // Returns the text of the first part, or goes one level deeper when that part is itself a
    // container. A message without parts gives an empty string, so the check on it fails instead
    // of reading past the end of the array.
    const auto html = [](const QByteArray &raw) {
        const QJsonArray parts = MimeSummary(raw)["parts"].toArray();
        const QJsonObject first = parts.isEmpty() ? QJsonObject() : parts[0].toObject();
        const QJsonArray related = first["parts"].toArray();
        return (related.isEmpty() ? first : related[0].toObject())["text"].toString();
    };
    EXPECT_TRUE(html(got[0].data).contains("Díky\r\n<br>\r\nVáš obchod")) << html(got[0].data).toStdString();
    EXPECT_TRUE(html(got[1].data).contains("Jen obchod"));
    EXPECT_FALSE(html(got[1].data).contains("Díky"));
    EXPECT_TRUE(TextFile::read(TFormInformovatONovinkach::SouborLogu()).contains(" send email jan@example.org,"));
    // Closing stores the signature and removes the work folder.
    EXPECT_EQ(DM->ADOQueryNastaveni.FieldByName("Podpis").AsString(), "Jen obchod\r\n");
    EXPECT_FALSE(QFileInfo::exists(NewsPage::PracovniSlozka()));
    EXPECT_EQ(FormInformovatONovinkach, nullptr);
}

// The default form: the page of the default mail theme rendered into an attached PDF with the
// chosen paper; an HTML message sent afterwards does not carry that PDF along.
TEST_F(NewsWindow, SendsThePageAsAPdfAttachmentThenAsHtml)
{
    Nastaveni.VzhledPosta = "pdf";
    LocalSmtpServer server({"shop", "secret"});
    mailSettings(server.port());
    TaskDialogRecorder recorder;
    otevrit(DruhStranky::Film, [&](TFormInformovatONovinkach &f) {
        // A dollar sign left on the page would mean a placeholder that was not filled in.
        EXPECT_FALSE(TextFile::read(NewsPage::PracovniSlozka() + "index.html").contains("$"));
        EXPECT_FALSE(TextFile::read(NewsPage::PracovniSlozka() + "index.html").contains(QRegularExpression("<img[^>]*src=\"\"")));
        ASSERT_EQ(f.ComboBoxTypZpravy->currentIndex(), 0);
        f.ComboBoxPapir->setCurrentIndex(1);   // A5
        f.CheckBoxCislovatStranky->setChecked(true);
        f.ButtonPoslat->click();
        // The second send uses the same window and work folder, where the PDF of the first could
        // still lie; the file names checked further down must not include it.
        f.ComboBoxTypZpravy->setCurrentIndex(1);
        f.ButtonPoslat->click();
    });
    ASSERT_EQ(recorder.seen.size(), 2);
    EXPECT_EQ(recorder.seen[0].icon, TaskIcon::Information) << recorder.seen[0].text.toStdString();
    EXPECT_EQ(recorder.seen[1].icon, TaskIcon::Information) << recorder.seen[1].text.toStdString();
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 2);

    QTemporaryDir dir;
    const QJsonObject pdfMail = MimeSummary(got[0].data, dir.path());
    const QJsonArray parts = pdfMail["parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject()["content_type"].toString(), "text/html");
    EXPECT_TRUE(parts[0].toObject()["text"].toString().contains(Texty::str(u"sNovinkyVPriloze")))
        << parts[0].toObject()["text"].toString().toStdString();
    EXPECT_EQ(parts[1].toObject()["content_type"].toString(), "application/pdf");
    EXPECT_EQ(parts[1].toObject()["encoding"].toString(), "base64");
    EXPECT_EQ(parts[1].toObject()["filename"].toString(), Texty::str(u"sSouborNovinekPdf"));
    const QString pdf = dir.filePath(Texty::str(u"sSouborNovinekPdf"));
    // Sizes are in points, 72 to the inch. A5 is 148 by 210 mm: 148 / 25.4 * 72 = 419.5 and 210 /
    // 25.4 * 72 = 595.3.
    EXPECT_EQ(PdfTools::pageSize(pdf), "419 x 595");
    const QString text = PdfTools::text(pdf);
    EXPECT_TRUE(text.contains("Pelíšky")) << text.toStdString();
    EXPECT_TRUE(text.contains(Texty::str(u"sSeznamFilmu"))) << text.toStdString();
    const int pages = PdfTools::pages(pdf);
    EXPECT_GE(pages, 1);
    // The numbering is checked on the first page: the word for page, then its number and the
    // total, 1/1 when the news fit on one page.
    EXPECT_TRUE(text.contains(QString("%1 1/%2").arg(Texty::str(u"sStranka")).arg(pages))) << text.toStdString();
    EXPECT_FALSE(text.contains("Kolja"));

    QStringList files;
    const QJsonArray htmlParts = MimeSummary(got[1].data)["parts"].toArray();
    for (const auto &part : htmlParts)
        files << part.toObject()["filename"].toString();
    EXPECT_FALSE(files.contains("pdf.pdf")) << files.join(' ').toStdString();
    EXPECT_FALSE(files.contains(Texty::str(u"sSouborNovinekPdf"))) << files.join(' ').toStdString();
    // The theme's style sheet travels inside the page.
    ASSERT_FALSE(htmlParts.isEmpty());
    // In the HTML message the first part is a container whose own first part is the page. Another
    // structure yields an empty string here, and the check for the style block fails.
    const QString html = htmlParts[0].toObject()["parts"].toArray()[0].toObject()["text"].toString();
    EXPECT_TRUE(html.contains("<style>")) << html.left(400).toStdString();
    EXPECT_FALSE(html.contains("style.css"));
}

// Cancel in the progress window stops a run of messages to a slow server between two of them.
TEST_F(NewsWindow, CancelStopsTheSendAndSaysHowManyWentOut)
{
    fx.close();
    // Written while the fixture's catalogue is closed, then opened again. These three contacts and
    // the one the fixture already has make the four recipients of the final text.
    CatalogueFixture::exec(fx.path, {"INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni, Email, Zasilat_novinky) VALUES "
                                     "(3, 'A', 'A', 'a@example.org', True), (4, 'B', 'B', 'b@example.org', True), "
                                     "(5, 'C', 'C', 'c@example.org', True)"});
    fx.open();
    LocalSmtpServer::Options o{"shop", "secret"};
    // Cancel is pressed while the next message's connection waits for its greeting: pressed
    // between the server taking a message and the sender reading its reply, it would leave
    // the count in doubt.
    o.greetingDelayMs = 500;
    LocalSmtpServer server(o);
    mailSettings(server.port());
    TaskDialogRecorder recorder;
    otevrit(DruhStranky::Film, [&](TFormInformovatONovinkach &f) {
        f.ComboBoxTypZpravy->setCurrentIndex(1);
        // Unchecked, the window sends a separate message to each recipient; with a single message
        // for them together there would be no gap to cancel in.
        f.CheckBoxPoslatJakoJednuZpravu->setChecked(false);
        QTimer watch;
        int firstMessagesConnections = 0;
        // The timer fires while the click on ButtonPoslat is still running, so the send has to
        // keep events going. Until the server has taken a message, the callback records the
        // connection count; afterwards it waits for a higher one. If the count stood at 2 when the
        // first message arrived, Cancel is clicked at 3, within that connection's 500 ms greeting
        // delay, which the 10 ms ticks cannot easily miss.
        watch.callOnTimeout([&] {
            auto *status = f.findChild<TFormStatus *>();
            if (server.received() < 1) {
                firstMessagesConnections = server.connections();
                return;
            }
            if (!status || !status->isVisible() || server.connections() <= firstMessagesConnections)
                return;
            EXPECT_TRUE(status->isModal());
            status->ButtonStorno->click();
            // Stopped so that Cancel is clicked once. The isActive check after the send therefore
            // shows whether the click took place at all.
            watch.stop();
        });
        watch.start(10);
        f.ButtonPoslat->click();
        EXPECT_FALSE(watch.isActive());
    });
    EXPECT_EQ(server.received(), 1);
    ASSERT_EQ(recorder.seen.size(), 1);
    // The sent count is filled in first and the total second: 1 of 4.
    EXPECT_EQ(recorder.seen[0].text, Texty::pocty(u"STRINGS", u"sOdesilaniPreruseno", {{2, 4}}).arg(1).arg(4));
}

// Every new film of the PDF stays whole on its page: its title and its last words together.
TEST_F(NewsWindow, ThePdfKeepsEachFilmWholeOnItsPage)
{
    fx.close();
    QString popis;
    for (int i = 0; i < 12; ++i)
        popis += QString("Line %1 of the description.\n").arg(i);
    QStringList sql;
    // The description goes in first and must hold no percent marker, or the second arg would fill
    // that too. The id replaces both %2 markers, so film 2 ends in End2.
    for (int id = 1; id <= 3; ++id)
        sql << QString("UPDATE Seznam SET Datum_porizeni = Date(), Popis = \"%1\", Poznamka_film = \"End%2\" "
                       "WHERE Id_radku = %2")
                   .arg(popis)
                   .arg(id);
    CatalogueFixture::exec(fx.path, sql);
    fx.open();
    QTemporaryDir dir;
    const QString pdf = poslatPdf(dir);
    ASSERT_FALSE(pdf.isEmpty());
    const int pages = PdfTools::pages(pdf);
    // On a single page the title and the end would be together anyway, and the test would show
    // nothing.
    ASSERT_GT(pages, 1);
    QMap<QString, int> titleOn, endOn;
    QStringList ids;
    db::Query &films = DM->ADOQueryDatabaze;
    for (films.First(); !films.Eof(); films.Next())
        ids << films.FieldByName("Id_radku").AsString();
    ASSERT_EQ(ids.size(), 3);
    for (int page = 1; page <= pages; ++page) {
        const QString t = PdfTools::text(pdf, page);
        for (const QString &id : ids) {
            films.Locate("Id_radku", id);
            // A text found on several pages is kept with the last of them.
            if (t.contains(films.FieldByName("Nazev_filmu").AsString()))
                titleOn[id] = page;
            if (t.contains(QRegularExpression("End" + id + "\\b")))
                endOn[id] = page;
        }
    }
    // The defaults differ, so a film found nowhere compares -1 with -2 and fails instead of
    // passing as equal.
    for (const QString &id : ids)
        EXPECT_EQ(titleOn.value(id, -1), endOn.value(id, -2)) << "film " << id.toStdString();
}

// A film taller than a page starts on page 1 under the header, where it stands, instead of
// leaving that page empty.
TEST_F(NewsWindow, AFilmTallerThanAPageStartsWhereItStands)
{
    fx.close();
    QString popis;
    for (int i = 0; i < 150; ++i)
        popis += QString("Line %1 of the description.\n").arg(i);
    CatalogueFixture::exec(fx.path, {QString("UPDATE Seznam SET Datum_porizeni = Date(), Popis = \"%1\", "
                                             "Poznamka_film = \"End1\" WHERE Id_radku = 1").arg(popis)});
    fx.open();
    QTemporaryDir dir;
    const QString pdf = poslatPdf(dir);
    ASSERT_FALSE(pdf.isEmpty());
    // Makes sure that the 150 description lines really overflow a page; otherwise this would not
    // be the tall case.
    ASSERT_GT(PdfTools::pages(pdf), 1);
    ASSERT_TRUE(DM->ADOQueryDatabaze.Locate("Id_radku", 1));
    const QString title = DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString();
    const QString first = PdfTools::text(pdf, 1);
    EXPECT_TRUE(first.contains(title)) << first.toStdString();
    EXPECT_TRUE(first.contains("Line 0 of the description")) << first.toStdString();
    // Searched in the whole document: the film's last words must still be printed, on whichever
    // page they fall.
    EXPECT_TRUE(PdfTools::text(pdf).contains(QRegularExpression("End1\\b")));
}

// Cancel ends the message the server keeps waiting after its data, not at the time limit.
TEST_F(NewsWindow, CancelEndsTheMessageOnTheWay)
{
    LocalSmtpServer::Options o{"shop", "secret"};
    o.stallAt = "DATA";
    LocalSmtpServer server(o);
    mailSettings(server.port());
    TaskDialogRecorder recorder;
    qint64 poStornu = -1;
    otevrit(DruhStranky::Film, [&](TFormInformovatONovinkach &f) {
        f.ComboBoxTypZpravy->setCurrentIndex(1);
        QElapsedTimer t;
        QTimer watch;
        watch.callOnTimeout([&] {
            auto *status = f.findChild<TFormStatus *>();
            if (server.connections() < 2 || !status || !status->isVisible())
                return;
            status->ButtonStorno->click();
            t.start();
            watch.stop();
        });
        watch.start(50);
        f.ButtonPoslat->click();
        // The clock starts at the click on Cancel, so this is how long the send took to give up.
        // If Cancel was not clicked, the clock is invalid, -1 is stored and the check for at least
        // 0 fails.
        poStornu = t.isValid() ? t.elapsed() : -1;
    });
    EXPECT_GE(poStornu, 0);
    EXPECT_LT(poStornu, 5000);   // the server's answer would be waited for 20 seconds
    ASSERT_EQ(recorder.seen.size(), 1);
    EXPECT_EQ(recorder.seen[0].text, Texty::pocty(u"STRINGS", u"sOdesilaniPreruseno", {{2, 1}}).arg(0).arg(1));
    // A cancelled message still goes into the log, as an error for its recipient.
    EXPECT_TRUE(TextFile::read(TFormInformovatONovinkach::SouborLogu()).contains(" error sending email jan@example.org,"));
}

// Why a send failed is told in the user's language, the server's own words where it gave some.
TEST_F(NewsWindow, TheCauseOfAFailureIsToldInTheUsersLanguage)
{
    // Loaded before the cases are built, because they take their texts from the language in force
    // at that moment.
    Texty::NacistJazyk(TestEnv::binDir() + "/Languages/czech.ini");
    LocalSmtpServer::Options o{"shop", "secret"};
    o.refused = {"jan@example.org"};
    LocalSmtpServer server(o);
    // The wrong password is refused at login and gets the program's own sentence. With the right
    // one the server refuses the recipient, and its reply is quoted inside the translated text.
    const struct {
        const char *heslo;
        QString pricina;
    } cases[] = {
        {"wrong", Texty::str(u"sSmtpPrihlaseniOdmitnuto")},
        {"secret", Texty::str(u"sSmtpOdpovedServeru").arg("550 5.1.1 No such user")},
    };
    for (const auto &c : cases) {
        mailSettings(server.port());
        // Replaces the password that mailSettings has just sealed. The recorder is new for each
        // case, so the count of one box holds for that case alone.
        ASSERT_TRUE(SmtpPassword::seal(c.heslo, Nastaveni.Heslo));
        TaskDialogRecorder recorder;
        otevrit(DruhStranky::Film, [&](TFormInformovatONovinkach &f) {
            f.ComboBoxTypZpravy->setCurrentIndex(1);
            f.ButtonPoslat->click();
        });
        ASSERT_EQ(recorder.seen.size(), 1);
        EXPECT_EQ(recorder.seen[0].text, Texty::str(u"sZpravaNebylaOdeslana") + "\n" + c.pricina);
    }
}

TEST_F(NewsWindow, MissingSettingsAreListedAndNothingIsSent)
{
    // Port 0 counts as not filled in. The sender's address is set, so it is not in the expected
    // list, which names the server, the port, the user name and the password in that order.
    Nastaveni.Port = 0;
    Nastaveni.Email = "shop@example.test";
    TaskDialogRecorder recorder;
    // Opened without a kind of item, the window builds no page, and the preview address is empty.
    otevrit(std::nullopt, [](TFormInformovatONovinkach &f) {
        EXPECT_TRUE(f.AdresaNahledu().isEmpty());
        f.ButtonPoslat->click();
    });
    // One box says what failed and why.
    ASSERT_EQ(recorder.seen.size(), 1) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(recorder.seen[0].icon, TaskIcon::Error);
    const auto label = [](const char16_t *key) { return Texty::text(u"FORMNASTAVENIPROGRAMU", key); };
    EXPECT_EQ(recorder.seen[0].text, Texty::str(u"sZpravaNebylaOdeslana") + "\n"
                                         + Texty::str(u"sNeuplneUdajeProOdeslaniPostyNastavte") + "\n\n"
                                         + label(u"LabelSMTPServer") + "\n" + label(u"LabelPort") + "\n"
                                         + label(u"LabelUzivatelskeJmeno") + "\n" + label(u"LabelHeslo"));
    EXPECT_FALSE(QFileInfo::exists(TFormInformovatONovinkach::SouborLogu()));
}

TEST_F(NewsWindow, AFailedBuildShowsItsCauseAndTheLogIsEmptiedOnlyWhenConfirmed)
{
    // A theme name that does not exist makes the build fail while the window opens, so the box is
    // already recorded when the callback starts.
    Nastaveni.VzhledPosta = "no-such-theme";
    TextFile::write(TFormInformovatONovinkach::SouborLogu(), "line\r\n");
    TaskDialogRecorder recorder;
    otevrit(DruhStranky::Film, [&](TFormInformovatONovinkach &f) {
        EXPECT_EQ(f.AdresaNahledu(), "about:blank");
        ASSERT_EQ(recorder.seen.size(), 1);
        EXPECT_TRUE(recorder.seen[0].text.contains("no-such-theme"));
        // The answer is what the recorder gives to the next box: 101 leaves the log as it is, 100
        // empties it.
        recorder.answer = 101;
        f.SpeedButtonSmazat->click();
        EXPECT_EQ(TextFile::read(TFormInformovatONovinkach::SouborLogu()), "line\r\n");
        recorder.answer = 100;
        f.SpeedButtonSmazat->click();
        EXPECT_EQ(TextFile::read(TFormInformovatONovinkach::SouborLogu()), "");
    });
    EXPECT_TRUE(recorder.has(u"sSmazatLogNovinek"));
}
