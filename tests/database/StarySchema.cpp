/*
 * Derives the tables of older catalogues from the current expected schema by taking out what a
 * shape lacks and moving some columns to the end. A version text is first mapped to one of four
 * shapes, and the shape then selects the changes made to each table.
 */
#include "StarySchema.h"

Tvar tvarVerze(const QString &v)
{
    if (v == "4.0.0.0")
        return Tvar::V400;
    if (v == "4.1.0.0" || v == "4.1.0.1")
        return Tvar::V410;
    if (v == "4.1.1.0" || v == "4.1.2.0")
        return Tvar::V411;
    return Tvar::V413;
}

static const QStringList kKnizniTabulky{
    "SeznamKnih", "Ciselnik_Autor", "Ciselnik_Podzanr", "Ciselnik_Nakladatelstvi", "Ciselnik_Edice",
    "Ciselnik_Prekladatel", "Ciselnik_Ilustrace", "Ciselnik_Typ_publikace", "Ciselnik_Serie",
    "Ciselnik_Poradi_v_serii", "Ciselnik_Vydani", "Ciselnik_Autor_obalky", "Ciselnik_Jazyk",
    "Ciselnik_Jazyk_originalu", "Ciselnik_Vazba", "Ciselnik_Knizni_fond", "Ciselnik_Vlastni_pole_Knihy"};

QList<OcekavanaTabulka> starySchema(Tvar tvar)
{
    QList<OcekavanaTabulka> v;
    // Taken by value: both lambdas edit this copy before it is added to the result.
    for (OcekavanaTabulka t : OcekavaneSchema()) {
        auto bez = [&t](const QStringList &sloupce) {
            t.sloupce.removeIf([&](const auto &s) { return sloupce.contains(s.first); });
        };
        // Moves the named columns behind the others in the order given, the place a column gets
        // when it is added to an existing table. The scan meets the moved column again at the last
        // index, where taking and appending it changes nothing.
        auto naKonec = [&t](const QStringList &sloupce) {
            for (const QString &s : sloupce)
                for (int i = 0; i < t.sloupce.size(); ++i)
                    if (t.sloupce[i].first == s)
                        t.sloupce.append(t.sloupce.takeAt(i));
        };
        if (tvar == Tvar::V400 && kKnizniTabulky.contains(t.nazev))
            continue;
        // Missing in V400 and V410, present from V411 on.
        if (tvar != Tvar::V413 && t.nazev == "Ciselnik_Cena_pujceni" && tvar != Tvar::V411)
            continue;
        if (t.nazev == "Seznam" && tvar != Tvar::V413)
            bez({"Priznak"});
        if (t.nazev == "SeznamKnih")
            tvar == Tvar::V413 ? naKonec({"Priznak", "Zacatek_cteni", "Docteno"})
                               : bez({"Priznak", "Zacatek_cteni", "Docteno"});
        // V400 has neither column; the later shapes have them last, not before Editoval.
        if (t.nazev == "Pujceni" || t.nazev == "Rezervace")
            tvar == Tvar::V400 ? bez({"Tabulka", "Id_zaznamu"}) : naKonec({"Tabulka", "Id_zaznamu"});
        if (t.nazev == "Ciselnik_Hlavni_role" && tvar == Tvar::V400)
            bez({"Datum_narozeni", "Datum_umrti", "Misto_narozeni", "Oceneni", "Zivotopis"});
        if (t.nazev == "Nastaveni_DB" && tvar == Tvar::V400)
            bez({"User_Agent_List"});
        v << t;
    }
    return v;
}

// Oldest first; the last entry is the version an upgrade ends at.
QStringList vsechnyVerze()
{
    return {"4.0.0.0", "4.1.0.0", "4.1.0.1", "4.1.1.0", "4.1.2.0", "4.1.3.0", "4.1.4.0",
            "4.1.5.0", "4.1.6.0", "4.2.0.0", "4.2.1.0", "4.2.2.0", "4.2.3.0"};
}
