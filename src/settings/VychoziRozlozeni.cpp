/*
 * Holds fixed card layouts for four grids and applies them to a grid. Control starts in pouzit,
 * which asks umisteni for the table that fits the grid's name and dock side, sets the slide size,
 * and then finds a column for each table row by name. A match overwrites the column's rectangle
 * and, where the row asks for it, the caption, alignment and line wrapping. rozmeryNahledu works
 * out the sizes of the preview dock, of which pouzit takes only the slide size. The tables are
 * constant, so the one thing changed is the grid passed in.
 */
#include "settings/VychoziRozlozeni.h"

#include "texts/Texty.h"

namespace VychoziRozlozeni {

namespace {

using T = Titulek;
using Z = Zarovnani;
using R = ViceRadku;
using X = TextTitulku;

// The four numbers are left, top, width and height. Fields with the caption above step by 32, for
// example 24, 56, 88 and 120: 16 for the field and 16 for the caption of the next one. Fields with
// the caption on the left step by 16 and need free space before them, such as the 96 between 752
// (632 + 120) and 848. The lowest edge is 140, under Titulky. Rows that stop after the caption
// side leave the remaining members at their defaults.
const Umisteni kFilmy[] = {
    {"Priznak", {8, 18, 104, 16}, T::Vlevo},
    {"Obal", {8, 34, 104, 104}, T::Nahore},
    {"Cislo_disku", {72, 2, 40, 16}, T::Vlevo},
    {"Nazev_filmu", {120, 24, 144, 16}, T::Nahore},
    {"Puvodni_nazev_filmu", {120, 56, 144, 16}, T::Nahore},
    {"Zanr", {120, 88, 144, 16}, T::Nahore},
    {"Zeme", {120, 120, 144, 16}, T::Nahore},
    {"Popis", {272, 8, 240, 130}, T::Nahore},
    {"Hodnoceni", {520, 24, 96, 16}, T::Nahore},
    {"Vlastni_hodnoceni", {520, 56, 96, 16}, T::Nahore},
    {"Zvuk", {520, 88, 96, 16}, T::Nahore},
    {"Titulky", {520, 120, 96, 20}, T::Nahore},
    {"Rezie", {632, 24, 120, 16}, T::Nahore},
    {"Hlavni_role", {632, 56, 120, 48}, T::Nahore},
    {"Oceneni", {632, 120, 120, 16}, T::Nahore},
    {"Rok_vydani", {848, 24, 72, 16}, T::Vlevo},
    {"Delka_filmu", {848, 40, 72, 16}, T::Vlevo},
    {"Umisteni", {848, 56, 72, 16}, T::Vlevo},
    {"Pujceno", {848, 72, 72, 16}, T::Vlevo},
    {"Pujceno_komu", {848, 88, 72, 16}, T::Vlevo},
    {"Shlednuto", {848, 104, 72, 16}, T::Vlevo},
    {"Datum_porizeni", {848, 120, 72, 16}, T::Vlevo},
    {"Vlastni_cislo_disku", {864, 8, 56, 16}, T::Vlevo},
    {"Vlastni_pole_1", {1048, 8, 80, 16}, T::Vlevo},
    {"Typ_media", {1048, 24, 80, 16}, T::Vlevo},
    {"Pocet_disku", {1048, 40, 80, 16}, T::Vlevo},
    {"Datum_vlozeni", {1048, 56, 80, 16}, T::Vlevo},
    {"Vydavatelstvi", {1048, 72, 80, 16}, T::Vlevo},
    {"Producent", {1048, 88, 80, 16}, T::Vlevo},
    {"Scenar", {1048, 104, 80, 16}, T::Vlevo},
    {"Namet", {1048, 120, 80, 16}, T::Vlevo},
    {"Hudba", {1240, 8, 80, 16}, T::Vlevo},
    {"Kamera", {1240, 24, 80, 16}, T::Vlevo},
    {"Poznamka_film", {1240, 40, 80, 16}, T::Vlevo},
    {"URL", {1240, 56, 80, 16}, T::Vlevo},
    {"Format_videa", {1240, 72, 80, 16}, T::Vlevo},
    {"Cena_media", {1240, 88, 80, 16}, T::Vlevo},
    {"Region", {1240, 104, 80, 16}, T::Vlevo},
    {"Datum_vraceni", {1240, 120, 80, 16}, T::Vlevo},
    {"Datum_pujceni", {1472, 8, 80, 16}, T::Vlevo},
    {"Kontakt_cislo", {1472, 24, 80, 16}, T::Vlevo},
    {"Vlastni_pocitadlo", {1472, 40, 80, 16}, T::Vlevo},
    {"Pocet_pujceni", {1472, 56, 80, 16}, T::Vlevo},
    {"Datum_posledni_uprava", {1472, 72, 80, 16}, T::Vlevo},
    {"Editoval", {1472, 88, 80, 16}, T::Vlevo},
    {"Vyrazeno", {1472, 104, 80, 16}, T::Vlevo},
    {"Film_s_menu", {1472, 120, 80, 16}, T::Vlevo},
    {"Vlastni_pole_2", {1664, 8, 80, 16}, T::Vlevo},
    {"Vlastni_pole_3", {1664, 24, 80, 16}, T::Vlevo},
    {"Vlastni_CheckBox", {1664, 40, 80, 16}, T::Vlevo},
    {"Poznamka_disk", {1664, 56, 80, 16}, T::Vlevo},
    {"Bonusy", {1664, 72, 80, 16}, T::Nahore},
    {"Id_radku", {1664, 88, 80, 16}, T::Vlevo},
    {"Obal_umisteni", {1664, 104, 80, 16}, T::Vlevo},
    {"Obal2_umisteni", {1664, 120, 80, 16}, T::Vlevo},
    {"Obal3_umisteni", {1856, 8, 80, 16}, T::Vlevo},
    {"Obal2", {1856, 32, 80, 48}, T::Vlevo},
    {"Obal3", {1856, 88, 80, 48}, T::Vlevo},
};
// Same grid of steps as the film table, with the lowest edge at 138. A narrower field in a block
// still ends at the block's right edge, which leaves more room for its caption: 880 + 40 and 840 +
// 80 both give 920. Knihy_Obsah is the one row here that empties the caption text.
const Umisteni kKnihy[] = {
    {"Knihy_Priznak", {8, 18, 104, 16}, T::Vlevo},
    {"Knihy_Obal", {8, 34, 104, 104}, T::BezeZmeny},
    {"Knihy_Cislo_knihy", {72, 2, 40, 16}, T::Vlevo},
    {"Knihy_Nazev_knihy", {120, 24, 144, 16}, T::Nahore},
    {"Knihy_Originalni_nazev_knihy", {120, 56, 144, 16}, T::Nahore},
    {"Knihy_Autor", {120, 88, 144, 16}, T::Nahore},
    {"Knihy_Prekladatel", {120, 120, 144, 16}, T::Nahore},
    {"Knihy_Obsah", {272, 8, 240, 130}, T::BezeZmeny, Z::BezeZmeny, R::BezeZmeny, X::Prazdny},
    {"Knihy_Ilustrace", {520, 24, 120, 16}, T::Nahore},
    {"Knihy_Autor_obalky", {520, 56, 120, 16}, T::Nahore},
    {"Knihy_Isbn", {520, 88, 120, 16}, T::Nahore},
    {"Knihy_Zanr", {520, 120, 120, 16}, T::Nahore},
    {"Knihy_Hodnoceni", {648, 24, 96, 16}, T::Nahore},
    {"Knihy_Vlastni_hodnoceni", {648, 56, 96, 16}, T::Nahore},
    {"Knihy_Podzanr", {648, 88, 96, 16}, T::Nahore},
    {"Knihy_Edice", {648, 120, 96, 16}, T::Nahore},
    {"Knihy_Inventarni_cislo", {840, 8, 80, 16}, T::Vlevo},
    {"Knihy_Serie", {840, 24, 80, 16}, T::Vlevo},
    {"Knihy_Poradi_v_serii", {840, 40, 80, 16}, T::Vlevo},
    {"Knihy_Vydani", {840, 56, 80, 16}, T::Vlevo},
    {"Knihy_Vazba", {840, 72, 80, 16}, T::Vlevo},
    {"Knihy_Oceneni", {840, 120, 80, 16}, T::Vlevo},
    {"Knihy_Rok_vydani", {880, 88, 40, 16}, T::Vlevo},
    {"Knihy_Rok_vydani_originalu", {880, 104, 40, 16}, T::Vlevo},
    {"Knihy_Jazyk", {1048, 8, 80, 16}, T::Vlevo},
    {"Knihy_Jazyk_originalu", {1048, 24, 80, 16}, T::Vlevo},
    {"Knihy_Typ_media", {1048, 40, 80, 16}, T::Vlevo},
    {"Knihy_Pocet_vytisku", {1048, 56, 80, 16}, T::Vlevo},
    {"Knihy_Datum_vlozeni", {1048, 72, 80, 16}, T::Vlevo},
    {"Knihy_Typ_publikace", {1048, 88, 80, 16}, T::Vlevo},
    {"Knihy_Precteno", {1048, 104, 80, 16}, T::Vlevo},
    {"Knihy_Hlavni_hrdina", {1048, 120, 80, 16}, T::Vlevo},
    {"Knihy_Poznamka", {1256, 8, 80, 16}, T::Vlevo},
    {"Knihy_URL", {1256, 24, 80, 16}, T::Vlevo},
    {"Knihy_Nakladatelstvi", {1256, 40, 80, 16}, T::Vlevo},
    {"Knihy_Datum_porizeni", {1256, 56, 80, 16}, T::Vlevo},
    {"Knihy_Cena_media", {1256, 72, 80, 16}, T::Vlevo},
    {"Knihy_Stav", {1256, 88, 80, 16}, T::Vlevo},
    {"Knihy_Knizni_fond", {1256, 104, 80, 16}, T::Vlevo},
    {"Knihy_Vyrazeno", {1256, 120, 80, 16}, T::Vlevo},
    {"Knihy_Umisteni", {1464, 8, 80, 16}, T::Vlevo},
    {"Knihy_Pocet_stran", {1464, 24, 80, 16}, T::Vlevo},
    {"Knihy_Naklad_vytisku", {1464, 40, 80, 16}, T::Vlevo},
    {"Knihy_Elektronicka_verze", {1464, 56, 80, 16}, T::Vlevo},
    {"Knihy_Pujceno", {1464, 72, 80, 16}, T::Vlevo},
    {"Knihy_Pujceno_komu", {1464, 88, 80, 16}, T::Vlevo},
    {"Knihy_Datum_pujceni", {1464, 104, 80, 16}, T::Vlevo},
    {"Knihy_Datum_vraceni", {1464, 120, 80, 16}, T::Vlevo},
    {"Knihy_Vlastni_pole_1", {1672, 8, 80, 16}, T::Vlevo},
    {"Knihy_Vlastni_pole_2", {1672, 24, 80, 16}, T::Vlevo},
    {"Knihy_Vlastni_pole_3", {1672, 40, 80, 16}, T::Vlevo},
    {"Knihy_Vlastni_pole_4", {1672, 56, 80, 16}, T::Vlevo},
    {"Knihy_Vlastni_pole_5", {1672, 72, 80, 16}, T::Vlevo},
    {"Knihy_Vlastni_pole_6", {1672, 88, 80, 16}, T::Vlevo},
    {"Knihy_Kontakt_cislo", {1672, 120, 80, 16}, T::Vlevo},
    {"Knihy_Vlastni_CheckBox", {1720, 104, 32, 16}, T::Vlevo},
    {"Knihy_Vlastni_pocitadlo", {1896, 8, 80, 16}, T::Vlevo},
    {"Knihy_Pocet_pujceni", {1896, 24, 80, 16}, T::Vlevo},
    {"Knihy_Datum_posledni_uprava", {1896, 40, 80, 16}, T::Vlevo},
    {"Knihy_Editoval", {1896, 56, 80, 16}, T::Vlevo},
    {"Knihy_Obal_umisteni", {1896, 72, 80, 16}, T::Vlevo},
    {"Knihy_Obal2_umisteni", {1896, 88, 80, 16}, T::Vlevo},
    {"Knihy_Obal3_umisteni", {1896, 104, 80, 16}, T::BezeZmeny},
    {"Knihy_Id_radku", {1896, 120, 80, 16}, T::Vlevo},
    {"Knihy_Obal2", {2048, 8, 80, 48}, T::BezeZmeny},
    {"Knihy_Obal3", {2048, 64, 80, 48}, T::BezeZmeny},
    {"Knihy_Zacatek_cteni", {2208, 8, 80, 16}, T::Vlevo},
    {"Knihy_Docteno", {2208, 24, 80, 16}, T::Vlevo},
};
// This table and kNahledFilmyBok serve the same grid and list the same 19 columns, and what a row
// leaves unchanged survives from the table applied before. So a value set in one has to be set
// back in the other: Titulky wraps here and not there, Cislo_disku aligns left here and right
// there, and the caption of Popis is emptied here and restored there. The lowest edge is 150
// (Titulky, 120 + 30), inside the slide size of 153.
const Umisteni kNahledFilmyDole[] = {
    {"Column_Nazev_filmu", {120, 24, 144, 16}, T::Nahore},
    {"Column_Puvodni_nazev_filmu", {120, 56, 144, 16}, T::Nahore},
    {"Column_Obal", {8, 16, 104, 120}, T::BezeZmeny},
    {"Column_Cislo_disku", {1088, 120, 72, 16}, T::Vlevo, Z::Vlevo, R::BezeZmeny, X::BezeZmeny},
    {"Column_Vlastni_cislo_disku", {1088, 104, 72, 16}, T::Vlevo, Z::Vlevo, R::BezeZmeny, X::BezeZmeny},
    {"Column_Rok_vydani", {1088, 8, 72, 16}, T::Vlevo},
    {"Column_Delka_filmu", {1088, 24, 72, 16}, T::Vlevo},
    {"Column_Zanr", {120, 88, 144, 16}, T::Nahore},
    {"Column_Hodnoceni", {760, 24, 96, 16}, T::Nahore},
    {"Column_Zeme", {120, 120, 144, 16}, T::Nahore},
    {"Column_Vlastni_hodnoceni", {760, 56, 96, 16}, T::Nahore},
    {"Column_Popis", {272, 8, 480, 135}, T::Nahore, Z::BezeZmeny, R::BezeZmeny, X::Prazdny},
    {"Column_Rezie", {872, 24, 120, 16}, T::Nahore},
    {"Column_Hlavni_role", {872, 56, 120, 80}, T::Nahore},
    {"Column_Zvuk", {760, 88, 96, 16}, T::Nahore},
    {"Column_Titulky", {760, 120, 96, 30}, T::Nahore, Z::BezeZmeny, R::Ano, X::BezeZmeny},
    {"Column_Pujceno", {1088, 56, 72, 16}, T::Vlevo},
    {"Column_Pujceno_komu", {1088, 72, 72, 16}, T::Vlevo},
    {"Column_Umisteni", {1088, 40, 72, 16}, T::Vlevo},
};
// One column of fields at left 8 and width 144, except that the two number fields share the top
// row, at 8 to 80 and 100 to 148. The rows are not listed from top to bottom, so look at the
// second number to find a neighbour. The last field ends at 784 + 16 = 800, exactly the slide size
// for Bok; moving it down means raising that size too.
const Umisteni kNahledFilmyBok[] = {
    {"Column_Nazev_filmu", {8, 48, 144, 16}, T::Nahore},
    {"Column_Puvodni_nazev_filmu", {8, 80, 144, 16}, T::Nahore},
    {"Column_Obal", {8, 104, 144, 136}, T::BezeZmeny},
    {"Column_Cislo_disku", {100, 16, 48, 16}, T::Nahore, Z::Vpravo, R::BezeZmeny, X::BezeZmeny},
    {"Column_Vlastni_cislo_disku", {8, 16, 72, 16}, T::Nahore, Z::Vlevo, R::BezeZmeny, X::BezeZmeny},
    {"Column_Rok_vydani", {8, 536, 144, 16}, T::Nahore},
    {"Column_Delka_filmu", {8, 568, 144, 16}, T::Nahore},
    {"Column_Zanr", {8, 320, 144, 16}, T::Nahore},
    {"Column_Hodnoceni", {8, 256, 144, 16}, T::Nahore},
    {"Column_Zeme", {8, 352, 144, 16}, T::Nahore},
    {"Column_Vlastni_hodnoceni", {8, 288, 144, 16}, T::Nahore},
    {"Column_Popis", {8, 600, 144, 104}, T::Nahore, Z::BezeZmeny, R::BezeZmeny, X::PopisDvojtecka},
    {"Column_Rezie", {8, 384, 144, 16}, T::Nahore},
    {"Column_Hlavni_role", {8, 416, 144, 40}, T::Nahore},
    {"Column_Zvuk", {8, 472, 144, 16}, T::Nahore},
    {"Column_Titulky", {8, 504, 144, 16}, T::Nahore, Z::BezeZmeny, R::Ne, X::BezeZmeny},
    {"Column_Pujceno", {8, 752, 144, 16}, T::Nahore},
    {"Column_Pujceno_komu", {8, 784, 144, 16}, T::Nahore},
    {"Column_Umisteni", {8, 720, 144, 16}, T::Nahore},
};
// Reaches further right than the film version, to 1248 + 80 = 1328 against 1160, with its lowest
// edge at 143. It has the same 23 columns as kNahledKnihyBok, and a column added to one belongs in
// the other, or it would keep its old rectangle when the side changes.
const Umisteni kNahledKnihyDole[] = {
    {"ColumnKnihy_Obal", {8, 16, 104, 120}, T::BezeZmeny},
    {"ColumnKnihy_Nazev_knihy", {120, 24, 144, 16}, T::Nahore},
    {"ColumnKnihy_Originalni_nazev_knihy", {120, 56, 144, 16}, T::Nahore},
    {"ColumnKnihy_Autor", {120, 88, 144, 16}, T::Nahore},
    {"ColumnKnihy_Prekladatel", {120, 120, 144, 16}, T::Nahore},
    {"ColumnKnihy_Obsah", {272, 8, 480, 135}, T::BezeZmeny},
    {"ColumnKnihy_Ilustrace", {760, 24, 120, 16}, T::Nahore},
    {"ColumnKnihy_Autor_obalky", {760, 56, 120, 16}, T::Nahore},
    {"ColumnKnihy_ISBN", {760, 88, 120, 16}, T::Nahore},
    {"ColumnKnihy_Zanr", {760, 120, 120, 16}, T::Nahore},
    {"ColumnKnihy_Hodnoceni", {888, 24, 96, 16}, T::Nahore},
    {"ColumnKnihy_Vlastni_hodnoceni", {888, 56, 96, 16}, T::Nahore},
    {"ColumnKnihy_Podzanr", {888, 88, 96, 16}, T::Nahore},
    {"ColumnKnihy_Edice", {888, 120, 96, 16}, T::Nahore},
    {"ColumnKnihy_Serie", {1080, 24, 80, 16}, T::Vlevo},
    {"ColumnKnihy_Poradi_v_serii", {1080, 40, 80, 16}, T::Vlevo},
    {"ColumnKnihy_Vydani", {1080, 56, 80, 16}, T::Vlevo},
    {"ColumnKnihy_Vazba", {1080, 72, 80, 16}, T::Vlevo},
    {"ColumnKnihy_Umisteni", {1080, 88, 80, 16}, T::Vlevo},
    {"ColumnKnihy_Inventarni_cislo", {1080, 104, 80, 16}, T::Vlevo},
    {"ColumnKnihy_Cislo_knihy", {1080, 120, 80, 16}, T::Vlevo, Z::Vlevo, R::BezeZmeny, X::BezeZmeny},
    {"ColumnKnihy_Pujceno", {1248, 24, 80, 16}, T::Vlevo},
    {"ColumnKnihy_Pujceno_komu", {1248, 40, 80, 16}, T::Vlevo},
};
// The cover takes the same rectangle as in the film version. Cislo_knihy is aligned right beside
// Inventarni_cislo, and kNahledKnihyDole sets it back to the left.
const Umisteni kNahledKnihyBok[] = {
    {"ColumnKnihy_Obal", {8, 104, 144, 136}, T::BezeZmeny},
    {"ColumnKnihy_Nazev_knihy", {8, 48, 144, 16}, T::Nahore},
    {"ColumnKnihy_Originalni_nazev_knihy", {8, 256, 144, 16}, T::Nahore},
    {"ColumnKnihy_Autor", {8, 80, 144, 16}, T::Nahore},
    {"ColumnKnihy_Prekladatel", {8, 288, 144, 16}, T::Nahore},
    {"ColumnKnihy_Obsah", {8, 790, 144, 40}, T::BezeZmeny},
    {"ColumnKnihy_Ilustrace", {8, 320, 144, 16}, T::Nahore},
    {"ColumnKnihy_Autor_obalky", {8, 352, 144, 16}, T::Nahore},
    {"ColumnKnihy_ISBN", {8, 608, 144, 16}, T::Nahore},
    {"ColumnKnihy_Zanr", {8, 384, 144, 16}, T::Nahore},
    {"ColumnKnihy_Hodnoceni", {8, 672, 144, 16}, T::Nahore},
    {"ColumnKnihy_Vlastni_hodnoceni", {8, 704, 144, 16}, T::Nahore},
    {"ColumnKnihy_Podzanr", {8, 416, 144, 16}, T::Nahore},
    {"ColumnKnihy_Edice", {8, 448, 144, 16}, T::Nahore},
    {"ColumnKnihy_Serie", {8, 480, 144, 16}, T::Nahore},
    {"ColumnKnihy_Poradi_v_serii", {8, 512, 144, 16}, T::Nahore},
    {"ColumnKnihy_Vydani", {8, 544, 144, 16}, T::Nahore},
    {"ColumnKnihy_Vazba", {8, 576, 144, 16}, T::Nahore},
    {"ColumnKnihy_Umisteni", {8, 640, 144, 16}, T::Nahore},
    {"ColumnKnihy_Inventarni_cislo", {8, 16, 80, 16}, T::Nahore},
    {"ColumnKnihy_Cislo_knihy", {100, 16, 48, 16}, T::Nahore, Z::Vpravo, R::BezeZmeny, X::BezeZmeny},
    {"ColumnKnihy_Pujceno", {8, 736, 144, 16}, T::Nahore},
    {"ColumnKnihy_Pujceno_komu", {8, 768, 144, 16}, T::Nahore},
};

// N is deduced from the array, so a row added to a table is picked up with no count to maintain.
// The list holds copies, and changing it leaves the table as it was.
template <size_t N> QList<Umisteni> seznam(const Umisteni (&a)[N]) { return QList<Umisteni>(a, a + N); }

} // namespace

// Grid names are compared without regard to case. The two DBGrid names have a single table each
// and ignore the side; the two preview names choose by it.
QList<Umisteni> umisteni(const QString &mrizka, Strana strana)
{
    // There is no table of its own for Plovouci: anything but Dole takes the tall single-column
    // layout.
    const bool dole = strana == Strana::Dole;
    if (mrizka.compare(QLatin1String("DBGridDatabaze"), Qt::CaseInsensitive) == 0) return seznam(kFilmy);
    if (mrizka.compare(QLatin1String("DBGridDatabazeKnihy"), Qt::CaseInsensitive) == 0) return seznam(kKnihy);
    if (mrizka.compare(QLatin1String("GridNahled"), Qt::CaseInsensitive) == 0)
        return dole ? seznam(kNahledFilmyDole) : seznam(kNahledFilmyBok);
    if (mrizka.compare(QLatin1String("GridNahledKnihy"), Qt::CaseInsensitive) == 0)
        return dole ? seznam(kNahledKnihyDole) : seznam(kNahledKnihyBok);
    // An unknown grid gets an empty list, which pouzit reads as nothing to do.
    return {};
}

// Only Dole looks at the dock size passed in, and only at its width. Members a case does not set
// keep the value RozmeryNahledu starts with, so a caller has to know which side it asked for.
RozmeryNahledu rozmeryNahledu(Strana strana, QSize dok)
{
    RozmeryNahledu r;
    switch (strana) {
    case Strana::Dole:
        r.vyskaDoku = 180;
        // A dock 1000 wide gives a panel of 973 by 153. That height equals the slide size set
        // below, so the 180, the 27 and the 153 have to change together.
        r.panel = QSize(dok.width() - 27, 180 - 27);
        r.velikostSlidu = 153;
        break;
    case Strana::Bok:
        r.sirkaDoku = 181;
        // 181 - 25 is 156, the panel width that Plovouci writes out directly. The panel is 2
        // higher than the slide.
        r.panel = QSize(181 - 25, 802);
        r.velikostSlidu = 800;
        break;
    case Strana::Plovouci:
        // The only case that fixes both dimensions of the dock; Dole sets just the height and Bok
        // just the width.
        r.sirkaDoku = 181;
        r.vyskaDoku = 802;
        r.panel = QSize(156, 802);
        r.velikostSlidu = 802;
        break;
    }
    return r;
}

// Returns how many table rows found a column, not how many columns the grid has. Grid columns that
// the table does not name keep their settings. Zero means either that the grid has no table or
// that no name matched.
int pouzit(KartovaMrizka &mrizka, Strana strana)
{
    const QString jmeno = mrizka.jmenoMrizky();
    const QList<Umisteni> tabulka = umisteni(jmeno, strana);
    // Leaves before the first change, so a grid without a table keeps its slide size too and is
    // not told of any change.
    if (tabulka.isEmpty())
        return 0;
    // The prefix covers both preview names, GridNahled and GridNahledKnihy. The other two grids
    // get the constant size whatever the side.
    const bool nahled = jmeno.startsWith(QLatin1String("GridNahled"), Qt::CaseInsensitive);
    // An empty QSize will do because the slide size does not depend on it. For Dole the panel
    // width comes out as -1 - 27 = -28, but that member is not read here.
    mrizka.setVelikostSlidu(nahled ? rozmeryNahledu(strana, {}).velikostSlidu : kVelikostSlidu);
    // This has to be a reference: the edits below go straight into the grid's own columns, and on
    // a copy they would be lost.
    QList<SloupecMrizky> &sloupce = mrizka.sloupceKarty();
    int pocet = 0;
    for (const Umisteni &u : tabulka) {
        const QString nazev = QLatin1String(u.sloupec);
        for (SloupecMrizky &s : sloupce) {
            if (s.jmeno.compare(nazev, Qt::CaseInsensitive) != 0)
                continue;
            // The rectangle is overwritten on every match, whereas the settings below change only
            // when the row names a value. Applying a layout therefore discards a moved or resized
            // field but can keep, for instance, its alignment.
            s.slide.meze = u.meze;
            // The column stores a plain yes or no, so Vlevo ends as false and BezeZmeny has to be
            // ruled out first, or it would count as false as well.
            if (u.titulek != Titulek::BezeZmeny)
                s.slide.titulekNahore = u.titulek == Titulek::Nahore;
            // The whole alignment is replaced, so vertical centring is added again each time;
            // without it the text would lose its vertical placing.
            if (u.zarovnani != Zarovnani::BezeZmeny)
                s.zarovnani = (u.zarovnani == Zarovnani::Vpravo ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            if (u.viceRadku != ViceRadku::BezeZmeny)
                s.slide.viceRadku = u.viceRadku == ViceRadku::Ano;
            // Prazdny clears the caption, PopisDvojtecka rebuilds it, and any other value keeps
            // what is there. The rebuilt text is fetched now and stored with a colon, so "Popis"
            // gives "Popis:", and it stays in that wording until the layout is applied again.
            if (u.text == TextTitulku::Prazdny)
                s.slide.titulek = QString();
            else if (u.text == TextTitulku::PopisDvojtecka)
                s.slide.titulek = Texty::text(u"DBGRIDDATABAZE", u"Popis") + QLatin1Char(':');
            ++pocet;
            // The first column of that name takes the row; a second one of the same name would not
            // be touched.
            break;
        }
    }
    // Called once, after all columns are set, so the grid does not react to a half-applied layout.
    // It runs even if no column matched, because the slide size has been set by then.
    mrizka.kartyZmeneny();
    return pocet;
}

} // namespace VychoziRozlozeni
