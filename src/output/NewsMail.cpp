#include "output/NewsMail.h"

#include <QFile>
#include <QFileInfo>

#include "output/NewsPage.h"
#include "platform/DateHelper.h"
#include "platform/TextFile.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"

namespace NewsMail {

QStringList ChybejiciNastaveni(const NastaveniProgramu &s, const QString &heslo)
{
    QStringList out;
    if (s.Email.trimmed().isEmpty())
        out << QStringLiteral("LebelEmail");
    if (s.SMTPServer.trimmed().isEmpty())
        out << QStringLiteral("LabelSMTPServer");
    if (s.Port == 0)
        out << QStringLiteral("LabelPort");
    if (s.UzivatelskeJmeno.isEmpty())
        out << QStringLiteral("LabelUzivatelskeJmeno");
    if (heslo.isEmpty())
        out << QStringLiteral("LabelHeslo");
    return out;
}

QString AktualniCasText(const QDateTime &kdy) { return DateHelper::formatDateTime(kdy); }

QString RadekLogu(const QDateTime &kdy, bool poslano, const QString &adresy)
{
    return AktualniCasText(kdy) + (poslano ? QStringLiteral(" send email ") : QStringLiteral(" error sending email "))
           + adresy;
}

void ZapsatDoLogu(const QString &soubor, const QString &radek)
{
    QFile f(soubor);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)
        || f.write(radek.toUtf8() + "\r\n") < 0 || !f.flush())
        throw ChybaOdeslani(QStringLiteral("The log %1 cannot be written: %2").arg(soubor, f.errorString()).toStdString());
}

namespace {

void prilozit(SmtpMail::Zprava &z, const QString &pracovniSlozka, const QString &name)
{
    QFile f(pracovniSlozka + name);
    if (!f.open(QIODevice::ReadOnly))
        throw ChybaOdeslani(
            QStringLiteral("The file %1 cannot be read: %2").arg(f.fileName(), f.errorString()).toStdString());
    z.prilohy.append({name, f.readAll()});
}

} // namespace

SmtpMail::Zprava ZpravaStranky(const QString &pracovniSlozka, const QString &od, const QString &predmet)
{
    SmtpMail::Zprava z;
    z.od = od;
    z.predmet = predmet;
    QString error;
    z.html = TextFile::read(pracovniSlozka + QStringLiteral("index.html"), &error);
    if (z.html.isNull())
        throw ChybaOdeslani(QStringLiteral("The news page cannot be read: %1").arg(error).toStdString());
    for (const QString &name : NewsPage::SouboryStranky(pracovniSlozka))
        prilozit(z, pracovniSlozka, name);
    return z;
}

SmtpMail::Zprava ZpravaPdf(const QString &pracovniSlozka, const QString &od, const QString &predmet)
{
    SmtpMail::Zprava z;
    z.od = od;
    z.predmet = predmet;
    prilozit(z, pracovniSlozka, QLatin1String(kSouborPdf));
    return z;
}

Souhrn Poslat(db::Query &kontakty, const Volby &volby, const QString &od, const Odesilac &poslat)
{
    SmtpMail::Zprava zprava = volby.pdf ? ZpravaPdf(volby.pracovniSlozka, od, volby.predmet)
                                        : ZpravaStranky(volby.pracovniSlozka, od, volby.predmet);
    if (volby.log && !QFileInfo::exists(volby.souborLogu)) {
        QFile f(volby.souborLogu);
        if (!f.open(QIODevice::WriteOnly))
            throw ChybaOdeslani(QStringLiteral("The log %1 cannot be created: %2")
                                    .arg(volby.souborLogu, f.errorString())
                                    .toStdString());
    }
    Souhrn souhrn;
    const auto odeslat = [&](const QStringList &adresy, const QString &doLogu) {
        const QByteArray data = SmtpMail::Sestavit(zprava);
        const SmtpMail::Vysledek v = poslat(od, adresy, data);
        if (v.ok) {
            ++souhrn.poslano;
        } else {
            ++souhrn.chyb;
            souhrn.posledniChyba = v.chyba;
        }
        if (volby.log)
            ZapsatDoLogu(volby.souborLogu, RadekLogu(QDateTime::currentDateTime(), v.ok, doLogu));
    };
    const auto jmeno = [&] {
        return (kontakty.FieldByName(QStringLiteral("Jmeno")).AsString() + QLatin1Char(' ')
                + kontakty.FieldByName(QStringLiteral("Prijmeni")).AsString())
            .trimmed();
    };

    db::ControlsHeld drzet(kontakty);
    if (volby.prijemci == Prijemci::Vybranemu) {
        if (kontakty.IsEmpty())
            return souhrn;
        const QString adresa = kontakty.FieldByName(QStringLiteral("Email")).AsString().trimmed();
        if (adresa.isEmpty()) {
            ++souhrn.bezAdresy;
            if (volby.log)
                ZapsatDoLogu(volby.souborLogu, AktualniCasText() + QStringLiteral(" no email address ") + jmeno());
            return souhrn;
        }
        zprava.komu = {adresa};
        odeslat({adresa}, adresa);
        return souhrn;
    }

    // The walk over the subscribed contacts.
    QStringList vsichni;
    if (!volby.odAktualniPozice)
        kontakty.First();
    const int pocet = kontakty.IsEmpty() ? 0 : kontakty.RecordCount() - kontakty.RecNo() + 1;
    db::Field &email = kontakty.FieldByName(QStringLiteral("Email"));
    db::Field &zasilat = kontakty.FieldByName(QStringLiteral("Zasilat_novinky"));
    for (int i = 0; i < pocet; ++i, kontakty.Next()) {
        if (!zasilat.AsBoolean())
            continue;
        const QString adresa = email.AsString().trimmed();
        if (adresa.isEmpty()) {
            ++souhrn.bezAdresy;
            if (volby.log)
                ZapsatDoLogu(volby.souborLogu, AktualniCasText() + QStringLiteral(" no email address ") + jmeno());
            continue;
        }
        if (volby.prijemci == Prijemci::VsemJednaZprava) {
            vsichni << adresa;
            continue;
        }
        zprava.komu = {adresa};
        odeslat({adresa}, adresa);
    }
    kontakty.First();
    if (volby.prijemci == Prijemci::VsemJednaZprava) {
        // The customers never see each other's addresses: they are only the envelope's.
        zprava.komu = {od};
        QString doLogu;
        for (const QString &a : vsichni)
            doLogu += a + QLatin1Char(',');
        odeslat(vsichni, doLogu);
    }
    return souhrn;
}

} // namespace NewsMail
