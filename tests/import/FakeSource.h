#pragma once
// An older catalogue held in memory: tables of named columns and rows of typed values.
#include "platform/ImportSource.h"

#include <QHash>
#include <QList>
#include <deque>
#include <functional>
#include <vector>

class FakeSource : public ImportSource {
public:
    struct Table {
        QStringList columns;
        QStringList types;   // declared types in column order; none: the source does not know them
        QList<QHash<QString, SourceValue>> rows;   // by lower-case column name
        // The same values by the columns' places, as the Jet reader holds a row.
        std::vector<std::vector<SourceValue>> byPlace;
    };
    std::deque<std::pair<QString, Table>> data;   // references stay valid as tables are added
    // Called before each row is given out (table, 0-based row); may throw to fail a run part-way.
    std::function<void(const QString &, int)> beforeRow;

    Table &table(const QString &name, const QStringList &columns, const QStringList &types = {})
    {
        data.push_back({name, Table{columns, types, {}}});
        return data.back().second;
    }
    static void add(Table &t, const QHash<QString, SourceValue> &row)
    {
        QHash<QString, SourceValue> lower;
        for (auto it = row.begin(); it != row.end(); ++it) lower.insert(it.key().toLower(), it.value());
        std::vector<SourceValue> placed;
        placed.reserve(size_t(t.columns.size()));
        for (const QString &c : t.columns) placed.push_back(lower.value(c.toLower()));
        t.rows.append(lower);
        t.byPlace.push_back(std::move(placed));
    }

    QStringList tables() const override
    {
        QStringList n;
        for (const auto &[name, t] : data) n << name;
        return n;
    }
    QStringList columns(const QString &table) const override { return find(table).columns; }
    QStringList columnTypes(const QString &table) const override
    {
        const Table &t = find(table);
        return t.types.size() == t.columns.size() ? t.types : ImportSource::columnTypes(table);
    }
    int rowCount(const QString &table) const override { return int(find(table).rows.size()); }

    std::unique_ptr<SourceRows> rows(const QString &table) override
    {
        class Rows : public SourceRows {
        public:
            Rows(const FakeSource &s, const QString &name, const Table &t) : m_s(s), m_name(name), m_t(t)
            {
                for (const QString &c : t.columns) m_lower << c.toLower();
            }
            bool next() override
            {
                if (++m_row >= m_t.rows.size()) return false;
                if (m_s.beforeRow) m_s.beforeRow(m_name, m_row);
                return true;
            }
            bool has(const QString &c) const override { return m_t.columns.contains(c, Qt::CaseInsensitive); }
            SourceValue value(const QString &c) const override
            {
                if (!has(c)) throw SourceError(QStringLiteral("no column ") + c);
                return m_t.rows[m_row].value(c.toLower());
            }
            int indexOf(const QString &c) const override { return int(m_lower.indexOf(c.toLower())); }
            const SourceValue &at(int i) const override { return m_t.byPlace[size_t(m_row)][size_t(i)]; }

        private:
            const FakeSource &m_s;
            QString m_name;
            const Table &m_t;
            QStringList m_lower;
            int m_row = -1;
        };
        return std::make_unique<Rows>(*this, table, find(table));
    }

private:
    const Table &find(const QString &name) const
    {
        for (const auto &[n, t] : data)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return t;
        throw SourceError(QStringLiteral("no table ") + name);
    }
};

// Reads through to a source its owner keeps (a reader that takes ownership gets this one).
class Borrowed : public ImportSource {
public:
    explicit Borrowed(ImportSource &s) : m_s(s) {}
    QStringList tables() const override { return m_s.tables(); }
    QStringList columns(const QString &t) const override { return m_s.columns(t); }
    QStringList columnTypes(const QString &t) const override { return m_s.columnTypes(t); }
    int rowCount(const QString &t) const override { return m_s.rowCount(t); }
    std::unique_ptr<SourceRows> rows(const QString &t) override { return m_s.rows(t); }

private:
    ImportSource &m_s;
};

inline SourceValue T(const QString &t) { return SourceValue::ofText(t); }
inline SourceValue I(qint64 i) { return SourceValue::ofInteger(i); }
inline SourceValue M(qint64 tenThousandths) { return SourceValue::ofMoney(tenThousandths); }
inline SourceValue F(bool f) { return SourceValue::ofFlag(f); }
inline SourceValue D(const QDateTime &d) { return SourceValue::ofDateTime(d); }
inline SourceValue B(const QByteArray &b) { return SourceValue::ofBytes(b); }
