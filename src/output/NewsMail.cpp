/*
 * Builds a news mail from the files of a work folder, decides which contacts get it, sends it
 * through a function given by the caller and logs the outcome. The work runs in three stages:
 * Zprava makes the content, Naplanovat turns the contacts list into a Plan of steps, and Odeslat
 * carries the steps out without touching the list. The page or PDF must therefore already lie in
 * the work folder. A file or log that cannot be opened throws ChybaOdeslani and ends the send,
 * while a message refused by the mail side is merely counted in Souhrn and the next step follows.
 */
#include "output/NewsMail.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QUuid>

#include "output/NewsPage.h"
#include "platform/DateHelper.h"
#include "platform/TextFile.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace NewsMail {

// An empty result means that nothing is missing.
QStringList ChybejiciNastaveni(const NastaveniProgramu &s, const QString &heslo)
{
    QStringList out;
    if (s.Email.trimmed().isEmpty())
        out << QStringLiteral("LebelEmail");
    if (s.SMTPServer.trimmed().isEmpty())
        out << QStringLiteral("LabelSMTPServer");
    if (s.Port == 0)
        out << QStringLiteral("LabelPort");
    // The user name and password are tested as they stand, without trimming, so one made of blanks
    // counts as filled in, unlike the address and server above.
    if (s.UzivatelskeJmeno.isEmpty())
        out << QStringLiteral("LabelUzivatelskeJmeno");
    if (heslo.isEmpty())
        out << QStringLiteral("LabelHeslo");
    return out;
}

QString PricinaSelhani(const SmtpMail::Vysledek &v, const QString &server)
{
    using SmtpMail::Selhani;
    // A success and a stop by the user both give an empty text, as there is no failure to explain.
    // The values with a fixed cause return their own text, and Jine leaves the switch for the
    // server's reply.
    switch (v.selhani) {
    case Selhani::Zadne:
    case Selhani::Zruseno:
        return {};
    case Selhani::Tls:
        return Texty::str(u"sSmtpTlsSelhalo");
    case Selhani::CasovyLimit:
        return Texty::str(u"sSmtpCasovyLimit");
    case Selhani::Prihlaseni:
        return Texty::str(u"sSmtpPrihlaseniOdmitnuto");
    case Selhani::ServerNenalezen:
        // The server name is trimmed for display because ChybejiciNastaveni accepts one with
        // blanks around it.
        return Texty::str(u"sSmtpServerNenalezen").arg(server.trimmed());
    case Selhani::Spojeni:
        return Texty::str(u"sSmtpNelzeSePripojit").arg(server.trimmed());
    case Selhani::NeplatnyServer:
        return Texty::str(u"sSmtpNeplatnyServer");
    case Selhani::BezPrijemce:
        return Texty::str(u"sSmtpBezPrijemce");
    case Selhani::Adresa:
        return Texty::str(u"sSmtpNeplatnaAdresa").arg(v.adresa);
    case Selhani::Jine:
        break;
    }
    // Without a reply to quote, the general text about the failed connection stands in, so the
    // user does not see a sentence with an empty end.
    return v.odpoved.isEmpty() ? Texty::str(u"sSmtpSpojeniSelhalo") : Texty::str(u"sSmtpOdpovedServeru").arg(v.odpoved);
}

QString AktualniCasText(const QDateTime &kdy) { return DateHelper::formatDateTime(kdy); }

QString RadekLogu(const QDateTime &kdy, bool poslano, const QString &adresy)
{
    return AktualniCasText(kdy) + (poslano ? QStringLiteral(" send email ") : QStringLiteral(" error sending email "))
           + adresy;
}

void ZapsatDoLogu(const QString &soubor, const QString &radek)
{
    // A line break in a name or an address would start a line of its own.
    QString cely = radek;
    // Control characters, tabs included, and the Unicode line and paragraph separators each become
    // one blank in the copy. The caller's text keeps its length and content.
    for (QChar &c : cely)
        if (c.unicode() < 32 || c.unicode() == 127 || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    QFile f(soubor);
    // The flush is checked as well as the write, because QFile buffers: a full disk may show up
    // only when the buffer goes out. The file is opened and closed for each line, so the lines
    // already written survive a later failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)
        || f.write(cely.toUtf8() + "\r\n") < 0 || !f.flush())
        throw ChybaOdeslani(QStringLiteral("The log %1 cannot be written: %2").arg(soubor, f.errorString()).toStdString());
}

namespace {

QByteArray precist(const QString &soubor)
{
    // Only a failed open throws. An empty file comes back as an empty array and is treated as
    // valid content.
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw ChybaOdeslani(
            QStringLiteral("The file %1 cannot be read: %2").arg(f.fileName(), f.errorString()).toStdString());
    return f.readAll();
}

// Mail programs drop linked style sheets: those of the page go into it.
QString vlozitStyly(const QString &html, const QString &slozka, const QStringList &soubory, QSet<QString> &vlozene)
{
    static const QRegularExpression link(QStringLiteral(R"(<link\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    // The value must begin with "stylesheet", quoted or not, so a link with rel="icon" or
    // rel="alternate stylesheet" does not match and stays in the page.
    static const QRegularExpression styl(QStringLiteral(R"(\brel\s*=\s*["']?stylesheet\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out;
    // End of the last replaced link in html. Text between two replacements is copied from here, so
    // links that are passed over come along unchanged.
    qsizetype od = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(0).contains(styl))
            continue;
        QString jmeno;
        // NahraditOdkazy serves here as a scanner: the callback returns an empty text, which
        // changes nothing, and the result is dropped. What counts is the side effect of catching
        // the first reference that names a .css file present in the work folder.
        NewsPage::NahraditOdkazy(m.captured(0), [&](const QString &j) {
            if (jmeno.isEmpty() && soubory.contains(j) && j.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
                jmeno = j;
            return QString();
        });
        // A style sheet that is not in the folder, such as one on a web server, keeps its link.
        if (jmeno.isEmpty())
            continue;
        out += QStringView(html).mid(od, m.capturedStart(0) - od);
        out += QStringLiteral("<style>\n") + TextFile::decode(precist(slozka + jmeno)) + QStringLiteral("\n</style>");
        od = m.capturedEnd(0);
        // Remembered so that ZpravaStranky does not attach the same file a second time.
        vlozene.insert(jmeno);
    }
    // A match ends past position 0, so 0 here means that no link was replaced.
    if (od == 0)
        return html;
    out += QStringView(html).mid(od);
    return out;
}

} // namespace

SmtpMail::Zprava ZpravaStranky(const QString &pracovniSlozka, const QString &od, const QString &predmet)
{
    SmtpMail::Zprava z;
    z.od = od;
    z.predmet = predmet;
    QString error;
    const QString html = TextFile::read(pracovniSlozka + QStringLiteral("index.html"), &error);
    // A null text marks a failed read; an empty page is not null and passes.
    if (html.isNull())
        throw ChybaOdeslani(QStringLiteral("The news page cannot be read: %1").arg(error).toStdString());
    // Taken from the page on disk, which still has its links, so the list also holds the pictures
    // named only in a style sheet.
    const QStringList soubory = NewsPage::SouboryStranky(pracovniSlozka);
    QSet<QString> vlozene;
    // Must come before the references are replaced below: the url(...) names of the style sheets
    // are then part of the page text and get their Content-ID too.
    z.html = vlozitStyly(html, pracovniSlozka, soubory, vlozene);
    // Each picture travels beside the page and the page refers to it by its Content-ID, as
    // mail programs resolve no names of files.
    const QByteArray znacka = QUuid::createUuid().toByteArray(QUuid::Id128);
    QHash<QString, QString> cidy;
    for (const QString &name : soubory) {
        if (vlozene.contains(name))
            continue;
        // One random mark serves the whole message and the running number tells its parts apart.
        // The first picture gets "1.", the 32 hex digits and "@news", the second the same with
        // "2.". The "cid:" prefix belongs to the reference in the page, not to the identifier
        // stored with the attachment.
        const QByteArray cid = QByteArray::number(z.prilohy.size() + 1) + '.' + znacka + "@news";
        z.prilohy.append({name, precist(pracovniSlozka + name), cid});
        cidy.insert(name, QStringLiteral("cid:") + QString::fromLatin1(cid));
    }
    // For a name missing from the hash, value() gives an empty text, which NahraditOdkazy takes as
    // "leave it", so web links and ordinary attributes stay as they are.
    z.html = NewsPage::NahraditOdkazy(z.html, [&](const QString &jmeno) { return cidy.value(jmeno); });
    return z;
}

SmtpMail::Zprava ZpravaPdf(const QString &pracovniSlozka, const QString &od, const QString &predmet,
                           const QString &text, const QString &nazev)
{
    SmtpMail::Zprava z;
    z.od = od;
    z.predmet = predmet;
    // The text is plain and is escaped, so a "<" typed by the user shows as itself. With no text,
    // html stays empty and the PDF goes without a body of its own.
    if (!text.isEmpty())
        z.html = QStringLiteral("<html><body><p>") + text.toHtmlEscaped() + QStringLiteral("</p></body></html>");
    // The given name affects only what the recipient sees; the file read is the one named by
    // kSouborPdf in either case. The attachment has no Content-ID because no page refers to it.
    const QString jmeno = nazev.trimmed().isEmpty() ? QLatin1String(kSouborPdf) : nazev.trimmed();
    z.prilohy.append({jmeno, precist(pracovniSlozka + QLatin1String(kSouborPdf)), {}});
    return z;
}

SmtpMail::Zprava Zprava(const Volby &volby, const QString &od)
{
    return volby.pdf ? ZpravaPdf(volby.pracovniSlozka, od, volby.predmet, volby.textPdf, volby.nazevPdf)
                     : ZpravaStranky(volby.pracovniSlozka, od, volby.predmet);
}

Plan Naplanovat(db::Query &kontakty, const Volby &volby, const QString &od)
{
    Plan plan;
    QStringList neplatne;
    // Reads the row the list stands on when called, so it must run before the walk moves on. The
    // trim removes the joining blank when one of the two names is empty.
    const auto jmeno = [&] {
        return (kontakty.FieldByName(QStringLiteral("Jmeno")).AsString() + QLatin1Char(' ')
                + kontakty.FieldByName(QStringLiteral("Prijmeni")).AsString())
            .trimmed();
    };
    // A contact without a usable address is skipped and named in the log.
    const auto adresaKontaktu = [&](const QString &adresa) {
        // A skipped contact still becomes a step, with both address lists empty. Odeslat
        // recognises it by that and writes its line in the place where the contact stood in the
        // list.
        if (adresa.isEmpty()) {
            ++plan.bezAdresy;
            plan.kroky.append({{}, {}, QStringLiteral("no email address ") + jmeno()});
            return false;
        }
        if (!SmtpMail::PlatnaAdresa(adresa)) {
            ++plan.neplatnych;
            // Kept for the single message to all, whose log line falls back on these addresses.
            neplatne << adresa;
            plan.kroky.append({{}, {}, QStringLiteral("invalid email address ") + jmeno()});
            return false;
        }
        return true;
    };
    // adresy are the real recipients and komu is what the To header shows. They differ for the
    // single message to everybody.
    const auto zprava = [&](const QStringList &adresy, const QStringList &komu, const QString &doLogu) {
        ++plan.zprav;
        plan.kroky.append({adresy, komu, doLogu});
    };

    db::ControlsHeld drzet(kontakty);
    // The contact was picked by hand, so the Zasilat_novinky flag is not consulted and the list
    // does not move.
    if (volby.prijemci == Prijemci::Vybranemu) {
        if (kontakty.IsEmpty())
            return plan;
        const QString adresa = kontakty.FieldByName(QStringLiteral("Email")).AsString().trimmed();
        if (adresaKontaktu(adresa))
            zprava({adresa}, {adresa}, adresa);
        return plan;
    }

    // The walk over the subscribed contacts.
    QStringList vsichni;
    if (!volby.odAktualniPozice)
        kontakty.First();
    // Counts the rows from the current one to the end, including it: with 10 records and the list
    // on record 4 that is 10 - 4 + 1 = 7. After First() it is the whole list. It is worked out
    // once, before the walk changes RecNo.
    const int pocet = kontakty.IsEmpty() ? 0 : kontakty.RecordCount() - kontakty.RecNo() + 1;
    // Both fields are looked up once and read again on every row, as they follow the list's
    // position.
    db::Field &email = kontakty.FieldByName(QStringLiteral("Email"));
    db::Field &zasilat = kontakty.FieldByName(QStringLiteral("Zasilat_novinky"));
    for (int i = 0; i < pocet; ++i, kontakty.Next()) {
        if (!zasilat.AsBoolean())
            continue;
        const QString adresa = email.AsString().trimmed();
        if (!adresaKontaktu(adresa))
            continue;
        if (volby.prijemci == Prijemci::VsemJednaZprava)
            vsichni << adresa;
        else
            zprava({adresa}, {adresa}, adresa);
    }
    kontakty.First();
    // This step is added even when no contact qualified. Its komu holds the sender, so Odeslat
    // does not mistake it for a skipped contact and hands it to poslat with an empty envelope.
    if (volby.prijemci == Prijemci::VsemJednaZprava) {
        // The customers never see each other's addresses: they are only the envelope's.
        // With no address to send to, the line names those that could not be used.
        QString doLogu;
        for (const QString &a : vsichni.isEmpty() ? neplatne : vsichni)
            doLogu += a + QLatin1Char(',');
        zprava(vsichni, {od}, doLogu);
    }
    return plan;
}

Souhrn Odeslat(const Plan &plan, const SmtpMail::Zprava &zprava, const Volby &volby, const Odesilac &poslat,
               const std::atomic_bool *zrusit)
{
    // Created before the first message, so a log that cannot be made stops the send while nothing
    // has gone out yet.
    if (volby.log && !QFileInfo::exists(volby.souborLogu)) {
        QFile f(volby.souborLogu);
        if (!f.open(QIODevice::WriteOnly))
            throw ChybaOdeslani(QStringLiteral("The log %1 cannot be created: %2")
                                    .arg(volby.souborLogu, f.errorString())
                                    .toStdString());
    }
    Souhrn souhrn;
    souhrn.zprav = plan.zprav;
    souhrn.bezAdresy = plan.bezAdresy;
    souhrn.neplatnych = plan.neplatnych;
    // The body is the same for every message; only the headers differ.
    const QByteArray obsah = SmtpMail::SestavitObsah(zprava);
    SmtpMail::Zprava hlavicky;
    hlavicky.od = zprava.od;
    hlavicky.predmet = zprava.predmet;
    for (const Krok &k : plan.kroky) {
        if (k.adresy.isEmpty() && k.komu.isEmpty()) {
            if (volby.log)
                ZapsatDoLogu(volby.souborLogu, AktualniCasText() + QLatin1Char(' ') + k.doLogu);
            continue;
        }
        // Looked at just before a message, so lines for skipped contacts are still logged after a
        // stop until the next message comes up.
        if (zrusit && zrusit->load()) {
            souhrn.zruseno = true;
            break;
        }
        hlavicky.komu = k.komu;
        const SmtpMail::Vysledek v = poslat(zprava.od, k.adresy, SmtpMail::SestavitHlavicky(hlavicky) + obsah);
        // A stop reported by poslat counts neither as sent nor as failed, yet its log line reads
        // as an error, since the message was not confirmed.
        if (v.selhani == SmtpMail::Selhani::Zruseno) {
            souhrn.zruseno = true;
            if (volby.log)
                ZapsatDoLogu(volby.souborLogu, RadekLogu(QDateTime::currentDateTime(), false, k.doLogu));
            break;
        }
        if (v.ok) {
            ++souhrn.poslano;
        } else {
            // A failure does not end the loop. posledni is overwritten by each new one and keeps
            // its value when later messages succeed.
            ++souhrn.chyb;
            souhrn.posledni = v;
        }
        if (volby.log)
            ZapsatDoLogu(volby.souborLogu, RadekLogu(QDateTime::currentDateTime(), v.ok, k.doLogu));
    }
    return souhrn;
}

Souhrn Poslat(db::Query &kontakty, const Volby &volby, const QString &od, const Odesilac &poslat)
{
    // Made before the list is walked, so an unreadable page throws without moving the contacts. No
    // stop flag is passed on, so a send started here ends early only when poslat reports Zruseno
    // or something throws.
    const SmtpMail::Zprava zprava = Zprava(volby, od);
    return Odeslat(Naplanovat(kontakty, volby, od), zprava, volby, poslat);
}

} // namespace NewsMail
