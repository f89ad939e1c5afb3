/*
 * Checks the text the query-building functions produce: the ORDER BY clause from sort pairs, the
 * whole SELECT from filter pieces plus that clause, and the doubling of quotes. The clause and
 * query cases sit in tables run by one loop, which prints the case name on a mismatch. The pieces
 * reach SestavitDotaz as ready text, either in a StavSeznamu handed in or in the program-wide
 * StavDotazu. In the second form SestavitRazeni has to run first, because the query takes its
 * ordering from KlauzuleRazeni.
 */
#include <gtest/gtest.h>

#include "database/StavDotazu.h"

namespace {

// Fills the slots from the front and leaves the rest at their defaults, so {} in the list makes a
// gap. The index is not checked: a case must not list more pairs than PoleRazeniT has slots.
PoleRazeniT pary(std::initializer_list<PolozkaRazeni> list)
{
    PoleRazeniT p;
    int i = 0;
    for (const PolozkaRazeni &x : list)
        p[i++] = x;
    return p;
}

struct RazeniCase {
    const char *name;
    PoleRazeniT pole;
    const char *klauzule;
};

TEST(SestavitRazeni, ClauseFromActivePairs)
{
    // A pair counts when both its field and its direction are filled; the others are skipped
    // without leaving a comma. Slots Prijmeni ASC, empty, Mesto DESC give " ORDER BY Prijmeni ASC,
    // Mesto DESC". With no active pair the result is empty, without the words ORDER BY.
    const RazeniCase cases[] = {
        {"none", {}, ""},
        {"pair 1", pary({{"Nazev_filmu", "ASC"}}), " ORDER BY Nazev_filmu ASC"},
        {"two pairs", pary({{"Nazev_filmu", "ASC"}, {"Rok_vydani", "DESC"}}),
         " ORDER BY Nazev_filmu ASC, Rok_vydani DESC"},
        {"pairs 1 and 3, gap", pary({{"Prijmeni", "ASC"}, {}, {"Mesto", "DESC"}}),
         " ORDER BY Prijmeni ASC, Mesto DESC"},
        {"field without direction is inactive", pary({{"Prijmeni", "ASC"}, {"Jmeno", ""}}),
         " ORDER BY Prijmeni ASC"},
        {"direction without field is inactive", pary({{"", "DESC"}, {"Jmeno", "ASC"}}),
         " ORDER BY Jmeno ASC"},
        {"pair 1 empty: clause starts with the first active pair",
         pary({{}, {"Rok_vydani", "DESC"}, {"Nazev_filmu", "ASC"}}),
         " ORDER BY Rok_vydani DESC, Nazev_filmu ASC"},
        {"all six",
         pary({{"a", "ASC"}, {"b", "DESC"}, {"c", "ASC"}, {"d", "DESC"}, {"e", "ASC"}, {"f", "DESC"}}),
         " ORDER BY a ASC, b DESC, c ASC, d DESC, e ASC, f DESC"},
    };
    for (const RazeniCase &c : cases)
        EXPECT_EQ(SestavitRazeni(c.pole), QString::fromUtf8(c.klauzule)) << c.name;
}

struct DotazCase {
    const char *name;
    Seznam seznam;
    // The four filter pieces stand in the order in which the query joins them with AND.
    const char *pismeno, *panel, *podrobny, *priznak, *klauzule;
    const char *sql;
};

TEST(SestavitDotaz, ExactTextForStates)
{
    // Each piece brings its own parentheses, so the builder adds just WHERE, AND and the spaces
    // between.
    const char *q = "(Nazev_filmu LIKE \"A%\")";
    const char *p = "(Zanr LIKE \"%drama%\")";
    const char *d = "(Rok_vydani > 1990)";
    const char *f = "(Priznak LIKE \"1_______\")";
    // The clause starts with its own space and can follow the table name or the last piece
    // directly.
    const char *ord = " ORDER BY Nazev_filmu ASC";
    const DotazCase cases[] = {
        {"no piece, no clause", Seznam::Filmy, "", "", "", "", "", "SELECT * FROM Seznam"},
        {"no piece, default clause", Seznam::Filmy, "", "", "", "", ord,
         "SELECT * FROM Seznam ORDER BY Nazev_filmu ASC"},
        {"quick alone", Seznam::Filmy, q, "", "", "", ord,
         "SELECT * FROM Seznam WHERE (Nazev_filmu LIKE \"A%\") ORDER BY Nazev_filmu ASC"},
        {"panel alone", Seznam::Filmy, "", p, "", "", ord,
         "SELECT * FROM Seznam WHERE (Zanr LIKE \"%drama%\") ORDER BY Nazev_filmu ASC"},
        {"detailed alone", Seznam::Filmy, "", "", d, "", ord,
         "SELECT * FROM Seznam WHERE (Rok_vydani > 1990) ORDER BY Nazev_filmu ASC"},
        {"flag alone", Seznam::Filmy, "", "", "", f, ord,
         "SELECT * FROM Seznam WHERE (Priznak LIKE \"1_______\") ORDER BY Nazev_filmu ASC"},
        {"quick and flag", Seznam::Filmy, q, "", "", f, ord,
         "SELECT * FROM Seznam WHERE (Nazev_filmu LIKE \"A%\") AND (Priznak LIKE \"1_______\")"
         " ORDER BY Nazev_filmu ASC"},
        {"all four, several pairs", Seznam::Filmy, q, p, d, f,
         " ORDER BY Nazev_filmu ASC, Rok_vydani DESC",
         "SELECT * FROM Seznam WHERE (Nazev_filmu LIKE \"A%\") AND (Zanr LIKE \"%drama%\") AND"
         " (Rok_vydani > 1990) AND (Priznak LIKE \"1_______\")"
         " ORDER BY Nazev_filmu ASC, Rok_vydani DESC"},
        {"pieces, empty clause", Seznam::Kontakty, "(Prijmeni LIKE \"N%\")", "", "(Cislo > 5)", "", "",
         "SELECT * FROM Kontakty WHERE (Prijmeni LIKE \"N%\") AND (Cislo > 5)"},
        {"flag piece counts only for films and books", Seznam::Herci, "", "", "", f,
         " ORDER BY Hlavni_role ASC", "SELECT * FROM Ciselnik_Hlavni_role ORDER BY Hlavni_role ASC"},
        {"books with flag", Seznam::Knihy, "", "", "", f, " ORDER BY Nazev_knihy ASC",
         "SELECT * FROM SeznamKnih WHERE (Priznak LIKE \"1_______\") ORDER BY Nazev_knihy ASC"},
        {"loans", Seznam::Pujceni, "", "", "", "", " ORDER BY Datum_vraceni ASC",
         "SELECT * FROM Pujceni ORDER BY Datum_vraceni ASC"},
        {"reservations", Seznam::Rezervace, "", "", "", "", "", "SELECT * FROM Rezervace"},
        {"authors", Seznam::Autori, "", "(Autor LIKE \"%K%\")", "", "", " ORDER BY Autor DESC",
         "SELECT * FROM Ciselnik_Autor WHERE (Autor LIKE \"%K%\") ORDER BY Autor DESC"},
    };
    for (const DotazCase &c : cases) {
        // A new state for each case keeps pieces of the previous one out of the query.
        StavSeznamu s;
        s.FiltrPismene = QString::fromUtf8(c.pismeno);
        s.FiltrPanelu = QString::fromUtf8(c.panel);
        s.FiltrPodrobny = QString::fromUtf8(c.podrobny);
        s.FiltrPriznaku = QString::fromUtf8(c.priznak);
        s.KlauzuleRazeni = QString::fromUtf8(c.klauzule);
        EXPECT_EQ(SestavitDotaz(c.seznam, s), QString::fromUtf8(c.sql)) << c.name;
    }
}

TEST(SestavitDotaz, ReadsTheProgramWideStateAndChangesNothing)
{
    // The state is shared by the whole test program, so it is put back at the end. The checks are
    // EXPECT, not ASSERT, so a failure still reaches that last line.
    const TStavDotazu saved = StavDotazu;
    StavDotazu = TStavDotazu{};
    StavDotazu[Seznam::Kontakty].PoleRazeni = pary({{"Prijmeni", "DESC"}, {"Jmeno", "ASC"}});
    SestavitRazeni(Seznam::Kontakty);
    StavDotazu[Seznam::Kontakty].FiltrPanelu = "(Mesto = \"Brno\")";
    // Taken after the setup, so a later difference can come just from building the query.
    const TStavDotazu before = StavDotazu;
    EXPECT_EQ(SestavitDotaz(Seznam::Kontakty),
              "SELECT * FROM Kontakty WHERE (Mesto = \"Brno\") ORDER BY Prijmeni DESC, Jmeno ASC");
    EXPECT_EQ(StavDotazu[Seznam::Kontakty].PoleRazeni, before[Seznam::Kontakty].PoleRazeni);
    EXPECT_EQ(StavDotazu[Seznam::Kontakty].KlauzuleRazeni, before[Seznam::Kontakty].KlauzuleRazeni);
    // This list was reset above, so the filter and ordering of Kontakty must not show up here.
    EXPECT_EQ(SestavitDotaz(Seznam::Filmy), "SELECT * FROM Seznam");
    StavDotazu = saved;
}

TEST(TextDoSQL, DoublesEveryDoubleQuoteOnly)
{
    EXPECT_EQ(TextDoSQL("abc"), "abc");
    EXPECT_EQ(TextDoSQL("a\"b"), "a\"\"b");
    // Two quotes become four; the wildcards and the apostrophe in the next line stay as they are.
    EXPECT_EQ(TextDoSQL("\"\""), "\"\"\"\"");
    EXPECT_EQ(TextDoSQL("50% o'k_"), "50% o'k_");
}

TEST(StavDotazu, ListFactsInDialogOrder)
{
    // The position in this array is the index given to SeznamPodleIndexu, so reordering the lists
    // means reordering these names too.
    const char *tables[] = {"Seznam", "Ciselnik_Hlavni_role", "Kontakty", "Pujceni",
                            "Rezervace", "SeznamKnih", "Ciselnik_Autor"};
    for (int i = 0; i < PocetSeznamu; ++i)
        EXPECT_STREQ(Popis(SeznamPodleIndexu(i)).tabulka, tables[i]);
    // Eight underscores ask for no flag; FiltrPriznaku turns this pattern into an empty piece.
    EXPECT_EQ(StavSeznamu{}.VzorPriznaku, "________");
}

} // namespace
