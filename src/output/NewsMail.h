#pragma once
// Sending the news page to the contacts: who gets a message, what it holds, and the send log.
#include <QDateTime>
#include <QString>
#include <QStringList>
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
    bool pdf = false;         // the page as the attachment pdf.pdf (rendered beforehand), no body
    QString pracovniSlozka;   // holds index.html and its pictures, trailing "/"
    QString souborLogu;       // log.txt in the settings folder
};

struct Souhrn {
    int poslano = 0, chyb = 0, bezAdresy = 0;
    bool ok() const { return chyb == 0; }
    QString posledniChyba;
};

// The date and time of a log line: the locale's date, a blank and the time unless midnight.
QString AktualniCasText(const QDateTime &kdy = QDateTime::currentDateTime());
// A log line: the date and time, " send email " or " error sending email ", the addresses.
QString RadekLogu(const QDateTime &kdy, bool poslano, const QString &adresy);
// Appends one line to the log (CR LF). Throws ChybaOdeslani when it cannot.
void ZapsatDoLogu(const QString &soubor, const QString &radek);

// The HTML message of the work folder: the page as its body and the files it refers to.
SmtpMail::Zprava ZpravaStranky(const QString &pracovniSlozka, const QString &od, const QString &predmet);
// The PDF message: an empty body and pdf.pdf of the work folder attached.
SmtpMail::Zprava ZpravaPdf(const QString &pracovniSlozka, const QString &od, const QString &predmet);
// The name of the page's PDF in the work folder.
inline constexpr char kSouborPdf[] = "pdf.pdf";

// Sends the page to the contacts of `kontakty` as `volby` says; `poslat` does the SMTP
// (SmtpMail::Poslat unless a test gives another). The list ends on its first row, or where
// it stood when sending to the selected contact. Throws ChybaOdeslani.
using Odesilac = std::function<SmtpMail::Vysledek(const QString &od, const QStringList &prijemci,
                                                  const QByteArray &zprava)>;
Souhrn Poslat(db::Query &kontakty, const Volby &volby, const QString &od, const Odesilac &poslat);

} // namespace NewsMail
