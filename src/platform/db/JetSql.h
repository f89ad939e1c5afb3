#pragma once
// Jet SQL to SQLite: every SQL text that reaches the engine passes here.
// Queries: "..." literals, #m/d/yyyy [h:nn[:ss]]# dates, &, True/False, TOP n,
// [names], Mod; the Jet functions (IIf, Nz, Year, Month, Day, Weekday, Mid,
// Left, Right, Len, InStr, UCase, LCase, Trim, LTrim, RTrim, Val, Str, CStr,
// CInt, CLng, CDbl, CDate, Format, DateDiff, DateAdd, DatePart, Now, Date) are
// SQLite functions registered on each connection. DDL: Jet column types mapped
// to the frozen column storage; OLEOBJECT columns placed last (and then moved
// to the table's cover table, see Covers.h).
// A construct that cannot be translated throws DbError naming it.
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace db::jet {

// What a statement becomes.
struct Statement {
    enum Kind {
        Sql,          // run `sql` as it is
        PrimaryCheck, // CREATE INDEX ... WITH PRIMARY: check that `table` has key `column`
        AddColumn,    // ALTER TABLE `table` ADD `column` (`columnDef`); `isBlob` when OLEOBJECT
        CreateTable,  // run `sql`, then the covers of `table` go to their own table
        DropColumn,   // ALTER TABLE `table` DROP `column` (`sql` when not a cover column)
        DropTable     // run `sql`, then drop the covers of `table`
    };
    Kind kind = Sql;
    QString sql;
    QString table;
    QString column;
    QString columnDef; // mapped definition without the name
    bool isBlob = false;
};

Statement translateStatement(const QString &jetSql);
// Query translation only (SELECT / INSERT / UPDATE / DELETE text).
QString translate(const QString &jetSql);

// Storage of one Jet column type: the SQLite column definition (without the
// name) that the file keeps; throws for an unknown type.
QString mapColumnType(const QString &name, const QString &jetType, bool *isBlob = nullptr);

// The kind of a column from its declared type as stored in the file.
FieldKind kindFromDeclaredType(const QString &declared, bool primaryKey, int *size = nullptr);

// The Czech NOCASE collation, Jet LIKE and the Jet functions.
void registerFunctions(sqlite3 *db);

// Case-insensitive Czech comparison of two texts (the NOCASE collation).
int compareText(const QString &a, const QString &b);

// Sort keys of texts under the NOCASE collation: keys compared bytewise order
// exactly as the collation compares the texts. One object per sorting thread.
class TextSortKeys {
public:
    TextSortKeys();
    ~TextSortKeys();
    TextSortKeys(const TextSortKeys &) = delete;
    TextSortKeys &operator=(const TextSortKeys &) = delete;
    // Appends the key of a UTF-8 text to `out`.
    void append(const char *utf8, int len, std::string &out);
    // The key of a UTF-8 text, valid until the next call.
    std::string_view key(const char *utf8, int len);

private:
    void *m_collator;
    std::vector<char16_t> m_text;
    std::vector<char> m_key;
};

// Formats a date-time for storage: "YYYY-MM-DD" at midnight, else with time.
QString isoDateTime(const QDateTime &dt);
// The same text in UTF-8, written into `room` (whose allocation serves again when it is its own).
QByteArray isoDateTimeUtf8(const QDateTime &dt, QByteArray &&room = {});
QDateTime parseIsoDateTime(const QString &s);

} // namespace db::jet
