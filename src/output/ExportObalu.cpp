#include "output/ExportObalu.h"

#include <algorithm>
#include <QFileInfo>
#include <QSet>

#include "database/BlobObalu.h"
#include "database/Editace.h"
#include "output/BehExportu.h"
#include "platform/PraceVPozadi.h"
#include "platform/KopieSouboru.h"
#include "platform/TextHelpers.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

namespace ExportObalu {

namespace {

// The extension of a stored path with its dot and letter case; paths written on Windows
// separate folders by backslashes.
QString priponaCesty(const QString &cesta)
{
    const qsizetype jmeno = std::max(cesta.lastIndexOf(QLatin1Char('/')), cesta.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype tecka = cesta.lastIndexOf(QLatin1Char('.'));
    return tecka > jmeno ? cesta.mid(tecka) : QString();
}

}  // namespace

QString OcistenyNazev(const QString &titul, qint64 idRadku)
{
    QString nazev;
    nazev.reserve(titul.size());
    for (const QChar c : OdstranZakazaneZnaky(titul))
        if (c.unicode() >= 0x20)
            nazev += c;
    qsizetype tecky = 0;
    while (tecky < nazev.size() && nazev.at(tecky) == QLatin1Char('.'))
        ++tecky;
    nazev.remove(0, tecky);
    return nazev.trimmed().isEmpty() ? QString::number(idRadku) : nazev;
}

Vysledek Exportovat(db::Query &seznam, const Moznosti &moznosti, const Prubeh &prubeh)
{
    Vysledek vysledek;
    QString slozka = moznosti.slozka;
    if (!slozka.endsWith(QLatin1Char('/')))
        slozka += QLatin1Char('/');
    if (!QFileInfo(slozka).isDir()) {
        vysledek.chyby.append({moznosti.slozka, Texty::str(u"sNeplatnyAdresar")});
        return vysledek;
    }

    QString &rezim = moznosti.knihy ? Editace::RezimEditaceKnihy : Editace::RezimEditaceFilmu;
    const BehExportu beh(seznam, rezim);
    rezim = QStringLiteral("export");
    const QString sloupecTitulu = moznosti.knihy ? QStringLiteral("Nazev_knihy") : QStringLiteral("Nazev_filmu");
    db::Field &titul = seznam.FieldByName(sloupecTitulu);
    db::Field &id = seznam.FieldByName(QStringLiteral("Id_radku"));
    std::array<db::Field *, 3> cesty{}, obrazky{};
    for (int n = 0; n < 3; ++n) {
        const QString k = n == 0 ? QString() : QString::number(n + 1);
        cesty[size_t(n)] = &seznam.FieldByName(QStringLiteral("Obal%1_umisteni").arg(k));
        obrazky[size_t(n)] = &seznam.FieldByName(QStringLiteral("Obal") + k);
    }

    // Files are written on worker threads while the list is read; what each piece of work
    // writes, in handing-over order, names its failure.
    PraceVPozadi prace;
    QStringList soubory;
    const auto zadat = [&](const QString &cil, std::function<QString()> zapis) {
        soubory.append(QFileInfo(cil).fileName());
        prace.zadat(std::move(zapis));
    };

    const int celkem = seznam.RecordCount();
    seznam.First();
    // Names taken in this run, compared without regard to case as a copy to a shared drive would.
    QSet<QString> pouzite;
    for (int i = 0; i < celkem; ++i) {
        if (prubeh)
            prubeh(i, celkem);
        const qint64 idRadku = id.AsLargeInt();
        QString zaklad = OcistenyNazev(titul.AsString(), idRadku);
        // A second record of the same title keeps its covers apart by its number.
        for (int pokus = 1; pouzite.contains(zaklad.toCaseFolded()); ++pokus)
            zaklad = OcistenyNazev(titul.AsString(), idRadku)
                     + (pokus == 1 ? QStringLiteral(" (%1)").arg(idRadku) : QStringLiteral(" (%1-%2)").arg(idRadku).arg(pokus));
        pouzite.insert(zaklad.toCaseFolded());

        for (int n = 0; n < 3; ++n) {
            if (!moznosti.obaly[size_t(n)])
                continue;
            const QString jmeno = slozka + zaklad + (n == 0 ? QString() : QStringLiteral("_%1").arg(n + 1));
            const QString cesta = cesty[size_t(n)]->AsString();
            // Whether it is there is learnt for all the row's covers in one look.
            const QByteArray blob = obrazky[size_t(n)]->IsNull() ? QByteArray() : obrazky[size_t(n)]->AsBytes();
            ObrazekObalu ulozeny;
            QString chybaBlobu;
            if (!blob.isEmpty()) {
                try {
                    ulozeny = NactiBlobObalu(blob);
                } catch (const ChybaBlobuObalu &e) {
                    chybaBlobu = QString::fromStdString(e.what());
                }
            }
            const bool zapsatUlozeny = !blob.isEmpty() && chybaBlobu.isEmpty();
            const QString cilUlozeneho = zapsatUlozeny ? jmeno + PriponaObrazku(ulozeny.druh) : QString();
            if (!cesta.isEmpty()) {
                const QString cil = jmeno + priponaCesty(cesta);
                // A stored picture of the same name would replace the copy straight away.
                if (cil != cilUlozeneho)
                    zadat(cil, [cesta, cil] {
                        QString chyba;
                        return KopirovatSoubor(cesta, cil, &chyba) ? QString() : cesta + QStringLiteral(": ") + chyba;
                    });
            }
            if (!chybaBlobu.isEmpty())
                zadat(jmeno, [chybaBlobu] { return chybaBlobu; });
            if (zapsatUlozeny)
                zadat(cilUlozeneho, [cil = cilUlozeneho, data = ulozeny.data] {
                    QString chyba;
                    return ZapsatSoubor(cil, data, &chyba) ? QString() : chyba;
                });
        }
        seznam.Next();
    }
    const QList<PraceVPozadi::Selhani> selhani = prace.dokoncit();
    for (const PraceVPozadi::Selhani &s : selhani)
        vysledek.chyby.append({soubory.at(s.poradi), s.pricina});
    vysledek.zapsano = int(soubory.size() - selhani.size());
    if (prubeh)
        prubeh(celkem, celkem);
    return vysledek;
}

QString ZpravaODokonceni(const Vysledek &vysledek)
{
    if (vysledek.chyby.isEmpty())
        return Texty::str(u"sExportBylDokoncen");
    // A long list of the same failure says no more than its first lines and the count.
    constexpr qsizetype kRadku = 30;
    QString text = Texty::str(u"sExportObaluNeuplny");
    for (qsizetype i = 0; i < std::min(vysledek.chyby.size(), kRadku); ++i)
        text += QStringLiteral("\n%1: %2").arg(vysledek.chyby.at(i).co, vysledek.chyby.at(i).pricina);
    if (vysledek.chyby.size() > kRadku)
        text += QStringLiteral("\n... (%1)").arg(vysledek.chyby.size());
    return text;
}

}  // namespace ExportObalu
