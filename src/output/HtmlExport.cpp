#include "output/HtmlExport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <array>
#include <deque>
#include <future>

#include "output/BehExportu.h"
#include "output/DetailPages.h"
#include "platform/KopieSouboru.h"
#include "platform/TextHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/CoverBatch.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

namespace HtmlExport {

using namespace HtmlTheme;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void pridat(QString &out, const QString &line)
{
    out += line;
    out += kCrLf;
}

// A copy that replaces its target; a failed one is skipped (the page names a missing file).
void kopirovat(const QString &z, const QString &na)
{
    if (QFileInfo::exists(na))
        QFile::remove(na);
    QFile::copy(z, na);
}

// Written without waiting for the disk: the site reaches it once, whole, before it takes
// the place of the old one.
void zapsat(const QString &soubor, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QFile f(soubor);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw ChybaSablony(QStringLiteral("The page %1 cannot be written: %2").arg(soubor, f.errorString()).toStdString());
}

// What the old site holds that the new one does not (the user's own files, pictures of
// earlier runs) goes over to it; its old list and detail pages do not, as they would link
// pages that are no more.
void prenestStare(const QString &stara, const QString &nova)
{
    static const QRegularExpression stranka(QStringLiteral("^(index|item)_[0-9]+\\.html$"));
    if (!QFileInfo(stara).isDir())
        return;
    const QDir koren(stara);
    QDirIterator it(stara, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString z = it.next();
        const QString rel = koren.relativeFilePath(z);
        const QString cil = nova + rel;
        if (stranka.match(rel).hasMatch() || QFileInfo::exists(cil))
            continue;
        QString chyba;
        // Failing, the run ends with the old site as it was.
        if (!QDir().mkpath(QFileInfo(cil).absolutePath()) || !PropojitSoubor(z, cil, &chyba))
            throw ChybaSablony(QStringLiteral("The file %1 cannot be kept: %2").arg(z, chyba).toStdString());
    }
}

// Covers of a run of records, read on a thread of their own through a read-only connection:
// reading the catalogue's picture bytes would otherwise hold up the thread that builds pages.
struct ObalyDavky {
    bool precteno = false;   // false: read them from the list as before
    QHash<qint64, std::array<QByteArray, 3>> obaly;
};

ObalyDavky nacistObaly(const QString &katalog, const QString &tabulka, const QList<qint64> &klice)
{
    ObalyDavky d;
    try {
        db::Connection spojeni;
        spojeni.setConnectionString(db::Connection::forPath(katalog));
        spojeni.OpenReader();
        const QHash<qint64, QList<QByteArray>> obaly =
            db::ReadCovers(spojeni, tabulka, {QStringLiteral("Obal"), QStringLiteral("Obal2"), QStringLiteral("Obal3")}, klice);
        for (auto it = obaly.cbegin(); it != obaly.cend(); ++it)
            d.obaly.insert(it.key(), {it->value(0), it->value(1), it->value(2)});
        d.precteno = true;
    } catch (const std::exception &) {
        // The list itself still reads them, and reports what fails there.
        d = {};
    }
    return d;
}

// The list's current record whose covers come from a batch read ahead when there is one.
class ZaznamSObaly : public ZdrojZaznamu {
public:
    explicit ZaznamSObaly(const ZaznamDotazu &r) : m_r(r) {}
    int PocetPoli() const override { return m_r.PocetPoli(); }
    QString NazevPole(int i) const override { return m_r.NazevPole(i); }
    QString TextPole(int i) const override { return m_r.TextPole(i); }
    bool JeLogicke(int i) const override { return m_r.JeLogicke(i); }
    QString Text(const QString &pole) const override { return m_r.Text(pole); }
    int IndexPole(QStringView jmeno) const override { return m_r.IndexPole(jmeno); }
    QList<int> PoleSDolarem() const override { return m_r.PoleSDolarem(); }
    QByteArray Blob(const QString &pole) const override
    {
        static const QString nazvy[] = {QStringLiteral("Obal"), QStringLiteral("Obal2"), QStringLiteral("Obal3")};
        if (m_davka)
            for (int i = 0; i < 3; ++i)
                if (pole.compare(nazvy[i], Qt::CaseInsensitive) == 0) {
                    const auto it = m_davka->obaly.constFind(m_r.Text(QStringLiteral("Id_radku")).toLongLong());
                    return it == m_davka->obaly.constEnd() ? QByteArray() : (*it)[size_t(i)];
                }
        return m_r.Blob(pole);
    }
    void setDavka(const ObalyDavky *d) { m_davka = d && d->precteno ? d : nullptr; }

private:
    const ZaznamDotazu &m_r;
    const ObalyDavky *m_davka = nullptr;
};

} // namespace

QString SlozkaWebu(DruhStranky druh, const QString &slozka)
{
    QString f = slozka;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + (druh == DruhStranky::Film ? QStringLiteral("html/") : QStringLiteral("html_books/"));
}

QString NazevStranky(int n)
{
    return n <= 1 ? QStringLiteral("index.html") : QStringLiteral("index_%1.html").arg(n);
}

int PocetStranek(int n, int p)
{
    p = std::max(1, p);
    return n <= p ? 1 : (n + p - 1) / p;
}

int PrvniStrankaSkupiny(int c, int p)
{
    p = std::max(1, p);
    return 1 + p * ((c - 1) / p);
}

QString Navigace(int p, int n, int g, int c)
{
    if (p <= 0)
        return {};
    const int stranek = PocetStranek(n, p);
    QString out;
    const auto odkaz = [&](int cil, const QString &popis) {
        out += QStringLiteral("<a href=\"") + NazevStranky(cil) + QStringLiteral("\" >") + popis
               + QStringLiteral("</a>&nbsp;&nbsp;");
    };
    if (g >= 2)
        odkaz(g - 1, QStringLiteral("<<<"));
    for (int s = g; s <= std::min(g + p - 1, stranek); ++s)
        odkaz(s, s == c ? QStringLiteral("[%1]").arg(s) : QString::number(s));
    if (g + p <= stranek)
        odkaz(g + p, QStringLiteral(">>>"));
    return out;
}

namespace {

void zapsatNavigaci(QString &stranka, int p, int n, int g, int c)
{
    if (p > 0)
        pridat(stranka, Navigace(p, n, g, c));
}

}  // namespace

void ZapsatNavigaciFilmu(QString &stranka, int p, int n, int g, int c)
{
    zapsatNavigaci(stranka, p, n, g, c);
}

void ZapsatNavigaciKnih(QString &stranka, int p, int n, int g, int c)
{
    zapsatNavigaci(stranka, p, n, g, c);
}

namespace {

// `plnyDisk`: set when the run ended on a drive with no room left (asked before the
// unfinished site is removed, which frees the room again).
QString exportovat(DruhStranky druh, db::Query &seznam, QString &rezim, const Volby &volby,
                   const NastaveniProgramu &nastaveni, const QString &adresarProgramu, const Prubeh &prubeh,
                   bool &plnyDisk)
{
    NastaveniProgramu s = nastaveni;
    QString &motiv = druh == DruhStranky::Film ? s.Vzhled : s.VzhledKnihy;
    if (!volby.motiv.isEmpty())
        motiv = volby.motiv;
    const QString slozkaMotivu = DetailPages::SlozkaMotivu(druh, s, adresarProgramu);

    // The new site is built beside the old one, which stays whole until the new one replaces it.
    const QString cil = SlozkaWebu(druh, volby.slozka);
    if (!QDir().mkpath(volby.slozka.isEmpty() ? QStringLiteral(".") : volby.slozka))
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be created.").arg(volby.slozka).toStdString());
    QString chyba;
    const QString web = NovaSlozkaVedle(cil, &chyba);
    if (web.isEmpty() || !QDir().mkpath(web + QStringLiteral("img")))
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be created: %2").arg(cil, chyba).toStdString());
    auto uklid = qScopeGuard([&web, &plnyDisk] {
        plnyDisk = Texty::PlnyDisk(web + QStringLiteral("img"));
        QDir(web).removeRecursively();
    });

    const QString obal = QFileInfo(s.UniverzalniObal).fileName();
    if (!obal.isEmpty())
        kopirovat(s.UniverzalniObal, web + QStringLiteral("img/") + obal);
    for (int n = 0; n <= 5; ++n)
        kopirovat(adresarProgramu + QStringLiteral("Img/%1.png").arg(n), web + QStringLiteral("img/%1.png").arg(n));
    for (const QString &name : SouboryMotivu(slozkaMotivu))
        kopirovat(slozkaMotivu + name, web + name);

    // Templates are read once: they do not change during a run.
    const QStringList hlavicka = RadkySablony(slozkaMotivu + QStringLiteral("header.txt"));
    const QStringList zaznam = RadkySablony(slozkaMotivu + QStringLiteral("all.txt"));
    const QStringList paticka = RadkySablony(slozkaMotivu + QStringLiteral("footer.txt"));

    ZaznamDotazu radek(seznam);
    ZaznamSObaly radekSObaly(radek);
    Kontext k = DetailPages::KontextStranky(druh, Uzivatel::ExportSeznam, s, radekSObaly);
    k.hodnoceni = QStringLiteral("img/");
    // Relative, so the site still shows it once moved or uploaded.
    k.univerzalniObal = QStringLiteral("img/") + Html(QString::fromLatin1(QUrl::toPercentEncoding(obal)));
    if (!obal.isEmpty())
        k.univerzalniSoubor = web + QStringLiteral("img/") + obal;
    k.rezimObalu = RezimObalu::ExportPrepsat;
    k.slozka = web;
    k.nazevKatalogu = QFileInfo(volby.katalog.isEmpty() ? s.Databaze : volby.katalog).completeBaseName();
    k.zmensovat = volby.zmensovat;
    k.odkazObal2 = volby.odkazObal2;
    k.obalNalezen = false;
    ZapisObalu zapisObalu;
    k.zapisObalu = &zapisObalu;

    QString zacatekStranky, konecStranky;
    for (const QString &line : hlavicka)
        pridat(zacatekStranky, NahraditZnackyHlavicky(line, druh, Uzivatel::ExportSeznam, k.rozmery, k.texty));
    // Printed, each record is a box the engine keeps on one page; the last one's box also
    // holds what the footer shows, so no page carries the footer alone.
    const QString zacatekZaznamu = QStringLiteral("<div style=\"break-inside:avoid;page-break-inside:avoid;display:flow-root\">");
    const QString konecZaznamu = QStringLiteral("</div>");
    bool zaznamOtevren = false;
    bool konecBoxu = false;
    for (const QString &line : paticka) {
        if (volby.celeZaznamy && !konecBoxu && line.contains(QLatin1String("</body"), Qt::CaseInsensitive)) {
            konecBoxu = true;
            konecStranky += QChar(0);   // where the last record's box ends
        }
        pridat(konecStranky, NahraditZnackyPaticky(line, Uzivatel::ExportSeznam, k.texty));
    }
    if (volby.celeZaznamy && !konecBoxu)
        konecStranky += QChar(0);

    const QString odkazDetail = Html(Texty::text(u"MAINFORM", u"TabSheetDetail"));
    const QString znackaDetail = QStringLiteral("$Link_item$");
    const QString poleNazvu = druh == DruhStranky::Film ? QStringLiteral("Nazev_filmu") : QStringLiteral("Nazev_knihy");
    DetailPages::VolbyExportu detail;
    detail.slozka = web;
    detail.zmensovat = volby.zmensovat;
    detail.odkazObal2 = volby.odkazObal2;
    detail.katalog = volby.katalog;
    detail.zapisObalu = &zapisObalu;

    const int p = std::max(1, volby.polozek);
    const bool strankovat = !volby.jednaStranka;

    BehExportu beh(seznam, rezim);
    const db::ReadHeld cteni(seznam);
    rezim = QStringLiteral("edit");
    const int pocet = seznam.Active() ? seznam.RecordCount() : 0;
    if (prubeh.zacatek)
        prubeh.zacatek(pocet);

    int cislo = 1, skupina = 1, zapocato = 1, naStrance = 0;
    QString stranka;
    const auto navigace = druh == DruhStranky::Film ? ZapsatNavigaciFilmu : ZapsatNavigaciKnih;
    const auto zacit = [&] {
        stranka = zacatekStranky;
        if (strankovat) {
            pridat(stranka, QStringLiteral("<br>"));
            pridat(stranka, QStringLiteral("<center>"));
            navigace(stranka, p, pocet, skupina, cislo);
            pridat(stranka, QStringLiteral("</center>"));
            pridat(stranka, QStringLiteral("<br>"));
        }
    };
    const auto ukoncit = [&] {
        if (strankovat) {
            pridat(stranka, QStringLiteral("<center>"));
            navigace(stranka, p, pocet, skupina, cislo);
            pridat(stranka, QStringLiteral("</center>"));
            pridat(stranka, QStringLiteral("<br>"));
        }
        const qsizetype box = konecStranky.indexOf(QChar(0));
        if (box < 0) {
            stranka += konecStranky;
        } else {
            stranka += QStringView(konecStranky).left(box);
            if (zaznamOtevren)
                pridat(stranka, konecZaznamu);
            zaznamOtevren = false;
            stranka += QStringView(konecStranky).mid(box + 1);
        }
        zapsat(web + NazevStranky(cislo), stranka);
    };

    // Covers are read ahead in runs of records on other threads while pages are built.
    constexpr int kDavka = 200, kDopredu = 2;
    const int sloupecKlice = radek.IndexPole(u"Id_radku");
    const QString cestaKatalogu = seznam.connection() ? seznam.connection()->DatabasePath() : QString();
    const bool predcitat = pocet > 0 && sloupecKlice >= 0 && !cestaKatalogu.isEmpty();
    const QString tabulka = druh == DruhStranky::Film ? QStringLiteral("Seznam") : QStringLiteral("SeznamKnih");
    std::deque<std::future<ObalyDavky>> predcteni;
    int zadanoDavek = 0;
    ObalyDavky davka;
    const auto zadatDavky = [&](int doDavky) {
        for (; zadanoDavek <= doDavky && zadanoDavek * kDavka < pocet; ++zadanoDavek) {
            QList<qint64> klice;
            for (int r = zadanoDavek * kDavka; r < std::min(pocet, (zadanoDavek + 1) * kDavka); ++r)
                klice << seznam.rowValue(r, sloupecKlice).toLongLong();
            predcteni.push_back(std::async(std::launch::async, nacistObaly, cestaKatalogu, tabulka, klice));
        }
    };

    zacit();
    rezim = QStringLiteral("export");
    if (pocet > 0)
        seznam.First();
    for (int i = 0; i < pocet; ++i) {
        if (predcitat && i % kDavka == 0) {
            zadatDavky(i / kDavka + kDopredu);
            davka = predcteni.front().get();
            predcteni.pop_front();
            radekSObaly.setDavka(&davka);
        }
        if (strankovat && naStrance == p) {
            ukoncit();
            if (++zapocato > p) {
                skupina += p;
                zapocato = 1;
            }
            ++cislo;
            zacit();
            naStrance = 0;
        }
        const QString odkaz = volby.detaily ? QStringLiteral("<a href=\"") + DetailPages::NazevDetailu(i)
                                                  + QStringLiteral("\">") + odkazDetail + QStringLiteral("</a>")
                                            : QString();
        if (volby.celeZaznamy) {
            if (zaznamOtevren)
                pridat(stranka, konecZaznamu);
            pridat(stranka, zacatekZaznamu);
            zaznamOtevren = true;
        }
        for (const QString &line : zaznam) {
            // A line without a placeholder has nothing to replace.
            if (!line.contains(QLatin1Char('$'))) {
                pridat(stranka, line);
                continue;
            }
            QString out = NahraditZnackyZaznamu(line, k);
            if (out.contains(znackaDetail))
                out = NahraditVse(out, znackaDetail, odkaz);
            pridat(stranka, out);
        }
        if (volby.detaily)
            DetailPages::VytvoritDetail(druh, web + DetailPages::NazevDetailu(i), radekSObaly, detail, s, adresarProgramu);
        ++naStrance;
        if (prubeh.zaznam)
            prubeh.zaznam(i, radek.Text(poleNazvu));
        seznam.Next();
    }
    ukoncit();
    zapisObalu.dokoncit();
    if (prubeh.necitelnyObal)
        for (const ZapisObalu::Necitelny &n : zapisObalu.necitelne())
            prubeh.necitelnyObal(n.nazev, n.zdroj);
    prenestStare(cil, web);
    if (!NahraditSlozku(web, cil, &chyba))
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be replaced: %2").arg(cil, chyba).toStdString());
    uklid.dismiss();
    return cil + NazevStranky(1);
}

}  // namespace

QString Exportovat(DruhStranky druh, db::Query &seznam, QString &rezim, const Volby &volby,
                   const NastaveniProgramu &nastaveni, const QString &adresarProgramu, const Prubeh &prubeh)
{
    bool plnyDisk = false;
    try {
        return exportovat(druh, seznam, rezim, volby, nastaveni, adresarProgramu, prubeh, plnyDisk);
    } catch (const std::exception &) {
        // The site is built under a hidden name the user never chose: the drive is named by
        // the folder the site goes to.
        if (plnyDisk)
            throw ChybaSablony(Texty::PricinaSouboru(SlozkaWebu(druh, volby.slozka), Texty::Selhani::PlnyDisk).toStdString());
        throw;
    }
}

} // namespace HtmlExport
