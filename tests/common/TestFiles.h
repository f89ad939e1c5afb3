#pragma once
// Files and catalogue values as the tests look at them.
#include "database/Databaze.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace TestFiles {

// Writes `data` to `path`, making its folders.
inline void put(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// The bytes of `path`; "<missing>" when it cannot be read, so a missing file never
// equals an empty one.
inline QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below root (links and other special files included), relative, sorted.
inline QStringList filesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// One statement on a catalogue file through a connection of its own.
class FileQuery {
public:
    FileQuery(const QString &file, const QString &sql)
    {
        m_connection.setConnectionString(Databaze::RetezecPripojeni(file));
        m_connection.Open();
        m_query.setSQL(sql);
        m_query.Open();
    }
    ~FileQuery()
    {
        m_query.Close();
        m_connection.Close();
    }
    db::Query &query() { return m_query; }

private:
    db::Connection m_connection;
    db::Query m_query{&m_connection};
};

// The first field of the first row: Null as an invalid QVariant, a blob as its bytes.
inline QVariant valueOf(const QString &file, const QString &sql)
{
    FileQuery f(file, sql);
    db::Query &q = f.query();
    if (q.IsEmpty())
        return {};
    return q.Fields(0).IsBlob() ? QVariant(q.Fields(0).AsBytes()) : q.Fields(0).Value();
}

// The first field of the first row as the program shows it; empty without a row.
inline QString textOf(const QString &file, const QString &sql)
{
    FileQuery f(file, sql);
    db::Query &q = f.query();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace TestFiles
