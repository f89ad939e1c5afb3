// Sending the news page to the contacts of a real catalogue through an SMTP server on the
// loopback: who gets what, Bcc-only recipients, refusals, the log.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/CatalogueFixture.h"
#include "common/LocalSmtpServer.h"
#include "common/MimeSummary.h"
#include "common/TestEnv.h"
#include "database/Databaze.h"
#include "output/NewsMail.h"
#include "platform/DateHelper.h"
#include "platform/TextFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"

using namespace NewsMail;

namespace {

// Also the address a message to all shows in its To header, so that header reveals no recipient.
const QString kOd = "shop@example.test";

// Each test gets a fresh catalogue of five contacts, an open contact list, a work folder holding
// the page, and options to start a server with. A test adjusts o and volby first, then builds the
// server and sends through pres(); log() and logBezCasu() read back what the run wrote.
class NewsMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.setConnectionString(Databaze::RetezecPripojeni(fx.path));
        c.Open();
        // Contacts by Cislo: 1 A, 2 B (no address), 3 C (not subscribed), 4 D, 5 E.
        const struct {
            int cislo;
            const char *email;
            bool zasilat;
        } kontakty[] = {{1, "a@example.test", true},
                        {2, "", true},
                        {3, "c@example.test", false},
                        {4, "d@example.test", true},
                        {5, "gone@example.test", true}};
        db::Query q(&c);
        q.setSQL("SELECT * FROM Kontakty");
        q.Open();
        for (const auto &k : kontakty) {
            q.Append();
            q.FieldByName("Cislo").setAsInteger(k.cislo);
            q.FieldByName("Jmeno").setAsString(QString("Jméno%1").arg(k.cislo));
            q.FieldByName("Prijmeni").setAsString("Novák");
            q.FieldByName("Email").setAsString(k.email);
            q.FieldByName("Zasilat_novinky").setAsBoolean(k.zasilat);
            q.Post();
        }
        // Opened after the inserts so it sees them. Ordered by Cislo, record number and Cislo
        // coincide here: setRecNo(4) lands on contact 4, D.
        list.setSQL("SELECT * FROM Kontakty ORDER BY Cislo");
        list.Open();

        // File names are appended directly to this value, so it has to end with a slash.
        volby.pracovniSlozka = work.path() + "/";
        volby.souborLogu = work.path() + "/settings/log.txt";
        // The sender does not create the log's folder: a log path in a folder that is not there
        // makes the send throw, as MissingFilesEndTheSend checks.
        QDir().mkpath(work.path() + "/settings");
        volby.predmet = "Novinky";
        TextFile::write(volby.pracovniSlozka + "index.html", "<p>Nové filmy</p><img src=\"5.png\">\n");
        TextFile::write(volby.pracovniSlozka + "5.png", "png");
        // The page does not refer to this file, so it must not travel with the message; the tests
        // counting message parts rely on it.
        TextFile::write(volby.pracovniSlozka + "left-over.jpg", "old");
    }

    // Builds the sending function that Poslat and Odeslat call for each message. The default
    // password matches the one in o; passing another makes the login fail.
    Odesilac pres(LocalSmtpServer &server, const QString &heslo = "secret")
    {
        // Port and password are copied into the lambda, so it holds no reference to the server,
        // but the server must still be running when the lambda is called.
        const quint16 port = server.port();
        return [port, heslo](const QString &od, const QStringList &komu, const QByteArray &data) {
            return SmtpMail::Poslat({"127.0.0.1", port, "shop", heslo}, od, komu, data);
        };
    }
    // Line ends are brought to a single form and empty pieces dropped, so the newline after the
    // last entry does not count as a further line.
    QStringList log() const
    {
        QString t = TextFile::read(volby.souborLogu);
        t.replace("\r\n", "\n");
        return t.split('\n', Qt::SkipEmptyParts);
    }
    // The log lines with their date and time taken off.
    QStringList logBezCasu() const
    {
        QStringList out;
        for (QString line : log())
            out << line.remove(
                QRegularExpression(R"(^.*?(?=(send email|error sending email|no email address|invalid email address) ))"));
        return out;
    }

    // The order of these members matters: the connection is built before the query that points to
    // it and destroyed after it.
    CatalogueFixture fx{false};
    db::Connection c;
    db::Query list{&c};
    QTemporaryDir work;
    Volby volby;
    // User and password match what pres() logs in with. The last list holds the recipients the
    // server refuses, here contact E; tests that need E accepted clear it before building the
    // server.
    LocalSmtpServer::Options o{"shop", "secret", {}, {}, {"gone@example.test"}};
};

} // namespace

TEST_F(NewsMailTest, OneMessageToAllHidesTheAddresses)
{
    o.refused.clear();
    LocalSmtpServer server(o);
    // Puts the list on C to show that, without odAktualniPozice, the run still starts at the first
    // contact: A is among the recipients below.
    list.setRecNo(3);
    const Souhrn s = Poslat(list, volby, kOd, pres(server));
    EXPECT_TRUE(s.ok());
    // This is B, who subscribes but has no address. C also gets nothing, but does not subscribe
    // and so is not counted.
    EXPECT_EQ(s.bezAdresy, 1);
    EXPECT_EQ(list.RecNo(), 1);

    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    // The SMTP envelope carries all three addresses, while the message text must not contain them;
    // E's address is the one looked for.
    EXPECT_EQ(got[0].recipients, QList<QByteArray>({"a@example.test", "d@example.test", "gone@example.test"}));
    EXPECT_FALSE(got[0].data.contains("gone@example.test"));
    const QJsonObject m = MimeSummary(got[0].data);
    EXPECT_EQ(m["to"].toArray(), QJsonArray({kOd}));
    EXPECT_TRUE(m["bcc"].toArray().isEmpty());
    EXPECT_EQ(m["subject"].toString(), "Novinky");
    const QJsonArray parts = m["parts"].toArray();
    ASSERT_EQ(parts.size(), 1);   // the page with the one picture it shows
    const QJsonArray related = parts[0].toObject()["parts"].toArray();
    ASSERT_EQ(related.size(), 2);
    // The header value stands in angle brackets and the page refers to it without them, so the
    // first and last characters are cut: "<abc>" has size 5, and mid(1, 3) gives "abc".
    const QString cid = related[1].toObject()["content_id"].toString();
    EXPECT_EQ(related[0].toObject()["text"].toString().replace("\r\n", "\n"),
              "<p>Nové filmy</p><img src=\"cid:" + cid.mid(1, cid.size() - 2) + "\">\n");
    EXPECT_EQ(related[1].toObject()["filename"].toString(), "5.png");

    // A message to all gets a single log line, with a comma after each address, the last one
    // included.
    EXPECT_EQ(logBezCasu(), QStringList({"no email address Jméno2 Novák",
                                         "send email a@example.test,d@example.test,gone@example.test,"}));
}

// The recipient's mail program finds every picture of the page in the message itself.
TEST_F(NewsMailTest, EveryReferenceOfThePageResolvesInsideTheMessage)
{
    o.refused.clear();
    LocalSmtpServer server(o);
    // The page mixes the ways a file can be named: double and single quotes, the same picture
    // twice, percent-encoded UTF-8 (%C4%8D is č), an HTML entity, and a CSS url(). The web link
    // must stay as it is.
    const QString page =
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"></head><body>\n"
        "<img src=\"5.png\"><img src='5.png'><img class=\"cover1\" src=\"Film%20%C4%8D.%201.jpg\" alt=\"\">\n"
        "<img src=\"Tom%20&amp;%20Jerry.png\"><a href=\"https://example.org/a.png\">web</a>\n"
        "<div style=\"background: url(back.gif)\"></div></body></html>\n";
    TextFile::write(volby.pracovniSlozka + "index.html", page);
    // Each file has different content, so the hash check below notices a picture attached under
    // another one's name.
    const QMap<QString, QByteArray> files = {{"5.png", "five"},
                                             {"Film č. 1.jpg", "cover"},
                                             {"Tom & Jerry.png", "tom"},
                                             {"back.gif", "back"},
                                             {"bullet.gif", "bullet"}};
    // The file object goes out of scope at the end of each pass, which flushes and closes the file
    // before the send reads it. This also replaces the 5.png written by SetUp.
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile f(volby.pracovniSlozka + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    TextFile::write(volby.pracovniSlozka + "style.css", "li { list-style-image: url('bullet.gif'); }\n");
    ASSERT_TRUE(Poslat(list, volby, kOd, pres(server)).ok());
    ASSERT_EQ(server.messages().size(), 1);

    const QJsonObject m = MimeSummary(server.messages()[0].data);
    EXPECT_TRUE(m["defects"].toArray().isEmpty());
    const QJsonArray parts = m["parts"].toArray();
    ASSERT_EQ(parts.size(), 1);   // nothing beside the page: left-over.jpg is not shown
    const QJsonObject related = parts[0].toObject();
    EXPECT_EQ(related["content_type"].toString(), "multipart/related");
    QMap<QString, QJsonObject> byCid;
    const QJsonArray inner = related["parts"].toArray();
    // Part 0 is the page itself; the pictures follow it.
    for (qsizetype i = 1; i < inner.size(); ++i) {
        const QJsonObject p = inner[i].toObject();
        EXPECT_EQ(p["disposition"].toString(), "inline");
        // A repeated content id would overwrite its entry, so the size checked below also proves
        // the ids distinct.
        byCid.insert(p["content_id"].toString(), p);
    }
    EXPECT_EQ(byCid.size(), 5);   // each picture once, the style sheet inside the page
    const QString html = inner[0].toObject()["text"].toString();
    EXPECT_TRUE(html.contains("list-style-image")) << html.toStdString();
    EXPECT_FALSE(html.contains("<link"));

    // The first group catches src and href values, the second url() values. In any match one of
    // them is empty, so joining the two gives the target.
    static const QRegularExpression ref(R"((?:src|href)\s*=\s*["']([^"']*)["']|url\(\s*["']?([^"')]*))");
    QSet<QString> resolved;
    int refs = 0;
    for (auto it = ref.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        const QString target = match.captured(1) + match.captured(2);
        ++refs;
        if (target.startsWith("https://"))
            continue;
        ASSERT_TRUE(target.startsWith("cid:")) << target.toStdString();
        // Drops the four characters of "cid:" and puts back the angle brackets the map keys have.
        const QJsonObject p = byCid.value("<" + target.mid(4) + ">");
        ASSERT_FALSE(p.isEmpty()) << target.toStdString();
        const QString name = p["filename"].toString();
        EXPECT_EQ(p["sha256"].toString(),
                  QCryptographicHash::hash(files.value(name), QCryptographicHash::Sha256).toHex())
            << name.toStdString();
        resolved.insert(name);
    }
    EXPECT_EQ(refs, 7);   // the page's six, the style sheet's one
    // Of the seven references one is the web link and two are 5.png, which leaves five different
    // names, exactly the files written above.
    EXPECT_EQ(resolved, QSet<QString>(files.keyBegin(), files.keyEnd()));
}

TEST_F(NewsMailTest, OneMessageEachGoesOnAfterARefusal)
{
    LocalSmtpServer server(o);
    volby.prijemci = Prijemci::VsemKazdemu;
    const Souhrn s = Poslat(list, volby, kOd, pres(server));
    EXPECT_FALSE(s.ok());
    // A and D are sent and E is refused by the server. B, without an address, counts neither as
    // sent nor as an error.
    EXPECT_EQ(s.poslano, 2);
    EXPECT_EQ(s.chyb, 1);
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString to = i == 0 ? "a@example.test" : "d@example.test";
        EXPECT_EQ(got[i].recipients, QList<QByteArray>({to.toUtf8()}));
        EXPECT_EQ(MimeSummary(got[i].data)["to"].toArray(), QJsonArray({to}));
    }
    // With one message each, the log follows the order of the contacts, skipped ones included.
    EXPECT_EQ(logBezCasu(), QStringList({"send email a@example.test", "no email address Jméno2 Novák",
                                         "send email d@example.test", "error sending email gone@example.test"}));
}

// An address that is no address is skipped and named, as an empty one; no name or address
// breaks a line of the log.
TEST_F(NewsMailTest, InvalidAddressesAreSkippedAndTheLogKeepsItsLines)
{
    {
        // The inner scope ends this editing query before the list is read again. Its first row is
        // contact 1 and Next() moves to contact 5.
        db::Query q(&c);
        q.setSQL("SELECT * FROM Kontakty WHERE Cislo IN (1, 5) ORDER BY Cislo");
        q.Open();
        q.Edit();
        // The bracket would end the address early and pass the rest to the server as a parameter
        // of the recipient command.
        q.FieldByName("Email").setAsString("x@example.test> NOTIFY=SUCCESS");
        q.Post();
        q.Next();
        q.Edit();
        // Written unchanged, the line break would start a second log line that looks like a real
        // entry.
        q.FieldByName("Email").setAsString("e@example.test\r\n1.1.2026 send email forged@example.test");
        q.FieldByName("Jmeno").setAsString("Eva\r\n1.1.2026 send email x");
        q.Post();
    }
    // The list was opened before the edits and has to be read again to see them.
    list.Requery();
    o.refused.clear();
    LocalSmtpServer server(o);
    // Both ways of sending must reach the same counts: A and E invalid, B empty, D sent.
    for (const Prijemci p : {Prijemci::VsemKazdemu, Prijemci::VsemJednaZprava}) {
        volby.prijemci = p;
        const Souhrn s = Poslat(list, volby, kOd, pres(server));
        EXPECT_TRUE(s.ok());
        EXPECT_EQ(s.neplatnych, 2);
        EXPECT_EQ(s.bezAdresy, 1);
        EXPECT_EQ(s.poslano, 1);
    }
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 2);
    for (const auto &m : got)
        EXPECT_EQ(m.recipients, QList<QByteArray>({"d@example.test"}));
    const QStringList lines = log();
    // Two runs of four lines each: two invalid addresses, one missing, one sent. A line break let
    // through from a name or address would raise the number.
    ASSERT_EQ(lines.size(), 8) << lines.join('|').toStdString();
    // Each line must begin with today's date, which a broken-off piece of a name would not.
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(AktualniCasText().left(6))) << line.toStdString();
    // The carriage return and the line feed each become a space, hence the two spaces after Eva.
    // These four lines come from the first run, one message each.
    EXPECT_EQ(logBezCasu().mid(0, 4),
              QStringList({"invalid email address Jméno1 Novák", "no email address Jméno2 Novák",
                           "send email d@example.test", "invalid email address Eva  1.1.2026 send email x Novák"}));
}

// One message to all whose every address is unusable fails, and its log line names them.
TEST_F(NewsMailTest, OneMessageToAllWithOnlyInvalidAddressesNamesThem)
{
    c.Execute("UPDATE Kontakty SET Email = 'bad@@example.test' WHERE Cislo = 1");
    c.Execute("UPDATE Kontakty SET Email = 'd at example.test' WHERE Cislo = 4");
    // Takes out E, the last contact with a usable address; A and D are malformed, B is empty and C
    // does not subscribe.
    c.Execute("UPDATE Kontakty SET Zasilat_novinky = False WHERE Cislo = 5");
    list.Requery();
    LocalSmtpServer server(o);
    const Souhrn s = Poslat(list, volby, kOd, pres(server));
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.posledni.selhani, SmtpMail::Selhani::BezPrijemce);
    // The failure is found before the server is contacted at all.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(logBezCasu().last(), "error sending email bad@@example.test,d at example.test,");
}

// Cancel stops the run between messages and says how far it got.
TEST_F(NewsMailTest, ACancelledRunStopsBetweenMessages)
{
    o.refused.clear();
    LocalSmtpServer server(o);
    volby.prijemci = Prijemci::VsemKazdemu;
    std::atomic_bool zrusit = false;
    const Odesilac poslat = pres(server);
    const Plan plan = Naplanovat(list, volby, kOd);
    // A, D and E; planning sends nothing yet.
    EXPECT_EQ(plan.zprav, 3);
    const Souhrn s = Odeslat(plan, Zprava(volby, kOd), volby,
                             [&](const QString &od, const QStringList &komu, const QByteArray &data) {
                                 // The flag is raised while A's message is on its way. That
                                 // message is still delivered, and the run stops before the next
                                 // one.
                                 zrusit = true;
                                 return poslat(od, komu, data);
                             },
                             &zrusit);
    EXPECT_TRUE(s.zruseno);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.poslano, 1);
    // The summary keeps the planned number beside the number sent, so the user can be told 1 of 3.
    EXPECT_EQ(s.zprav, 3);
    EXPECT_EQ(server.messages().size(), 1);
    // B is still logged after the cancel, because the run ends at the next message to send, which
    // would be D's.
    EXPECT_EQ(logBezCasu(), QStringList({"send email a@example.test", "no email address Jméno2 Novák"}));
}

TEST_F(NewsMailTest, FromTheCurrentContactAndToTheSelectedOne)
{
    LocalSmtpServer server(o);
    volby.prijemci = Prijemci::VsemKazdemu;
    volby.odAktualniPozice = true;
    list.setRecNo(4);
    EXPECT_EQ(Poslat(list, volby, kOd, pres(server)).poslano, 1);   // D; E is refused
    EXPECT_EQ(list.RecNo(), 1);

    // The selected contact gets it though it does not subscribe; the list stays on it.
    volby.prijemci = Prijemci::Vybranemu;
    // With the log off the two lines of the first run, D sent and E refused, must remain the whole
    // log.
    volby.log = false;
    list.setRecNo(3);
    EXPECT_TRUE(Poslat(list, volby, kOd, pres(server)).ok());
    EXPECT_EQ(list.RecNo(), 3);
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].recipients, QList<QByteArray>({"d@example.test"}));
    EXPECT_EQ(got[1].recipients, QList<QByteArray>({"c@example.test"}));
    EXPECT_EQ(log().size(), 2);   // nothing written with the log off
}

TEST_F(NewsMailTest, WrongPasswordAndNoRecipientFail)
{
    LocalSmtpServer server(o);
    // The server expects "secret", so the login fails and the whole message with it.
    Souhrn s = Poslat(list, volby, kOd, pres(server, "wrong"));
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.posledni.selhani, SmtpMail::Selhani::Prihlaseni) << s.posledni.chyba.toStdString();
    EXPECT_TRUE(logBezCasu().last().startsWith("error sending email a@example.test,"));

    // Nobody subscribes: one message to all has no recipient and fails; one each sends none.
    c.Execute("UPDATE Kontakty SET Zasilat_novinky = False");
    // Without reading the list again the send would still see the old subscriptions.
    list.Requery();
    EXPECT_FALSE(Poslat(list, volby, kOd, pres(server)).ok());
    volby.prijemci = Prijemci::VsemKazdemu;
    s = Poslat(list, volby, kOd, pres(server));
    // A run with no message to send counts as a success, unlike a message to all without
    // recipients.
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.poslano, 0);
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(NewsMailTest, MissingFilesEndTheSend)
{
    LocalSmtpServer server(o);
    // The log's folder does not exist, so the send must throw, and before any message goes out, as
    // the last check shows.
    volby.souborLogu = work.path() + "/no-such-folder/log.txt";
    EXPECT_THROW(Poslat(list, volby, kOd, pres(server)), ChybaOdeslani);
    // With the log off, the missing page is what makes the second send throw.
    volby.log = false;
    QFile::remove(volby.pracovniSlozka + "index.html");
    EXPECT_THROW(Poslat(list, volby, kOd, pres(server)), ChybaOdeslani);
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(NewsMailSettings, MissingInTheCheckedOrder)
{
    NastaveniProgramu s;
    // The result names the labels of the missing settings in the order they are checked. The
    // password is passed separately, as it is not read from the settings object. The port is not
    // listed, so its default counts as filled in.
    EXPECT_EQ(ChybejiciNastaveni(s, ""),
              QStringList({"LebelEmail", "LabelSMTPServer", "LabelUzivatelskeJmeno", "LabelHeslo"}));
    s.Email = "a@b";
    s.SMTPServer = "smtp.example.test";
    s.UzivatelskeJmeno = "user";
    // Zero counts as no port.
    s.Port = 0;
    EXPECT_EQ(ChybejiciNastaveni(s, "pw"), QStringList({"LabelPort"}));
    s.Port = 587;
    EXPECT_TRUE(ChybejiciNastaveni(s, "pw").isEmpty());
}

TEST(NewsMailLog, LineFormat)
{
    // The locale is shared by the whole process, so it is put back at the end for the tests that
    // run later.
    const QLocale puvodni = DateHelper::locale();
    DateHelper::setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // Day and hour have no leading zero, minutes and seconds do.
    EXPECT_EQ(RadekLogu(QDateTime(QDate(2026, 12, 7), QTime(9, 5, 3)), true, "a@x.test"),
              "7.12.2026 9:05:03 send email a@x.test");
    // At exactly midnight the time is left out, and the text follows the date directly.
    EXPECT_EQ(RadekLogu(QDateTime(QDate(2026, 12, 7), QTime(0, 0)), false, "a@x.test,b@x.test,"),
              "7.12.2026 error sending email a@x.test,b@x.test,");
    DateHelper::setLocale(puvodni);
}
