// The picture search window against a web server of the test's own on the loopback address.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "Shots.h"
#include "common/FreshUser.h"
#include "common/TestFiles.h"
#include "database/BlobObalu.h"
#include "editing/uNajdiObrazek.h"
#include "mainwindow/ProgramValues.h"
#include "platform/Paths.h"
#include "texts/Texty.h"

namespace {

// A small picture of one colour. Different colours give different bytes, so the downloaded files
// can later be told apart by content alone.
QByteArray picture(DruhObrazku kind, QColor colour)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    return UlozitObrazek(image, kind).data;
}

// Answers each request by its path and remembers the requests.
class Server : public QTcpServer {
public:
    QStringList requests;   // everything asked, the browser's own loads included
    QStringList fetches;    // what the window downloaded itself (no browser identity)
    // Keyed by the path without its query; a path that is not here is answered with 404.
    QMap<QString, QByteArray> bodies;

    Server()
    {
        // The page mixes three pictures that should arrive, a.png, the escape one and the one in
        // the frame, with ones that should not: an address with a query, a file that is too large,
        // text under a picture's name, an endless redirect and a name on the skip list. a.png is
        // listed twice to show that it is fetched once.
        const QByteArray page = R"(<html><body>
<img src="/img/a.png"><img src="/img/b.jpg?size=2"><img src="/img/huge.jpg"><img src="/img/text.jpg">
<img src="/img/..%2F..%2Fescape.png"><img src="/img/loop.png"><img src="/img/logo.png"><img src="/img/a.png">
<iframe src="/frame.html"></iframe></body></html>)";
        bodies[QStringLiteral("/frame.html")] = R"(<html><body><img src="/img/inframe.gif"></body></html>)";
        bodies[QStringLiteral("/search")] = page;
        bodies[QStringLiteral("/img/a.png")] = picture(DruhObrazku::Png, Qt::red);
        bodies[QStringLiteral("/img/b.jpg")] = picture(DruhObrazku::Jpeg, Qt::green);
        // Starts like a JPEG, so a look at the first bytes would not turn it away. With the filler
        // it comes to 20,971,524 bytes.
        QByteArray huge("\xFF\xD8\xFF\xE0", 4);
        huge.append(20 * 1024 * 1024, 'x');
        bodies[QStringLiteral("/img/huge.jpg")] = huge;
        bodies[QStringLiteral("/img/text.jpg")] = "this is no picture";
        // The encoded slashes would lead two folders up if the file were named after its address.
        bodies[QStringLiteral("/img/..%2F..%2Fescape.png")] = picture(DruhObrazku::Png, Qt::blue);
        bodies[QStringLiteral("/img/logo.png")] = picture(DruhObrazku::Png, Qt::black);
        bodies[QStringLiteral("/img/inframe.gif")] = picture(DruhObrazku::Gif, Qt::yellow);
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left. The socket is the context of the inner connection, which therefore ends
        // together with it.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
        });
        // No port is given, so the system picks a free one and base() has to ask for it.
        listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    // Counts among the window's own downloads. The query is part of what is recorded, so it must
    // be given too, as in "/img/b.jpg?size=2".
    int count(const QString &path) const { return int(fetches.count(path)); }

private:
    void answer(QTcpSocket *s)
    {
        // A request may arrive in several pieces. They are collected per socket until the blank
        // line that ends the headers, and nothing is answered before that.
        QByteArray &buffer = pending[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The second word of the request line: "GET /img/a.png HTTP/1.1" gives "/img/a.png".
        const QString target = QString::fromLatin1(buffer.split(' ').value(1));
        requests << target;
        // Browsers name Mozilla in their identity header. The page loads the same pictures for
        // display, and without this split those loads would be counted as downloads.
        if (!buffer.contains("Mozilla"))
            fetches << target;
        buffer.clear();
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        QByteArray head;
        QByteArray body;
        // Redirects to itself for ever, so the search can finish only if the downloader gives up
        // at some point.
        if (path == QLatin1String("/img/loop.png")) {
            head = "HTTP/1.1 302 Found\r\nLocation: /img/loop.png\r\n";
        } else if (bodies.contains(path)) {
            body = bodies[path];
            // Pictures go out with a neutral type, which leaves the window nothing but the address
            // and the bytes to tell their kind by.
            const QByteArray type = path.endsWith(QLatin1String(".html")) || path == QLatin1String("/search")
                                        ? "text/html" : "application/octet-stream";
            head = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n";
        } else {
            head = "HTTP/1.1 404 Not Found\r\n";
        }
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        s->write(head + body);
        // Closes after the written data has gone out, so the body is not cut off; the socket
        // object then deletes itself once the connection has ended.
        s->disconnectFromHost();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
    QHash<QTcpSocket *, QByteArray> pending;
};

class NajdiObrazek : public ::testing::Test {
protected:
    FreshUser user;
    Server server;

    void SetUp() override
    {
        Program::NastavitSlozky();
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
        ASSERT_TRUE(server.isListening());
        const QString import = Paths::dataRoot() + QStringLiteral("Import/");
        // The address is made of urlstart, the encoded words and urlkonec, and the skip list names
        // logo.png. Of the three definitions put here only this one may be offered: films.ini has
        // another function, and other.ini differs in the capital letter alone, so the comparison
        // minds case.
        TestFiles::put(import + QStringLiteral("loopback.ini"),
                       ("[VERZE]\nfunkce=picture\n[URL]\nurlstart=" + server.base() + "/search?q=\nurlkonec=&n=1\n"
                        "[VYNECHAT]\nPocet=1\n0=logo.png\n").toUtf8());
        TestFiles::put(import + QStringLiteral("films.ini"), "[VERZE]\nfunkce=film\n");
        TestFiles::put(import + QStringLiteral("other.ini"), "[VERZE]\nfunkce=Picture\n");
        // These are static members shared by all windows, so they are set anew for each test; a
        // picture chosen in an earlier one would otherwise still be there.
        TFormNajdiObrazek::DefiniceObrazku = QStringLiteral("loopback.ini");
        TFormNajdiObrazek::PrefixHledani = QStringLiteral("cover");
        TFormNajdiObrazek::VybranyObrazek.clear();
    }

    // Shows the window on `words` and waits for the pictures of the page and its frame.
    void search(TFormNajdiObrazek &w, const QString &words)
    {
        // The spy is connected before the window is shown. wait() then runs the event loop, which
        // the server needs as well: it lives in this thread and could not answer during a blocking
        // wait.
        QSignalSpy listed(&w, &TFormNajdiObrazek::obrazkyNacteny);
        w.Preloz();
        w.tbEditNajdi->setText(words);
        w.show();
        ASSERT_TRUE(listed.wait(60000));
    }
};

}

TEST(NajdiObrazekRules, SearchAddressAndColumns)
{
    // Prefix, space and words are encoded together, while the start and the end of the address are
    // used as they are. An empty prefix still leaves its space, hence the leading %20. Characters
    // such as & and # must be encoded, or they would end the search words early.
    EXPECT_EQ(TFormNajdiObrazek::AdresaHledani(QStringLiteral("http://x/?q="), QStringLiteral("cover"),
                                               QStringLiteral("Alien"), {}),
              QStringLiteral("http://x/?q=cover%20Alien"));
    EXPECT_EQ(TFormNajdiObrazek::AdresaHledani(QStringLiteral("http://x/?q="), {}, QStringLiteral("Tom & Jerry #2?"),
                                               QStringLiteral("&s=1")),
              QStringLiteral("http://x/?q=%20Tom%20%26%20Jerry%20%232%3F&s=1"));
    EXPECT_EQ(TFormNajdiObrazek::PocetSloupcu(200), 1);
    EXPECT_EQ(TFormNajdiObrazek::PocetSloupcu(800), 3);
    // A width of zero, as before the first layout, still gives one column.
    EXPECT_EQ(TFormNajdiObrazek::PocetSloupcu(0), 1);
}

TEST_F(NajdiObrazek, OnlyRealPicturesUnderTheLimitArriveAndTakingOneReturnsItsFile)
{
    TFormNajdiObrazek w;
    search(w, QStringLiteral("Alien & Co"));
    EXPECT_EQ(w.tbHledejComboBoxURL->count(), 1);
    EXPECT_EQ(w.tbHledejComboBoxURL->currentText(), QStringLiteral("loopback.ini"));
    // Looked up among all requests, because the search page itself is loaded by the browser and
    // does not appear in fetches.
    EXPECT_TRUE(server.requests.contains(QStringLiteral("/search?q=cover%20Alien%20%26%20Co&n=1")))
        << server.requests.join(u' ').toStdString();

    const QString folder = TFormNajdiObrazek::SlozkaStahovani();
    const QStringList files = w.stazeneSoubory();
    QStringList contents;
    for (const QString &f : files) {
        EXPECT_EQ(QFileInfo(f).absolutePath() + QLatin1Char('/'), folder);
        // File names are a number and one of four endings, with nothing taken from the address.
        // That is why the encoded "../" cannot lead out of the folder.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.(png|gif|jpg|bmp)$")).match(QFileInfo(f).fileName()).hasMatch())
            << f.toStdString();
        contents << QString::fromLatin1(TestFiles::get(f).toHex());
    }
    QStringList expected;
    for (const char *path : {"/img/a.png", "/img/..%2F..%2Fescape.png", "/img/inframe.gif"})
        expected << QString::fromLatin1(server.bodies[QString::fromLatin1(path)].toHex());
    // Downloads may finish in any order, so both lists are sorted before they are compared. Equal
    // lists also mean that there are exactly three files and no content is there twice.
    contents.sort();
    expected.sort();
    EXPECT_EQ(contents, expected);
    // Neither the group nor other users may read the download folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(server.count(QStringLiteral("/img/a.png")), 1);
    EXPECT_EQ(server.count(QStringLiteral("/img/logo.png")), 0);
    EXPECT_EQ(server.count(QStringLiteral("/img/b.jpg?size=2")), 0);

    w.resize(1000, 700);
    QTest::qWait(500);
    saveShot(&w, "search_window");
    // Nothing selected: nothing taken.
    w.aNactiExecute();
    EXPECT_TRUE(w.isVisible());
    // Rows and stazeneSoubory() share their order, so row 1 has to return files.at(1).
    w.ImageListBox->setCurrentRow(1);
    w.aNactiExecute();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(TFormNajdiObrazek::VybranyObrazek, files.at(1));
    EXPECT_TRUE(QFileInfo::exists(files.at(1)));   // the opener loads it, then removes the folder
    TFormNajdiObrazek::SmazatSlozkuStahovani();
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(NajdiObrazek, ClosingWithoutTakingLeavesNothing)
{
    {
        TFormNajdiObrazek w;
        search(w, QStringLiteral("Alien"));
        ASSERT_FALSE(w.stazeneSoubory().isEmpty());
        w.reject();   // Escape and the close box
        // The folder must be gone as soon as the window is rejected, while the object still
        // exists.
        EXPECT_TRUE(TFormNajdiObrazek::VybranyObrazek.isEmpty());
        EXPECT_FALSE(QDir(TFormNajdiObrazek::SlozkaStahovani()).exists());
    }
    // Checked again after the destructor, which must not bring the folder back.
    EXPECT_FALSE(QDir(TFormNajdiObrazek::SlozkaStahovani()).exists());
}

TEST_F(NajdiObrazek, NewSearchStartsAnEmptyList)
{
    TFormNajdiObrazek w;
    search(w, QStringLiteral("Alien"));
    const int first = server.count(QStringLiteral("/img/a.png"));
    // A fresh spy, so that the wait below is for the second search and not satisfied by the first.
    QSignalSpy listed(&w, &TFormNajdiObrazek::obrazkyNacteny);
    w.tbEditNajdi->setText(QStringLiteral("Aliens"));
    w.aNajdiObrazekExecute();
    // Checked before the event loop runs again: the old rows have to be dropped by the call
    // itself, not when the first new picture arrives.
    EXPECT_EQ(w.ImageListBox->count(), 0);
    ASSERT_TRUE(listed.wait(60000));
    // Three files again and not six, so the files of the first search no longer count.
    EXPECT_EQ(w.stazeneSoubory().size(), 3);
    EXPECT_EQ(server.count(QStringLiteral("/img/a.png")), first + 1);   // once per search
    w.reject();
}
