#include "database/UdajeStatistik.h"

#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/JetSql.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

const std::array<PopisRozdeleni, PocetRozdeleni> Rozdeleni{{
    {"TabSheetZanr", "GridZanr", SeznamDM::Filmy, false, "Zanr", "N/A", false},
    {"TabSheetZeme", "GridZeme", SeznamDM::Filmy, false, "Zeme", "N/A", false},
    {"TabSheetTypMedia", "GridTypMedia", SeznamDM::Filmy, false, "Typ_media", "N/A", false},
    {"TabSheetHodnoceni", "GridHodnoceni", SeznamDM::Filmy, false, "Hodnoceni", "0", false},
    {"TabSheetVlastniHodnoceni", "GridVlastniHodnoceni", SeznamDM::Filmy, false, "Vlastni_hodnoceni", "0", true},
    {"TabSheetNejpujcovanejsi", "GridNejpujcovanejsi", SeznamDM::Filmy, true, "Pocet_pujceni", "Nazev_filmu", false},
    {"TabSheetVlastniPocitadlo", "GridVlastniPocitadlo", SeznamDM::Filmy, true, "Vlastni_pocitadlo", "Nazev_filmu", false},
    {"TabSheetZanrKnihy", "GridZanrKnihy", SeznamDM::Knihy, false, "Zanr", "N/A", false},
    {"TabSheetJazykKnihy", "GridJazykKnihy", SeznamDM::Knihy, false, "Jazyk", "N/A", false},
    {"TabSheetHodnoceniKnihy", "GridHodnoceniKnihy", SeznamDM::Knihy, false, "Hodnoceni", "0", false},
    {"TabSheetVlastniHodnoceniKnihy", "GridVlastniHodnoceniKnihy", SeznamDM::Knihy, false, "Vlastni_hodnoceni", "0", true},
    {"TabSheetNejpujcovanejsiKnihy", "GridNejpujcovanejsiKnihy", SeznamDM::Knihy, true, "Pocet_pujceni", "Nazev_knihy", false},
    {"TabSheetVlastniPocitadloKnihy", "GridVlastniPocitadloKnihy", SeznamDM::Knihy, true, "Vlastni_pocitadlo", "Nazev_knihy", false},
}};

namespace {

struct Ciselnik {
    const char *tabulka;
    const char *klic;
};
const Ciselnik ciselnikyFilmu[] = {
    {"Ciselnik_Typ_media", "Typ_media"},         {"Ciselnik_Zanr", "Zanr"},
    {"Ciselnik_Zvuk", "Zvuk"},                   {"Ciselnik_Titulky", "Titulky"},
    {"Ciselnik_Vydavatelstvi", "Vydavatelstvi"}, {"Ciselnik_Zeme", "Zeme"},
    {"Ciselnik_Rezie", "Rezie"},                 {"Ciselnik_Producent", "Producent"},
    {"Ciselnik_Umisteni", "Umisteni"},           {"Ciselnik_Hlavni_role", "Hlavni_role"},
    {"Ciselnik_Oceneni", "Oceneni"},             {"Ciselnik_Format_videa", "Format_videa"},
    {"Ciselnik_Namet", "Namet"},                 {"Ciselnik_Scenar", "Scenar"},
    {"Ciselnik_Hudba", "Hudba"},                 {"Ciselnik_Kamera", "Kamera"},
    {"Ciselnik_Vlastni_pole", "Vlastni_pole_1"},
};
const Ciselnik ciselnikyKnih[] = {
    {"Ciselnik_Typ_media", "Knihy_Typ_media"},
    {"Ciselnik_Autor", "Knihy_Autor"},
    {"Ciselnik_Oceneni", "Knihy_Oceneni"},
    {"Ciselnik_Umisteni", "Knihy_Umisteni"},
    {"Ciselnik_Zanr", "Knihy_Zanr"},
    {"Ciselnik_Podzanr", "Knihy_Podzanr"},
    {"Ciselnik_Nakladatelstvi", "Knihy_Nakladatelstvi"},
    {"Ciselnik_Edice", "Knihy_Edice"},
    {"Ciselnik_Prekladatel", "Knihy_Prekladatel"},
    {"Ciselnik_Ilustrace", "Knihy_Ilustrace"},
    {"Ciselnik_Typ_publikace", "Knihy_Typ_publikace"},
    {"Ciselnik_Serie", "Knihy_Serie"},
    {"Ciselnik_Poradi_v_serii", "Knihy_Poradi_v_serii"},
    {"Ciselnik_Vydani", "Knihy_Vydani"},
    {"Ciselnik_Autor_obalky", "Knihy_Autor_obalky"},
    {"Ciselnik_Jazyk", "Knihy_Jazyk"},
    {"Ciselnik_Jazyk_originalu", "Knihy_Jazyk_originalu"},
    {"Ciselnik_Vazba", "Knihy_Vazba"},
    {"Ciselnik_Knizni_fond", "Knihy_Knizni_fond"},
    {"Ciselnik_Vlastni_pole_knihy", "Knihy_Vlastni_pole_1"},
};

// Largest count first; equal counts by name under the catalogue's collation, then exactly.
bool predchazi(const RadekRozdeleni &a, const RadekRozdeleni &b)
{
    if (a.pocet != b.pocet)
        return a.pocet > b.pocet;
    const int c = db::jet::compareText(a.nazev, b.nazev);
    return c != 0 ? c < 0 : a.nazev < b.nazev;
}

// The titles of a list's rows with their collation keys, shared by the list's rankings: one key a
// row instead of a collation call for every comparison of a large list.
struct Tituly {
    QList<QString> nazvy;
    std::vector<std::string> klice;
};

// A ranking: largest count first, equal counts by title, then as the rows stand.
QList<RadekRozdeleni> seraditPoradi(const Tituly &t, const std::vector<int> &pocty)
{
    std::vector<int> poradi(pocty.size());
    for (size_t i = 0; i < poradi.size(); ++i)
        poradi[i] = int(i);
    std::sort(poradi.begin(), poradi.end(), [&](int a, int b) {
        if (pocty[size_t(a)] != pocty[size_t(b)])
            return pocty[size_t(a)] > pocty[size_t(b)];
        if (t.klice[size_t(a)] != t.klice[size_t(b)])
            return t.klice[size_t(a)] < t.klice[size_t(b)];
        const QString &x = t.nazvy[a], &y = t.nazvy[b];
        return x != y ? x < y : a < b;
    });
    QList<RadekRozdeleni> radky;
    radky.reserve(qsizetype(poradi.size()));
    for (const int i : poradi)
        radky.append({t.nazvy[i], pocty[size_t(i)]});
    return radky;
}

// The grids of `popisy`, all of list `s`, from one read of the rows it shows.
std::vector<QList<RadekRozdeleni>> spocitatRozdeleni(TDM &dm, SeznamDM s, const std::vector<const PopisRozdeleni *> &popisy)
{
    std::vector<QList<RadekRozdeleni>> vysledek(popisy.size());
    const RadkySeznamu r = RadkySeznamuDM(dm, s);
    if (r.sql.isEmpty())
        return vysledek;
    // One read of the list's rows serves every grid; a column the list lacks reads as empty.
    const auto sloupec = [&](const char *nazev, const QString &vyraz, const char *jinak) {
        return r.ma(nazev) ? vyraz : QLatin1String(jinak);
    };
    QStringList vyber{sloupec("Id_radku", QStringLiteral("Id_radku"), "0") + QStringLiteral(" AS Radek_statistiky")};
    // The rankings of a list share its title column.
    const char *titul = nullptr;
    for (size_t i = 0; i < popisy.size(); ++i) {
        const PopisRozdeleni &p = *popisy[i];
        if (p.poradi) {
            Q_ASSERT(!titul || qstrcmp(titul, p.prazdna) == 0);
            if (!titul)
                vyber << sloupec(p.prazdna, QLatin1String(p.prazdna), "''") + QStringLiteral(" AS Titul_statistiky");
            titul = p.prazdna;
            vyber << sloupec(p.sloupec, CeleCisloSql(QLatin1String(p.sloupec)), "0") + QStringLiteral(" AS Pocet_%1").arg(i);
        } else {
            vyber << sloupec(p.sloupec, QLatin1String(p.sloupec), "NULL") + QStringLiteral(" AS Hodnota_%1").arg(i);
        }
    }
    db::Query q(r.seznam.connection());
    q.setSQL(QStringLiteral("SELECT %1 FROM (%2) AS Seznam_statistiky").arg(vyber.join(QStringLiteral(", ")), r.sql));
    q.Open();

    // Grouped: counted by the exact value first (few values, many rows), joined by the
    // upper-cased value afterwards. A ranking keeps every row.
    struct Presna {
        qint64 pocet = 0, posledni = -1;
    };
    std::vector<QHash<QString, Presna>> presne(popisy.size());
    std::vector<std::vector<int>> pocty(popisy.size());
    std::vector<db::Field *> hodnoty(popisy.size(), nullptr), poctyPole(popisy.size(), nullptr);
    const int n = q.RecordCount();
    for (size_t i = 0; i < popisy.size(); ++i) {
        if (popisy[i]->poradi) {
            poctyPole[i] = &q.FieldByName(QStringLiteral("Pocet_%1").arg(i));
            pocty[i].reserve(size_t(n));
        } else {
            hodnoty[i] = &q.FieldByName(QStringLiteral("Hodnota_%1").arg(i));
        }
    }
    Tituly tituly;
    db::Field *titulPole = titul ? &q.FieldByName(QStringLiteral("Titul_statistiky")) : nullptr;
    if (titul) {
        tituly.nazvy.reserve(n);
        tituly.klice.reserve(size_t(n));
    }
    db::jet::TextSortKeys klice;
    db::Field &radek = q.FieldByName(QStringLiteral("Radek_statistiky"));
    for (q.First(); !q.Eof(); q.Next()) {
        const qint64 id = radek.AsInteger();
        for (size_t i = 0; i < popisy.size(); ++i) {
            if (poctyPole[i]) {
                pocty[i].push_back(poctyPole[i]->AsInteger());
            } else {
                Presna &g = presne[i][hodnoty[i]->AsString()];
                ++g.pocet;
                g.posledni = std::max(g.posledni, id);
            }
        }
        if (titulPole) {
            tituly.nazvy.append(titulPole->AsString());
            const QByteArray utf8 = tituly.nazvy.back().toUtf8();
            tituly.klice.emplace_back();
            klice.append(utf8.constData(), int(utf8.size()), tituly.klice.back());
        }
    }
    q.Close();

    const QLocale locale = DateHelper::locale();
    for (size_t i = 0; i < popisy.size(); ++i) {
        if (popisy[i]->poradi) {
            vysledek[i] = seraditPoradi(tituly, pocty[i]);
            continue;
        }
        // A group takes the spelling of its most recently added row.
        struct Skupina {
            QString nazev;
            qint64 pocet = 0, posledni = -1;
        };
        QHash<QString, Skupina> skupiny;
        for (auto it = presne[i].cbegin(); it != presne[i].cend(); ++it) {
            const QString text = it.key().isEmpty() ? QLatin1String(popisy[i]->prazdna) : it.key();
            Skupina &g = skupiny[locale.toUpper(text)];
            g.pocet += it.value().pocet;
            if (it.value().posledni > g.posledni || (it.value().posledni == g.posledni && text > g.nazev)) {
                g.posledni = it.value().posledni;
                g.nazev = text;
            }
        }
        QList<RadekRozdeleni> radky;
        radky.reserve(skupiny.size());
        for (const Skupina &g : std::as_const(skupiny))
            radky.append({g.nazev, int(std::min<qint64>(g.pocet, INT_MAX))});
        std::sort(radky.begin(), radky.end(), predchazi);
        vysledek[i] = std::move(radky);
    }
    return vysledek;
}

}  // namespace

std::vector<QList<RadekRozdeleni>> SpocitatRozdeleni(TDM &dm, SeznamDM s)
{
    std::vector<const PopisRozdeleni *> popisy;
    for (const PopisRozdeleni &p : Rozdeleni)
        if (p.seznam == s)
            popisy.push_back(&p);
    return spocitatRozdeleni(dm, s, popisy);
}

QList<RadekRozdeleni> NaplnitRozdeleni(TDM &dm, SeznamDM s, const char *sloupec, const char *prazdna)
{
    const PopisRozdeleni p{"", "", s, false, sloupec, prazdna, false};
    return spocitatRozdeleni(dm, s, {&p}).front();
}

QList<RadekRozdeleni> NaplnitPoradi(TDM &dm, SeznamDM s, const char *sloupec, const char *titul)
{
    const PopisRozdeleni p{"", "", s, true, sloupec, titul, false};
    return spocitatRozdeleni(dm, s, {&p}).front();
}

int MaximumPruhu(const QList<RadekRozdeleni> &radky)
{
    return radky.isEmpty() || radky.front().pocet == 0 ? 100 : radky.front().pocet;
}

QList<RadekRozdeleni> VelikostiCiselniku(TDM &dm, bool knihy)
{
    QList<RadekRozdeleni> radky;
    const QString sekce = knihy ? QStringLiteral("DBGRIDDATABAZEKNIHY") : QStringLiteral("DBGRIDDATABAZE");
    const auto pocitat = [&](const auto &seznam) {
        for (const Ciselnik &c : seznam) {
            db::Query q(&dm.ADOConnectionCiselnik);
            q.setSQL(QStringLiteral("SELECT COUNT(*) AS Pocet FROM %1").arg(QLatin1String(c.tabulka)));
            q.Open();
            radky.append({DatabazeText(sekce, QLatin1String(c.klic)), q.FieldByName(QStringLiteral("Pocet")).AsInteger()});
        }
    };
    knihy ? pocitat(ciselnikyKnih) : pocitat(ciselnikyFilmu);
    std::stable_sort(radky.begin(), radky.end(), [](const RadekRozdeleni &a, const RadekRozdeleni &b) {
        return db::jet::compareText(a.nazev, b.nazev) < 0;
    });
    return radky;
}

QStringList TabulkyCiselniku(bool knihy)
{
    QStringList t;
    const auto pridat = [&](const auto &seznam) {
        for (const Ciselnik &c : seznam)
            t << QLatin1String(c.tabulka);
    };
    knihy ? pridat(ciselnikyKnih) : pridat(ciselnikyFilmu);
    return t;
}

int PocetKrokuStatistik()
{
    return 2 + 2 + 2;
}

UdajeStatistik SpocitatUdajeStatistik(TDM &dm, const QString &cesta, int upozornitPoDnech,
                                      const std::function<void()> &krok)
{
    const auto dalsi = [&] {
        if (krok)
            krok();
    };
    UdajeStatistik u;
    u.katalog = SpocitatStatistiku(dm, cesta, upozornitPoDnech, dalsi);
    u.verze = Databaze::VerzeDatabaze;
    // The grids of a list follow one another in the table.
    size_t dalsiMrizka = 0;
    for (const SeznamDM s : {SeznamDM::Filmy, SeznamDM::Knihy}) {
        for (QList<RadekRozdeleni> &radky : SpocitatRozdeleni(dm, s))
            u.rozdeleni[dalsiMrizka++] = std::move(radky);
        dalsi();
    }
    u.ciselnikyFilmu = VelikostiCiselniku(dm, false);
    dalsi();
    u.ciselnikyKnih = VelikostiCiselniku(dm, true);
    dalsi();
    return u;
}

qint64 PrumernaCastka(qint64 soucet, qint64 pocet)
{
    if (pocet == 0)
        return 0;
    qint64 podil = soucet / pocet;
    const qint64 zbytek = soucet % pocet;
    // Half of the divisor decides; exactly half goes to the even neighbour.
    const quint64 dvojnasobek = 2 * quint64(zbytek < 0 ? -zbytek : zbytek);
    const quint64 delitel = quint64(pocet < 0 ? -pocet : pocet);
    const bool zaporny = (soucet < 0) != (pocet < 0);
    if (dvojnasobek > delitel || (dvojnasobek == delitel && podil % 2 != 0))
        podil += zaporny ? -1 : 1;
    return podil;
}

QList<std::pair<QString, QString>> TextyStatistik(const UdajeStatistik *u, const JednotkyHodnoceni &jednotky)
{
    const auto text = [](const char *klic) { return DatabazeText(QStringLiteral("FORMSTATISTIKY"), QLatin1String(klic)); };
    const QString sym = DateHelper::currencySymbol();
    const QString min = DatabazeText(QStringLiteral("FORMEDITACE"), QStringLiteral("LabelMin"));
    const QString bezNulFilmu = QStringLiteral(" (") + text("LabelBezCenZa0") + QLatin1Char(' ') + sym + QLatin1Char(')');
    const QString bezNulKnih = QStringLiteral(" (") + text("LabelBezCenZa0Knihy") + QLatin1Char(' ') + sym + QLatin1Char(')');
    QList<std::pair<QString, QString>> t;
    const auto dej = [&](const char *label, const QString &hodnota) { t.append({QLatin1String(label), hodnota}); };
    if (!u) {
        for (const char *label :
             {"LabelDatabaze", "LabelDatum", "LabelPocetFilmuNO", "LabelPocetDiskuNO", "LabelPocetHercuNO",
              "LabelPocetKnihNO", "LabelPocetAutoruNO", "LabelPocetKontaktuNO", "LabelPocetPujceniNO",
              "LabelPocetRezervaciNO", "LabelPujcenoPolozekNO", "LabelPosledniZalohaNO", "LabelCelkovaCenaMediiNO",
              "LabelPrumernaCenaMediaNO", "LabelPrumernyRokVydaniNO", "LabelPrumerneVlastniHodnoceniNO",
              "LabelPrumernaDelkaFilmuNO", "LabelCelkovaDelkaFilmuNO", "LabelPrvniZaznamZalozenNO",
              "LabelPosledniZaznamZalozenNO", "LabelCelkovaCenaKnihNO", "LabelPrumernaCenaKnihyNO",
              "LabelPrumernyRokVydaniKnihyNO", "LabelPrumerneVlastniHodnoceniKnihyNO", "LabelPrumernyPocetStranNO",
              "LabelCelkovyPocetStranNO", "LabelPrvniZaznamZalozenKnihyNO", "LabelPosledniZaznamZalozenKnihyNO"})
            dej(label, QString());
        dej("LabelVerzeDatabaze", text("LabelVerzeDatabaze"));
        dej("LabelPrumernaCenaMediaBez0NO", QLatin1Char(' ') + bezNulFilmu);
        dej("LabelPrumernaCenaKnihyBez0NO", QLatin1Char(' ') + bezNulKnih);
        dej("LabelPrumerneHodnoceniNO", QLatin1Char(' ') + jednotky.filmy);
        dej("LabelPrumerneHodnoceniKnihyNO", QLatin1Char(' ') + jednotky.knihy);
        return t;
    }
    const StatistikaKatalogu &k = u->katalog;
    const QString cislo0 = QStringLiteral("0");
    const auto cislo = [](qint64 n) { return QString::number(n); };
    const auto datum = [](const QDateTime &d) { return d.isValid() ? DateHelper::formatDate(d.date()) : QString(); };
    // "div": the whole-number quotient, the remainder dropped.
    const auto prumer = [&](qint64 soucet, qint64 pocet) { return soucet != 0 && pocet != 0 ? cislo(soucet / pocet) : cislo0; };
    const auto ceny = [&](const SouhrnSeznamu &s, const char *celkem, const char *prumerna, const char *bezNul,
                          const QString &zavorka) {
        dej(celkem, DateHelper::formatCurrency(s.cena));
        if (s.cena != 0) {
            dej(prumerna, DateHelper::formatCurrency(PrumernaCastka(s.cena, s.pocet)));
            dej(bezNul, DateHelper::formatCurrency(PrumernaCastka(s.cena, s.pocet - s.bezCeny)) + zavorka);
        } else {
            dej(prumerna, cislo0 + QLatin1Char(' ') + sym);
            dej(bezNul, cislo0 + QLatin1Char(' ') + sym + zavorka);
        }
    };
    const auto spolecne = [&](const SouhrnSeznamu &s, const char *rok, const char *hodnoceni, const QString &jednotka,
                              const char *vlastni, const char *prvni, const char *posledni) {
        dej(rok, prumer(s.roky, s.pocet - s.bezRoku));
        dej(hodnoceni, prumer(s.hodnoceni, s.pocet) + QLatin1Char(' ') + jednotka);
        dej(vlastni, prumer(s.vlastniHodnoceni, s.pocet));
        dej(prvni, s.pocet > 0 ? datum(s.prvni) : QString());
        dej(posledni, s.pocet > 0 ? datum(s.posledni) : QString());
    };

    dej("LabelDatabaze", k.databaze);
    dej("LabelDatum", k.datum);
    dej("LabelVerzeDatabaze", text("LabelVerzeDatabaze") + QLatin1Char(' ') + u->verze);
    dej("LabelPocetFilmuNO", cislo(k.filmy));
    dej("LabelPocetDiskuNO", cislo(k.disky));
    dej("LabelPocetHercuNO", cislo(k.herci));
    dej("LabelPocetKnihNO", cislo(k.knihy));
    dej("LabelPocetAutoruNO", cislo(k.autori));
    dej("LabelPocetKontaktuNO", cislo(k.kontakty));
    dej("LabelPocetPujceniNO", cislo(k.pujceni));
    dej("LabelPocetRezervaciNO", cislo(k.rezervace));
    dej("LabelPujcenoPolozekNO", cislo(k.pujceno));
    dej("LabelPosledniZalohaNO", k.zaloha.text);

    const SouhrnSeznamu &f = k.souhrnFilmu;
    ceny(f, "LabelCelkovaCenaMediiNO", "LabelPrumernaCenaMediaNO", "LabelPrumernaCenaMediaBez0NO", bezNulFilmu);
    spolecne(f, "LabelPrumernyRokVydaniNO", "LabelPrumerneHodnoceniNO", jednotky.filmy,
             "LabelPrumerneVlastniHodnoceniNO", "LabelPrvniZaznamZalozenNO", "LabelPosledniZaznamZalozenNO");
    dej("LabelPrumernaDelkaFilmuNO", prumer(f.delka, f.pocet) + QLatin1Char(' ') + min);
    dej("LabelCelkovaDelkaFilmuNO", cislo(f.delka) + QLatin1Char(' ') + min);

    const SouhrnSeznamu &b = k.souhrnKnih;
    ceny(b, "LabelCelkovaCenaKnihNO", "LabelPrumernaCenaKnihyNO", "LabelPrumernaCenaKnihyBez0NO", bezNulKnih);
    spolecne(b, "LabelPrumernyRokVydaniKnihyNO", "LabelPrumerneHodnoceniKnihyNO", jednotky.knihy,
             "LabelPrumerneVlastniHodnoceniKnihyNO", "LabelPrvniZaznamZalozenKnihyNO",
             "LabelPosledniZaznamZalozenKnihyNO");
    dej("LabelPrumernyPocetStranNO", prumer(b.stran, b.pocet));
    dej("LabelCelkovyPocetStranNO", cislo(b.stran));
    return t;
}
