/*
 * Builds mail messages as bytes and sends them over SMTP through libcurl. The building half joins
 * headers and a MIME body, encoding whatever is not plain ASCII; the sending half checks the
 * server and addresses, then makes one to three connections. Callbacks of each connection record
 * what the server says in a Sledovani, and from that record the session decides whether to try
 * again with or without TLS and how to name a failure. The session remembers in m_bezTls that its
 * server offered no TLS, so the next message starts in clear at once.
 */
#include "platform/SmtpMail.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <sys/socket.h>

#include "platform/CurlZaBehu.h"

namespace SmtpMail {

// Encoded words joined by `oddelovac`.
QByteArray kodovat(const QString &text, const char *oddelovac);

namespace {

// Tab is the only control character let through; any other, or anything above 126, makes the
// caller encode the text.
bool jeAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return false;
    return true;
}

// Header text without line breaks, which would start a header of their own.
QString bezZlomu(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QByteArray adresa(const QString &s) { return bezZlomu(s).trimmed().toUtf8(); }

// Lines of 76 characters hold 57 bytes each: 58 bytes give 80 characters, split into 76 and 4.
// Each line, the last included, ends with a line break, so a boundary can follow directly.
QByteArray base64Radky(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) {
        out += b.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// A quoted parameter value: plain ASCII as it is, other text as an encoded word.
QByteArray parametr(const QString &value)
{
    QString v = bezZlomu(value);
    if (jeAscii(v)) {
        // Backslashes go first; otherwise those added before the quotes would be doubled. The name
        // a"b comes out as "a\"b".
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        v.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return '"' + v.toLatin1() + '"';
    }
    return '"' + kodovat(v, " ") + '"';
}

// The part after the last @, cut down to ASCII letters, digits, dots and hyphens, so that nothing
// in it can end the Message-ID it is put in. Text without an @ is taken whole.
QByteArray domena(const QString &od)
{
    const QString d = od.section(QLatin1Char('@'), -1).trimmed();
    QByteArray out;
    for (const QChar c : d)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += char(c.unicode());
        else if (c == QLatin1Char('.') || c == QLatin1Char('-'))
            out += char(c.unicode());
    return out.isEmpty() ? QByteArray("localhost") : out;
}

} // namespace

QByteArray kodovat(const QString &text, const char *oddelovac)
{
    const QString s = bezZlomu(text);
    if (jeAscii(s))
        return s.toLatin1();
    // Encoded words of at most 75 characters, each holding whole characters.
    QByteArray out, kus;
    const auto uzavrit = [&] {
        // Closing an empty piece would write an encoded word with nothing in it; this also covers
        // empty text at the end.
        if (kus.isEmpty())
            return;
        if (!out.isEmpty())
            out += oddelovac;
        out += "=?UTF-8?B?" + kus.toBase64() + "?=";
        kus.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        QString znak(s[i]);
        // Both halves of a surrogate pair are taken together, as neither converts to UTF-8 alone.
        if (s[i].isHighSurrogate() && i + 1 < s.size())
            znak += s[++i];
        const QByteArray bajty = znak.toUtf8();
        // Tests the base64 length the piece would have with this character added. 39 bytes give 52
        // and still fit, 40 give 56 and start a new word. A full word is thus 10 + 52 + 2 = 64
        // characters, 73 after "Subject: ".
        if ((kus.size() + bajty.size() + 2) / 3 * 4 > 54)   // with "Subject: " within 76
            uzavrit();
        kus += bajty;
    }
    uzavrit();
    return out;
}

QByteArray KodovatHlavicku(const QString &text) { return kodovat(text, "\r\n "); }

QByteArray QuotedPrintable(const QByteArray &utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray text = utf8;
    // Pairs are replaced before single returns, or each CRLF would count as two line ends.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QByteArray out;
    out.reserve(text.size() * 11 / 10 + 16);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray &line = lines[n];
        int sirka = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line[i]);
            const bool posledni = i + 1 == line.size();
            QByteArray kod;
            // A space or tab at the end of a line is encoded, as =20 or =09, because mail
            // transports may strip it. The equals sign itself becomes =3D, and é in UTF-8 becomes
            // =C3=A9.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !posledni))
                kod = QByteArray(1, char(c));
            else
                kod = QByteArray{"="} + hex[c >> 4] + hex[c & 15];
            // The check comes before the code is added, so an =XX is never split. Stopping at 75
            // leaves the 76th column for the = of the soft break.
            if (sirka + kod.size() > 75) {
                out += "=\r\n";
                sirka = 0;
            }
            out += kod;
            sirka += int(kod.size());
        }
        // The last line gets no break here; the caller adds the one that precedes the boundary.
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

QByteArray TypSouboru(const QString &nazev)
{
    static const QHash<QString, QByteArray> typy = {
        {"png", "image/png"},        {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
        {"bmp", "image/bmp"},        {"svg", "image/svg+xml"},  {"css", "text/css"},    {"html", "text/html"},
        {"htm", "text/html"},        {"txt", "text/plain"},     {"pdf", "application/pdf"},
    };
    return typy.value(QFileInfo(nazev).suffix().toLower(), "application/octet-stream");
}

QByteArray SestavitHlavicky(const Zprava &z)
{
    const QDateTime datum = z.datum.isValid() ? z.datum : QDateTime::currentDateTime();
    QByteArray out;
    out += "From: " + adresa(z.od) + "\r\n";
    if (!z.komu.isEmpty()) {
        QByteArrayList komu;
        for (const QString &a : z.komu)
            komu << adresa(a);
        out += "To: " + komu.join(",\r\n ") + "\r\n";
    }
    out += "Subject: " + KodovatHlavicku(z.predmet) + "\r\n";
    // The C locale keeps day and month names English, as mail dates require, whatever the user's
    // language.
    out += "Date: " + QLocale::c().toString(datum, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1();
    const int posun = datum.offsetFromUtc() / 60;
    // The sign is written apart and the rest from the absolute value: -12600 seconds are -210
    // minutes, written -0330.
    out += (posun < 0 ? "-" : "+") + QByteArray::number(qAbs(posun) / 60).rightJustified(2, '0')
           + QByteArray::number(qAbs(posun) % 60).rightJustified(2, '0') + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domena(z.od) + ">\r\n";
    return out;
}

QByteArray SestavitObsah(const Zprava &z)
{
    // The characters =_ cannot occur in either body encoding: quoted-printable follows = with a
    // hex digit or a line break, and base64 has no underscore. No encoded content can therefore
    // look like a boundary.
    const QByteArray hranice = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray out;
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + hranice + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";

    // Writes one file as a part under the given boundary. With vlozena it also gets the Content-ID
    // by which the HTML can refer to it.
    const auto cast = [&](const Priloha &p, const QByteArray &obal, bool vlozena) {
        out += "--" + obal + "\r\n";
        out += "Content-Type: " + TypSouboru(p.nazev) + ";\r\n name=" + parametr(p.nazev) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        if (vlozena)
            out += "Content-ID: <" + p.cid + ">\r\n";
        out += (vlozena ? "Content-Disposition: inline;\r\n filename=" : "Content-Disposition: attachment;\r\n filename=")
               + parametr(p.nazev) + "\r\n\r\n";
        out += base64Radky(p.data);
    };
    // The related wrapper is written only when some attachment has a cid. The HTML and those
    // attachments then share the inner boundary, which must be closed before the ordinary
    // attachments follow under the outer one.
    const bool souvisejici = std::any_of(z.prilohy.begin(), z.prilohy.end(), [](const Priloha &p) { return !p.cid.isEmpty(); });
    const QByteArray vnitrni = hranice + "_r";
    out += "--" + hranice + "\r\n";
    if (souvisejici) {
        out += "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + vnitrni + "\"\r\n\r\n";
        out += "--" + vnitrni + "\r\n";
    }
    out += "Content-Type: text/html; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "Content-Disposition: inline\r\n\r\n";
    out += QuotedPrintable(z.html.toUtf8()) + "\r\n";
    if (souvisejici) {
        for (const Priloha &p : z.prilohy)
            if (!p.cid.isEmpty())
                cast(p, vnitrni, true);
        out += "--" + vnitrni + "--\r\n";
    }
    for (const Priloha &p : z.prilohy)
        if (p.cid.isEmpty())
            cast(p, hranice, false);
    out += "--" + hranice + "--\r\n";
    return out;
}

QByteArray Sestavit(const Zprava &z) { return SestavitHlavicky(z) + SestavitObsah(z); }

bool PlatnaAdresa(const QString &a)
{
    const qsizetype zavinac = a.lastIndexOf(QLatin1Char('@'));
    // Refuses a missing @ (-1), an empty local part (0) and an empty domain.
    if (zavinac <= 0 || zavinac == a.size() - 1 || a.size() > 254)
        return false;
    // Local part: the characters of an unquoted atom and dots between them.
    static const char atom[] = "!#$%&'*+-/=?^_`{|}~.";
    for (qsizetype i = 0; i < zavinac; ++i) {
        const QChar c = a[i];
        // Zero is excluded by itself because strchr would find it as the end of the list. Letters
        // and digits of any script pass.
        if (!c.isLetterOrNumber() && (c.unicode() >= 128 || c.unicode() == 0 || !std::strchr(atom, char(c.unicode()))))
            return false;
    }
    // The dot is in the list above, so its position needs a test of its own: none at either end
    // and no two together.
    const QString mistni = a.left(zavinac);
    if (mistni.startsWith(QLatin1Char('.')) || mistni.endsWith(QLatin1Char('.')) || mistni.contains(QLatin1String("..")))
        return false;
    // Domain: labels of letters, digits and hyphens.
    const QStringList stitky = a.mid(zavinac + 1).split(QLatin1Char('.'));
    for (const QString &s : stitky) {
        if (s.isEmpty() || s.size() > 63 || s.startsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : s)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-')))
                return false;
    }
    return true;
}

namespace {

// How far libcurl has read the message; the bytes stay with the caller and must outlive the
// transfer.
struct Cteni {
    const QByteArray *data;
    qsizetype pozice = 0;
};

// Copies the next piece, at most what libcurl has room for. Once all is read it returns 0, which
// tells libcurl that the upload is complete.
size_t cist(char *buffer, size_t size, size_t nitems, void *userp)
{
    auto *c = static_cast<Cteni *>(userp);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * nitems), c->data->size() - c->pozice);
    memcpy(buffer, c->data->constData() + c->pozice, size_t(n));
    c->pozice += n;
    return size_t(n);
}

// In order: the connection must be upgraded by STARTTLS, it stays in clear while an offer of TLS
// is watched for, or it is encrypted from the first byte.
enum class Tls { Vyzadovat, Bez, OdZacatku };

// What the server announces, read line by line as it arrives. On a connection without TLS
// it cuts the connection the moment the server offers TLS: libcurl would log in right after
// that reply, in clear, before any callback could stop it.
struct Sledovani {
    bool hlidat = false;
    bool tlsNabidnuto = false;
    bool preruseno = false;
    curl_socket_t soket = CURL_SOCKET_BAD;
    QByteArray posledniRadek;
    bool quitOdeslan = false;
    // STARTTLS sent, the server's 220 to it, and the first command after it: the TLS start
    // between the last two is the only step that can break with a "220" as the last reply.
    bool starttlsOdeslan = false, starttlsPrijat = false, poTls = false;
};

// libcurl calls this for a new socket before connecting it, so the descriptor is known by the time
// the first reply arrives.
int soket(void *userp, curl_socket_t fd, curlsocktype)
{
    static_cast<Sledovani *>(userp)->soket = fd;
    return CURL_SOCKOPT_OK;
}

// An EHLO line whose keyword is STARTTLS, whatever its case and parameters.
bool nabiziTls(const QByteArray &data)
{
    const QByteArray radek = data.trimmed();
    // The shortest match is 12 characters: 250, a hyphen or space, and the keyword.
    if (radek.size() < 12 || !radek.startsWith("250") || (radek[3] != '-' && radek[3] != ' '))
        return false;
    const QByteArray slovo = radek.mid(4).simplified().split(' ').value(0);
    return slovo.compare("STARTTLS", Qt::CaseInsensitive) == 0;
}

// Sees both directions of the conversation. The data is not zero-terminated, hence a size check
// before each comparison.
int ladeni(CURL *, curl_infotype typ, char *data, size_t size, void *userp)
{
    auto *s = static_cast<Sledovani *>(userp);
    // The answer to QUIT tells nothing (the message was accepted or refused before it), and a
    // server that stopped answering would cost the whole time limit again: it is not read.
    if (typ == CURLINFO_HEADER_OUT && size >= 4 && qstrnicmp(data, "QUIT", 4) == 0) {
        s->quitOdeslan = true;
        if (s->soket != CURL_SOCKET_BAD)
            ::shutdown(s->soket, SHUT_RD);
    }
    if (typ == CURLINFO_HEADER_OUT && size >= 8) {
        if (qstrnicmp(data, "STARTTLS", 8) == 0)
            s->starttlsOdeslan = true;
        else if (s->starttlsPrijat)
            s->poTls = true;
    }
    // An answer to QUIT that came all the same is no reason for anything.
    if (typ != CURLINFO_HEADER_IN || s->quitOdeslan)
        return 0;
    // The greeting is a 220 as well, but it comes before STARTTLS is sent and so does not count.
    if (s->starttlsOdeslan && !s->starttlsPrijat && size >= 3 && qstrncmp(data, "220", 3) == 0)
        s->starttlsPrijat = true;
    const QByteArray radek = QByteArray(data, qsizetype(std::min<size_t>(size, 512)));
    // Each line replaces the one before, leaving the last reply for the error report, cut to 512
    // bytes and printable ASCII.
    s->posledniRadek.clear();
    for (const char c : radek)
        if (c >= 32 && c < 127)
            s->posledniRadek += c;
    s->posledniRadek = s->posledniRadek.trimmed();
    if (nabiziTls(radek)) {
        s->tlsNabidnuto = true;
        // The socket is shut down, not closed: the descriptor still belongs to libcurl, which sees
        // the connection end and returns an error.
        if (s->hlidat && !s->preruseno && s->soket != CURL_SOCKET_BAD) {
            ::shutdown(s->soket, SHUT_RDWR);
            s->preruseno = true;
        }
    }
    return 0;
}

// A nonzero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which is reported as
// Zruseno.
int prubeh(void *userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool *>(userp)->load() ? 1 : 0;
}

struct Pokus {
    CURLcode rc = CURLE_OK;
    QString chyba;
    Sledovani sledovani;
};

// One connection and one delivery attempt with the given TLS mode. It decides nothing about
// retries; the caller reads the code and the record of the conversation for that.
Pokus poslatJednou(const Server &server, Tls tls, const QByteArray &od, curl_slist *rcpt, const QByteArray &zprava,
                   const std::atomic_bool *zrusit)
{
    Pokus p;
    CURL *curl = Curl::easy_init();
    if (!curl) {
        p.rc = CURLE_FAILED_INIT;
        p.chyba = QStringLiteral("The mail library cannot start.");
        return p;
    }
    const QString host = server.host.trimmed();
    // An IPv6 address needs brackets, or its colons would run into the port: ::1 becomes [::1].
    const QString hostUrl = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(tls == Tls::OdZacatku ? QLatin1String("smtps") : QLatin1String("smtp"), hostUrl)
                               .arg(server.port)
                               .toUtf8();
    const QByteArray user = server.uzivatel.toUtf8(), heslo = server.heslo.toUtf8();
    const QByteArray ca = server.certifikaty.toLocal8Bit();
    // libcurl keeps only pointers to this, to the error buffer and to p.sledovani, so all three
    // must stay in place until the cleanup.
    Cteni cteni{&zprava};
    char chyba[CURL_ERROR_SIZE] = {0};
    Curl::easy_setopt(curl, CURLOPT_URL, url.constData());
    Curl::easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // The other modes need no option: smtps in the URL encrypts from the start, and without the
    // option libcurl does not attempt STARTTLS.
    if (tls == Tls::Vyzadovat)
        Curl::easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // The server's lines are read as they come: for an offer of TLS, and for the reply that
    // tells why a message was refused.
    p.sledovani.hlidat = tls == Tls::Bez;
    Curl::easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, soket);
    Curl::easy_setopt(curl, CURLOPT_SOCKOPTDATA, &p.sledovani);
    Curl::easy_setopt(curl, CURLOPT_DEBUGFUNCTION, ladeni);
    Curl::easy_setopt(curl, CURLOPT_DEBUGDATA, &p.sledovani);
    // The debug callback is called only in verbose mode, so the whole watch over the server's
    // replies depends on this.
    Curl::easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    Curl::easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl::easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        Curl::easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (!user.isEmpty()) {
        Curl::easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        Curl::easy_setopt(curl, CURLOPT_PASSWORD, heslo.constData());
    }
    Curl::easy_setopt(curl, CURLOPT_MAIL_FROM, od.constData());
    Curl::easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Curl::easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    Curl::easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(zprava.size()));
    Curl::easy_setopt(curl, CURLOPT_READFUNCTION, cist);
    Curl::easy_setopt(curl, CURLOPT_READDATA, &cteni);
    Curl::easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, server.limitSpojeni);
    Curl::easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, server.limitOdpovedi);
    // Less than one byte a second for the whole time limit ends a stalled transfer.
    Curl::easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl::easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, server.limitOdpovedi);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    Curl::easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl::easy_setopt(curl, CURLOPT_ERRORBUFFER, chyba);
    if (zrusit) {
        Curl::easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, prubeh);
        Curl::easy_setopt(curl, CURLOPT_XFERINFODATA, zrusit);
        // Progress is off by default, and the cancel callback would then not be called.
        Curl::easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    p.rc = Curl::easy_perform(curl);
    if (p.rc != CURLE_OK)
        p.chyba = QString::fromUtf8(chyba[0] ? chyba : Curl::easy_strerror(p.rc));
    // The library says QUIT again when the handle goes, out of sight of `ladeni`: its answer is
    // not waited for either, and after a failure not even QUIT is said.
    curl_socket_t fd = CURL_SOCKET_BAD;
    if (Curl::easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &fd) == CURLE_OK && fd != CURL_SOCKET_BAD)
        ::shutdown(fd, p.rc == CURLE_OK ? SHUT_RD : SHUT_RDWR);
    Curl::easy_cleanup(curl);
    return p;
}

} // namespace

// Refuses bad input before any connection is made, then sends and translates the libcurl code into
// a Selhani. On failure the library's text goes to chyba and the server's last reply to odpoved.
Vysledek Relace::Poslat(const QString &odesilatel, const QStringList &prijemci, const QByteArray &zprava)
{
    Vysledek v;
    v.selhani = Selhani::Jine;
    if (prijemci.isEmpty()) {
        v.selhani = Selhani::BezPrijemce;
        v.chyba = QStringLiteral("No recipient.");
        return v;
    }
    const QString host = m_server.host.trimmed();
    // In the URL a slash would end the host, and an @ would turn what precedes it into a user
    // name.
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@'))
        || m_server.port <= 0 || m_server.port > 65535) {
        v.selhani = Selhani::NeplatnyServer;
        v.chyba = QStringLiteral("The server address is not valid.");
        return v;
    }
    // An address in brackets would take parameters of the command after a '>'.
    const QString sender = odesilatel.trimmed();
    if (!PlatnaAdresa(sender)) {
        v.selhani = Selhani::Adresa;
        v.adresa = bezZlomu(sender);
        v.chyba = QStringLiteral("The address %1 is not valid.").arg(v.adresa);
        return v;
    }
    curl_slist *rcpt = nullptr;
    for (const QString &p : prijemci) {
        if (!PlatnaAdresa(p.trimmed())) {
            Curl::slist_free_all(rcpt);
            v.selhani = Selhani::Adresa;
            v.adresa = bezZlomu(p);
            v.chyba = QStringLiteral("The address %1 is not valid.").arg(v.adresa);
            return v;
        }
        // The list keeps its own copy of the text, so the temporary may go.
        rcpt = Curl::slist_append(rcpt, ('<' + p.trimmed().toUtf8() + '>').constData());
    }
    const QByteArray od = '<' + sender.toUtf8() + '>';

    // Port 465 speaks TLS from the first byte; any other must upgrade when the server offers
    // it. Only a server that offers no TLS at all gets the mail in clear.
    Pokus p;
    if (m_server.port == 465) {
        p = poslatJednou(m_server, Tls::OdZacatku, od, rcpt, zprava, m_zrusit);
    } else {
        p = poslatJednou(m_server, m_bezTls ? Tls::Bez : Tls::Vyzadovat, od, rcpt, zprava, m_zrusit);
        // The server was known to have no TLS but offers it now, and the connection was cut: the
        // note is dropped and the message goes again with TLS demanded.
        if (m_bezTls && p.sledovani.preruseno) {
            m_bezTls = false;
            p = poslatJednou(m_server, Tls::Vyzadovat, od, rcpt, zprava, m_zrusit);
        } else if (!m_bezTls && !p.sledovani.tlsNabidnuto
                   && (p.rc == CURLE_USE_SSL_FAILED || p.rc == CURLE_REMOTE_ACCESS_DENIED)) {
            // Clear text is tried only when the first attempt failed with one of these codes and
            // no offer was seen. A failed handshake or a bad certificate after an offer does not
            // lead here.
            m_bezTls = true;
            p = poslatJednou(m_server, Tls::Bez, od, rcpt, zprava, m_zrusit);
            // An offer appeared on the second connection after all, so the third demands TLS and
            // its result is final.
            if (p.sledovani.preruseno) {
                m_bezTls = false;
                p = poslatJednou(m_server, Tls::Vyzadovat, od, rcpt, zprava, m_zrusit);
            }
        }
    }
    // Freed only now because every attempt uses the same list.
    Curl::slist_free_all(rcpt);

    if (p.rc == CURLE_OK) {
        v.ok = true;
        v.selhani = Selhani::Zadne;
        return v;
    }
    v.chyba = p.chyba;
    v.odpoved = QString::fromLatin1(p.sledovani.posledniRadek);
    switch (p.rc) {
    case CURLE_LOGIN_DENIED:
        v.selhani = Selhani::Prihlaseni;
        v.chyba = QStringLiteral("The server refused the user name or password (%1).").arg(p.chyba);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        v.selhani = Selhani::ServerNenalezen;
        break;
    case CURLE_COULDNT_CONNECT:
        v.selhani = Selhani::Spojeni;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        v.selhani = Selhani::CasovyLimit;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        v.selhani = Selhani::Zruseno;
        break;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        v.selhani = Selhani::Tls;
        break;
    // Other codes keep the Jine set at the start, unless the record shows that TLS broke off.
    default:
        // The server took STARTTLS but the encrypted connection never came up: nothing went
        // out after it, in clear or otherwise.
        if (p.sledovani.starttlsPrijat && !p.sledovani.poTls)
            v.selhani = Selhani::Tls;
        break;
    }
    return v;
}

Vysledek Poslat(const Server &server, const QString &odesilatel, const QStringList &prijemci, const QByteArray &zprava)
{
    // The session lasts for this one message, so what it learns about the server's TLS is not kept
    // for the next.
    return Relace(server).Poslat(odesilatel, prijemci, zprava);
}

} // namespace SmtpMail
