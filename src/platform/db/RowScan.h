#pragma once
// One pass over the rows of a SELECT, none of them kept: for counting and ordering over a large
// list without holding it.
#include "platform/db/DbError.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

namespace db {

class Connection;

class RowScan {
public:
    // Runs the Jet SELECT (translated, cover columns read from their tables) on the open
    // connection. Throws DbError when it cannot run.
    RowScan(Connection &connection, const QString &jetSql);
    ~RowScan();
    RowScan(const RowScan &) = delete;
    RowScan &operator=(const RowScan &) = delete;

    // Steps to the next row: false after the last. Throws DbError (a cancelled read included).
    bool next();
    bool isNull(int col) const;
    qint64 integer(int col) const;   // the engine's integer reading
    // The value as the engine gives it in UTF-8 text; valid until next().
    QByteArrayView text(int col) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Keeps the sorts and groupings of a read-only connection in memory only up to its cache, the
// rest in a temporary file, and gives the connection a cache of `cacheKb`: for one pass over a
// large list, where a sort held whole in memory would cost more than the list itself.
void LimitSortMemory(Connection &connection, int cacheKb);

// On a connection opened with OpenReader: `rows` is called now and then while a statement runs,
// on its thread, with the rows that the full scans of the statements since this call have stepped
// through (a scan by an index's keys counts none); nothing: no more calls.
void WatchScans(Connection &connection, std::function<void(qint64 rows)> rows);

} // namespace db
