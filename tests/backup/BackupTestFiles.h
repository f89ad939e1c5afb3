/*
 * Writes, reads and lists files for the tests: put makes the folders it needs, get answers a
 * failed open with the marker <missing>, and filesBelow gives paths relative to its root.
 */
#pragma once
// File helpers shared by the backup tests.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace BackupTestFiles {

inline void put(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

inline QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline QStringList filesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // Directory iteration promises no order, so sorting lets callers compare whole lists.
    out.sort();
    return out;
}

}  // namespace BackupTestFiles
