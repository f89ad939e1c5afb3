// Header clicks on the sort slots of a list.
#include <gtest/gtest.h>

#include "database/StavDotazu.h"

#include <QStringList>

namespace {
// "A+ B-" notation: field and direction of each slot in use.
PoleRazeniT razeni(const QString &zapis)
{
    PoleRazeniT r;
    int i = 0;
    for (const QString &c : zapis.split(' ', Qt::SkipEmptyParts))
        r[size_t(i++)] = {c.left(c.size() - 1), c.endsWith('+') ? "ASC" : "DESC"};
    return r;
}
QString zapis(const PoleRazeniT &r)
{
    QStringList out;
    // Empty slots are skipped, so a gap does not show in the result.
    for (const PolozkaRazeni &p : r)
        if (!p.pole.isEmpty()) out << p.pole + (p.smer == "ASC" ? "+" : "-");
    return out.join(' ');
}
}

TEST(HeaderClick, TheTableOfClicks)
{
    // A plain click flips a column that already has a slot. With a single slot in use, another
    // column takes it over with the direction flipped: A+ becomes B-. Ctrl appends an ascending
    // slot. The last member is the expected return value, which can be true with nothing changed,
    // as when all six slots are full.
    const struct {
        const char *pred, *pole;
        bool ctrl;
        const char *po;
        bool jedna;
    } pripady[] = {
        {"A+", "B", false, "B-", true},
        {"B-", "B", false, "B+", true},
        {"A+ B+", "B", false, "A+ B-", true},
        {"A+ B+", "C", false, "A+ B+", false},
        {"A+", "B", true, "A+ B+", true},
        {"A+ B-", "C", true, "A+ B- C+", true},
        {"A+ B-", "B", true, "A+ B-", false},
        {"A+ B+ C+ D+ E+ F+", "G", true, "A+ B+ C+ D+ E+ F+", true},
        {"", "B", false, "", false},
        {"", "B", true, "B+", true},
        {"A+", "A", true, "A- A+", true},
        {"A+ B+", "b", false, "A+ B-", true},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(std::string(p.pred) + " / " + p.pole + (p.ctrl ? " ctrl" : ""));
        PoleRazeniT r = razeni(p.pred);
        EXPECT_EQ(KliknutiNaZahlavi(r, p.pole, p.ctrl), p.jedna);
        EXPECT_EQ(zapis(r), p.po);
    }
}

TEST(FlagPiece, TermsJoinedByTheMethod)
{
    const QString t1 = "(Priznak LIKE \"1_______\")", t3 = "(Priznak LIKE \"__1_____\")",
                  t8 = "(Priznak LIKE \"_______1\")";
    // Each 1 in the pattern gives one term for that position. OR terms are wrapped in parentheses,
    // even a single one, so the piece keeps its meaning when joined to others by AND.
    EXPECT_EQ(FiltrPriznaku("________", "AND"), "");
    EXPECT_EQ(FiltrPriznaku("1_1_____", "AND"), t1 + " AND " + t3);
    EXPECT_EQ(FiltrPriznaku("1_1_____", "OR"), "(" + t1 + " OR " + t3 + ")");
    EXPECT_EQ(FiltrPriznaku("_______1", "OR"), "(" + t8 + ")");
    EXPECT_EQ(FiltrPriznaku("1_1_____", "xor"), t1 + " AND " + t3) << "an unknown method acts as AND";
}
