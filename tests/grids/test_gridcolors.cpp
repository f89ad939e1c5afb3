/*
 * Checks how the colours of one grid cell are chosen, without creating a widget. The tests fill a
 * settings object, a record and a Bunka describing the cell, pass them to barvyBunky and compare
 * its optional results: the text colour, the state background and the cell's own fill. The helpers
 * make this readable: barevne gives each colour its own red value, film builds a record, and red
 * turns a result into one number. The rule for what counts as new, jeNovinka, is also tested by
 * itself.
 */
#include <gtest/gtest.h>

#include "mainwindow/GridColors.h"

using namespace GridColors;

namespace {

// Today is handed to the code as a value, so the expectations do not depend on the day the tests
// run.
const QDate kDnes(2026, 3, 15);

// Distinct colours so every rule's result can be told apart.
Nastaveni barevne()
{
    Nastaveni n;
    // Red values 1 to 4 are cell fills. From 10 on they come in pairs, an even one for the text
    // and the next odd one for the background, so 14 and 15 belong to the same state.
    n.clLicheRadky = QColor(1, 0, 0);
    n.clSudeRadky = QColor(2, 0, 0);
    n.clZvyraznitSloupceDleRazeni = QColor(3, 0, 0);
    n.clVyber = QColor(4, 0, 0);
    n.clNovinka = QColor(10, 0, 0);
    n.clNovinkaPozadi = QColor(11, 0, 0);
    n.clShlednuto = QColor(12, 0, 0);
    n.clShlednutoPozadi = QColor(13, 0, 0);
    n.clPujcene = QColor(14, 0, 0);
    n.clPujcenePozadi = QColor(15, 0, 0);
    n.clVyrazeno = QColor(16, 0, 0);
    n.clVyrazenoPozadi = QColor(17, 0, 0);
    n.clNalezenyZaznam = QColor(18, 0, 0);
    n.clNalezenyZaznamPozadi = QColor(19, 0, 0);
    return n;
}

// All three flags are given a value here. A test that needs an unreadable field resets it
// afterwards.
Zaznam film(qint64 id, QDateTime koupeno, bool shl, bool puj, bool vyr)
{
    Zaznam z;
    z.Id_radku = id;
    z.Datum_porizeni = koupeno;
    z.Shlednuto = shl;
    z.Pujceno = puj;
    z.Vyrazeno = vyr;
    return z;
}

// A real red channel is 0 to 255, so -1 can stand for "no colour" and one comparison checks both
// presence and value.
int red(const std::optional<QColor> &c) { return c ? c->red() : -1; }

QDateTime dne(int day, int h = 0) { return QDateTime(QDate(2026, 3, day), QTime(h, 0)); }

} // namespace

TEST(GridColors, NewLastsNovinkaDaysFromMidnight)
{
    // Five days before 15 March is 10 March 0:00, and a film must be later than that: midnight
    // itself fails, 8:00 on the same day passes.
    EXPECT_FALSE(jeNovinka(dne(10), 5, kDnes));
    EXPECT_TRUE(jeNovinka(dne(10, 8), 5, kDnes));
    EXPECT_TRUE(jeNovinka(dne(11), 5, kDnes));
    EXPECT_FALSE(jeNovinka(QDateTime(), 5, kDnes));
    // 100000 days reach back about 273 years, well before 1900, so the window alone would accept
    // this date; it is refused all the same.
    EXPECT_FALSE(jeNovinka(QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 100000, kDnes));
}

// State rules of the films and books grids (stripes and sort highlighting off).
struct StavCase {
    const char *name;
    Mrizka mrizka;
    Zaznam z;
    // Compared with the record's Id_radku; the rows below use ids 1, 3 and 7, so 0 matches none of
    // them.
    qint64 nalezeny;
    bool vybrana;
    int text;   // expected red channel of the text colour, -1 none
    int pozadi; // expected red channel of the state background, -1 none
};

class StateRules : public ::testing::TestWithParam<StavCase> {};

TEST_P(StateRules, TextAndBackground)
{
    const StavCase &c = GetParam();
    // The stripe and sort switches must stay off here, because any one of them would remove the
    // state background that the table expects.
    Bunka b;
    b.mrizka = c.mrizka;
    b.dnes = kDnes;
    b.NalezenyZaznam = c.nalezeny;
    b.vybrana = c.vybrana;
    const Barvy r = barvyBunky(barevne(), c.z, b);
    EXPECT_EQ(red(r.text), c.text) << c.name;
    EXPECT_EQ(red(r.pozadi), c.pozadi) << c.name;
    EXPECT_FALSE(r.bunka) << c.name;
}

// For films, text and background rank the found state differently. Row 7 with every state set gets
// the found text 18 but keeps the discarded background 17; the found background 19 shows only when
// no other state fills the cell.
INSTANTIATE_TEST_SUITE_P(
    Table, StateRules,
    ::testing::Values(
        StavCase{"plain", Mrizka::Filmy, film(1, dne(1), false, false, false), 0, false, -1, -1},
        StavCase{"new", Mrizka::Filmy, film(1, dne(14), false, false, false), 0, false, 10, 11},
        StavCase{"lent new watched", Mrizka::Filmy, film(1, dne(14), true, true, false), 0, false, 14, 15},
        StavCase{"discarded and lent", Mrizka::Filmy, film(1, dne(1), false, true, true), 0, false, 16, 17},
        StavCase{"found whatever its state", Mrizka::Filmy, film(7, dne(14), true, true, true), 7, false, 18, 17},
        StavCase{"found and lent", Mrizka::Filmy, film(7, dne(1), false, true, false), 7, false, 18, 15},
        StavCase{"found alone", Mrizka::Filmy, film(7, dne(1), false, false, false), 7, false, 18, 19},
        StavCase{"read book", Mrizka::Knihy, film(1, dne(1), true, false, false), 0, false, 12, 13},
        StavCase{"lent book read or not", Mrizka::Knihy, film(1, dne(1), true, true, false), 0, false, 14, 15},
        StavCase{"selected keeps the selection look", Mrizka::Filmy, film(1, dne(1), false, true, false), 0, true, 14, -1},
        StavCase{"contacts: found only", Mrizka::Kontakty, film(7, dne(14), true, true, true), 7, false, 18, 19},
        StavCase{"loans: states ignored", Mrizka::Pujceni, film(3, dne(14), true, true, true), 7, false, -1, -1},
        StavCase{"actors: found text, no fill", Mrizka::Herci, film(7, dne(1), false, false, false), 7, false, 18, -1},
        StavCase{"actor's films: nothing", Mrizka::HerciFilmy, film(7, dne(1), false, true, false), 7, false, -1, -1}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique, so two cases may not differ in punctuation alone.
        std::string s = info.param.name;
        for (char &ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(GridColors, UnreadableFieldKeepsWhatWasReached)
{
    Zaznam z = film(7, dne(14), true, true, true);
    z.Pujceno.reset(); // the lent field cannot be read
    Bunka b;
    b.dnes = kDnes;
    b.NalezenyZaznam = 7;
    // On the films grid the same record with every field readable gives 18 and 17, so both values
    // show where the evaluation stopped.
    const Barvy r = barvyBunky(barevne(), z, b);
    EXPECT_EQ(red(r.text), 12);   // watched reached, lent onward skipped (found too)
    EXPECT_EQ(red(r.pozadi), 13); // found, new, watched filled; then it ends
}

TEST(GridColors, StripesAndSortColumns)
{
    struct C {
        bool liche, sude, zvyraznit, sortCol, vybrana;
        // Counted from 0, so radek 0 is the first row and takes the odd stripe.
        int radek;
        int expected;
    };
    const C cases[] = {
        {true, false, false, false, false, 0, 1},  // row 1 striped
        {true, false, false, false, false, 1, -1}, // row 2 not
        {false, true, false, false, false, 1, 2},
        {true, true, false, false, true, 0, -1},  // selected: no stripe
        {true, true, true, true, false, 0, 1},    // both stripes: rows 1, 3 ... keep the stripe
        {true, true, true, true, false, 1, 3},    // rows 2, 4 ... highlight
        {false, false, true, true, false, 0, 3},  // highlight only: whole column
        {false, false, true, true, false, 1, 3},
        {true, false, true, true, false, 1, 3},
        {false, false, true, false, false, 0, -1}, // not a sort column
        {false, false, true, true, true, 0, -1},   // selected
    };
    for (const C &c : cases) {
        Nastaveni n = barevne();
        n.PouzitLicheRadky = c.liche;
        n.PouzitSudeRadky = c.sude;
        n.ZvyraznitSloupceDleRazeni = c.zvyraznit;
        Bunka b;
        b.dnes = kDnes;
        b.radek = c.radek;
        b.sloupecRazeni = c.sortCol;
        b.vybrana = c.vybrana;
        const Barvy r = barvyBunky(n, film(1, dne(14), false, true, false), b);
        EXPECT_EQ(red(r.bunka), c.expected) << c.liche << c.sude << c.zvyraznit << c.sortCol
                                            << c.vybrana << " row " << c.radek;
        // Any of the three settings switches the state backgrounds off, not the text colours.
        if (c.liche || c.sude || c.zvyraznit) {
            // The record is lent, so without the switches it would have background 15; each case
            // above turns on at least one of them.
            EXPECT_FALSE(r.pozadi);
            EXPECT_EQ(red(r.text), 14);
        }
    }
}

TEST(GridColors, ChosenActorRow)
{
    Nastaveni n = barevne();
    n.PouzitLicheRadky = true;
    Zaznam z;
    z.Id_radku = 1;
    z.Hlavni_role = QStringLiteral("Jan Novák");
    Bunka b;
    b.mrizka = Mrizka::Herci;
    b.dnes = kDnes;
    b.VybranyHerec = QStringLiteral("Jan Novák");
    // Selection suppresses the stripe, so -1 below can only mean that the chosen actor's fill is
    // absent.
    b.vybrana = true;
    EXPECT_EQ(red(barvyBunky(n, z, b).bunka), 4); // selected or not
    b.prazdna = true;
    EXPECT_EQ(red(barvyBunky(n, z, b).bunka), -1);
    b.prazdna = false;
    b.VybranyHerec = QStringLiteral("jan novák"); // letter case counts
    EXPECT_EQ(red(barvyBunky(n, z, b).bunka), -1);
    b.VybranyHerec.clear(); // before the first fill only empty names match
    z.Hlavni_role = QString();
    EXPECT_EQ(red(barvyBunky(n, z, b).bunka), 4);
    b.mrizka = Mrizka::Autori; // other grids have no chosen row
    EXPECT_EQ(red(barvyBunky(n, z, b).bunka), -1);
}

TEST(GridColors, NothingWithoutCatalogueOrRecords)
{
    Nastaveni n = barevne();
    n.PouzitLicheRadky = true;
    Bunka b;
    b.dnes = kDnes;
    b.katalogOtevren = false;
    const Barvy r = barvyBunky(n, film(1, dne(14), true, true, true), b);
    EXPECT_FALSE(r.bunka || r.text || r.pozadi);
    b.katalogOtevren = true;
    b.seznamMaZaznamy = false;
    const Barvy e = barvyBunky(n, film(1, dne(14), true, true, true), b);
    // The cell fill is not checked for an empty list, only the colours that come from the record.
    EXPECT_FALSE(e.text || e.pozadi);
}
