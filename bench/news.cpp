// News benchmark: the news page of 10,000 new films with covers, and 1,000 messages, one per
// contact, sent to an SMTP server on the loopback.
//
//   bench_news [--films N] [--file PATH] [--keep] [--rounds N]
//
// Page. Ours: NewsPage::Vytvorit over the films list with the "mail" theme (every film new,
// covers written from the catalogue). Baseline: plain sqlite3 reads the same rows in the same
// order with the two covers the theme shows, puts each column's escaped text into the same main
// template by plain replacement and writes the cover bytes to the same files.
// Mail. Ours: NewsMail::Poslat, one message each to 1,000 subscribed contacts (the contacts
// read, the message composed, its headers for each, a log line each), through SmtpMail's
// session. Baseline: plain libcurl sends the same message, composed once, to the same 1,000
// addresses, one connection each. Both alternate over the rounds; the loopback server's
// thread counts in both sides' processor time.
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "output/NewsMail.h"
#include "output/NewsPage.h"
#include "platform/DateHelper.h"
#include "platform/Paths.h"
#include "platform/SmtpMail.h"
#include "platform/TextFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "CatalogueFill.h"
#include "common/LocalSmtpServer.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <sqlite3.h>

namespace {

// Plain sqlite3 over the same rows, the same template and the same cover files: both covers the
// "mail" theme shows, each written as a file named as the page names it.
void baselinePage(const QString &path, const QString &theme, const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    sqlite3 *db = nullptr;
    sqlite3_stmt *q = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db, "SELECT s.*, o.Obal, o.Obal2 FROM Seznam s LEFT JOIN Seznam__Obaly o ON o.Id_radku = s.Id_radku "
                           "ORDER BY s.Id_radku", -1, &q, nullptr);
    const QString catalogue = QFileInfo(path).completeBaseName();
    const QString head = TextFile::read(theme + QStringLiteral("header.txt"));
    const QString main = TextFile::read(theme + QStringLiteral("main.txt"));
    QString out = head;
    while (sqlite3_step(q) == SQLITE_ROW) {
        QString page = main;
        const int n = sqlite3_column_count(q);
        QString id;
        for (int i = 0; i < n; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(q, i));
            const bool cover = name == QLatin1String("Obal") || name == QLatin1String("Obal2");
            if (cover && sqlite3_column_type(q, i) == SQLITE_BLOB) {
                const QByteArray blob(static_cast<const char *>(sqlite3_column_blob(q, i)), sqlite3_column_bytes(q, i));
                const ObrazekObalu o = NactiBlobObalu(blob);
                const QString file = catalogue + (name == QLatin1String("Obal") ? QStringLiteral("_") : QStringLiteral("_2_"))
                                     + id + QStringLiteral(".jpg");
                QFile f(folder + file);
                if (f.open(QIODevice::WriteOnly))
                    f.write(o.data);
                page.replace(QLatin1Char('$') + name + QLatin1Char('$'), file);
                continue;
            }
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, i)));
            if (name == QLatin1String("Id_radku"))
                id = text;
            page.replace(QLatin1Char('$') + name + QLatin1Char('$'), text.toHtmlEscaped());
        }
        out += page;
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    out += TextFile::read(theme + QStringLiteral("footer.txt"));
    TextFile::write(folder + QStringLiteral("index.html"), out);
}

struct Cteni {
    const QByteArray *data;
    qsizetype at = 0;
};

size_t cist(char *buffer, size_t size, size_t n, void *userp)
{
    auto *c = static_cast<Cteni *>(userp);
    const qsizetype k = std::min<qsizetype>(qsizetype(size * n), c->data->size() - c->at);
    memcpy(buffer, c->data->constData() + c->at, size_t(k));
    c->at += k;
    return size_t(k);
}

// One ready message to one address, one connection, through libcurl alone.
bool plainCurl(quint16 port, const QString &from, const QString &to, const QByteArray &message)
{
    CURL *curl = curl_easy_init();
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
    const QByteArray f = '<' + from.toUtf8() + '>', t = '<' + to.toUtf8() + '>';
    curl_slist *rcpt = curl_slist_append(nullptr, t.constData());
    Cteni c{&message};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, f.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, cist);
    curl_easy_setopt(curl, CURLOPT_READDATA, &c);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    bench::Run run;
    bench::Options &options = run.options;
    options.films = 10000;
    options.minRounds = 5;
    const int messages = 1000;
    TDM dm;   // creating the catalogue uses its schema connection
    DM = &dm;
    try {
        // Every film acquired today; 1,000 subscribed contacts.
        if (const auto exit = run.open(app.arguments(), "bench_news",
                                       "UPDATE Seznam SET Datum_porizeni = date('now', 'localtime');"
                                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                       "INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni, Email, Zasilat_novinky) "
                                       "SELECT i, 'Jan', 'Novák', 'customer' || i || '@example.test', -1 FROM n;"))
            return *exit;
        const QString &file = run.file();
        Nastaveni.Databaze = file;
        Nastaveni.VzhledPosta = QStringLiteral("mail");
        db::Connection c;
        c.setConnectionString(Databaze::RetezecPripojeni(file));
        c.Open();
        db::Query films(&c);
        films.setSQL(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku"));
        films.Open();

        const QString work = Paths::privateTempDir() + QStringLiteral("Vemdo/");
        NewsPage::Vstup v = NewsPage::VstupZNastaveni(HtmlTheme::DruhStranky::Film, Nastaveni, Paths::programDir(),
                                                      work + QStringLiteral("Novinky/"), {QStringLiteral("Obchod")});
        int novych = 0;
        bench::header("program", "baseline");
        bench::compare(
            "news page, 10,000 new films", options.rounds, [&] { novych = NewsPage::Vytvorit(v, films).novych; },
            [&] { baselinePage(file, v.slozkaMotivu, work + QStringLiteral("Baseline/")); });
        const auto pictures = [](const QString &folder) {
            return QDir(folder).entryList({QStringLiteral("*_*.jpg")}, QDir::Files).size();
        };
        std::printf("  (%d new films, page %.1f MB; cover files: program %lld, baseline %lld)\n", novych,
                    QFileInfo(v.pracovniSlozka + QStringLiteral("index.html")).size() / 1048576.0,
                    qlonglong(pictures(v.pracovniSlozka)), qlonglong(pictures(work + QStringLiteral("Baseline/"))));

        // The messages carry the page of ten films.
        db::Query deset(&c);
        deset.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Id_radku <= 10"));
        deset.Open();
        NewsPage::Vytvorit(v, deset);
        LocalSmtpServer::Options keepNothing;
        keepNothing.keep = false;
        LocalSmtpServer server(keepNothing);
        const SmtpMail::Server smtp{QStringLiteral("127.0.0.1"), server.port()};
        db::Query kontakty(&c);
        kontakty.setSQL(QStringLiteral("SELECT * FROM Kontakty ORDER BY Cislo"));
        kontakty.Open();
        NewsMail::Volby volby;
        volby.prijemci = NewsMail::Prijemci::VsemKazdemu;
        volby.predmet = QStringLiteral("Novinky");
        volby.pracovniSlozka = v.pracovniSlozka;
        volby.souborLogu = work + QStringLiteral("log.txt");
        const QString od = QStringLiteral("shop@example.test");
        QStringList adresy;
        for (int i = 1; i <= messages; ++i)
            adresy << QStringLiteral("customer%1@example.test").arg(i);
        SmtpMail::Zprava z = NewsMail::ZpravaStranky(v.pracovniSlozka, od, volby.predmet);
        z.komu = {adresy.first()};
        const QByteArray hotova = SmtpMail::Sestavit(z);
        int chyb = 0;
        curl_global_init(CURL_GLOBAL_DEFAULT);
        const bench::Stats poslani = bench::compare(
            "1,000 messages, one each", options.rounds,
            [&] {
                SmtpMail::Relace relace(smtp);
                chyb += NewsMail::Poslat(kontakty, volby, od,
                                         [&](const QString &o, const QStringList &komu, const QByteArray &data) {
                                             return relace.Poslat(o, komu, data);
                                         })
                            .chyb;
            },
            [&] {
                for (const QString &a : adresy)
                    chyb += plainCurl(server.port(), od, a, hotova) ? 0 : 1;
            });
        std::printf("  %.0f messages a second (%d failed, %lld bytes a message, %d received)\n",
                    messages / (poslani.median / 1000), chyb, static_cast<long long>(hotova.size()),
                    server.received());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
