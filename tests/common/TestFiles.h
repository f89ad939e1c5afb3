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

// A PNG of about a hundred bytes whose text chunk declares 1.44 GB: a decoder that trusts
// it reserves the whole before it finds the end.
inline QByteArray pngDeclaringMoreThanItHolds()
{
    const auto crc32 = [](const QByteArray &data) {
        quint32 c = 0xffffffffu;
        for (const char ch : data) {
            c ^= uchar(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &data, quint32 declared) {
        QByteArray out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((declared >> shift) & 0xff);
        const quint32 crc = crc32(type + data);
        out += type + data;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((crc >> shift) & 0xff);
        return out;
    };
    const QByteArray ihdr("\x00\x00\x00\x10\x00\x00\x00\x10\x08\x02\x00\x00\x00", 13);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr, 13)
           + chunk("zTXt", QByteArray("Comment\0\0x\x9c", 11), 1440000000u);
}

} // namespace TestFiles
