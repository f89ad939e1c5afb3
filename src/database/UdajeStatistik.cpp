/*
 * Turns the film and book lists, as currently filtered, into grouped counts, per-title rankings,
 * code-list sizes and finished label texts. ZadatUdajeStatistik gathers the list queries and names
 * first. SpocitatUdajeStatistik then splits the work into pieces that a few threads take from a
 * shared counter, each thread on its own connection. The pieces share one result but write
 * different members of it, so the result needs no lock; progress lives in atomics and the first
 * error behind a mutex. TextyStatistik formats the finished result and runs no query.
 */
#include "database/UdajeStatistik.h"

#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/Connection.h"
#include "platform/db/JetSql.h"
#include "platform/db/RowScan.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>
#include <tuple>
#include <vector>

// The position of a row here is also its index in UdajeStatistik::rozdeleni, because the pieces
// store their results by the indices mrizkySeznamu returns; moving a row moves its result.
// Rankings of one list have to name the same title column, since seradit reads a single title for
// them.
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

// A code table and the language-file key of its name. Names and sizes are produced by separate
// functions and meet again by position, so both have to walk the same array in the same order.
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
// Ciselnik_Typ_media, Ciselnik_Oceneni, Ciselnik_Umisteni and Ciselnik_Zanr also stand in the film
// array; their sizes count the whole table in both places, only the displayed name differs.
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
    // The exact comparison settles names that the collation holds equal. The rows come out of a
    // hash in no fixed order and std::sort is not stable, so without it such rows could change
    // places between runs.
    const int c = db::jet::compareText(a.nazev, b.nazev);
    return c != 0 ? c < 0 : a.nazev < b.nazev;
}

// A null pointer means the count cannot be cancelled. The code thrown is the one SQLite gives an
// interrupted statement, so a caller can treat a stop between pieces and one inside a query alike.
void zastavitPriZruseni(const std::atomic<bool> *zruseno)
{
    if (zruseno && zruseno->load())
        throw db::DbError(QStringLiteral("The count was cancelled"), 9 /* SQLITE_INTERRUPT */);
}

QString zListu(const SeznamKeSpocitani &seznam)
{
    // The list's own query becomes a subquery, so its filter carries over to whatever is counted
    // from it. The text must therefore be able to stand inside parentheses.
    return QStringLiteral(" FROM (%1) AS Seznam_statistiky").arg(seznam.sql);
}

// Case is ignored because SQLite matches column names that way too.
bool ma(const SeznamKeSpocitani &seznam, const char *sloupec)
{
    return seznam.sloupce.contains(QLatin1String(sloupec), Qt::CaseInsensitive);
}

// The grouped grids `popisy` of one list from one grouping of its rows. The engine counts each
// combination of exact values (few values, many rows); here each grid adds up its values, and
// joins those equal when upper-cased into a group named as its most recently added row writes it.
std::vector<QList<RadekRozdeleni>> seskupit(db::Connection &spojeni, const SeznamKeSpocitani &seznam,
                                            const std::vector<const PopisRozdeleni *> &popisy)
{
    // Sized before the early return, so callers get one entry per description, in the same order,
    // even for a list without a query; they index it and call front() without checking.
    std::vector<QList<RadekRozdeleni>> vysledek(popisy.size());
    if (seznam.sql.isEmpty() || popisy.empty())
        return vysledek;
    // A column the list lacks reads as empty.
    QStringList hodnoty, skupiny;
    for (const PopisRozdeleni *p : popisy) {
        // A missing column still takes its place in the SELECT as NULL, which keeps result column
        // i belonging to grid i. It is left out of the grouping, where it would add nothing.
        const bool je = ma(seznam, p->sloupec);
        hodnoty << (je ? QLatin1String(p->sloupec) : QStringLiteral("NULL"));
        // BINARY overrides whatever collation the column has. Otherwise the engine could merge
        // spellings and return an arbitrary one, and the choice of the newest spelling below would
        // be lost.
        if (je)
            skupiny << QLatin1String(p->sloupec) + QStringLiteral(" COLLATE BINARY");
    }
    const int n = int(popisy.size());
    // Columns 0 to n-1 are the values, n is the count and n+1 the highest Id_radku, or 0 if the
    // list has none. The texts go through one arg call because it substitutes in a single pass: a
    // percent sign followed by a digit in the list's filter is then left as it stands.
    QString sql = QStringLiteral("SELECT %1, COUNT(*), %2%3")
                      .arg(hodnoty.join(QStringLiteral(", ")),
                           ma(seznam, "Id_radku") ? QStringLiteral("MAX(Id_radku)") : QStringLiteral("0"), zListu(seznam));
    if (!skupiny.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + skupiny.join(QStringLiteral(", "));
    struct Presna {
        qint64 pocet = 0, posledni = -1;
    };
    std::vector<QHash<QString, Presna>> presne(popisy.size());
    db::RowScan q(spojeni, sql);
    while (q.next()) {
        const qint64 pocet = q.integer(n), posledni = q.integer(n + 1);
        // With no column to group by, the aggregate returns one row even for an empty list. Its
        // count of 0 must not create a group.
        if (pocet == 0)
            continue;
        for (int i = 0; i < n; ++i) {
            // A number and its text read alike, as the list's field gives them.
            Presna &g = presne[size_t(i)][QString::fromUtf8(q.text(i))];
            // Each combination counts once in every grid. If Drama with USA has 3 rows and Drama
            // with UK has 2, the first grid gets Drama 5 and the second gets USA 3 and UK 2.
            g.pocet += pocet;
            g.posledni = std::max(g.posledni, posledni);
        }
    }

    const QLocale locale = DateHelper::locale();
    for (size_t i = 0; i < popisy.size(); ++i) {
        struct Skupina {
            QString nazev;
            // Starting at -1 lets the first spelling name the group even when its id is 0, as it
            // is for lists without Id_radku.
            qint64 pocet = 0, posledni = -1;
        };
        QHash<QString, Skupina> skupiny;
        for (auto it = presne[i].cbegin(); it != presne[i].cend(); ++it) {
            // The empty name is put in before grouping, so empty values join rows that really
            // contain that text: in a rating grid, empty and 0 form one group.
            const QString text = it.key().isEmpty() ? QLatin1String(popisy[i]->prazdna) : it.key();
            Skupina &g = skupiny[locale.toUpper(text)];
            g.pocet += it.value().pocet;
            // The spelling with the higher id names the group: "drama" with 4 rows up to id 90 and
            // "Drama" with 6 rows up to id 70 give "drama" with 10. On equal ids the greater text
            // wins, so the name does not depend on the hash's iteration order.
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

// The rankings `popisy` of one list (they share its title column) from one read of its rows,
// which the engine brings in title order under the catalogue's collation; each ranking then
// orders them by count, largest first, keeping that order among equal counts.
std::vector<RadkyRozdeleni> seradit(db::Connection &spojeni, const SeznamKeSpocitani &seznam,
                                    const std::vector<const PopisRozdeleni *> &popisy)
{
    std::vector<RadkyRozdeleni> vysledek(popisy.size());
    if (seznam.sql.isEmpty() || popisy.empty())
        return vysledek;
    // For a ranking, prazdna holds the title column. The first description's column is the one
    // read for all of them; the assertion below checks this in debug builds only.
    const char *titul = popisy.front()->prazdna;
    QStringList vyber{ma(seznam, titul) ? QStringLiteral("IFNULL(%1, '') AS Titul_statistiky").arg(QLatin1String(titul))
                                        : QStringLiteral("'' AS Titul_statistiky")};
    for (const PopisRozdeleni *p : popisy) {
        Q_ASSERT(qstrcmp(titul, p->prazdna) == 0);
        vyber << (ma(seznam, p->sloupec) ? CeleCisloSql(QLatin1String(p->sloupec)) : QStringLiteral("0"));
    }
    auto tituly = std::make_shared<TitulySeznamu>();
    std::vector<std::vector<qint32>> pocty(popisy.size());
    // The row count is a hint for reserving memory and may be -1 when unknown; the vectors grow as
    // needed if it is wrong. The extra element is for the end of the last title.
    if (seznam.otevreno > 0) {
        tituly->zacatky.reserve(size_t(seznam.otevreno) + 1);
        for (auto &p : pocty)
            p.reserve(size_t(seznam.otevreno));
    }
    // The alias lets the ORDER BY work the same whether the title is a real column or the constant
    // empty text. The BINARY term fixes the order of titles whose sort keys are equal.
    db::RowScan q(spojeni, QStringLiteral("SELECT %1%2 ORDER BY sort_key(Titul_statistiky), Titul_statistiky COLLATE BINARY")
                              .arg(vyber.join(QStringLiteral(", ")), zListu(seznam)));
    while (q.next()) {
        // The title and the counts of a row are appended together, so one row number indexes both
        // the titles and every vector in pocty. Skipping a row in one of them would shift all
        // later pairs.
        tituly->pridat(q.text(0));
        for (size_t i = 0; i < popisy.size(); ++i)
            pocty[i].push_back(qint32(q.integer(int(i) + 1)));
    }
    // Done before the titles are shared as const, since the rankings keep this block for as long
    // as they live and the growth reserve would stay with it.
    tituly->text.shrink_to_fit();
    tituly->zacatky.shrink_to_fit();
    for (size_t i = 0; i < popisy.size(); ++i) {
        std::vector<quint32> poradi(pocty[i].size());
        std::iota(poradi.begin(), poradi.end(), 0u);
        const std::vector<qint32> &p = pocty[i];
        // Sorts row numbers, leaving titles and counts in place. Rows arrive in title order, so
        // stability is what orders equal counts by title: counts 2, 5, 5, 0 give the order 1, 2,
        // 0, 3.
        std::stable_sort(poradi.begin(), poradi.end(), [&](quint32 a, quint32 b) { return p[a] > p[b]; });
        vysledek[i] = RadkyRozdeleni(tituly, std::move(pocty[i]), std::move(poradi));
    }
    return vysledek;
}

// The grids of list `s`, rankings or grouped ones, in table order.
std::vector<size_t> mrizkySeznamu(SeznamDM s, bool poradi)
{
    // For films the rankings are 5 and 6 and the grouped grids 0 to 4; for books 11 and 12, and 7
    // to 10. The four sets do not overlap and together cover the table.
    std::vector<size_t> mrizky;
    for (size_t i = 0; i < Rozdeleni.size(); ++i)
        if (Rozdeleni[i].seznam == s && Rozdeleni[i].poradi == poradi)
            mrizky.push_back(i);
    return mrizky;
}

// The pointers refer to the constant table, so they stay valid after the index vector is gone, and
// they keep its order.
std::vector<const PopisRozdeleni *> popisy(const std::vector<size_t> &mrizky)
{
    std::vector<const PopisRozdeleni *> p;
    for (const size_t i : mrizky)
        p.push_back(&Rozdeleni[i]);
    return p;
}

SeznamKeSpocitani seznamDM(TDM &dm, SeznamDM s)
{
    const RadkySeznamu r = RadkySeznamuDM(dm, s);
    // An inactive list has no row count to offer, so -1 marks it as unknown; its query can still
    // be counted.
    return {r.sql, r.sloupce, r.seznam.Active() ? r.seznam.RecordCount() : -1};
}

}  // namespace

// Leaves the titles null, which is how the accessors recognise a grouped grid and read from the
// groups.
RadkyRozdeleni::RadkyRozdeleni(QList<RadekRozdeleni> skupiny)
    : d(std::make_shared<const Data>(Data{std::move(skupiny), {}, {}, {}}))
{
}

// The titles must not be null, or the accessors would take the ranking for a grouped grid. Each
// value in poradi has to be a valid index into both the titles and pocty.
RadkyRozdeleni::RadkyRozdeleni(std::shared_ptr<const TitulySeznamu> tituly, std::vector<qint32> pocty,
                               std::vector<quint32> poradi)
    : d(std::make_shared<const Data>(Data{{}, std::move(tituly), std::move(pocty), std::move(poradi)}))
{
}

QList<RadekRozdeleni> RadkyRozdeleni::radky() const
{
    // Builds a string for every row, so for a ranking this gives up the saving of the shared title
    // block; reading single rows by index avoids that.
    QList<RadekRozdeleni> r;
    r.reserve(size());
    for (int i = 0; i < size(); ++i)
        r.append(value(i));
    return r;
}

QList<RadekRozdeleni> NaplnitRozdeleni(TDM &dm, SeznamDM s, const char *sloupec, const char *prazdna)
{
    // The page and grid names stay blank because the counting does not read them. The description
    // lives on the stack, which is enough as its address is used only during the call.
    const PopisRozdeleni p{"", "", s, false, sloupec, prazdna, false};
    return seskupit(*DotazSeznamu(dm, s).connection(), seznamDM(dm, s), {&p}).front();
}

QList<RadekRozdeleni> NaplnitPoradi(TDM &dm, SeznamDM s, const char *sloupec, const char *titul)
{
    // The title column goes into the field that holds the empty name for grouped grids; seradit
    // reads it from there.
    const PopisRozdeleni p{"", "", s, true, sloupec, titul, false};
    return seradit(*DotazSeznamu(dm, s).connection(), seznamDM(dm, s), {&p}).front().radky();
}

int MaximumPruhu(const QList<RadekRozdeleni> &radky)
{
    // Takes the first row without searching, so the rows must already be sorted by count.
    return radky.isEmpty() || radky.front().pocet == 0 ? 100 : radky.front().pocet;
}

int MaximumPruhu(const RadkyRozdeleni &radky)
{
    return radky.isEmpty() || radky.pocet(0) == 0 ? 100 : radky.pocet(0);
}

QStringList NazvyCiselniku(bool knihy)
{
    QStringList nazvy;
    const QString sekce = knihy ? QStringLiteral("DBGRIDDATABAZEKNIHY") : QStringLiteral("DBGRIDDATABAZE");
    // Generic because the two arrays differ in length and so in type.
    const auto pridat = [&](const auto &seznam) {
        for (const Ciselnik &c : seznam)
            nazvy << DatabazeText(sekce, QLatin1String(c.klic));
    };
    knihy ? pridat(ciselnikyKnih) : pridat(ciselnikyFilmu);
    return nazvy;
}

QList<RadekRozdeleni> VelikostiCiselniku(db::Connection &spojeni, bool knihy, const QStringList &nazvy)
{
    QList<RadekRozdeleni> radky;
    const QStringList tabulky = TabulkyCiselniku(knihy);
    for (int i = 0; i < tabulky.size(); ++i) {
        db::RowScan q(spojeni, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabulky[i]));
        // Name and table are matched by position, so the names must come from NazvyCiselniku for
        // the same kind of list. If there are too few, value() gives an empty name instead of
        // failing.
        radky.append({nazvy.value(i), q.next() ? int(q.integer(0)) : 0});
    }
    // Stable, so code lists whose names compare equal keep their table order.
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

ZadaniUdajuStatistik ZadatUdajeStatistik(TDM &dm, const QString &cesta, int upozornitPoDnech)
{
    ZadaniUdajuStatistik z;
    z.katalog = ZadatStatistiku(dm, cesta);
    z.verze = Databaze::VerzeDatabaze;
    z.zaloha = NacistPosledniZalohu(dm, upozornitPoDnech);
    // Looked up here because VelikostiCiselniku takes its names as an argument and does not read
    // the language file on a computing thread.
    z.nazvyCiselnikuFilmu = NazvyCiselniku(false);
    z.nazvyCiselnikuKnih = NazvyCiselniku(true);
    return z;
}

UdajeStatistik SpocitatUdajeStatistik(const ZadaniUdajuStatistik &z, const std::atomic<bool> *zruseno,
                                      const std::function<void(int)> &postup)
{
    UdajeStatistik u;
    u.verze = z.verze;
    // The pieces, longest first; each reads the whole list it counts, so they run side by side,
    // each on a connection of its own.
    // `radky`: the rows its scans step through (0: not known), for the bar to move meanwhile.
    struct Kus {
        // The share of the progress bar the piece is worth. The weights are 4, then 3 and 3 for
        // films, 1 and 1 for books, and 1 for the code lists, 13 in all.
        int vaha;
        qint64 radky;
        // Runs later on one of the threads, and must write only members of the result that no
        // other piece writes.
        std::function<void(db::Connection &)> prace;
    };
    const auto radkySeznamu = [](const SeznamKeSpocitani &s) { return qint64(std::max(s.otevreno, 0)); };
    std::vector<Kus> kusy;
    kusy.push_back({4, radkySeznamu(z.katalog.filmy) + radkySeznamu(z.katalog.knihy),
                    [&](db::Connection &c) { u.katalog = SpocitatStatistiku(z.katalog, c, zruseno); }});
    for (const auto &[s, seznam] : {std::pair{SeznamDM::Filmy, &z.katalog.filmy}, {SeznamDM::Knihy, &z.katalog.knihy}}) {
        const bool filmy = s == SeznamDM::Filmy;
        for (const bool poradi : {true, false}) {
            // The loop variables are captured by value because the piece runs after the loops have
            // ended. The rest is captured by reference and outlives the threads, which are joined
            // before this function returns.
            kusy.push_back({filmy ? 3 : 1, radkySeznamu(*seznam), [&, s, seznam, poradi](db::Connection &c) {
                                const std::vector<size_t> mrizky = mrizkySeznamu(s, poradi);
                                if (poradi) {
                                    std::vector<RadkyRozdeleni> r = seradit(c, *seznam, popisy(mrizky));
                                    for (size_t j = 0; j < mrizky.size(); ++j)
                                        u.rozdeleni[mrizky[j]] = std::move(r[j]);
                                } else {
                                    std::vector<QList<RadekRozdeleni>> r = seskupit(c, *seznam, popisy(mrizky));
                                    for (size_t j = 0; j < mrizky.size(); ++j)
                                        u.rozdeleni[mrizky[j]] = std::move(r[j]);
                                }
                            }});
        }
    }
    // The row count of 0 leaves this piece unwatched, so the bar moves for it only when it ends.
    kusy.push_back({1, 0, [&](db::Connection &c) {
                        u.ciselnikyFilmu = VelikostiCiselniku(c, false, z.nazvyCiselnikuFilmu);
                        u.ciselnikyKnih = VelikostiCiselniku(c, true, z.nazvyCiselnikuKnih);
                    }});
    int celkem = 0;
    for (const Kus &k : kusy)
        celkem += k.vaha;

    // Half of the hardware threads, at least 1 and at most 3: 4 give 2 and 16 give 3. The lower
    // limit also covers hardware_concurrency returning 0 when the number is unknown.
    const int vlaken = int(std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 1, 3));
    // The work done in thousandths of a weight: the pieces ended, and each thread's piece as far
    // as its scans came (a piece's rows are read first, grouped or ordered after).
    constexpr qint64 kDilu = 1000;
    std::atomic<qint64> hotovo{0};
    std::vector<std::atomic<qint64>> rozpracovano(static_cast<size_t>(vlaken));
    // With 4000 finished, 1500 under way and a total of 13000, this reports 1000 * 5500 / 13000 =
    // 423. No lock is held, so postup may run on several threads at once and has to allow for
    // that, and for values arriving out of order.
    const auto ohlasit = [&] {
        qint64 h = hotovo;
        for (const std::atomic<qint64> &r : rozpracovano)
            h += r;
        postup(int(KrokuStatistik * std::min<qint64>(h, celkem * kDilu) / (celkem * kDilu)));
    };
    std::atomic<size_t> dalsi{0};
    std::mutex zamek;
    QString chyba;
    int kodChyby = 0;
    std::atomic<bool> selhalo{false};
    // The body of every thread, this one included. Errors are caught and stored here because an
    // exception leaving a std::thread ends the program.
    const auto pracovat = [&](int vlakno) {
        try {
            db::Connection spojeni;
            spojeni.setConnectionString(db::Connection::forPath(z.katalog.cesta));
            spojeni.OpenReader(zruseno);
            // Several of these run at once, each sorting a whole list.
            db::LimitSortMemory(spojeni, 2048);
            std::atomic<qint64> &rozdelano = rozpracovano[size_t(vlakno)];
            // The increment hands each index to exactly one thread. The failure flag is tested
            // first, so after an error no new piece is taken, while pieces already running go on
            // to their end or their own error.
            for (size_t i; !selhalo && (i = dalsi++) < kusy.size();) {
                zastavitPriZruseni(zruseno);
                const Kus &kus = kusy[i];
                if (postup && kus.radky > 0)
                    db::WatchScans(spojeni, [&](qint64 radky) {
                        // A piece of weight 3 that has stepped through 5000 of 20000 rows stands
                        // at 750. The minimum keeps it within its weight when the scans read more
                        // rows than were announced.
                        rozdelano = kus.vaha * kDilu * std::min(radky, kus.radky) / kus.radky;
                        ohlasit();
                    });
                kus.prace(spojeni);
                // Removes the callback, which refers to this piece, before the next one starts;
                // otherwise a piece without a row count would still report through it.
                db::WatchScans(spojeni, {});
                // Never counted twice: a report between the two lines only falls short.
                rozdelano = 0;
                hotovo += kus.vaha * kDilu;
                if (postup)
                    ohlasit();
            }
        } catch (const db::DbError &e) {
            const std::lock_guard l(zamek);
            // The exchange lets only the first failure store its message. Later ones are often
            // consequences of it and are dropped.
            if (!selhalo.exchange(true)) {
                chyba = e.Message();
                kodChyby = e.sqliteCode();
            }
        } catch (const std::exception &e) {
            const std::lock_guard l(zamek);
            if (!selhalo.exchange(true))
                chyba = QString::fromUtf8(e.what());
        }
    };
    std::vector<std::thread> vlakna;
    for (int v = 1; v < vlaken; ++v)
        vlakna.emplace_back(pracovat, v);
    // This thread works as number 0, so one fewer is started, and with a single worker none is.
    pracovat(0);
    // Joining comes before the failure flag, the error text and the result are read: after it no
    // thread can still write them, so they need no lock from here on.
    for (std::thread &v : vlakna)
        v.join();
    if (selhalo)
        throw db::DbError(chyba, kodChyby);
    // Catches a cancellation that came after the last piece was taken, so a cancelled count does
    // not return as a finished one.
    zastavitPriZruseni(zruseno);
    // Set only now because the catalogue piece assigns the whole of u.katalog and would overwrite
    // it.
    u.katalog.zaloha = z.zaloha;
    return u;
}

UdajeStatistik SpocitatUdajeStatistik(TDM &dm, const QString &cesta, int upozornitPoDnech)
{
    return SpocitatUdajeStatistik(ZadatUdajeStatistik(dm, cesta, upozornitPoDnech));
}

qint64 PrumernaCastka(__int128 soucet, qint64 pocet)
{
    if (pocet == 0)
        return 0;
    // Division truncates towards zero and the remainder decides the rest: 7 / 2 gives 3 with
    // remainder 1, exactly half, and 3 is odd, so 4; 5 / 2 stays at 2; -7 / 2 becomes -4.
    __int128 podil = soucet / pocet;
    const __int128 zbytek = soucet % pocet;
    // Half of the divisor decides; exactly half goes to the even neighbour.
    const __int128 dvojnasobek = 2 * (zbytek < 0 ? -zbytek : zbytek);
    // Widened before negating, since the smallest qint64 has no positive counterpart in its own
    // type.
    const __int128 delitel = pocet < 0 ? -__int128(pocet) : __int128(pocet);
    // Taken from the operands because a truncated quotient of 0 has lost its sign: -3 / 4 gives 0
    // with remainder -3 and must round to -1.
    const bool zaporny = (soucet < 0) != (pocet < 0);
    if (dvojnasobek > delitel || (dvojnasobek == delitel && podil % 2 != 0))
        podil += zaporny ? -1 : 1;
    // The average of amounts is an amount.
    return qint64(std::clamp<__int128>(podil, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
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
    // Without figures the same 33 labels are returned as with them, so a label added to one branch
    // belongs in the other too; otherwise the caller would get no entry for it in one of the two
    // states.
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
    // A figure of a list that could not be counted stays empty.
    SeznamDM zdroj = SeznamDM::Filmy;
    const auto dejZ = [&](const char *label, const QString &hodnota) { dej(label, k.spocitano(zdroj) ? hodnota : QString()); };
    const auto ceny = [&](const SouhrnSeznamu &s, const char *celkem, const char *prumerna, const char *bezNul,
                          const QString &zavorka) {
        // A total beyond what one amount holds says so; the averages still have theirs. A price
        // past the range of money leaves no figure of prices true.
        const bool vejdeSe = s.cena >= std::numeric_limits<qint64>::min() && s.cena <= std::numeric_limits<qint64>::max();
        const QString nelze = DatabazeText(QStringLiteral("sNelzeZobrazit"));
        dejZ(celkem, vejdeSe && s.cenaMimo == 0 ? DateHelper::formatCurrency(qint64(s.cena)) : nelze);
        if (s.cenaMimo > 0) {
            dejZ(prumerna, nelze);
            dejZ(bezNul, nelze + zavorka);
        } else if (s.cena != 0) {
            dejZ(prumerna, DateHelper::formatCurrency(PrumernaCastka(s.cena, s.pocet)));
            // Amounts are in ten-thousandths: 6000000 over 3 rows, one without a price, averages
            // 2000000, and 3000000 without that row. If every row were priceless the divisor would
            // be 0, for which PrumernaCastka returns 0.
            dejZ(bezNul, DateHelper::formatCurrency(PrumernaCastka(s.cena, s.pocet - s.bezCeny)) + zavorka);
        } else {
            dejZ(prumerna, cislo0 + QLatin1Char(' ') + sym);
            dejZ(bezNul, cislo0 + QLatin1Char(' ') + sym + zavorka);
        }
    };
    const auto spolecne = [&](const SouhrnSeznamu &s, const char *rok, const char *hodnoceni, const QString &jednotka,
                              const char *vlastni, const char *prvni, const char *posledni) {
        // Rows without a year are left out of the divisor: 2000, 2010 and one blank give 4010 / 2
        // = 2005, where dividing by 3 would give 1336. The ratings below are divided by all rows,
        // so unrated ones lower their average.
        dejZ(rok, prumer(s.roky, s.pocet - s.bezRoku));
        dejZ(hodnoceni, prumer(s.hodnoceni, s.pocet) + QLatin1Char(' ') + jednotka);
        dejZ(vlastni, prumer(s.vlastniHodnoceni, s.pocet));
        dejZ(prvni, s.pocet > 0 ? datum(s.prvni) : QString());
        dejZ(posledni, s.pocet > 0 ? datum(s.posledni) : QString());
    };

    dej("LabelDatabaze", k.databaze);
    dej("LabelDatum", k.datum);
    dej("LabelVerzeDatabaze", text("LabelVerzeDatabaze") + QLatin1Char(' ') + u->verze);
    // Each count is tied to the list it depends on, so one list that failed to count blanks its
    // own labels and leaves the others. The disc count depends on the film list.
    const std::tuple<const char *, SeznamDM, qint64> pocty[] = {
        {"LabelPocetFilmuNO", SeznamDM::Filmy, k.filmy},          {"LabelPocetDiskuNO", SeznamDM::Filmy, k.disky},
        {"LabelPocetHercuNO", SeznamDM::Herci, k.herci},          {"LabelPocetKnihNO", SeznamDM::Knihy, k.knihy},
        {"LabelPocetAutoruNO", SeznamDM::Autori, k.autori},       {"LabelPocetKontaktuNO", SeznamDM::Kontakty, k.kontakty},
        {"LabelPocetPujceniNO", SeznamDM::Pujceni, k.pujceni},    {"LabelPocetRezervaciNO", SeznamDM::Rezervace, k.rezervace}};
    for (const auto &[label, seznam, n] : pocty) {
        zdroj = seznam;
        dejZ(label, cislo(n));
    }
    // This figure needs both lists, while dejZ checks just one, so the test is written out here.
    dej("LabelPujcenoPolozekNO",
        k.spocitano(SeznamDM::Filmy) && k.spocitano(SeznamDM::Knihy) ? cislo(k.pujceno) : QString());
    dej("LabelPosledniZalohaNO", k.zaloha.text);

    zdroj = SeznamDM::Filmy;
    const SouhrnSeznamu &f = k.souhrnFilmu;
    ceny(f, "LabelCelkovaCenaMediiNO", "LabelPrumernaCenaMediaNO", "LabelPrumernaCenaMediaBez0NO", bezNulFilmu);
    spolecne(f, "LabelPrumernyRokVydaniNO", "LabelPrumerneHodnoceniNO", jednotky.filmy,
             "LabelPrumerneVlastniHodnoceniNO", "LabelPrvniZaznamZalozenNO", "LabelPosledniZaznamZalozenNO");
    dejZ("LabelPrumernaDelkaFilmuNO", prumer(f.delka, f.pocet) + QLatin1Char(' ') + min);
    dejZ("LabelCelkovaDelkaFilmuNO", cislo(f.delka) + QLatin1Char(' ') + min);

    zdroj = SeznamDM::Knihy;
    const SouhrnSeznamu &b = k.souhrnKnih;
    ceny(b, "LabelCelkovaCenaKnihNO", "LabelPrumernaCenaKnihyNO", "LabelPrumernaCenaKnihyBez0NO", bezNulKnih);
    spolecne(b, "LabelPrumernyRokVydaniKnihyNO", "LabelPrumerneHodnoceniKnihyNO", jednotky.knihy,
             "LabelPrumerneVlastniHodnoceniKnihyNO", "LabelPrvniZaznamZalozenKnihyNO",
             "LabelPosledniZaznamZalozenKnihyNO");
    dejZ("LabelPrumernyPocetStranNO", prumer(b.stran, b.pocet));
    dejZ("LabelCelkovyPocetStranNO", cislo(b.stran));
    return t;
}
