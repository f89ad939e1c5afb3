/*
 * Checks how a comma-separated text typed for a field adds its new values to that field's list
 * table, and what happens when it cannot. The text is split and trimmed, pieces the table already
 * holds are skipped, and the rest are appended and returned in order. The tests compare that
 * returned list with the table itself, read back over the shared DM connection, which works only
 * after the fixture has been opened.
 */
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "import/DoplnitCiselnik.h"
#include "platform/db/Query.h"

namespace {

// Reads in Id_radku order, so rows just added are expected at the end. The table and column names
// go into the SQL as they are and must be valid identifiers.
QStringList values(const QString &table, const QString &column)
{
    db::Query q(&DM->ADOConnectionCiselnik);
    q.setSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY Id_radku").arg(column, table));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName(column).AsString();
    return out;
}

// Replaces the whole genre list, so each case starts from known rows. Values are placed between
// double quotes unescaped, so a genre given here must not contain one.
void setGenres(const QString &path, const QStringList &genres)
{
    QStringList sql{QStringLiteral("DELETE FROM Ciselnik_Zanr")};
    for (const QString &g : genres)
        sql << QStringLiteral("INSERT INTO Ciselnik_Zanr (Zanr) VALUES (\"%1\")").arg(g);
    CatalogueFixture::exec(path, sql);
}

} // namespace

TEST(DoplnitCiselnik, AddsThePiecesNoRowHoldsAlready)
{
    CatalogueFixture f;
    f.open();
    const QString longPiece(256, QLatin1Char('x'));
    const struct {
        const char *name;
        QStringList before;
        QString input;
        QStringList added;   // in order; the list is `before` + these
    } cases[] = {
        {"blanks around values", {"Drama"}, " Akční ,\tWestern  ", {"Akční", "Western"}},
        {"trailing comma", {}, "Horor,", {"Horor"}},
        {"empty pieces skipped", {}, "a,, ,b", {"a", "b"}},
        {"contained is not equal", {"Melodrama", "Sci-Fi"}, "Drama, Fi", {"Drama", "Fi"}},
        {"letter case ignored", {"Drama"}, "drama, DRAMA", {}},
        {"Czech capitals ignored", {"Řád"}, "řád", {}},
        {"accents count", {"Rad"}, "Řád", {"Řád"}},
        {"a stored value's blanks ignored", {" Drama "}, "Drama", {}},
        {"wildcards literal", {"abc", "100 let"}, "a_c, 100%, %", {"a_c", "100%", "%"}},
        {"quotes to acute accent", {}, "Rock 'n' \"roll\"", {"Rock ´n´ ´roll´"}},
        {"equal pieces of one call added once", {}, "Nové, nové", {"Nové"}},
        {"empty text", {"Drama"}, "", {}},
    };
    // Comparing the table with before + added also shows that the existing rows keep their text
    // and order, such as the blanks around " Drama ".
    for (const auto &c : cases) {
        setGenres(f.path, c.before);
        const QStringList added = DoplnitCiselnik(QStringLiteral("Zanr"), c.input);
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_EQ(values(QStringLiteral("Ciselnik_Zanr"), QStringLiteral("Zanr")), c.before + c.added) << c.name;
    }

    // A piece longer than the column: the whole call is refused and reported.
    setGenres(f.path, {"Drama"});
    // The valid "Nový" stands before the overlong piece on purpose: if pieces were kept one by
    // one, it would remain in the table after the failure.
    EXPECT_THROW(DoplnitCiselnik(QStringLiteral("Zanr"), QStringLiteral("Nový, ") + longPiece), db::DbError);
    EXPECT_EQ(values(QStringLiteral("Ciselnik_Zanr"), QStringLiteral("Zanr")), QStringList{"Drama"});
    // ... and the connection is left usable.
    EXPECT_EQ(DoplnitCiselnik(QStringLiteral("Zanr"), QStringLiteral("Nový")), QStringList{"Nový"});
}

TEST(DoplnitCiselnik, PersonListsAndNamesInAnyCase)
{
    CatalogueFixture f;
    f.open();
    // Jiří Kodet is already in the fixture's list, so only the second name is new and the count
    // grows by one.
    EXPECT_EQ(DoplnitCiselnik(QStringLiteral("Hlavni_role"), QStringLiteral("Jiří Kodet, Ivana Chýlková")),
              QStringList{"Ivana Chýlková"});
    EXPECT_EQ(values(QStringLiteral("Ciselnik_Hlavni_role"), QStringLiteral("Hlavni_role")).size(),
              CatalogueFixture::Actors + 1);
    // The book custom-field list is created with a capital K; its picker spells it without.
    EXPECT_EQ(DoplnitCiselnik(QStringLiteral("Vlastni_pole_knihy"), QStringLiteral("A, a")), QStringList{"A"});
    EXPECT_EQ(values(QStringLiteral("Ciselnik_Vlastni_pole_Knihy"), QStringLiteral("Vlastni_pole_Knihy")),
              QStringList{"A"});
}

TEST(DoplnitCiselnik, FailuresReachTheCaller)
{
    // The fixture is deliberately not opened yet, so the first calls run without a connection.
    CatalogueFixture f;
    // An empty text touches nothing, so it does not fail without a catalogue either.
    EXPECT_TRUE(DoplnitCiselnik(QStringLiteral("Zanr"), QString()).isEmpty());
    EXPECT_FALSE(DM->ADOConnectionCiselnik.Connected());
    EXPECT_THROW(DoplnitCiselnik(QStringLiteral("Zanr"), QStringLiteral("Drama")), db::DbError);
    f.open();
    // An unknown list name, or one that is not a plain name, ends in a DbError and not in an empty
    // result.
    EXPECT_THROW(DoplnitCiselnik(QStringLiteral("Neexistuje"), QStringLiteral("x")), db::DbError);
    EXPECT_THROW(DoplnitCiselnik(QStringLiteral("Zanr FROM Seznam; --"), QStringLiteral("x")), db::DbError);
}

TEST(DoplnitCiselnik, SplittingKeepsEmptyPiecesButNotATrailingComma)
{
    // "a," gives one piece, but "a, " gives two: the blank after the comma is a piece of its own,
    // trimmed to empty. DoplnitCiselnik drops such empty pieces later.
    const struct { const char *text; QStringList pieces; } cases[] = {
        {"a, b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a"}}, {"a, ", {"a", ""}},
        {"", {}}, {" \t x \n", {"x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitValues(QString::fromUtf8(c.text)), c.pieces) << c.text;
}
