#include "platform/db/StatementWatch.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace db {

namespace {
constexpr int kStepsPerCall = 10000;
}

qint64 StatementWatch::residentBytes()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return n == 2 ? qint64(resident) * ::sysconf(_SC_PAGESIZE) : 0;
}

StatementWatch::StatementWatch(Connection &c, std::function<bool()> keepGoing, qint64 maxGrowth, int maxValueLength)
    : m_db(c.handle()), m_keepGoing(std::move(keepGoing)), m_start(residentBytes()), m_maxGrowth(maxGrowth)
{
    if (!m_db)
        return;
    m_oldLength = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, maxValueLength);
    sqlite3_progress_handler(m_db, kStepsPerCall, &StatementWatch::onProgress, this);
}

StatementWatch::~StatementWatch()
{
    if (!m_db)
        return;
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_oldLength);
}

int StatementWatch::onProgress(void *self)
{
    auto *w = static_cast<StatementWatch *>(self);
    // Reading the memory figure costs a system call: every tenth time is often enough.
    if (w->m_maxGrowth > 0 && ++w->m_calls % 10 == 0 && w->m_start > 0 &&
        residentBytes() - w->m_start > w->m_maxGrowth) {
        w->m_stop = Stop::Memory;
        return 1;
    }
    if (w->m_keepGoing && !w->m_keepGoing()) {
        w->m_stop = Stop::Cancelled;
        return 1;
    }
    return 0;
}

} // namespace db
