// The pieces the detailed filter builds and the SQL box's table test.
#include <gtest/gtest.h>

#include "database/FiltrPanelu.h"
#include "database/StavDotazu.h"

namespace {

RadekFiltru radek(const char *pole, DruhHodnoty druh, int podminka, const QString &text)
{
    return {QLatin1String(pole), druh, podminka, text};
}

TEST(DetailedFilter, RowsFromTheFirstToTheFirstEmptyValueWithTypedLiterals)
{
    using D = DruhHodnoty;
    const struct {
        QList<RadekFiltru> radky;
        QString kus;
        QString chyba;
    } pripady[] = {
        // Rows 1 and 2 filled, 3 empty, 4 filled: rows 1 and 2 only.
        {{radek("Nazev_filmu", D::Text, 0, "ol"), radek("Rok_vydani", D::Cislo, 6, "1990"),
          radek("Zanr", D::Text, 0, ""), radek("Zeme", D::Text, 3, "Česko")},
         "(Nazev_filmu LIKE '%ol%') AND (Rok_vydani> 1990)", {}},
        // An apostrophe stays inside its literal; blanks count as a value and stay as typed.
        {{radek("Nazev_filmu", D::Text, 3, "Rock'n'roll"), radek("Zanr", D::Text, 1, "  ")},
         "(Nazev_filmu= 'Rock''n''roll') AND (Zanr LIKE '  %')", {}},
        // Dates and yes/no take literals of their type; LIKE on them reads the shown text.
        {{radek("Datum_vlozeni", D::Datum, 7, "7.3.2004"), radek("Pujceno", D::AnoNe, 5, "false"),
          radek("Datum_vlozeni", D::Datum, 2, ".2004"), radek("Cena_media", D::Cislo, 0, ",5")},
         "(Datum_vlozeni< #3/7/2004#) AND (Pujceno<> False) AND (display_text(Datum_vlozeni, 'D') LIKE '%.2004')"
         " AND (display_text(Cena_media, 'N') LIKE '%,5%')", {}},
        {{radek("Rok_vydani", D::Cislo, 3, "1990' OR 1=1 --")}, {}, "sFiltrCislo"},
        {{radek("Datum_vlozeni", D::Datum, 6, "31.2.2020")}, {}, "sFiltrDatum"},
        {{radek("", D::Text, 0, "x")}, {}, "sFiltrBezSloupce"},
        // Row 1 empty while a later one is filled: refused, not applied without it.
        {{radek("Nazev_filmu", D::Text, 0, ""), radek("Zanr", D::Text, 0, "Drama")}, {}, "sPodrobnyFiltrPrvniPodminka"},
        {{radek("Nazev_filmu", D::Text, 0, ""), radek("Zanr", D::Text, 0, "")}, {}, {}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.kus.toStdString() + p.chyba.toStdString());
        const KusFiltru k = SestavitPodrobnyFiltr(p.radky);
        EXPECT_EQ(k.kus, p.kus);
        EXPECT_EQ(k.chybaKlic, p.chyba);
    }
}

TEST(SqlBox, TheStatementMustNameTheListsWholeTable)
{
    const struct {
        const char *prikaz;
        Seznam s;
        bool ano;
    } pripady[] = {
        {"SELECT * FROM Seznam", Seznam::Filmy, true},
        {"select * from seznam where rok_vydani > 1990", Seznam::Filmy, true},
        {"SELECT * FROM SeznamKnih", Seznam::Filmy, false},
        {"SELECT * FROM SeznamKnih", Seznam::Knihy, true},
        {"SELECT * FROM Seznam_stary", Seznam::Filmy, false},
        {"SELECT * FROM SeznamKnih k, Seznam s", Seznam::Filmy, false},
        {"SELECT s.* FROM Seznam s, SeznamKnih k", Seznam::Filmy, true},
        {"SELECT * FROM  Seznam", Seznam::Filmy, false},
        {"SELECT * FROM Kontakty WHERE Cislo > 1", Seznam::Kontakty, true},
        {"SELECT * FROM Kontakty", Seznam::Filmy, false},
        {"SELECT * FROM Ciselnik_Autor;", Seznam::Autori, true},
        {"SELECT * FROM Ciselnik_Hlavni_role", Seznam::Autori, false},
    };
    for (const auto &p : pripady)
        EXPECT_EQ(PrikazNaSeznam(QLatin1String(p.prikaz), p.s), p.ano) << p.prikaz;
}

} // namespace
