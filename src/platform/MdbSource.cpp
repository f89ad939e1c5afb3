/*
 * Reads older Jet database files through a separate reader process whose binary output arrives
 * over a pipe. Opening a source checks the file's signature, then runs the reader once without a
 * table name to learn the tables and columns; rows() starts a further run that streams one table.
 * Values in that stream carry no names, so the column list of the first run supplies them and the
 * two runs must agree. The stream is decoded strictly in order, with marks telling what follows.
 * Problems surface as SourceError, and the run's destructor still ends the process when an
 * exception cuts the reading short.
 */
#include "platform/ImportSource.h"
#include "platform/JetReaderProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace P = JetReaderProtocol;

QString readerPath()
{
    // Beside the running program: every program, test and benchmark is built into one folder.
    char buf[4096];
    // readlink() adds no terminating zero, so the length it returns marks the end of the text.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    const QString exe = n > 0 ? QString::fromLocal8Bit(buf, int(n)) : QString();
    return QFileInfo(exe).absolutePath() + QStringLiteral("/tabulon-jetreader");
}

SourceError damaged(const QString &path)
{
    return SourceError(SourceFailure::Damaged, {path}, QStringLiteral("The file %1 is damaged and cannot be read").arg(path));
}

// One run of the reader process: its output read with a bound on every wait, the process
// killed when it stalls or when the reading ends early.
class ReaderRun {
public:
    // A null `table` asks for the list of tables, any other value for the rows of that table.
    ReaderRun(const QString &path, const QString &table) : m_path(path)
    {
        const JetReaderLimits &l = jetReaderLimits();
        // Whole mebibytes, rounded down: a file of 3.9 MiB counts as 3, and one below 1 MiB as 0,
        // which leaves it with cpuSeconds alone.
        const qint64 sizeMb = QFileInfo(path).size() >> 20;
        // argv only points into these arrays, so they have to live until posix_spawn() has
        // returned.
        const QByteArray exe = QFile::encodeName(readerPath());
        const QByteArray memory = QByteArray::number(l.memoryMb);
        const QByteArray cpu = QByteArray::number(l.cpuSeconds + l.cpuSecondsPerMb * sizeMb);
        const QByteArray file = QFile::encodeName(path);
        const QByteArray name = table.toUtf8();
        std::vector<char *> argv{const_cast<char *>(exe.constData()), const_cast<char *>(memory.constData()),
                                 const_cast<char *>(cpu.constData()), const_cast<char *>(file.constData())};
        if (!table.isNull()) argv.push_back(const_cast<char *>(name.constData()));
        argv.push_back(nullptr);

        int fds[2];
        // Close-on-exec keeps both ends out of other programs started meanwhile; a stray copy of
        // the write end would hold back the end of the output.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw SourceError(SourceFailure::CannotRead, {path},
                              QStringLiteral("The file %1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        m_fd = fds[0];
        // A larger pipe lets the reader run ahead while the program stores rows.
        ::fcntl(m_fd, F_SETPIPE_SZ, 1 << 20);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // libmdb writes its warnings to both outputs, without end on some damaged files.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], P::OutputFd);
        // Has to follow the duplication: fds[1] may itself be numbered above OutputFd and would
        // already be closed. The reader inherits no other open file of the program this way.
        posix_spawn_file_actions_addclosefrom_np(&actions, P::OutputFd + 1);
        const int rc = ::posix_spawn(&m_pid, exe.constData(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // posix_spawn() returns the error number instead of setting errno. A constructor that
        // throws gets no destructor call, so the read end is closed by hand.
        if (rc != 0) {
            ::close(m_fd);
            m_pid = -1;
            throw SourceError(SourceFailure::ReaderMissing, {QString::fromLocal8Bit(exe)},
                              QStringLiteral("The reader of older catalogue files (%1) cannot be started: %2")
                                  .arg(QString::fromLocal8Bit(exe), QString::fromLocal8Bit(std::strerror(rc))));
        }
        m_buf.resize(256 * 1024);
    }

    ~ReaderRun()
    {
        // reap() sets m_pid to -1, so after finish(), fail() or a stall nothing is signalled here;
        // the system may have given the old id to another process. Otherwise the kill is followed
        // by a wait, which leaves no zombie.
        if (m_fd >= 0) ::close(m_fd);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
    }

    // Copies raw bytes into T, so the reader must write the same width in this machine's byte
    // order, and T must be a plain type.
    template <class T>
    T value()
    {
        T v;
        take(&v, sizeof v);
        return v;
    }
    quint8 u8() { return value<quint8>(); }
    quint32 u32() { return value<quint32>(); }
    qint64 i64() { return value<qint64>(); }
    double f64() { return value<double>(); }
    QByteArray bytes(quint32 max)
    {
        // The length comes first and is checked before the allocation, so a nonsense length from a
        // damaged file cannot claim gigabytes. Length 0 gives an empty array.
        const quint32 n = u32();
        if (n > max) fail();
        QByteArray b(qsizetype(n), Qt::Uninitialized);
        take(b.data(), n);
        return b;
    }
    QString str() { return QString::fromUtf8(bytes(P::MaxName)); }

    // The output has ended as it should: the process must end with success too.
    void finish()
    {
        // Complete output is not enough, since the reader may still report a failure by its exit
        // code. The process is collected by then, so fail() has nothing left to kill.
        const int status = reap();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail();
    }

    [[noreturn]] void fail()
    {
        int status = 0;
        if (m_pid > 0) {
            // What the process ended with tells a missing table from damage; a process still
            // running is stopped first.
            ::kill(m_pid, SIGKILL);
            // A process that had already exited keeps its exit code despite the kill, so the code
            // can still be examined below.
            status = reap();
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == P::ExitOpen)
            throw SourceError(SourceFailure::CannotOpen, {m_path}, QStringLiteral("The file %1 cannot be opened").arg(m_path));
        throw damaged(m_path);
    }

private:
    int reap()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }

    void take(void *to, size_t n)
    {
        auto *out = static_cast<char *>(to);
        // A value may straddle two fills: with 3 bytes buffered and 8 wanted, 3 are copied, fill()
        // runs, and the other 5 follow. fill() overwrites the buffer from its start, so it may run
        // only when everything in it has been consumed.
        while (n) {
            if (m_pos == m_end) fill();
            const size_t k = std::min(n, m_end - m_pos);
            std::memcpy(out, m_buf.data() + m_pos, k);
            m_pos += k;
            out += k;
            n -= k;
        }
    }

    void fill()
    {
        const int stall = jetReaderLimits().stallMs;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            // The time allowed covers the whole fill, interruptions included: with stallMs at 1000
            // and a signal after 400 ms, the next poll() waits 600. Each fill starts a new clock,
            // so slow but steady output is not cut off.
            const int left = int(std::max<qint64>(0, stall - waited.elapsed()));
            const int r = ::poll(&p, 1, left);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) {
                // Nothing for that long: libmdb is looping on the file.
                ::kill(m_pid, SIGKILL);
                reap();
                throw SourceError(SourceFailure::Endless, {m_path},
                                  QStringLiteral("The file %1 is damaged: reading it does not come to an end").arg(m_path));
            }
            // poll() also wakes when the reader's end closes, and read() then returns 0. This
            // relies on the constructor having closed the program's own copy of the write end.
            const ssize_t got = ::read(m_fd, m_buf.data(), m_buf.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) fail();   // the output ended early: the process died or gave up
            m_pos = 0;
            m_end = size_t(got);
            return;
        }
    }

    QString m_path;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::vector<char> m_buf;
    // The unread bytes lie from m_pos up to, not including, m_end. Equal values mean none, as at
    // the start.
    size_t m_pos = 0, m_end = 0;
};

struct Column {
    QString name;
    int type = 0, size = 0;
    bool autoNumber = false;
};

struct Table {
    QString name;
    int rows = 0;
    std::vector<Column> columns;
};

// A forward-only cursor holding one row. next() overwrites m_values, so a reference from at()
// shows the new row afterwards, while value() returns a copy.
class MdbRows final : public SourceRows {
public:
    MdbRows(const QString &path, const Table &table) : m_run(path, table.name), m_table(table)
    {
        // Names as stored and in lower case: callers mostly ask by the stored name.
        for (size_t c = 0; c < table.columns.size(); ++c) {
            m_byName.insert(table.columns[c].name.toLower(), int(c));
            m_byName.insert(table.columns[c].name, int(c));
        }
        // The mark is read before the count, as || goes left to right. A different count means
        // that positions no longer match the known columns, so the run is given up.
        if (m_run.u8() != P::Header || m_run.u32() != table.columns.size()) m_run.fail();
        m_values.resize(table.columns.size());
    }

    bool next() override
    {
        if (m_done) return false;
        const quint8 mark = m_run.u8();
        if (mark == P::End) {
            // Set before finish(), which may throw, so a later call reads nothing more. Rows
            // already handed out count as complete only once next() has returned false.
            m_done = true;
            m_run.finish();
            return false;
        }
        if (mark != P::Row) m_run.fail();
        // A row has no count of its own: exactly one value per column is read, in column order.
        for (SourceValue &v : m_values) v = readValue();
        return true;
    }

    bool has(const QString &column) const override
    {
        return m_byName.contains(column) || m_byName.contains(column.toLower());
    }

    SourceValue value(const QString &name) const override
    {
        auto it = m_byName.constFind(name);
        if (it == m_byName.constEnd()) it = m_byName.constFind(name.toLower());
        if (it == m_byName.constEnd())
            throw SourceError(SourceFailure::NoColumn, {m_table.name, name},
                              QStringLiteral("The table %1 has no column %2").arg(m_table.name, name));
        return m_values[size_t(*it)];
    }

    // Lets a caller look a name up once and use at() for every row. Unlike value() it answers a
    // missing column with -1, which must not be passed to at(), as that checks no range.
    int indexOf(const QString &name) const override
    {
        auto it = m_byName.constFind(name);
        if (it == m_byName.constEnd()) it = m_byName.constFind(name.toLower());
        return it == m_byName.constEnd() ? -1 : *it;
    }

    const SourceValue &at(int index) const override { return m_values[size_t(index)]; }

private:
    SourceValue readValue()
    {
        // The mark decides how many bytes follow; Null and the two flags have none. After an
        // unknown mark the start of the next value cannot be found, so reading stops.
        switch (m_run.u8()) {
        case P::Null: return {};
        case P::Text: return SourceValue::ofText(QString::fromUtf8(m_run.bytes(P::MaxText)));
        case P::Integer: return SourceValue::ofInteger(m_run.i64());
        case P::Real: return SourceValue::ofReal(m_run.f64());
        case P::Money: return SourceValue::ofMoney(m_run.i64());
        case P::FlagFalse: return SourceValue::ofFlag(false);
        case P::FlagTrue: return SourceValue::ofFlag(true);
        case P::DateTime: return SourceValue::ofDateTime(jetDateTime(m_run.f64()));
        case P::Bytes: return SourceValue::ofBytes(m_run.bytes(P::MaxBytes));
        default: m_run.fail();
        }
    }

    ReaderRun m_run;
    const Table m_table;
    QHash<QString, int> m_byName;
    std::vector<SourceValue> m_values;
    bool m_done = false;
};

class MdbSource final : public ImportSource {
public:
    explicit MdbSource(const QString &path) : m_path(path)
    {
        QFile f(path);
        if (!f.exists())
            throw SourceError(SourceFailure::Missing, {path}, QStringLiteral("The file %1 does not exist").arg(path));
        if (!f.open(QIODevice::ReadOnly))
            throw SourceError(SourceFailure::CannotRead, {path}, QStringLiteral("The file %1 cannot be read: %2").arg(path, f.errorString()));
        const QByteArray head = f.read(32);
        // Bytes 4..18 name the format; libmdb does not check them itself.
        if (head.size() < 20 || head.mid(4, 15) != "Standard Jet DB")
            throw SourceError(SourceFailure::NotJetFile, {path},
                              QStringLiteral("The file %1 is not an older catalogue database").arg(path));
        f.close();

        // Local to the constructor: the process is gone before the source is used, and the lists
        // below answer later questions without it.
        ReaderRun run(path, QString());
        if (run.u8() != P::Tables) run.fail();
        m_jet3 = run.u8() != 0;
        const quint32 count = run.u32();
        if (count > P::MaxTables) run.fail();
        for (quint32 i = 0; i < count; ++i) {
            Table t;
            t.name = run.str();
            // Capped because a larger unsigned count would turn negative as an int: 3000000000
            // becomes 2147483647.
            t.rows = int(std::min<quint32>(run.u32(), INT32_MAX));
            const quint32 columns = run.u32();
            if (columns > P::MaxColumns) run.fail();
            for (quint32 c = 0; c < columns; ++c) {
                Column col;
                col.name = run.str();
                col.type = run.u8();
                col.size = int(std::min<quint32>(run.u32(), INT32_MAX));
                col.autoNumber = run.u8() != 0;
                t.columns.push_back(col);
            }
            m_tables << t.name;
            // The size before push_back() is the index the table is about to get, so this line
            // must stay ahead of it. The name is also needed before `t` is moved away.
            m_byName.insert(t.name.toLower(), int(m_all.size()));
            m_all.push_back(std::move(t));
        }
        if (run.u8() != P::End) run.fail();
        run.finish();
    }

    QStringList tables() const override { return m_tables; }

    QStringList columns(const QString &table) const override
    {
        QStringList names;
        for (const Column &c : find(table).columns) names << c.name;
        return names;
    }

    QStringList columnTypes(const QString &table) const override
    {
        QStringList types;
        for (const Column &c : find(table).columns) types << jetDeclaredType(c.type, c.size, c.autoNumber, m_jet3);
        return types;
    }

    int rowCount(const QString &table) const override { return find(table).rows; }

    std::unique_ptr<SourceRows> rows(const QString &table) override
    {
        // Every call starts its own process. The table's stored spelling is passed on, whatever
        // case the caller used, and MdbRows keeps copies of path and table, so it does not depend
        // on this object staying alive.
        return std::make_unique<MdbRows>(m_path, find(table));
    }

private:
    // Ignores letter case and throws for an unknown table. The reference stays valid as long as
    // the source, since m_all does not change after the constructor.
    const Table &find(const QString &table) const
    {
        const auto it = m_byName.constFind(table.toLower());
        if (it == m_byName.constEnd())
            throw SourceError(SourceFailure::NoTable, {m_path, table}, QStringLiteral("The file %1 has no table %2").arg(m_path, table));
        return m_all[size_t(*it)];
    }

    QString m_path;
    bool m_jet3 = false;   // Jet 3 stores text sizes in bytes of one-byte characters
    QStringList m_tables;
    std::vector<Table> m_all;
    QHash<QString, int> m_byName;
};

} // namespace

// One object for the whole process. The memory and processor limits are read when a run starts,
// but stallMs at every fill, so changing that one also affects runs in progress.
JetReaderLimits &jetReaderLimits()
{
    static JetReaderLimits limits;
    return limits;
}

std::unique_ptr<ImportSource> otevritJetSoubor(const QString &path) { return std::make_unique<MdbSource>(path); }
