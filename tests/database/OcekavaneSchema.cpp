/*
 * Builds the list of expected tables from three sources: a text description of the five large
 * tables, arrays of names for the simple lookup tables, and literal entries for the rest. The
 * order of the appends is part of the result, because callers also pick tables by position. Types
 * are kept as plain text, ready to be put into a CREATE TABLE statement.
 */
#include "OcekavaneSchema.h"

#include <QStringList>

namespace {

// "== Table" starts a table; every other line is "Column TYPE".
const char *const kPopis = R"(
== Seznam
Id_radku AUTOINCREMENT
Nazev_filmu TEXT(255)
Puvodni_nazev_filmu TEXT(255)
Cislo_disku INTEGER
Vlastni_cislo_disku TEXT(255)
Datum_vlozeni DATETIME
Typ_media TEXT(255)
Pocet_disku INTEGER
Hodnoceni INTEGER
Vlastni_hodnoceni TEXT(20)
Zanr MEMO
Zvuk MEMO
Titulky MEMO
Delka_filmu INTEGER
Vydavatelstvi TEXT(255)
Rok_vydani INTEGER
Zeme TEXT(255)
Popis MEMO
Rezie TEXT(255)
Producent TEXT(255)
Shlednuto LOGICAL
Hlavni_role MEMO
Namet TEXT(255)
Scenar TEXT(255)
Hudba TEXT(255)
Kamera TEXT(255)
Poznamka_film MEMO
URL TEXT(255)
Oceneni TEXT(255)
Format_videa TEXT(255)
Datum_porizeni DATETIME
Cena_media MONEY
Umisteni TEXT(255)
Region TEXT(20)
Bonusy MEMO
Poznamka_disk MEMO
Film_s_menu LOGICAL
Vyrazeno LOGICAL
Vlastni_pole_1 TEXT(255)
Vlastni_pole_2 TEXT(255)
Vlastni_pole_3 TEXT(255)
Vlastni_CheckBox LOGICAL
Obal OLEOBJECT
Obal_umisteni MEMO
Obal2 OLEOBJECT
Obal2_umisteni MEMO
Obal3 OLEOBJECT
Obal3_umisteni MEMO
Datum_posledni_uprava DATETIME
Editoval TEXT(255)
Pujceno_komu TEXT(255)
Pujceno LOGICAL
Kontakt_cislo TEXT(20)
Pocet_pujceni INTEGER
Vlastni_pocitadlo INTEGER
Datum_pujceni DATETIME
Datum_vraceni DATETIME
Priznak TEXT(20)
== Kontakty
Id_radku AUTOINCREMENT
Cislo INTEGER
Jmeno TEXT(255)
Prijmeni TEXT(255)
Ulice TEXT(255)
Mesto TEXT(255)
PSC TEXT(20)
Email TEXT(255)
Telefon TEXT(255)
ICQ TEXT(255)
Skype TEXT(255)
Poznamka MEMO
Datum_vlozeni DATETIME
Zasilat_novinky LOGICAL
Vlastni_pocitadlo INTEGER
Pujceno_celkem INTEGER
Sleva TEXT(255)
Heslo TEXT(255)
Blokovat_kartu LOGICAL
Datum_posledni_uprava DATETIME
Editoval TEXT(255)
== Pujceni
Id_radku AUTOINCREMENT
Datum_pujceni DATETIME
Datum_vraceni DATETIME
Jmeno TEXT(255)
Prijmeni TEXT(255)
Cislo INTEGER
Typ_media TEXT(255)
Nazev TEXT(255)
Cislo_media INTEGER
Pujceno LOGICAL
Trzba MONEY
Tabulka TEXT(15)
Id_zaznamu INTEGER
Editoval TEXT(255)
== Rezervace
Id_radku AUTOINCREMENT
Datum_zadani DATETIME
Datum_rezervace DATETIME
Jmeno TEXT(255)
Prijmeni TEXT(255)
Cislo INTEGER
Typ_media TEXT(255)
Nazev TEXT(255)
Cislo_media INTEGER
Rezervace LOGICAL
Zaloha MONEY
Tabulka TEXT(15)
Id_zaznamu INTEGER
Editoval TEXT(255)
== SeznamKnih
Id_radku AUTOINCREMENT
Nazev_knihy TEXT(255)
Originalni_nazev_knihy TEXT(255)
Cislo_knihy INTEGER
Inventarni_cislo TEXT(255)
Datum_vlozeni DATETIME
Typ_media TEXT(255)
Pocet_vytisku INTEGER
Isbn TEXT(255)
Autor TEXT(255)
Zanr TEXT(255)
Podzanr TEXT(255)
Poznamka MEMO
Datum_porizeni DATETIME
Cena_media MONEY
Hodnoceni INTEGER
Vlastni_hodnoceni TEXT(20)
Pocet_stran TEXT(20)
Rok_vydani INTEGER
Hlavni_hrdina TEXT(255)
Obsah MEMO
Umisteni TEXT(255)
Nakladatelstvi TEXT(255)
Edice TEXT(255)
Prekladatel TEXT(255)
Ilustrace TEXT(255)
Naklad_vytisku TEXT(255)
Stav TEXT(255)
Precteno LOGICAL
Elektronicka_verze MEMO
Typ_publikace TEXT(255)
Serie TEXT(255)
Poradi_v_serii TEXT(255)
Vydani TEXT(255)
Autor_obalky TEXT(255)
Jazyk TEXT(255)
Jazyk_originalu TEXT(255)
Vazba TEXT(255)
Knizni_fond TEXT(255)
Rok_vydani_originalu INTEGER
URL TEXT(255)
Oceneni TEXT(255)
Vyrazeno LOGICAL
Zacatek_cteni DATETIME
Docteno DATETIME
Vlastni_pole_1 TEXT(255)
Vlastni_pole_2 TEXT(255)
Vlastni_pole_3 TEXT(255)
Vlastni_pole_4 TEXT(255)
Vlastni_pole_5 TEXT(255)
Vlastni_pole_6 TEXT(255)
Vlastni_CheckBox LOGICAL
Obal OLEOBJECT
Obal_umisteni MEMO
Obal2 OLEOBJECT
Obal2_umisteni MEMO
Obal3 OLEOBJECT
Obal3_umisteni MEMO
Datum_posledni_uprava DATETIME
Editoval TEXT(255)
Pujceno_komu TEXT(255)
Pujceno LOGICAL
Kontakt_cislo TEXT(20)
Pocet_pujceni INTEGER
Vlastni_pocitadlo INTEGER
Datum_pujceni DATETIME
Datum_vraceni DATETIME
Priznak TEXT(20)
)";

// Each name here gives both a table and its value column: "Zanr" becomes Ciselnik_Zanr with a
// column Zanr. The names are split into three arrays because the two tables of persons stand
// between the groups.
const char *const kCiselniky1[] = {"Typ_media", "Zanr", "Zvuk", "Titulky", "Vydavatelstvi", "Zeme",
                                   "Rezie", "Producent", "Umisteni"};
const char *const kCiselniky2[] = {"Oceneni", "Format_videa", "Namet", "Scenar", "Hudba", "Kamera",
                                   "Vlastni_pole"};
// Lookups that follow Ciselnik_Autor, at positions 23 to 37. Inserting a name in an earlier array
// shifts these and the tables after them.
const char *const kCiselniky3[] = {"Podzanr", "Nakladatelstvi", "Edice", "Prekladatel", "Ilustrace",
                                   "Typ_publikace", "Serie", "Poradi_v_serii", "Vydani",
                                   "Autor_obalky", "Jazyk", "Jazyk_originalu", "Vazba",
                                   "Knizni_fond", "Vlastni_pole_Knihy"};

// A lookup table of two columns, the counter key and one text value named like the table without
// its prefix. `hodnota` must be Latin-1, as it is read with QLatin1String.
OcekavanaTabulka ciselnik(const char *hodnota)
{
    return {QStringLiteral("Ciselnik_") + QLatin1String(hodnota),
            {{"Id_radku", "AUTOINCREMENT"}, {QLatin1String(hodnota), "TEXT(255)"}}};
}

// A lookup table of persons: the key and the name, then dates and places of life, awards and a
// biography. Unlike ciselnik() it takes the full table name, so the prefix has to be in `nazev`.
OcekavanaTabulka osoby(const char *nazev, const char *jmeno)
{
    return {QLatin1String(nazev),
            {{"Id_radku", "AUTOINCREMENT"}, {QLatin1String(jmeno), "TEXT(255)"},
             {"Datum_narozeni", "DATETIME"}, {"Datum_umrti", "DATETIME"},
             {"Misto_narozeni", "TEXT(255)"}, {"Oceneni", "TEXT(255)"}, {"Zivotopis", "MEMO"}}};
}

}  // namespace

// The list is built anew on each call, so a caller may change its copy freely. Positions: 0 to 4
// the described tables, 5 to 13 the first lookups, 14 the actors, 15 to 21 the second lookups, 22
// the authors, 23 to 37 the third lookups, 38 and 39 the last two, 40 in all.
QList<OcekavanaTabulka> OcekavaneSchema()
{
    QList<OcekavanaTabulka> t;
    // The description begins with a line break, and SkipEmptyParts drops the empty piece before
    // it. Without that the first piece would go to the column branch and call last() on an empty
    // list. For the same reason the first line with text has to be a "== " line.
    for (const QString &radek : QString::fromLatin1(kPopis).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "== Seznam" gives the name "Seznam" and an empty column list, which the lines up to the
        // next heading fill. A line such as "Zanr MEMO" is cut at its first space into name and
        // type.
        if (radek.startsWith(QLatin1String("== ")))
            t.append({radek.mid(3), {}});
        else
            t.last().sloupce.append({radek.section(QLatin1Char(' '), 0, 0), radek.section(QLatin1Char(' '), 1)});
    }
    for (const char *c : kCiselniky1)
        t << ciselnik(c);
    // Has to come between the first and second group to keep position 14.
    t << osoby("Ciselnik_Hlavni_role", "Hlavni_role");
    for (const char *c : kCiselniky2)
        t << ciselnik(c);
    // Position 22, which the upgrade tests use by number to make this table ahead of time.
    t << osoby("Ciselnik_Autor", "Autor");
    for (const char *c : kCiselniky3)
        t << ciselnik(c);
    // The last two tables fit neither helper, so their columns are written out here.
    t << OcekavanaTabulka{"Nastaveni_DB",
                          {{"Id_radku", "AUTOINCREMENT"}, {"Verze_programu", "TEXT(255)"},
                           {"Ulozeni_obrazku", "MEMO"}, {"Posledni_zaloha", "DATETIME"},
                           {"Poznamky", "MEMO"}, {"Podpis", "MEMO"}, {"User_Agent_List", "MEMO"}}};
    t << OcekavanaTabulka{"Ciselnik_Cena_pujceni",
                          {{"Id_radku", "AUTOINCREMENT"}, {"Pocet_dni", "INTEGER"}, {"Cena", "MONEY"}}};
    return t;
}
