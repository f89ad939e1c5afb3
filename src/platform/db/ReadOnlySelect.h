#pragma once
// A statement typed by the user runs only when it can do nothing but read.
#include "platform/db/DbError.h"

#include <QString>

namespace db {

class Connection;

// Throws DbError unless the Jet text, translated as a query would run it, is one
// statement that only reads the catalogue and yields columns, with nothing but blanks
// or comments after it. Nothing is executed.
void CheckReadOnlySelect(Connection &connection, const QString &jetSql);

} // namespace db
