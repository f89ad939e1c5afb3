/*
 * Works out a cell's colours in three independent steps: cell colour, text colour and state
 * background. Each step writes its own member of Barvy, and within a step a later rule overrides
 * an earlier one. A member left empty means that no rule applied.
 */
#include "mainwindow/GridColors.h"

namespace GridColors {

bool jeNovinka(const QDateTime &datumPorizeni, int novinkaDni, const QDate &dnes)
{
    // 1 January 1900 counts as no date, like an invalid one.
    if (!datumPorizeni.isValid() || datumPorizeni.date() == QDate(1900, 1, 1))
        return false;
    // With 5 days and today 10 May the border is 5 May 0:00; a purchase at exactly that moment is
    // not new, one at 0:01 is.
    const QDateTime hranice(dnes.addDays(-novinkaDni), QTime(0, 0));
    return datumPorizeni > hranice;
}

namespace {

bool maStavy(Mrizka m) { return m == Mrizka::Filmy || m == Mrizka::Knihy; }

// Cell colour: stripes, sort columns and the chosen actor.
void barvaBunky(const Nastaveni &n, const Zaznam &z, const Bunka &b, Barvy &out)
{
    const bool lichy = b.radek % 2 == 0; // rows 1, 3, 5 ... as the user counts
    if (!b.vybrana) {
        if (lichy && n.PouzitLicheRadky)
            out.bunka = n.clLicheRadky;
        else if (!lichy && n.PouzitSudeRadky)
            out.bunka = n.clSudeRadky;
    }
    if (n.ZvyraznitSloupceDleRazeni && b.sloupecRazeni && *b.sloupecRazeni && !b.vybrana) {
        // With both stripes on, the sort colour replaces only the even stripe, so the rows stay
        // distinguishable.
        if (n.PouzitLicheRadky && n.PouzitSudeRadky) {
            if (!lichy)
                out.bunka = n.clZvyraznitSloupceDleRazeni;
        } else {
            out.bunka = n.clZvyraznitSloupceDleRazeni;
        }
    }
    // Comes last and ignores the selection, so the chosen actor's colour wins.
    if (b.mrizka == Mrizka::Herci && z.Hlavni_role && !b.prazdna
        && *z.Hlavni_role == b.VybranyHerec)
        out.bunka = n.clVyber;
}

// An unreadable field ends the chain and keeps the colour reached so far. A new, watched and lent
// film gets clPujcene.
void barvaTextu(const Nastaveni &n, const Zaznam &z, const Bunka &b, Barvy &out)
{
    if (!b.seznamMaZaznamy || b.mrizka == Mrizka::HerciFilmy)
        return;
    if (maStavy(b.mrizka)) {
        if (!z.Datum_porizeni) return;
        if (jeNovinka(*z.Datum_porizeni, n.Novinka, b.dnes)) out.text = n.clNovinka;
        if (!z.Shlednuto) return;
        if (*z.Shlednuto) out.text = n.clShlednuto;
        if (!z.Pujceno) return;
        if (*z.Pujceno) out.text = n.clPujcene;
        if (!z.Vyrazeno) return;
        if (*z.Vyrazeno) out.text = n.clVyrazeno;
    }
    if (!z.Id_radku) return;
    if (*z.Id_radku == b.NalezenyZaznam) out.text = n.clNalezenyZaznam;
}

void barvaPozadi(const Nastaveni &n, const Zaznam &z, const Bunka &b, Barvy &out)
{
    if (b.mrizka == Mrizka::Herci || b.mrizka == Mrizka::HerciFilmy)
        return;
    // State backgrounds give way to stripes, sort highlighting and the selection.
    if (!b.seznamMaZaznamy || b.vybrana || n.PouzitLicheRadky || n.PouzitSudeRadky
        || n.ZvyraznitSloupceDleRazeni)
        return;
    if (!z.Id_radku) return;
    // Set first here, so any state below overrides the found row's background, whereas its text
    // colour is set last and wins.
    if (*z.Id_radku == b.NalezenyZaznam) out.pozadi = n.clNalezenyZaznamPozadi;
    if (!maStavy(b.mrizka)) return;
    if (!z.Datum_porizeni) return;
    if (jeNovinka(*z.Datum_porizeni, n.Novinka, b.dnes)) out.pozadi = n.clNovinkaPozadi;
    if (!z.Shlednuto) return;
    if (*z.Shlednuto) out.pozadi = n.clShlednutoPozadi;
    if (!z.Pujceno) return;
    if (*z.Pujceno) out.pozadi = n.clPujcenePozadi;
    if (!z.Vyrazeno) return;
    if (*z.Vyrazeno) out.pozadi = n.clVyrazenoPozadi;
}

} // namespace

Barvy barvyBunky(const Nastaveni &n, const Zaznam &z, const Bunka &b)
{
    Barvy out;
    if (!b.katalogOtevren)
        return out;
    barvaBunky(n, z, b, out);
    barvaTextu(n, z, b, out);
    barvaPozadi(n, z, b, out);
    return out;
}

} // namespace GridColors
