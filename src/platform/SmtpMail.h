#pragma once
// E-mail: a MIME message built as text (no server needed) and its sending over SMTP
// (libcurl), one connection a message. The login and the mail go over TLS whenever the
// server offers it: STARTTLS when announced, TLS from the start on port 465, certificates
// checked against the system's store. Once TLS is offered nothing goes out without it.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

namespace SmtpMail {

struct Priloha {
    QString nazev;     // the file name the recipient sees
    QByteArray data;
    QByteArray cid;    // set: a picture of the HTML body, referred to as "cid:" + this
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
// The HTML part and the attachments with a cid travel together as one multipart/related.
QByteArray Sestavit(const Zprava &z);
// Sestavit in two halves: the headers that differ from message to message (From, To,
// Subject, Date, Message-ID) and the rest, which a run of messages can share.
QByteArray SestavitHlavicky(const Zprava &z);
QByteArray SestavitObsah(const Zprava &z);

// A plain address (local part @ domain) that can stand in an envelope and a header: no
// blanks, brackets, quotes, commas or line breaks.
bool PlatnaAdresa(const QString &adresa);

// Building blocks, exposed for the tests.
QByteArray KodovatHlavicku(const QString &text);        // RFC 2047 for non-ASCII text
QByteArray QuotedPrintable(const QByteArray &utf8);     // CR LF line breaks, lines <= 76
QByteArray TypSouboru(const QString &nazev);            // by extension; application/octet-stream

struct Server {
    QString host;
    int port = 25;
    QString uzivatel, heslo;   // no login when the user name is empty
    QString certifikaty;       // a CA file in place of the system store (tests)
    long limitSpojeni = 15;    // seconds to connect, greet, encrypt and log in
    long limitOdpovedi = 20;   // seconds for each reply, and without progress while sending
};

enum class Selhani {
    Zadne,
    Jine,             // see `odpoved`
    Tls,              // TLS was offered (or required) and could not be set up: nothing left
    CasovyLimit,      // the server did not answer in time
    Adresa,           // the sender or a recipient (`adresa`) is no valid address
    Zruseno,          // stopped by the user
    Prihlaseni,       // the user name or password was refused
    ServerNenalezen,  // the host name is unknown
    Spojeni,          // no connection to the server
    NeplatnyServer,   // no host name, or a port out of range
    BezPrijemce       // no recipient
};

struct Vysledek {
    bool ok = false;
    QString chyba;      // the library's own words, for the log and the tests
    Selhani selhani = Selhani::Zadne;
    QString odpoved;    // the server's last reply line, printable ASCII ("" when none came)
    QString adresa;     // Adresa: the address at fault
};

// Sends messages to one server, one connection each. It remembers across its messages
// that the server offers no TLS, so such a server costs one connection a message too.
// Once `zrusit` is set the message on the way ends within a second.
class Relace {
public:
    explicit Relace(Server server, const std::atomic_bool *zrusit = nullptr)
        : m_server(std::move(server)), m_zrusit(zrusit) {}
    // Sends `zprava` (as Sestavit made it) from `odesilatel` to every recipient. Succeeds
    // only when the login, the sender, every recipient and the data are accepted.
    Vysledek Poslat(const QString &odesilatel, const QStringList &prijemci, const QByteArray &zprava);

private:
    Server m_server;
    const std::atomic_bool *m_zrusit;
    bool m_bezTls = false;
};

// One message on a connection of its own.
Vysledek Poslat(const Server &server, const QString &odesilatel, const QStringList &prijemci,
                const QByteArray &zprava);

} // namespace SmtpMail
