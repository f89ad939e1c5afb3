/*
 * Hooks into SQLite's progress handler to stop a running statement. The constructor notes the
 * memory in use and sets the handler and the length limit; onProgress returns 1 to interrupt the
 * statement and keeps the reason in m_stop; the destructor undoes both settings, so the connection
 * must outlive the watch.
 */
#include "platform/db/StatementWatch.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {
// Memory is looked at on every tenth call, so about every 100000 steps.
constexpr int kStepsPerCall = 10000;
}

qint64 StatementWatch::residentBytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    const qint64 bytes = residentBytes(fd);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

qint64 StatementWatch::residentBytes(int statm)
{
    if (statm < 0)
        return 0;
    char text[128];
    const ssize_t n = ::pread(statm, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    text[n] = 0;
    long long size = 0, resident = 0;
    // The second figure counts pages: 25000 pages of 4096 bytes are 102400000 bytes.
    return std::sscanf(text, "%lld %lld", &size, &resident) == 2 ? qint64(resident) * ::sysconf(_SC_PAGESIZE) : 0;
}

StatementWatch::StatementWatch(Connection &c, std::function<bool()> keepGoing, qint64 maxGrowth, int maxValueLength)
    : m_db(c.handle()), m_keepGoing(std::move(keepGoing)), m_maxGrowth(maxGrowth),
      m_statm(maxGrowth > 0 ? ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC) : -1)
{
    // 0 when the figure cannot be read or no bound is set; onProgress then skips the memory test.
    m_start = residentBytes(m_statm);
    if (!m_db)
        return;
    // Returns the old limit, kept for the destructor.
    m_oldLength = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, maxValueLength);
    sqlite3_progress_handler(m_db, kStepsPerCall, &StatementWatch::onProgress, this);
}

StatementWatch::~StatementWatch()
{
    if (m_statm >= 0)
        ::close(m_statm);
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
        residentBytes(w->m_statm) - w->m_start > w->m_maxGrowth) {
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
