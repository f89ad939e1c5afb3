#include "output/ExportObalu.h"

#include <algorithm>
#include <atomic>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <mutex>
#include <vector>

#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "output/BehExportu.h"
#include "platform/PraceVPozadi.h"
#include "platform/KopieSouboru.h"
#include "platform/TextHelpers.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "texts/PricinaZapisu.h"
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

// The stored covers of a list's table by the record's key.
class UlozeneObaly {
public:
    UlozeneObaly(db::Connection *spojeni, const QString &tabulka) : m_dotaz(spojeni)
    {
        m_dotaz.setSQL(QStringLiteral("SELECT Id_radku, Obal, Obal2, Obal3 FROM %1").arg(tabulka));
        m_dotaz.Open();
        m_dotaz.ReadColumns({0}, [this](int r, const QVariantList &v) { m_radek.insert(v[0].toLongLong(), r + 1); });
        for (int n = 0; n < 3; ++n)
            m_obal[size_t(n)] = &m_dotaz.FieldByName(QStringLiteral("Obal") + (n == 0 ? QString() : QString::number(n + 1)));
    }
    // Goes to the record (a key the table does not hold has no covers).
    void najit(qint64 idRadku)
    {
        const int r = m_radek.value(idRadku);
        m_nalezen = r > 0;
        if (m_nalezen && m_dotaz.RecNo() != r)
            m_dotaz.setRecNo(r);
    }
    // Cover n (0-2) of the record found, empty when it has none.
    QByteArray obal(int n) const
    {
        const db::Field &f = *m_obal[size_t(n)];
        return !m_nalezen || f.IsNull() ? QByteArray() : f.AsBytes();
    }

private:
    db::Query m_dotaz;
    QHash<qint64, int> m_radek;   // key -> record number
    std::array<db::Field *, 3> m_obal{};
    bool m_nalezen = false;
};

// One file of the export: copied from `zdroj`, or written from `data`.
struct Soubor {
    qsizetype poradi;
    QString cil;
    QString zdroj;
    QByteArray data;
};

// A batch's size: the threads' waiting work holds a few batches each, so it stays small.
constexpr size_t kSouboruDavky = 32;
constexpr qsizetype kBajtuDavky = 1 << 20;

}  // namespace

namespace {

// A file name holds at most 255 bytes, and the partial file of a write adds its mark
// (".part<PID>-<N>", up to 24 bytes) to the name; what is left goes to the title, the
// suffix ("_2"), an extension and the number that keeps a name unique.
constexpr qsizetype kBajtuTitulu = 255 - 24 - 2 - 16 - 24;

// The title cut to whole characters within the bytes a name may take.
QString zkratit(const QString &titul)
{
    if (titul.toUtf8().size() <= kBajtuTitulu)
        return titul;
    qsizetype bajtu = 0, i = 0;
    while (i < titul.size()) {
        const qsizetype delka = titul.at(i).isHighSurrogate() && i + 1 < titul.size() ? 2 : 1;
        const qsizetype b = titul.mid(i, delka).toUtf8().size();
        if (bajtu + b > kBajtuTitulu)
            break;
        bajtu += b;
        i += delka;
    }
    QString out = titul.left(i);
    while (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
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
    nazev = zkratit(nazev);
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

    // What a run that was killed left: the files it was writing.
    SmazatNedokonceneSoubory(slozka);
    // And this run's, however it ends.
    const auto uklid = qScopeGuard([&slozka] { SmazatNedokonceneSoubory(slozka, true); });

    QString &rezim = moznosti.knihy ? Editace::RezimEditaceKnihy : Editace::RezimEditaceFilmu;
    const BehExportu beh(seznam, rezim);
    rezim = QStringLiteral("export");
    // The list and its covers are read in many short statements: under one held read.
    const db::ReadHeld cteni(seznam);
    // The keys, titles and cover files of the whole list in one pass; the stored covers from a
    // query of the keys and covers alone. Reading them through the list read every column of
    // every row.
    QList<int> sloupce{seznam.FieldByName(QStringLiteral("Id_radku")).Index(),
                       seznam.FieldByName(moznosti.knihy ? QStringLiteral("Nazev_knihy") : QStringLiteral("Nazev_filmu")).Index()};
    for (int n = 0; n < 3; ++n)
        sloupce << seznam.FieldByName(QStringLiteral("Obal%1_umisteni").arg(n == 0 ? QString() : QString::number(n + 1))).Index();
    UlozeneObaly ulozene(seznam.connection(), QString::fromLatin1(Popis(moznosti.knihy ? Seznam::Knihy : Seznam::Filmy).tabulka));

    // Failures with each file's order, which orders the report.
    std::mutex zamek;
    QList<std::pair<qsizetype, Chyba>> selhani;
    qsizetype souboru = 0;
    const auto selhal = [&](qsizetype poradi, Chyba chyba) {
        const std::lock_guard lock(zamek);
        selhani.append({poradi, std::move(chyba)});
    };
    // Files are written on worker threads while the list is read, handed over in batches: one
    // file at a time cost more in waking the threads than in writing. (Declared after what the
    // work uses: however the walk ends, it waits for the work before those go.)
    std::atomic<bool> plno{false};
    std::atomic<int> nevesloSe{0};
    PraceVPozadi prace;
    std::vector<Soubor> davka;
    qsizetype bajtu = 0;
    const auto predat = [&] {
        if (davka.empty())
            return;
        prace.zadat([davka = std::move(davka), &selhal, &plno, &nevesloSe] {
            for (const Soubor &s : davka) {
                // A full disk fails every file after it alike: it is said once, with a count.
                if (plno) {
                    ++nevesloSe;
                    continue;
                }
                QString chyba;
                try {
                    if (s.zdroj.isEmpty() ? ZapsatSoubor(s.cil, s.data, &chyba) : KopirovatSoubor(s.zdroj, s.cil, &chyba))
                        continue;
                } catch (const std::exception &e) {
                    chyba = QString::fromUtf8(e.what());
                }
                if (Texty::PlnyDisk(s.cil, chyba)) {
                    if (plno.exchange(true))
                        ++nevesloSe;
                    else
                        selhal(s.poradi, {QFileInfo(s.cil).fileName(), Texty::PricinaZapisu(s.cil, chyba)});
                    continue;
                }
                selhal(s.poradi, {QFileInfo(s.cil).fileName(), s.zdroj.isEmpty() ? chyba : s.zdroj + QStringLiteral(": ") + chyba});
            }
            return QString();
        });
        davka.clear();
        bajtu = 0;
    };
    const auto zadat = [&](Soubor s) {
        s.poradi = souboru++;
        bajtu += s.data.size();
        davka.push_back(std::move(s));
        if (davka.size() >= kSouboruDavky || bajtu >= kBajtuDavky)
            predat();
    };

    const int celkem = seznam.RecordCount();
    // Names taken in this run, compared without regard to case as a copy to a shared drive would.
    QSet<QString> pouzite;
    seznam.ReadColumns(sloupce, [&](int i, const QVariantList &radek) {
        if (prubeh)
            prubeh(i, celkem);
        const qint64 idRadku = radek[0].toLongLong();
        const QString ocisteny = OcistenyNazev(radek[1].toString(), idRadku);
        QString zaklad = ocisteny;
        // A second record of the same title keeps its covers apart by its number.
        for (int pokus = 1; pouzite.contains(zaklad.toCaseFolded()); ++pokus)
            zaklad = ocisteny + (pokus == 1 ? QStringLiteral(" (%1)").arg(idRadku) : QStringLiteral(" (%1-%2)").arg(idRadku).arg(pokus));
        pouzite.insert(zaklad.toCaseFolded());
        ulozene.najit(idRadku);

        for (int n = 0; n < 3; ++n) {
            if (!moznosti.obaly[size_t(n)])
                continue;
            const QString jmeno = slozka + zaklad + (n == 0 ? QString() : QStringLiteral("_%1").arg(n + 1));
            const QString cesta = Databaze::SouborObalu(radek[2 + n].toString());
            const QByteArray blob = ulozene.obal(n);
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
                    zadat({0, cil, cesta, {}});
            }
            if (!chybaBlobu.isEmpty())
                selhal(souboru++, {QFileInfo(jmeno).fileName(), chybaBlobu});
            if (zapsatUlozeny)
                zadat({0, cilUlozeneho, {}, std::move(ulozeny.data)});
        }
    });
    predat();
    prace.dokoncit();
    std::sort(selhani.begin(), selhani.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &s : std::as_const(selhani))
        vysledek.chyby.append(s.second);
    vysledek.nevesloSe = nevesloSe;
    vysledek.zapsano = int(souboru - selhani.size() - vysledek.nevesloSe);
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
    if (vysledek.nevesloSe > 0)
        text += QLatin1Char('\n') + Texty::str(u"sExportObaluNevesloSe").arg(vysledek.nevesloSe);
    return text;
}

}  // namespace ExportObalu
