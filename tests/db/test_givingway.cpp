#include "DbFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace {

// A reader on a thread of its own running a statement far longer than the test, whose
// processor time the test watches.
class LongReader {
public:
    LongReader(const QString &connString, bool givesWay)
    {
        m_thread = std::thread([this, connString, givesWay] {
            db::Connection c;
            c.setConnectionString(connString);
            c.OpenReader(&m_stop, givesWay);
            pthread_getcpuclockid(pthread_self(), &m_clock);
            m_ready = true;
            sqlite3_exec(c.handle(), "SELECT count(*) FROM T a, T b, T c", nullptr, nullptr, nullptr);
        });
        while (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LongReader()
    {
        m_stop = true;
        m_thread.join();
    }
    double cpuMs() const
    {
        timespec t{};
        clock_gettime(m_clock, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    // Whether the reader used at least `ms` of processor time within `withinMs` from now.
    bool runs(double ms, int withinMs) const
    {
        const double from = cpuMs();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < withinMs) {
            if (cpuMs() - from >= ms) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_ready{false};
    clockid_t m_clock{};
};

class GivingWay : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (Id_radku AUTOINCREMENT, Nazev TEXT(50))"));
        for (int i = 0; i < 600; ++i) exec(QStringLiteral("INSERT INTO T (Nazev) VALUES ('x')"));
    }
    // The processor time `r` uses over 300 ms of the calling thread doing nothing; negative when
    // the calling thread itself was held back so long that the window cannot be told.
    static double cpuOverAWhile(const LongReader &r)
    {
        QElapsedTimer t;
        t.start();
        const double from = r.cpuMs();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double used = r.cpuMs() - from;
        return t.elapsed() < 450 ? used : -1;
    }
    // The window's thread goes idle: it waits for events.
    static void idle()
    {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

TEST_F(GivingWay, ACountBesideTheWindowPausesWhileTheUserWaitsOnAList)
{
    LongReader count(connString(), true);
    ASSERT_TRUE(count.runs(20, 5000)) << "the count never started";

    // A list step: the count stands still until the window's thread is idle again.
    double used = -1;
    for (int attempt = 0; attempt < 3 && used < 0; ++attempt) {
        idle();
        db::listStepBegins();
        used = cpuOverAWhile(count);
    }
    ASSERT_GE(used, 0) << "this machine never gave the test 300 ms in one piece";
    EXPECT_LT(used, 60) << "the count ran on while the user waited";
    idle();
    EXPECT_TRUE(count.runs(20, 5000)) << "the count did not go on after the list had painted";

    // A step whose window never goes idle (a save waiting on the count's lock) holds it back
    // only for a while.
    db::listStepBegins();
    EXPECT_TRUE(count.runs(20, 5000)) << "the count waited on for good";
    idle();
}

TEST_F(GivingWay, ReadersTheUserWaitsForRunOnThroughAListStep)
{
    LongReader statistics(connString(), false);
    ASSERT_TRUE(statistics.runs(20, 5000));
    double used = -1;
    for (int attempt = 0; attempt < 3 && used < 0; ++attempt) {
        db::listStepBegins();
        used = cpuOverAWhile(statistics);
    }
    if (used >= 0) EXPECT_GT(used, 15) << "a reader the user waits for paused";
    idle();
}

} // namespace
