/*
 * Holds the sort and filter pieces of the seven lists in one global and joins them into each
 * list's SELECT. The pieces are stored as finished SQL text, so a change takes two steps: after
 * KliknutiNaZahlavi edits the sort pairs, SestavitRazeni has to rebuild the stored clause, because
 * SestavitDotaz reads the clause and not the pairs. Table names and flag support come from a fixed
 * table indexed, like the state, by the value of Seznam.
 */
#include "database/StavDotazu.h"

#include <QStringList>
#include <algorithm>

TStavDotazu StavDotazu;

namespace {
// The rows must stand in the order of enum Seznam, whose value is the index; a row out of place
// would give a list another list's table and columns.
const PopisSeznamu popisy[PocetSeznamu] = {
    {"Seznam", "Databaze", "DBGridDatabaze", "ADOQueryDatabaze", "", "TabSheetFilmy",
     "Nazev_filmu", "Nazev_filmu", true},
    {"Ciselnik_Hlavni_role", "Herci", "DBGridHerci", "ADOQueryHerci", "DBGridHerci_",
     "TabSheetHerci", "Hlavni_role", "Hlavni_role", false},
    {"Kontakty", "Kontakty", "DBGridKontakty", "ADOQueryKontakty", "Kontakty_",
     "TabSheetKontakty", "Prijmeni", "Prijmeni", false},
    {"Pujceni", "Pujceni", "DBGridPujceni", "ADOQueryPujceni", "Pujceni_", "TabSheetPujceni",
     "Datum_vraceni", "Prijmeni", false},
    {"Rezervace", "Rezervace", "DBGridRezervace", "ADOQueryRezervace", "Rezervace_",
     "TabSheetRezervace", "Datum_rezervace", "Prijmeni", false},
    {"SeznamKnih", "DatabazeKnihy", "DBGridDatabazeKnihy", "ADOQueryDatabazeKnihy", "Knihy_",
     "TabSheetKnihy", "Nazev_knihy", "Nazev_knihy", true},
    {"Ciselnik_Autor", "Autori", "DBGridAutori", "ADOQueryAutori", "Autori_", "TabSheetAutori",
     "Autor", "Autor", false},
};
}

const PopisSeznamu &Popis(Seznam s)
{
    return popisy[IndexSeznamu(s)];
}

Seznam SeznamPodleIndexu(int index)
{
    Q_ASSERT(index >= 0 && index < PocetSeznamu);
    return static_cast<Seznam>(index);
}

QString SestavitRazeni(const PoleRazeniT &pole)
{
    QStringList casti;
    for (const PolozkaRazeni &p : pole)
        if (p.aktivni())
            casti << p.pole + QLatin1Char(' ') + p.smer;
    // A clause always starts with the first active pair, also when pair 1 is empty:
    // a leading ", " would make the list's SQL invalid.
    if (casti.isEmpty())
        return {};
    return QStringLiteral(" ORDER BY ") + casti.join(QStringLiteral(", "));
}

void SestavitRazeni(Seznam s)
{
    StavSeznamu &stav = StavDotazu[s];
    stav.KlauzuleRazeni = SestavitRazeni(stav.PoleRazeni);
}

QString SestavitDotaz(Seznam s, const StavSeznamu &stav)
{
    QString sql = QStringLiteral("SELECT * FROM ") + QLatin1String(Popis(s).tabulka);
    QStringList kusy;
    // The pieces are joined with AND and get no brackets here, so a piece with an OR at its top
    // level has to bring its own.
    for (const QString *kus : {&stav.FiltrPismene, &stav.FiltrPanelu, &stav.FiltrPodrobny})
        if (!kus->isEmpty())
            kusy << *kus;
    if (Popis(s).priznaky && !stav.FiltrPriznaku.isEmpty())
        kusy << stav.FiltrPriznaku;
    if (!kusy.isEmpty())
        sql += QStringLiteral(" WHERE ") + kusy.join(QStringLiteral(" AND "));
    return sql + stav.KlauzuleRazeni;
}

QString SestavitDotaz(Seznam s)
{
    return SestavitDotaz(s, StavDotazu[s]);
}

QString TextDoSQL(const QString &hodnota)
{
    QString v = hodnota;
    // Doubling keeps a quote inside the literal: a"b becomes a""b.
    return v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
}

QString FiltrPismene(const QString &sloupec, const QString &pismeno)
{
    return QStringLiteral("(") + sloupec + QStringLiteral(" LIKE \"") + TextDoSQL(pismeno) + QStringLiteral("%\")");
}

namespace {
QString otocit(const QString &smer)
{
    return smer == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
}
// Looks at the first two pairs only, so it relies on the pairs being filled from the front.
bool jednoduche(const PoleRazeniT &r) { return !r[0].pole.isEmpty() && r[1].pole.isEmpty(); }
}

bool KliknutiNaZahlavi(PoleRazeniT &razeni, const QString &pole, bool ctrl)
{
    auto jeTo = [&pole](const PolozkaRazeni &p) { return p.pole.compare(pole, Qt::CaseInsensitive) == 0; };
    const bool serazen = std::any_of(razeni.begin(), razeni.end(), jeTo);
    // In a longer sort, a plain click needs a column that is sorted and a Ctrl click one that is
    // not. An empty sort counts as not single, so a plain click does nothing there.
    if (!jednoduche(razeni) && ctrl == serazen)
        return false;
    if (ctrl) {
        for (PolozkaRazeni &p : razeni)
            if (p.pole.isEmpty()) {
                // A new column ends up ascending: it is stored as DESC and the code below reverses
                // it once, whether it is now the single pair or one of several.
                p = {pole, QStringLiteral("DESC")};
                break;
            }
    }
    if (jednoduche(razeni)) {
        // The direction is taken from the old pair and reversed, even when the column changes:
        // with A ASC, a click on B gives B DESC.
        razeni[0] = {pole, otocit(razeni[0].smer)};
    } else {
        for (PolozkaRazeni &p : razeni)
            if (jeTo(p))
                p.smer = otocit(p.smer);
    }
    return true;
}

QString FiltrPriznaku(const QString &vzor, const QString &metoda)
{
    QStringList terminy;
    // An underscore in LIKE matches any one character, so each term tests one position and ignores
    // the other flags. The pattern 1_1_____ gives the terms "1_______" and "__1_____".
    for (int n = 0; n < vzor.size() && n < 8; ++n)
        if (vzor[n] == QLatin1Char('1'))
            terminy << QStringLiteral("(Priznak LIKE \"") + QString(8, QLatin1Char('_')).replace(n, 1, QLatin1Char('1'))
                           + QStringLiteral("\")");
    if (terminy.isEmpty())
        return {};
    // The outer brackets keep the OR together when SestavitDotaz adds other pieces with AND; the
    // AND form needs none.
    if (metoda == QLatin1String("OR"))
        return QLatin1Char('(') + terminy.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return terminy.join(QStringLiteral(" AND "));
}

bool PrikazNaSeznam(const QString &prikaz, Seznam s)
{
    const QString hledany = QStringLiteral("from ") + QString::fromLatin1(Popis(s).tabulka).toLower();
    const QString text = prikaz.toLower();
    // A hit that runs on into a longer name is skipped and the search continues, so a later
    // mention of the right table is still found. The end of the text also ends the name.
    for (qsizetype i = text.indexOf(hledany); i >= 0; i = text.indexOf(hledany, i + 1)) {
        const qsizetype za = i + hledany.size();
        if (za >= text.size() || !(text[za].isLetterOrNumber() || text[za] == QLatin1Char('_')))
            return true;
    }
    return false;
}
