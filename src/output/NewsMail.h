#pragma once
// Sending the news page to the contacts: who gets a message, what it holds, and the send log.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <stdexcept>

#include "platform/SmtpMail.h"

struct NastaveniProgramu;
namespace db { class Query; }

namespace NewsMail {

// A page, attachment or log that cannot be read or written: the send ends.
class ChybaOdeslani : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The label keys (section FORMNASTAVENIPROGRAMU) of the mail settings that are missing, in
// the order they are checked; `heslo` is the opened password.
QStringList ChybejiciNastaveni(const NastaveniProgramu &s, const QString &heslo);

enum class Prijemci {
    VsemJednaZprava,   // every subscribed contact, one message
    VsemKazdemu,       // every subscribed contact, a message each
    Vybranemu          // the contacts list's current row
};

struct Volby {
    Prijemci prijemci = Prijemci::VsemJednaZprava;
    bool odAktualniPozice = false;
    bool log = true;
    QString predmet;
    bool pdf = false;         // the page as a PDF attachment (rendered beforehand into pdf.pdf)
    QString textPdf;          // the body beside the PDF
    QString nazevPdf;         // the PDF's name in the message ("" takes pdf.pdf)
    QString pracovniSlozka;   // holds index.html and its pictures, trailing "/"
    QString souborLogu;       // log.txt in the settings folder
};

struct Souhrn {
    int poslano = 0, chyb = 0, bezAdresy = 0, neplatnych = 0;
    int zprav = 0;           // messages there were to send
    bool zruseno = false;    // stopped before the last of them
    bool ok() const { return chyb == 0 && !zruseno; }
    SmtpMail::Vysledek posledni;   // of the last message that failed
};

// Why a message failed, in the user's language; `server` is the host name of the settings.
QString PricinaSelhani(const SmtpMail::Vysledek &v, const QString &server);

// The date and time of a log line: the locale's date, a blank and the time unless midnight.
QString AktualniCasText(const QDateTime &kdy = QDateTime::currentDateTime());
// A log line: the date and time, " send email " or " error sending email ", the addresses.
QString RadekLogu(const QDateTime &kdy, bool poslano, const QString &adresy);
// Appends one line to the log (CR LF). Throws ChybaOdeslani when it cannot.
void ZapsatDoLogu(const QString &soubor, const QString &radek);

// The HTML message of the work folder: the page as its body, the pictures it shows in the
// same related part (referred to by Content-ID), its style sheets written into the page.
SmtpMail::Zprava ZpravaStranky(const QString &pracovniSlozka, const QString &od, const QString &predmet);
// The PDF message: `text` as its body and pdf.pdf of the work folder attached as `nazev`.
SmtpMail::Zprava ZpravaPdf(const QString &pracovniSlozka, const QString &od, const QString &predmet,
                           const QString &text, const QString &nazev);
// The name of the page's PDF in the work folder.
inline constexpr char kSouborPdf[] = "pdf.pdf";

using Odesilac = std::function<SmtpMail::Vysledek(const QString &od, const QStringList &prijemci,
                                                  const QByteArray &zprava)>;

// One step of a send: a message, or a contact skipped for its address.
struct Krok {
    QStringList adresy;   // the envelope; empty for a skipped contact
    QStringList komu;     // the To header
    QString doLogu;       // the log line's addresses, or its whole text after the time
};
struct Plan {
    QList<Krok> kroky;
    int zprav = 0, bezAdresy = 0, neplatnych = 0;
};

// Who gets what, read from the contacts list as `volby` says. The list ends on its first row,
// or where it stood when sending to the selected contact.
Plan Naplanovat(db::Query &kontakty, const Volby &volby, const QString &od);
// The message of `volby` (the page or its PDF). Throws ChybaOdeslani.
SmtpMail::Zprava Zprava(const Volby &volby, const QString &od);
// Sends the plan's messages through `poslat` and writes the log; touches no catalogue, so it
// may run off the interface thread. Stops before the next message once `zrusit` is set, and
// at a message that `poslat` reports stopped (SmtpMail::Selhani::Zruseno). Throws
// ChybaOdeslani.
Souhrn Odeslat(const Plan &plan, const SmtpMail::Zprava &zprava, const Volby &volby, const Odesilac &poslat,
               const std::atomic_bool *zrusit = nullptr);
// All three in one go; `poslat` does the SMTP (SmtpMail::Poslat unless a test gives another).
Souhrn Poslat(db::Query &kontakty, const Volby &volby, const QString &od, const Odesilac &poslat);

} // namespace NewsMail
