#include "platform/ImportSource.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

namespace {

// Long enough for any memo of an older catalogue; libmdb cuts a bound value at this size.
constexpr size_t BindSize = 1 << 20;

QString fromMdbName(const char *name) { return QString::fromUtf8(name); }

std::vector<QString> userTables(MdbHandle *mdb)
{
    std::vector<QString> names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // System tables carry a flag; a user table has none.
        if (e->object_type == MDB_TABLE && e->flags == 0)
            names.push_back(fromMdbName(e->object_name));
    }
    return names;
}

class MdbRows final : public SourceRows {
public:
    MdbRows(std::shared_ptr<MdbHandle> mdb, MdbTableDef *table) : m_mdb(std::move(mdb)), m_table(table)
    {
        mdb_read_columns(m_table);
        mdb_rewind_table(m_table);
        const unsigned n = m_table->num_cols;
        m_buffers.resize(n);
        m_lengths.resize(n, 0);
        for (unsigned c = 0; c < n; ++c) {
            auto *col = column(c);
            m_byName.insert(fromMdbName(col->name).toLower(), int(c));
            m_buffers[c].resize(BindSize + 1);
            mdb_bind_column(m_table, int(c) + 1, m_buffers[c].data(), &m_lengths[c]);
        }
    }
    ~MdbRows() override { mdb_free_tabledef(m_table); }

    bool next() override
    {
        for (auto &len : m_lengths) len = 0;
        // libmdb reads a table's rows from the handle's page buffer, which another table
        // (or a picture) may have used since: give it this table's page back.
        MdbHandle *h = m_mdb.get();
        if (m_table->cur_phys_pg != 0 && h->cur_pg != m_table->cur_phys_pg) mdb_read_pg(h, m_table->cur_phys_pg);
        if (!mdb_fetch_row(m_table)) return false;
        // The handle's page buffer belongs to whichever table reads next: keep this row's
        // raw values, then read its pictures (which move the buffer themselves).
        MdbHandle *mdb = m_mdb.get();
        m_raw.resize(m_table->num_cols);
        m_ole.resize(m_table->num_cols);
        for (unsigned c = 0; c < m_table->num_cols; ++c) {
            MdbColumn *col = column(c);
            const int len = col->cur_value_len;
            m_raw[c] = len > 0 && len <= 8 && col->cur_value_start >= 0 && col->cur_value_start + len <= int(sizeof mdb->pg_buf)
                           ? QByteArray(reinterpret_cast<const char *>(mdb->pg_buf + col->cur_value_start), len)
                           : QByteArray();
            m_ole[c].clear();
        }
        for (unsigned c = 0; c < m_table->num_cols; ++c) {
            MdbColumn *col = column(c);
            if (col->col_type != MDB_OLE || col->cur_value_len == 0 || m_lengths[c] == 0) continue;
            size_t size = 0;
            if (void *data = mdb_ole_read_full(mdb, col, &size)) {
                m_ole[c] = QByteArray(static_cast<const char *>(data), qsizetype(size));
                free(data);
            }
        }
        return true;
    }
    bool has(const QString &column) const override { return m_byName.contains(column.toLower()); }

    SourceValue value(const QString &name) const override
    {
        const auto it = m_byName.constFind(name.toLower());
        if (it == m_byName.constEnd())
            throw SourceError(QStringLiteral("The table %1 has no column %2").arg(fromMdbName(m_table->name), name));
        const int c = *it;
        MdbColumn *col = column(unsigned(c));
        const QByteArray &rawBytes = m_raw[size_t(c)];
        const auto *raw = reinterpret_cast<const unsigned char *>(rawBytes.constData());
        const int rawLen = int(rawBytes.size());
        const QByteArray bound(m_buffers[size_t(c)].data(), m_lengths[size_t(c)]);
        switch (col->col_type) {
        case MDB_BOOL:
            return SourceValue::ofFlag(bound != "0" && !bound.isEmpty());
        case MDB_BYTE:
            if (rawLen < 1) return {};
            return SourceValue::ofInteger(raw[0]);
        case MDB_INT:
            if (rawLen < 2) return {};
            return SourceValue::ofInteger(qFromLittleEndian<qint16>(raw));
        case MDB_LONGINT:
            if (rawLen < 4) return {};
            return SourceValue::ofInteger(qFromLittleEndian<qint32>(raw));
        case MDB_MONEY:
            if (rawLen < 8) return {};
            return SourceValue::ofMoney(qFromLittleEndian<qint64>(raw));
        case MDB_FLOAT: {
            if (rawLen < 4) return {};
            const quint32 bits = qFromLittleEndian<quint32>(raw);
            float f;
            std::memcpy(&f, &bits, 4);
            return SourceValue::ofReal(double(f));
        }
        case MDB_DOUBLE: {
            if (rawLen < 8) return {};
            const quint64 bits = qFromLittleEndian<quint64>(raw);
            double d;
            std::memcpy(&d, &bits, 8);
            return SourceValue::ofReal(d);
        }
        case MDB_DATETIME: {
            if (rawLen < 8) return {};
            const quint64 bits = qFromLittleEndian<quint64>(raw);
            double d;
            std::memcpy(&d, &bits, 8);
            return SourceValue::ofDateTime(jetDateTime(d));
        }
        case MDB_OLE:
            if (m_ole[size_t(c)].isEmpty()) return {};
            return SourceValue::ofBytes(m_ole[size_t(c)]);
        default:   // text, memo, numeric, replication id: libmdb gives them as UTF-8 text
            if (bound.isEmpty()) return {};
            return SourceValue::ofText(QString::fromUtf8(bound));
        }
    }

private:
    MdbColumn *column(unsigned c) const { return static_cast<MdbColumn *>(g_ptr_array_index(m_table->columns, c)); }

    std::shared_ptr<MdbHandle> m_mdb;
    MdbTableDef *m_table;
    std::vector<std::vector<char>> m_buffers;
    std::vector<int> m_lengths;
    std::vector<QByteArray> m_raw, m_ole;   // the current row's fixed values and pictures
    QHash<QString, int> m_byName;
};

class MdbSource final : public ImportSource {
public:
    explicit MdbSource(const QString &path) : m_path(path)
    {
        QFile f(path);
        if (!f.exists())
            throw SourceError(QStringLiteral("The file %1 does not exist").arg(path));
        if (!f.open(QIODevice::ReadOnly))
            throw SourceError(QStringLiteral("The file %1 cannot be read: %2").arg(path, f.errorString()));
        const QByteArray head = f.read(32);
        // Bytes 4..18 name the format; libmdb does not check them itself.
        if (head.size() < 20 || head.mid(4, 15) != "Standard Jet DB")
            throw SourceError(QStringLiteral("The file %1 is not an older catalogue database").arg(path));
        MdbHandle *h = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!h)
            throw SourceError(QStringLiteral("The file %1 cannot be opened").arg(path));
        m_mdb.reset(h, [](MdbHandle *p) { mdb_close(p); });
        mdb_set_bind_size(h, BindSize);
        if (!mdb_read_catalog(h, MDB_TABLE))
            throw SourceError(QStringLiteral("The tables of %1 cannot be read").arg(path));
        // Every table's layout is read once here: reading one while another table's rows are
        // being read confuses libmdb's page bookkeeping.
        for (const QString &t : userTables(h)) {
            m_tables << t;
            MdbTableDef *def = readTable(t);
            mdb_read_columns(def);
            QStringList names;
            for (unsigned c = 0; c < def->num_cols; ++c)
                names << fromMdbName(static_cast<MdbColumn *>(g_ptr_array_index(def->columns, c))->name);
            m_columns.insert(t.toLower(), names);
            m_rows.insert(t.toLower(), int(def->num_rows));
            mdb_free_tabledef(def);
        }
    }

    QStringList tables() const override { return m_tables; }

    QStringList columns(const QString &table) const override
    {
        const auto it = m_columns.constFind(table.toLower());
        if (it == m_columns.constEnd()) throw SourceError(QStringLiteral("The file %1 has no table %2").arg(m_path, table));
        return *it;
    }

    int rowCount(const QString &table) const override
    {
        const auto it = m_rows.constFind(table.toLower());
        if (it == m_rows.constEnd()) throw SourceError(QStringLiteral("The file %1 has no table %2").arg(m_path, table));
        return *it;
    }

    std::unique_ptr<SourceRows> rows(const QString &table) override
    {
        return std::make_unique<MdbRows>(m_mdb, readTable(table));
    }

private:
    MdbTableDef *readTable(const QString &table) const
    {
        QString actual;
        for (const QString &t : m_tables)
            if (t.compare(table, Qt::CaseInsensitive) == 0) actual = t;
        if (actual.isEmpty())
            throw SourceError(QStringLiteral("The file %1 has no table %2").arg(m_path, table));
        QByteArray name = actual.toUtf8();
        MdbTableDef *t = mdb_read_table_by_name(m_mdb.get(), name.data(), MDB_TABLE);
        if (!t) throw SourceError(QStringLiteral("The table %1 of %2 cannot be read").arg(actual, m_path));
        return t;
    }

    QString m_path;
    std::shared_ptr<MdbHandle> m_mdb;
    QStringList m_tables;
    QHash<QString, QStringList> m_columns;
    QHash<QString, int> m_rows;
};

} // namespace

std::unique_ptr<ImportSource> otevritJetSoubor(const QString &path) { return std::make_unique<MdbSource>(path); }
