/*
 * Pins the table descriptions, the Jet statements, the index order and the upgrade steps of Schema
 * to fixed expectations. The layout is compared with OcekavaneSchema() position by position, so
 * order counts as much as content. A change to the layout therefore needs matching changes in the
 * expected schema, in the counts written here and in the upgrade chain.
 */
#include <gtest/gtest.h>

#include "OcekavaneSchema.h"
#include "database/Schema.h"

TEST(Schema, TablesAndColumnsAreThoseOfTheDescription)
{
    const QList<OcekavanaTabulka> ocekavane = OcekavaneSchema();
    const QList<Schema::Tabulka> &tabulky = Schema::Tabulky();
    ASSERT_EQ(ocekavane.size(), 40);
    ASSERT_EQ(tabulky.size(), 40);
    // Column counts of the first five tables, applied to the expected list itself, so that a gap
    // in the expectation is noticed before it is used to judge Schema.
    const int pocty[] = {58, 21, 14, 14, 68};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ocekavane[i].sloupce.size(), pocty[i]) << ocekavane[i].nazev.toStdString();
    for (int i = 0; i < 40; ++i) {
        const std::string jmeno = ocekavane[i].nazev.toStdString();
        // ASSERT ends the test at the first table out of place; going on would report every later
        // table as wrong too. The size check after it keeps the index j inside both column lists.
        ASSERT_EQ(tabulky[i].nazev, ocekavane[i].nazev) << i;
        ASSERT_EQ(tabulky[i].sloupce.size(), ocekavane[i].sloupce.size()) << jmeno;
        for (int j = 0; j < ocekavane[i].sloupce.size(); ++j) {
            EXPECT_EQ(tabulky[i].sloupce[j].nazev, ocekavane[i].sloupce[j].first) << jmeno << " " << j;
            EXPECT_EQ(tabulky[i].sloupce[j].typ, ocekavane[i].sloupce[j].second) << jmeno << " " << j;
        }
    }
}

TEST(Schema, StatementsAreWordedAsJetStatements)
{
    EXPECT_EQ(Schema::PrikazVytvoreni(*Schema::NajitTabulku("Ciselnik_Zanr")),
              "CREATE TABLE Ciselnik_Zanr (Id_radku AUTOINCREMENT,Zanr TEXT(255))");
    // The lookup ignores letter case, but the statement uses the spelling stored in the
    // description, not the one asked for.
    EXPECT_EQ(Schema::PrikazVytvoreni(*Schema::NajitTabulku("ciselnik_cena_PUJCENI")),
              "CREATE TABLE Ciselnik_Cena_pujceni (Id_radku AUTOINCREMENT,Pocet_dni INTEGER,Cena MONEY)");
    EXPECT_EQ(Schema::PrikazIndexu("Seznam"), "CREATE INDEX idxPrimary ON Seznam (Id_radku) WITH PRIMARY");
    EXPECT_EQ(Schema::NajitTabulku("Ciselnik_Vlastni_pole_knihy")->nazev, "Ciselnik_Vlastni_pole_Knihy");
    // An unknown name gives a null pointer, so a caller has to check the result before using it.
    EXPECT_EQ(Schema::NajitTabulku("Hudba"), nullptr);
}

// Indexes are created in an order of their own, which callers must not take for the order of
// Tabulky().
TEST(Schema, IndexOrderPutsSettingsBeforeAuthors)
{
    const QStringList p = Schema::PoradiIndexu();
    ASSERT_EQ(p.size(), 40);
    EXPECT_EQ(p.mid(0, 6), QStringList({"Seznam", "Kontakty", "Pujceni", "Rezervace", "SeznamKnih",
                                        "Ciselnik_Typ_media"}));
    EXPECT_EQ(p[14], "Ciselnik_Hlavni_role");
    EXPECT_EQ(p[21], "Ciselnik_Vlastni_pole");
    EXPECT_EQ(p[22], "Nastaveni_DB");
    EXPECT_EQ(p[23], "Ciselnik_Autor");
    EXPECT_EQ(p[24], "Ciselnik_Podzanr");
    EXPECT_EQ(p[38], "Ciselnik_Vlastni_pole_Knihy");
    EXPECT_EQ(p[39], "Ciselnik_Cena_pujceni");
    // Both lists are sorted before comparing: equal results mean that the index order holds each
    // table exactly once and none besides.
    QStringList serazene = p, tabulky;
    for (const auto &t : Schema::Tabulky())
        tabulky << t.nazev;
    serazene.sort();
    tabulky.sort();
    EXPECT_EQ(serazene, tabulky);
}

TEST(Schema, UpgradeChainCoversEveryAcceptedVersion)
{
    const QStringList verze{"4.0.0.0", "4.1.0.0", "4.1.0.1", "4.1.1.0", "4.1.2.0", "4.1.3.0", "4.1.4.0",
                            "4.1.5.0", "4.1.6.0", "4.2.0.0", "4.2.1.0", "4.2.2.0"};
    const auto &kroky = Schema::KrokyAktualizace();
    ASSERT_EQ(kroky.size(), verze.size());
    for (int i = 0; i < kroky.size(); ++i)
        EXPECT_EQ(kroky[i].verze, verze[i]);
    EXPECT_EQ(kroky.last().dalsiVerze, Schema::AktualniVerze);
    EXPECT_EQ(kroky[1].dalsiVerze, "4.1.1.0");
    EXPECT_EQ(kroky[2].dalsiVerze, "4.1.1.0");

    // The first step creates the 17 book tables, SeznamKnih in its 65-column form.
    ASSERT_EQ(kroky[0].noveTabulky.size(), 17);
    EXPECT_EQ(kroky[0].noveTabulky[0].nazev, "SeznamKnih");
    EXPECT_EQ(kroky[0].noveTabulky[0].sloupce.size(), 65);
    EXPECT_EQ(kroky[0].noveTabulky[1].nazev, "Ciselnik_Autor");
    EXPECT_EQ(kroky[0].noveTabulky[16].nazev, "Ciselnik_Vlastni_pole_Knihy");
    EXPECT_EQ(kroky[0].noveSloupce.size(), 10);
    // Both 4.1.0.0 and 4.1.0.1 end with the price list.
    for (int i : {1, 2}) {
        ASSERT_EQ(kroky[i].noveTabulky.size(), 1);
        EXPECT_EQ(kroky[i].noveTabulky[0].nazev, "Ciselnik_Cena_pujceni");
    }
    // Three of these columns go to SeznamKnih, which takes the 65 columns of the first step to 68.
    EXPECT_EQ(kroky[4].noveSloupce,
              QStringList({"ALTER TABLE Seznam ADD Priznak TEXT(20)", "ALTER TABLE SeznamKnih ADD Priznak TEXT(20)",
                           "ALTER TABLE SeznamKnih ADD Zacatek_cteni DATETIME",
                           "ALTER TABLE SeznamKnih ADD Docteno DATETIME"}));
}
