#pragma once
// E-mail: a MIME message built as text (no server needed) and its sending over SMTP
// (libcurl), one connection a message. The login and the mail go over TLS whenever the
// server offers it: STARTTLS when announced, TLS from the start on port 465, certificates
// checked against the system's store.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace SmtpMail {

struct Priloha {
    QString nazev;     // the file name the recipient sees
    QByteArray data;
};

struct Zprava {
    QString od;                // From, and the domain of the Message-ID
    QStringList komu;          // To (empty: no To header)
    QString predmet;
    QString html;              // the text/html part
    QList<Priloha> prilohy;
    QDateTime datum;           // Date; invalid: now
};

// The whole message, lines ending with CR LF: multipart/mixed, the HTML part (UTF-8,
// quoted-printable, inline), then each attachment (base64, its type by the extension).
QByteArray Sestavit(const Zprava &z);

// Building blocks, exposed for the tests.
QByteArray KodovatHlavicku(const QString &text);        // RFC 2047 for non-ASCII text
QByteArray QuotedPrintable(const QByteArray &utf8);     // CR LF line breaks, lines <= 76
QByteArray TypSouboru(const QString &nazev);            // by extension; application/octet-stream

struct Server {
    QString host;
    int port = 25;
    QString uzivatel, heslo;   // no login when the user name is empty
    QString certifikaty;       // a CA file in place of the system store (tests)
    long casovyLimit = 30;     // seconds to connect, and without progress
};

struct Vysledek {
    bool ok = false;
    QString chyba;
};

// Sends `zprava` (as Sestavit made it) from `odesilatel` to every recipient. Succeeds only
// when the login, the sender, every recipient and the data are accepted.
Vysledek Poslat(const Server &server, const QString &odesilatel, const QStringList &prijemci,
                const QByteArray &zprava);

} // namespace SmtpMail
