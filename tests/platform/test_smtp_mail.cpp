// Mail as the recipient's software reads it (Python's email package parses what was built)
// and as an SMTP server on the loopback receives it: TLS, login, refusals, stalls.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "common/LocalHttpServer.h"
#include "common/LocalSmtpServer.h"
#include "common/MimeSummary.h"
#include "common/TestEnv.h"
#include "platform/SmtpMail.h"

using namespace SmtpMail;

namespace {

QString sha(const QByteArray &data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(); }

// Builds a message full of awkward input: a long subject with accents, a body with an equals sign,
// trailing spaces, a line starting with a dot and a 200-character line, and attachments of several
// kinds. The tests below change single fields of it or send it as it is.
Zprava sample()
{
    Zprava z;
    z.od = "shop@example.test";
    z.komu = {"shop@example.test"};
    z.predmet = "Novinky v půjčovně: Pelíšky, Vesničko má středisková a další filmy, které právě dorazily";
    QString dlouhy(200, QChar('x'));
    z.html = "<html><body>\n<p>Žluťoučký kůň = 100 %</p>   \n.a line starting with a dot\n" + dlouhy
             + "\n<p>end</p>\n</body></html>";
    QByteArray binary;
    // 7 shares no factor with 256, so i * 7 % 256 runs through all 256 byte values before
    // repeating, and the 3000 bytes include NUL, CR, LF and bytes above 127.
    for (int i = 0; i < 3000; ++i)
        binary += char(i * 7 % 256);
    // The content types expected later follow from these name endings, and .xyz stands for one
    // with no known type. The accented name with a space tests how file names are encoded.
    z.prilohy = {{"5.png", binary}, {"obálka filmu.jpg", "jpeg"}, {"style.css", "p{}"}, {"data.xyz", "?"}};
    return z;
}

// A self-signed certificate and its key, kept in memory for the server and as a file for the
// client to trust. The temporary directory goes away with the object, so it must outlive every
// send that names the file.
struct Certificate {
    QByteArray pem, key;
    QTemporaryDir dir;
    QString file;
    // Returns false when no certificate can be made or the file cannot be written whole, and the
    // tests that need TLS then skip. The local QFile closes on return, which flushes the data
    // before a client reads it.
    bool make()
    {
        if (!LocalHttpServer::makeSelfSigned(&pem, &key))
            return false;
        file = dir.filePath("ca.pem");
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(pem) == pem.size();
    }
};

} // namespace

TEST(SmtpMail, MessageIsMultipartWithHtmlAndAttachments)
{
    const Zprava z = sample();
    const QByteArray raw = Sestavit(z);
    // Every line ends with CR LF and stays within the line limit.
    for (const QByteArray &line : raw.split('\n')) {
        // Splitting at LF leaves the CR on each line, so the limit of 78 counts it and allows 77
        // other characters.
        EXPECT_LE(line.size(), 78) << line.toStdString();
        EXPECT_FALSE(line.contains('\r') && !line.endsWith('\r'));
    }
    // An empty line has to be CR LF CR LF, so two LF side by side would mean one was written
    // without its CR.
    EXPECT_FALSE(raw.contains("\n\n"));
    const QJsonObject m = MimeSummary(raw);
    EXPECT_TRUE(m["defects"].toArray().isEmpty()) << QJsonDocument(m).toJson().toStdString();
    EXPECT_EQ(m["subject"].toString(), z.predmet);
    EXPECT_EQ(m["from"].toString(), "shop@example.test");
    EXPECT_EQ(m["to"].toArray(), QJsonArray({"shop@example.test"}));
    EXPECT_TRUE(m["date_ok"].toBool());
    EXPECT_TRUE(m["message_id"].toString().endsWith("@example.test>"));
    EXPECT_EQ(m["mime_version"].toString(), "1.0");
    EXPECT_EQ(m["content_type"].toString(), "multipart/mixed");

    const QJsonArray parts = m["parts"].toArray();
    // The HTML body comes first, followed by the four attachments in the order of prilohy.
    ASSERT_EQ(parts.size(), 5);
    const QJsonObject html = parts[0].toObject();
    EXPECT_EQ(html["content_type"].toString(), "text/html");
    EXPECT_EQ(html["charset"].toString(), "utf-8");
    EXPECT_EQ(html["encoding"].toString(), "quoted-printable");
    EXPECT_EQ(html["disposition"].toString(), "inline");
    // Line ends are brought back to LF before comparing, since the message carries CR LF. The rest
    // must match exactly, including the three spaces before a line end and the 200-character line,
    // which quoted-printable has to break and the parser joins again.
    EXPECT_EQ(html["text"].toString().replace("\r\n", "\n").toStdString(), z.html.toStdString());
    const struct {
        const char *type, *name;
    } expected[] = {{"image/png", "5.png"},
                    {"image/jpeg", "obálka filmu.jpg"},
                    {"text/css", "style.css"},
                    {"application/octet-stream", "data.xyz"}};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject p = parts[i + 1].toObject();
        EXPECT_EQ(p["content_type"].toString(), expected[i].type);
        EXPECT_EQ(p["encoding"].toString(), "base64");
        EXPECT_EQ(p["disposition"].toString(), "attachment");
        EXPECT_EQ(p["filename"].toString(), QString::fromUtf8(expected[i].name));
        // Comparing hashes shows that every byte survived base64, which matters most for the
        // binary 5.png.
        EXPECT_EQ(p["sha256"].toString(), sha(z.prilohy[i].data));
    }
}

// A line break inside a subject or an address would start a new header, so none may get through
// from the fields of a message.
TEST(SmtpMail, HeadersCannotBeInjected)
{
    Zprava z = sample();
    z.predmet = "Hello\r\nBcc: victim@example.test";
    z.komu = {"a@example.test\r\nX-Evil: 1"};
    const QJsonObject m = MimeSummary(Sestavit(z));
    EXPECT_TRUE(m["bcc"].toArray().isEmpty());
    // CR and LF each turn into one space, hence the two spaces after Hello, and the rest of the
    // text stays in the subject.
    EXPECT_EQ(m["subject"].toString(), "Hello  Bcc: victim@example.test");
}

// Covers the edges of the encoding: the equals sign is the escape character itself, a space or tab
// at the end of a line or of the text could be lost on the way, and bytes above 127 become one
// group each, so the two UTF-8 bytes of ž give =C5=BE. With 80 letters, 75 and the soft break's
// equals sign fill a line of 76 characters, and the other 5 go on the next.
TEST(SmtpMail, QuotedPrintableKeepsLinesShortAndEdgesEncoded)
{
    const struct {
        QByteArray in, out;
    } cases[] = {
        {"a = b", "a =3D b"},
        {"trailing space \nnext", "trailing space=20\r\nnext"},
        {"tab\t", "tab=09"},
        {"\xc5\xbe", "=C5=BE"},
        {QByteArray(80, 'a'), QByteArray(75, 'a') + "=\r\n" + QByteArray(5, 'a')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuotedPrintable(c.in), c.out) << c.in.toStdString();
}

TEST(SmtpMail, LoopbackServerReceivesTheMessage)
{
    LocalSmtpServer server;
    const QByteArray raw = Sestavit(sample());
    const Vysledek v = Poslat({"127.0.0.1", server.port()}, "shop@example.test",
                              {"a@example.test", "b@example.test"}, raw);
    ASSERT_TRUE(v.ok) << v.chyba.toStdString();
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].from, "shop@example.test");
    EXPECT_EQ(got[0].recipients, QList<QByteArray>({"a@example.test", "b@example.test"}));
    EXPECT_EQ(got[0].data, raw);   // a line starting with a dot comes through whole
    EXPECT_EQ(server.connections(), 2);   // TLS asked for first; this server has none
}

// Sends twice to a server that has TLS and asks for a login: first with its certificate trusted,
// then with no trusted certificate file. Only the first send may get as far as the password.
TEST(SmtpMail, StartTlsBeforeLoginAndCertificateChecked)
{
    Certificate cert;
    if (!cert.make())
        GTEST_SKIP() << "openssl is missing";
    LocalSmtpServer::Options o;
    o.user = "shop";
    o.password = "tajné heslo";
    o.certificatePem = cert.pem;
    o.keyPem = cert.key;
    LocalSmtpServer server(o);
    // The password has accented letters, so the login works only if both sides use the same UTF-8
    // bytes.
    Server s{"127.0.0.1", server.port(), "shop", QString::fromUtf8("tajné heslo"), cert.file};

    const Vysledek ok = Poslat(s, "shop@example.test", {"a@example.test"}, Sestavit(sample()));
    ASSERT_TRUE(ok.ok) << ok.chyba.toStdString();
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_TRUE(server.messages()[0].tls);
    EXPECT_EQ(server.messages()[0].user, "shop");

    // A certificate nobody vouches for ends the send before the password leaves.
    s.certifikaty.clear();
    EXPECT_FALSE(Poslat(s, "shop@example.test", {"a@example.test"}, Sestavit(sample())).ok);
    for (const auto &[password, tls] : server.passwordsSeen())
        EXPECT_TRUE(tls);
    // The one password and the one message both come from the first send; the second adds neither.
    EXPECT_EQ(server.passwordsSeen().size(), 1);
    EXPECT_EQ(server.messages().size(), 1);
}

// Each reason for refusal has to fail the send as a whole. The same server is used throughout, so
// the last, correct send shows that the earlier failures came from their input and not from the
// server's setup.
TEST(SmtpMail, RefusalsFailTheSend)
{
    LocalSmtpServer::Options o;
    o.user = "shop";
    o.password = "right";
    o.refused = {"gone@example.test"};
    LocalSmtpServer server(o);
    const QByteArray raw = Sestavit(sample());

    const Vysledek wrong = Poslat({"127.0.0.1", server.port(), "shop", "wrong"}, "shop@example.test",
                                  {"a@example.test"}, raw);
    EXPECT_FALSE(wrong.ok);
    // The text of the error must point to the password, so the user can tell a wrong login from
    // other failures.
    EXPECT_TRUE(wrong.chyba.contains("password")) << wrong.chyba.toStdString();

    const Vysledek refused = Poslat({"127.0.0.1", server.port(), "shop", "right"}, "shop@example.test",
                                    {"a@example.test", "gone@example.test"}, raw);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(server.messages().isEmpty());

    // An empty recipient list is a failure, not a send with nothing to do.
    EXPECT_FALSE(Poslat({"127.0.0.1", server.port(), "shop", "right"}, "shop@example.test", {}, raw).ok);
    EXPECT_TRUE(Poslat({"127.0.0.1", server.port(), "shop", "right"}, "shop@example.test", {"a@example.test"}, raw).ok);
}

// An attachment with a content id is a picture the HTML refers to by cid, and it must travel
// beside the HTML inside multipart/related. One without an id stays an ordinary attachment of the
// outer multipart/mixed.
TEST(SmtpMail, PicturesOfTheBodyTravelInOneRelatedPart)
{
    Zprava z = sample();
    z.html = "<img src=\"cid:1.x@news\"><img src=\"cid:2.x@news\">";
    // The PDF stands between the two pictures on purpose, so the parts must be sorted by their
    // content id and not by their place in the list.
    z.prilohy = {{"5.png", "five", "1.x@news"}, {"kniha.pdf", "pdf", {}}, {"obálka.jpg", "jpeg", "2.x@news"}};
    const QJsonObject m = MimeSummary(Sestavit(z));
    EXPECT_TRUE(m["defects"].toArray().isEmpty());
    EXPECT_EQ(m["content_type"].toString(), "multipart/mixed");
    const QJsonArray parts = m["parts"].toArray();
    // Three attachments give only two outer parts: the related part, which holds the HTML and both
    // pictures, and the PDF.
    ASSERT_EQ(parts.size(), 2);
    const QJsonObject related = parts[0].toObject();
    EXPECT_EQ(related["content_type"].toString(), "multipart/related");
    EXPECT_EQ(related["params"].toObject()["type"].toString(), "text/html");
    const QJsonArray inner = related["parts"].toArray();
    ASSERT_EQ(inner.size(), 3);
    EXPECT_EQ(inner[0].toObject()["content_type"].toString(), "text/html");
    // Trimmed so that a line end added after the body does not count as a difference.
    EXPECT_EQ(inner[0].toObject()["text"].toString().trimmed(), z.html);
    const struct {
        const char *cid, *name;
        // The id is given bare, as in the cid links, and the header puts it in angle brackets.
        QByteArray data;
    } pictures[] = {{"<1.x@news>", "5.png", "five"}, {"<2.x@news>", "obálka.jpg", "jpeg"}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject p = inner[i + 1].toObject();
        EXPECT_EQ(p["content_id"].toString(), pictures[i].cid);
        EXPECT_EQ(p["disposition"].toString(), "inline");
        EXPECT_EQ(p["filename"].toString(), QString::fromUtf8(pictures[i].name));
        EXPECT_EQ(p["sha256"].toString(), sha(pictures[i].data));
    }
    EXPECT_EQ(parts[1].toObject()["disposition"].toString(), "attachment");
    EXPECT_EQ(parts[1].toObject()["filename"].toString(), "kniha.pdf");
}

// The check is stricter than the mail standard, which allows a quoted local part. Angle brackets,
// spaces, commas, quotes and line breaks are refused because they could end the address early or
// add a second one. Accented letters pass on both sides of the at sign, while empty labels,
// doubled dots and a domain label starting with a hyphen do not.
TEST(SmtpMail, OnlyPlainAddressesAreValid)
{
    const struct {
        const char *address;
        bool valid;
    } cases[] = {
        {"jan.novak@example.org", true},      {"o'brien+news@mail.example.org", true},
        {"jiří@příklad.cz", true},             {"", false},
        {"jan@", false},                       {"@example.org", false},
        {"a@b.test> NOTIFY=SUCCESS", false},   {"a@b.test>", false},
        {"<a@b.test>", false},                 {"a@b.test\r\nRCPT TO:<x@y.test>", false},
        {"jan novak@example.org", false},      {"a@b.test,c@d.test", false},
        {"\"jan\"@example.org", false},        {"jan..novak@example.org", false},
        {"a@-b.test", false},                  {"a@b..test", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlatnaAdresa(QString::fromUtf8(c.address)), c.valid) << c.address;
}

// An address that would add parameters or commands to the envelope never reaches the server.
TEST(SmtpMail, InvalidAddressesEndTheSendBeforeConnecting)
{
    LocalSmtpServer server;
    const QByteArray raw = Sestavit(sample());
    for (const auto &[from, to] : {std::pair<QString, QString>{"shop@example.test", "a@b.test> NOTIFY=SUCCESS"},
                                   {"shop@example.test> SIZE=1", "a@b.test"},
                                   {"shop@example.test", "a@b.test\r\nRSET"}}) {
        const Vysledek v = Poslat({"127.0.0.1", server.port()}, from, {"ok@b.test", to}, raw);
        EXPECT_FALSE(v.ok);
        EXPECT_EQ(v.selhani, Selhani::Adresa) << v.chyba.toStdString();
    }
    // No connection at all shows that the addresses are checked before the server is contacted.
    EXPECT_EQ(server.connections(), 0);
}

// Once a server offers TLS, the login and the mail go encrypted or not at all; a server that
// offers none gets them in clear, at one connection a message after the first.
TEST(SmtpMail, NoPasswordInClearOnceTlsIsOffered)
{
    Certificate cert;
    if (!cert.make())
        GTEST_SKIP() << "openssl is missing";
    const QByteArray raw = Sestavit(sample());
    LocalSmtpServer::Options o;
    o.user = "shop";
    o.password = "secret";
    o.certificatePem = cert.pem;
    o.keyPem = cert.key;

    {   // Offered, then refused.
        LocalSmtpServer::Options denied = o;
        // The server lists STARTTLS but turns the command down. Going on in clear would still
        // deliver the mail, so the send must stop here with Selhani::Tls.
        denied.denyStartTls = true;
        LocalSmtpServer server(denied);
        const Vysledek v = Poslat({"127.0.0.1", server.port(), "shop", "secret", cert.file}, "shop@example.test",
                                  {"a@example.test"}, raw);
        EXPECT_FALSE(v.ok);
        EXPECT_EQ(v.selhani, Selhani::Tls) << v.chyba.toStdString();
        EXPECT_TRUE(server.passwordsSeen().isEmpty());
        EXPECT_TRUE(server.messages().isEmpty());
    }
    // Accepted, then no encryption comes: nothing sent, and said as a failed encryption, not as
    // the server's last words.
    for (const QByteArray after : {QByteArray(), QByteArray("220 go ahead\r\n"), QByteArray(600, 'x')}) {
        LocalSmtpServer::Options broken = o;
        broken.breakStartTls = true;
        broken.afterStartTls = after;
        LocalSmtpServer server(broken);
        const Vysledek v = Poslat({"127.0.0.1", server.port(), "shop", "secret", cert.file}, "shop@example.test",
                                  {"a@example.test"}, raw);
        EXPECT_FALSE(v.ok);
        EXPECT_EQ(v.selhani, Selhani::Tls) << after.size() << " " << v.chyba.toStdString();
        EXPECT_TRUE(server.passwordsSeen().isEmpty());
        EXPECT_TRUE(server.messages().isEmpty());
    }
    // Offered with a parameter or in another case, then refused: still offered.
    for (const QByteArray line : {"STARTTLS REQUIRED", "starttls", "StartTls x"}) {
        LocalSmtpServer::Options denied = o;
        denied.denyStartTls = true;
        denied.startTlsLine = line;
        LocalSmtpServer server(denied);
        Relace relace({"127.0.0.1", server.port(), "shop", "secret", cert.file});
        // The second message goes through the same session, so what it remembers from the first
        // failure must not lead it to try without encryption.
        for (int i = 0; i < 2; ++i) {
            const Vysledek v = relace.Poslat("shop@example.test", {"a@example.test"}, raw);
            EXPECT_FALSE(v.ok) << line.constData();
            EXPECT_EQ(v.selhani, Selhani::Tls) << line.constData() << " " << v.chyba.toStdString();
        }
        EXPECT_TRUE(server.passwordsSeen().isEmpty()) << line.constData();
        EXPECT_TRUE(server.messages().isEmpty()) << line.constData();
    }
    {   // No TLS on the first two connections, then offered: the session learns and unlearns.
        LocalSmtpServer::Options later = o;
        // Connections count from 0, so numbers 0 and 1 have no TLS and number 2 is the first to
        // offer it. The first message uses 0 to ask for TLS and 1 to send in clear. The second
        // starts in clear on 2, sees the offer, drops it and sends encrypted on 3.
        later.tlsFrom = 2;
        LocalSmtpServer server(later);
        Relace relace({"127.0.0.1", server.port(), "shop", "secret", cert.file});
        for (int i = 0; i < 2; ++i) {
            const Vysledek v = relace.Poslat("shop@example.test", {"a@example.test"}, raw);
            ASSERT_TRUE(v.ok) << i << v.chyba.toStdString();
        }
        const auto got = server.messages();
        ASSERT_EQ(got.size(), 2);
        EXPECT_FALSE(got[0].tls);
        EXPECT_TRUE(got[1].tls);
        // Two passwords over four connections: neither the one that found no TLS nor the one cut
        // at the offer got as far as the login.
        EXPECT_EQ(server.passwordsSeen(), (QList<QPair<QByteArray, bool>>{{"secret", false}, {"secret", true}}));
        EXPECT_EQ(server.connections(), 4);   // asked for TLS, then plain; plain cut at the offer, then TLS
    }
    {   // Never any TLS: each further message costs one connection.
        LocalSmtpServer::Options plain;
        plain.user = "shop";
        plain.password = "secret";
        LocalSmtpServer server(plain);
        Relace relace({"127.0.0.1", server.port(), "shop", "secret"});
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(relace.Poslat("shop@example.test", {"a@example.test"}, raw).ok);
        EXPECT_EQ(server.messages().size(), 3);
        // The first message takes two connections, one asking for TLS and one plain. The session
        // then remembers the answer, so the other two take one each: 2 + 1 + 1 = 4.
        EXPECT_EQ(server.connections(), 4);
    }
}

// A server that stops answering costs one time limit, not two (the wait for its answer to
// QUIT is not added), and one that only leaves QUIT unanswered costs nothing.
TEST(SmtpMail, AStalledServerEndsTheMessageAtTheTimeLimit)
{
    const QByteArray raw = Sestavit(sample());
    for (const char *at : {"greeting", "EHLO", "MAIL", "DATA", "QUIT"}) {
        LocalSmtpServer::Options o;
        o.stallAt = at;
        LocalSmtpServer server(o);
        Server s{"127.0.0.1", server.port()};
        s.limitSpojeni = 2;
        // Both limits are 2 seconds, so one wait ends at about 2000 ms and two would take 4000 ms.
        // The bound of 3500 ms below lies between them and catches a second wait.
        s.limitOdpovedi = 2;
        QElapsedTimer t;
        t.start();
        const Vysledek v = Poslat(s, "shop@example.test", {"a@example.test"}, raw);
        if (QByteArray(at) == "QUIT") {
            // The server has already accepted the message when QUIT goes out, so silence after it
            // is no failure. The bound of 1500 ms is under the limit of 2 seconds, so the answer
            // to QUIT cannot have been waited for in full.
            EXPECT_TRUE(v.ok) << v.chyba.toStdString();
            EXPECT_EQ(server.received(), 1);
            EXPECT_LT(t.elapsed(), 1500);
            continue;
        }
        EXPECT_FALSE(v.ok) << at;
        EXPECT_EQ(v.selhani, Selhani::CasovyLimit) << at << " " << v.chyba.toStdString();
        EXPECT_LT(t.elapsed(), 3500) << at;
    }
}

// Cancel ends the message on the way within a second, whatever the time limits.
TEST(SmtpMail, CancelEndsTheMessageOnTheWay)
{
    const QByteArray raw = Sestavit(sample());
    // The server falls silent at different stages, so the flag has to be noticed while waiting for
    // the greeting, for the answer to a command and around the message data.
    for (const char *at : {"greeting", "MAIL", "DATA"}) {
        LocalSmtpServer::Options o;
        o.stallAt = at;
        LocalSmtpServer server(o);
        // The session holds a pointer to this flag and the thread a reference, so it is declared
        // before both and outlives them. It is atomic because one thread sets it while the other
        // reads it.
        std::atomic_bool zrusit{false};
        Relace relace({"127.0.0.1", server.port()}, &zrusit);
        std::thread cancel([&] {
            // The delay lets the send reach the step where the server stalls, so the cancel meets
            // a wait already under way.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            zrusit = true;
        });
        QElapsedTimer t;
        t.start();
        const Vysledek v = relace.Poslat("shop@example.test", {"a@example.test"}, raw);
        // Taken before the join, so the time covers the send alone. The join must come before the
        // checks and the end of the round, as destroying a thread that is still joinable ends the
        // program.
        const qint64 elapsed = t.elapsed();
        cancel.join();
        EXPECT_FALSE(v.ok) << at;
        EXPECT_EQ(v.selhani, Selhani::Zruseno) << at << " " << v.chyba.toStdString();
        EXPECT_LT(elapsed, 2500) << at;   // the limits are 15 and 20 seconds
    }
}
