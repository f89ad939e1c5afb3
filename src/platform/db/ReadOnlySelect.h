#pragma once
// A statement typed by the user runs only when it can do nothing but read.
#include "platform/db/DbError.h"

#include <QString>

namespace db {

class Connection;

// Why a statement was refused, so the window can say it in the user's language.
enum class SelectRefusal { NotOpen, NotSelect, Invalid, NotReading, NoStatement, NoRecords, SeveralStatements };

class SelectRefused : public DbError {
public:
    // `detail`: the engine's own words where they name what is wrong (Invalid only).
    SelectRefused(SelectRefusal reason, const QString &message, const QString &detail = {})
        : DbError(message, 23 /* SQLITE_AUTH */), m_reason(reason), m_detail(detail) {}
    SelectRefusal reason() const { return m_reason; }
    const QString &detail() const { return m_detail; }

private:
    SelectRefusal m_reason;
    QString m_detail;
};

// Throws SelectRefused unless the Jet text, translated as a query would run it, is one
// statement that only reads the catalogue and yields columns, with nothing but blanks
// or comments after it. Nothing is executed.
void CheckReadOnlySelect(Connection &connection, const QString &jetSql);

} // namespace db
