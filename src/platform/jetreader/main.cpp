// The reader of older catalogue files, a process of its own: libmdb was not written for
// damaged files (it crashes, loops and floods its error output on them), so it runs here
// under limits and the program only reads what this process writes. No Qt: it starts fast.
//
//   tabulon-jetreader MEMORY_MB CPU_SECONDS FILE [TABLE]
//
// Without TABLE it writes the user tables with their columns, with TABLE that table's rows.
#include "platform/JetReaderProtocol.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

namespace {

namespace P = JetReaderProtocol;

class Output {
public:
    Output() { m_buf.reserve(Capacity); }
    void byte(std::uint8_t b)
    {
        if (m_buf.size() + 1 > Capacity) flush();
        m_buf.push_back(char(b));
    }
    void raw(const void *p, size_t n)
    {
        if (m_buf.size() + n > Capacity) flush();
        if (n > Capacity) {
            put(static_cast<const char *>(p), n);
            return;
        }
        m_buf.insert(m_buf.end(), static_cast<const char *>(p), static_cast<const char *>(p) + n);
    }
    void u32(std::uint32_t v) { raw(&v, 4); }
    void i64(std::int64_t v) { raw(&v, 8); }
    void f64(double v) { raw(&v, 8); }
    void str(const char *s, size_t n)
    {
        u32(std::uint32_t(n));
        raw(s, n);
    }
    void flush()
    {
        put(m_buf.data(), m_buf.size());
        m_buf.clear();
    }

private:
    static constexpr size_t Capacity = 256 * 1024;
    static void put(const char *p, size_t n)
    {
        while (n) {
            const ssize_t w = ::write(P::OutputFd, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) _exit(P::ExitDamaged);   // the parent has gone
            p += w;
            n -= size_t(w);
        }
    }
    std::vector<char> m_buf;
};

[[noreturn]] void fail(int status) { _exit(status); }

void limit(int resource, rlim_t value)
{
    const rlimit r{value, value};
    setrlimit(resource, &r);
}

size_t nameLength(const char *s)
{
    const size_t n = strnlen(s, P::MaxName + 1);
    if (n > P::MaxName) fail(P::ExitDamaged);
    return n;
}

MdbColumn *column(MdbTableDef *t, unsigned c) { return static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c)); }

// A table's columns, read with every check libmdb leaves out.
void readColumns(MdbTableDef *t)
{
    if (t->num_cols > P::MaxColumns) fail(P::ExitDamaged);
    if (!mdb_read_columns(t) || !t->columns || t->columns->len != t->num_cols) fail(P::ExitDamaged);
}

std::vector<MdbCatalogEntry *> userTables(MdbHandle *mdb)
{
    std::vector<MdbCatalogEntry *> out;
    if (mdb->num_catalog > P::MaxTables || !mdb->catalog || mdb->catalog->len < mdb->num_catalog) fail(P::ExitDamaged);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // System tables carry a flag; a user table has none.
        if (e && e->object_type == MDB_TABLE && e->flags == 0) out.push_back(e);
    }
    return out;
}

void writeTables(MdbHandle *mdb, Output &out)
{
    const std::vector<MdbCatalogEntry *> tables = userTables(mdb);
    out.byte(P::Tables);
    out.byte(mdb->f && mdb->f->jet_version == MDB_VER_JET3 ? 1 : 0);
    out.u32(std::uint32_t(tables.size()));
    for (MdbCatalogEntry *e : tables) {
        MdbTableDef *t = mdb_read_table(e);
        if (!t) fail(P::ExitDamaged);
        readColumns(t);
        out.str(e->object_name, nameLength(e->object_name));
        out.u32(std::uint32_t(t->num_rows));
        out.u32(t->num_cols);
        for (unsigned c = 0; c < t->num_cols; ++c) {
            MdbColumn *col = column(t, c);
            out.str(col->name, nameLength(col->name));
            out.byte(std::uint8_t(col->col_type));
            out.u32(std::uint32_t(col->col_size));
            out.byte(col->is_long_auto ? 1 : 0);
        }
        // Freeing a damaged table's layout is one more chance to crash: the process ends soon.
    }
    out.byte(P::End);
}

template <class T>
T little(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);   // Jet is little-endian, as the machines we run on
    return v;
}

void writeRows(MdbHandle *mdb, const char *name, Output &out)
{
    MdbCatalogEntry *entry = nullptr;
    for (MdbCatalogEntry *e : userTables(mdb))
        if (std::strcmp(e->object_name, name) == 0) entry = e;
    if (!entry) fail(P::ExitNoTable);
    MdbTableDef *t = mdb_read_table(entry);
    if (!t) fail(P::ExitDamaged);
    readColumns(t);
    mdb_rewind_table(t);
    const unsigned n = t->num_cols;
    // One buffer for every column: libmdb writes a bound value and its terminating zero. Left
    // uninitialised, so only the pages a value reaches are ever touched.
    char *buffers = static_cast<char *>(std::malloc(size_t(n) * (P::MaxText + 1) + 1));
    if (!buffers) fail(P::ExitDamaged);
    std::vector<int> lengths(n, 0);
    for (unsigned c = 0; c < n; ++c)
        mdb_bind_column(t, int(c) + 1, buffers + size_t(c) * (P::MaxText + 1), &lengths[c]);
    out.byte(P::Header);
    out.u32(n);
    std::vector<unsigned char> raw(size_t(n) * 8);
    std::vector<int> rawLen(n);
    for (;;) {
        for (int &len : lengths) len = 0;
        // Pictures read after the previous row moved the handle's page buffer: give the
        // table its page back before the next row.
        if (t->cur_phys_pg != 0 && mdb->cur_pg != t->cur_phys_pg) mdb_read_pg(mdb, t->cur_phys_pg);
        if (!mdb_fetch_row(t)) break;
        // Fixed values lie in the page buffer, which pictures move: keep them first.
        for (unsigned c = 0; c < n; ++c) {
            MdbColumn *col = column(t, c);
            const int len = col->cur_value_len, start = col->cur_value_start;
            const bool inPage = len > 0 && len <= 8 && start >= 0 && start + len <= int(sizeof mdb->pg_buf);
            rawLen[c] = inPage ? len : 0;
            if (inPage) std::memcpy(&raw[size_t(c) * 8], mdb->pg_buf + start, size_t(len));
        }
        out.byte(P::Row);
        for (unsigned c = 0; c < n; ++c) {
            MdbColumn *col = column(t, c);
            const unsigned char *r = &raw[size_t(c) * 8];
            const int rl = rawLen[c];
            const int bl = lengths[c] < 0 || lengths[c] > int(P::MaxText) ? 0 : lengths[c];
            const char *bound = buffers + size_t(c) * (P::MaxText + 1);
            switch (col->col_type) {
            case MDB_BOOL:
                out.byte(bl > 0 && !(bl == 1 && bound[0] == '0') ? P::FlagTrue : P::FlagFalse);
                break;
            case MDB_BYTE:
                if (rl < 1) out.byte(P::Null);
                else out.byte(P::Integer), out.i64(r[0]);
                break;
            case MDB_INT:
                if (rl < 2) out.byte(P::Null);
                else out.byte(P::Integer), out.i64(little<std::int16_t>(r));
                break;
            case MDB_LONGINT:
                if (rl < 4) out.byte(P::Null);
                else out.byte(P::Integer), out.i64(little<std::int32_t>(r));
                break;
            case MDB_MONEY:
                if (rl < 8) out.byte(P::Null);
                else out.byte(P::Money), out.i64(little<std::int64_t>(r));
                break;
            case MDB_FLOAT:
                if (rl < 4) out.byte(P::Null);
                else out.byte(P::Real), out.f64(double(little<float>(r)));
                break;
            case MDB_DOUBLE:
                if (rl < 8) out.byte(P::Null);
                else out.byte(P::Real), out.f64(little<double>(r));
                break;
            case MDB_DATETIME:
                if (rl < 8) out.byte(P::Null);
                else out.byte(P::DateTime), out.f64(little<double>(r));
                break;
            case MDB_OLE: {
                size_t size = 0;
                void *data = col->cur_value_len > 0 && bl > 0 ? mdb_ole_read_full(mdb, col, &size) : nullptr;
                if (data && size > 0 && size <= P::MaxBytes) {
                    out.byte(P::Bytes);
                    out.u32(std::uint32_t(size));
                    out.raw(data, size);
                } else {
                    out.byte(P::Null);
                }
                free(data);
                break;
            }
            default:   // text, memo, numeric, replication id: libmdb gives them as UTF-8 text
                if (bl == 0) out.byte(P::Null);
                else out.byte(P::Text), out.str(bound, size_t(bl));
            }
        }
    }
    out.byte(P::End);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) return P::ExitUsage;
    // Limits first: whatever the file makes libmdb do, it ends here, leaves no core and
    // writes no file.
    const long memoryMb = std::strtol(argv[1], nullptr, 10), cpuSeconds = std::strtol(argv[2], nullptr, 10);
    if (memoryMb > 0) limit(RLIMIT_AS, rlim_t(memoryMb) << 20);
    if (cpuSeconds > 0) limit(RLIMIT_CPU, rlim_t(cpuSeconds));
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_FSIZE, 0);

    MdbHandle *mdb = mdb_open(argv[3], MDB_NOFLAGS);
    if (!mdb) return P::ExitOpen;
    mdb_set_bind_size(mdb, P::MaxText);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) return P::ExitDamaged;
    auto *out = new Output;   // never freed: the process ends at once
    if (argc == 4) writeTables(mdb, *out);
    else writeRows(mdb, argv[4], *out);
    out->flush();
    // Closing a damaged file's handle is one more chance to crash; the system frees it all.
    _exit(0);
}
