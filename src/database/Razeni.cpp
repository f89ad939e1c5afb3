/*
 * Keeps the sort order of each list in step between the settings file and the query state. The
 * column names of the schema serve as the whitelist for fields read from settings, because a sort
 * clause is SQL text. Loading fills the pairs of a list first and derives its clause from them;
 * saving writes the pairs alone.
 */
#include "database/Razeni.h"

#include "database/Schema.h"
#include "platform/IniFile.h"

namespace {

const QString sekce = QStringLiteral("SETTINGS");

const QStringList &tabulka(Seznam s)
{
    // Built once, on the first call, and shared by later calls. A list whose table is not in the
    // schema stops a debug build; in a release build its column list stays empty, so no field
    // passes the check.
    static const std::array<QStringList, PocetSeznamu> seznamy = [] {
        std::array<QStringList, PocetSeznamu> l;
        for (int i = 0; i < PocetSeznamu; ++i) {
            const Schema::Tabulka *t = Schema::NajitTabulku(QLatin1String(Popis(SeznamPodleIndexu(i)).tabulka));
            Q_ASSERT(t);
            if (t)
                for (const Schema::Sloupec &c : t->sloupce)
                    l[i] << c.nazev;
        }
        return l;
    }();
    return seznamy[IndexSeznamu(s)];
}

} // namespace

const QStringList &SloupceTabulky(Seznam s)
{
    return tabulka(s);
}

bool JeSloupecTabulky(Seznam s, const QString &pole)
{
    return tabulka(s).contains(pole, Qt::CaseInsensitive);
}

// The direction is compared exactly, so "asc" fails, while the column may differ in case. An empty
// field or direction fails too.
bool JePlatneRazeni(Seznam s, const PolozkaRazeni &p)
{
    return (p.smer == QLatin1String("ASC") || p.smer == QLatin1String("DESC"))
        && JeSloupecTabulky(s, p.pole);
}

QString KlicOrderBy(Seznam s, int i)
{
    QString k = QStringLiteral("OrderBy") + QLatin1String(Popis(s).klic);
    // With i = 2 the key ends in "2"; with 0 it stays bare, which is the older single key.
    return i > 0 ? k + QString::number(i) : k;
}

QString KlicRazeni(Seznam s, int i)
{
    QString k = QStringLiteral("Razeni") + QLatin1String(Popis(s).klic);
    return i > 0 ? k + QString::number(i) : k;
}

bool NacistRazeniZNastaveni(IniFile &ini, TStavDotazu &stav)
{
    bool zapsano = false;
    for (int index = 0; index < PocetSeznamu; ++index) {
        const Seznam s = SeznamPodleIndexu(index);
        StavSeznamu &st = stav[s];
        st.PoleRazeni = PoleRazeniT{};
        st.KlauzuleRazeni.clear();

        const QString pole1 = ini.ReadString(sekce, KlicOrderBy(s, 1), QString());
        const QString smer1 = ini.ReadString(sekce, KlicRazeni(s, 1), QString());
        const QString stareSmer = ini.ReadString(sekce, KlicRazeni(s, 0), QString());
        // Conversion needs both halves of pair 1 empty and an old direction present. An old field
        // without a direction goes to the other branch and is ignored.
        if (pole1.isEmpty() && smer1.isEmpty() && !stareSmer.isEmpty()) {
            // Older settings kept one pair; it becomes pair 1. The values come from a
            // file that may have been edited by hand: only a column of the list's table
            // with a known direction may reach SQL, anything else is dropped.
            const PolozkaRazeni stary{ini.ReadString(sekce, KlicOrderBy(s, 0), QString()), stareSmer};
            if (JePlatneRazeni(s, stary)) {
                st.PoleRazeni[0] = stary;
                ini.WriteString(sekce, KlicOrderBy(s, 1), stary.pole);
                ini.WriteString(sekce, KlicRazeni(s, 1), stary.smer);
                zapsano = true;
            }
        } else {
            for (int i = 1; i <= PocetPoliRazeni; ++i) {
                PolozkaRazeni p{ini.ReadString(sekce, KlicOrderBy(s, i), QString()),
                                ini.ReadString(sekce, KlicRazeni(s, i), QString())};
                // A pair whose field is no column of the table, or whose direction
                // is neither "ASC" nor "DESC", is dropped whole.
                const bool poleOk = p.pole.isEmpty() || JeSloupecTabulky(s, p.pole);
                const bool smerOk = p.smer.isEmpty() || p.smer == QLatin1String("ASC")
                    || p.smer == QLatin1String("DESC");
                // The dropped pair leaves its slot empty; later pairs keep their positions.
                if (!poleOk || !smerOk)
                    p = PolozkaRazeni{};
                st.PoleRazeni[i - 1] = p;
            }
        }
        st.KlauzuleRazeni = SestavitRazeni(st.PoleRazeni);
        // With no usable pair the list falls back to its default column, ascending. This is set in
        // the state only, so it does not affect the return value.
        if (st.KlauzuleRazeni.isEmpty()) {
            st.PoleRazeni[0] = PolozkaRazeni{QLatin1String(Popis(s).vychoziRazeni), QStringLiteral("ASC")};
            st.KlauzuleRazeni = SestavitRazeni(st.PoleRazeni);
        }
    }
    return zapsano;
}

void ZapsatRazeniDoNastaveni(IniFile &ini, const TStavDotazu &stav, Seznam s)
{
    const StavSeznamu &st = stav[s];
    for (int i = 1; i <= PocetPoliRazeni; ++i) {
        // Empty pairs are written as well, so that a sort removed by the user does not come back
        // from a stale key.
        ini.WriteString(sekce, KlicOrderBy(s, i), st.PoleRazeni[i - 1].pole);
        ini.WriteString(sekce, KlicRazeni(s, i), st.PoleRazeni[i - 1].smer);
    }
}
