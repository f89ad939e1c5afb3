// Statements the user's text shapes: stoppable, and bounded in what they may take.
#include "DbFixture.h"
#include "platform/db/StatementWatch.h"

namespace {

// The condition never holds, since x grows from 1, so the query runs on inside its first step and
// returns no row. Nothing outside the statement gets a turn to end it.
constexpr const char *kEndless =
    "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT x FROM r WHERE x < 0";
constexpr const char *kEndlessRows = "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT x FROM r";

class Watch : public DbTest {};

TEST_F(Watch, AStatementThatNeverEndsStopsWhenAskedAndTheConnectionGoesOn)
{
    int asked = 0;
    {
        // The 50th call is the first to return false, and no call follows it, which is why the
        // count below is exactly 50.
        db::StatementWatch w(conn, [&] { return ++asked < 50; });
        EXPECT_THROW(open(QString::fromLatin1(kEndless)), db::DbError);
        EXPECT_EQ(w.stopped(), db::StatementWatch::Stop::Cancelled);
    }
    EXPECT_EQ(asked, 50);
    EXPECT_EQ(scalar("SELECT 1 + 1"), "2");   // the watch is gone with its handler
}

TEST_F(Watch, RowsWithoutEndAreStoppedAtTheMemoryBound)
{
    // The callback never objects, so only the bound of 16 * 2^20 = 16,777,216 bytes can end the
    // rows.
    db::StatementWatch w(conn, [] { return true; }, 16ll << 20);
    EXPECT_THROW(open(QString::fromLatin1(kEndlessRows)), db::DbError);
    EXPECT_EQ(w.stopped(), db::StatementWatch::Stop::Memory);
}

TEST_F(Watch, OneValueLongerThanTheBoundIsRefusedAtOnce)
{
    {
        db::StatementWatch w(conn, [] { return true; });
        EXPECT_THROW(open("SELECT randomblob(900000000)"), db::DbError);
        // Stop stays None because the refusal is an ordinary error of the statement, not a stop by
        // the watch.
        EXPECT_EQ(w.stopped(), db::StatementWatch::Stop::None);
    }
    {
        db::StatementWatch w(conn, [] { return true; }, 0, 1000);
        EXPECT_THROW(open("SELECT randomblob(2000)"), db::DbError);
    }
    EXPECT_EQ(scalar("SELECT length(randomblob(2000))"), "2000");   // the bound goes with the watch
}

} // namespace
