#pragma once
// A statement the user's text shaped may run forever or take all memory. While a watch
// lives, a statement of the connection is asked every few thousand steps whether to go
// on, stopped when the program's memory grew by more than a bound since the watch began,
// and no single value may be longer than a bound (SQLite's length limit).
#include <QString>
#include <functional>

struct sqlite3;

namespace db {

class Connection;

class StatementWatch {
public:
    enum class Stop { None, Cancelled, Memory };

    StatementWatch(Connection &c, std::function<bool()> keepGoing, qint64 maxGrowth = 512ll << 20,
                   int maxValueLength = 100 << 20);
    ~StatementWatch();
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    // Why the statement was stopped, if it was.
    Stop stopped() const { return m_stop; }

    // The process's resident memory in bytes (0 when it cannot be read).
    static qint64 residentBytes();

private:
    static int onProgress(void *self);
    static qint64 residentBytes(int statm);

    ::sqlite3 *m_db = nullptr;
    std::function<bool()> m_keepGoing;
    qint64 m_start = 0, m_maxGrowth = 0;
    int m_oldLength = -1;
    unsigned m_calls = 0;
    int m_statm = -1; // the memory figure's file, kept open: a read is one system call
    Stop m_stop = Stop::None;
};

} // namespace db
