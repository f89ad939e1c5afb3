/*
 * Splits comma-separated text into values and stores those a code-list table lacks. The table's
 * values are loaded once into a sorted vector, which then answers each lookup and takes in each
 * inserted value. The shared connection in DM is pointed at the open catalogue before any table is
 * read or written.
 */
#include "import/DoplnitCiselnik.h"

#include "database/Databaze.h"
#include "database/uDM.h"
#include "platform/TextHelpers.h"
#include "platform/db/JetSql.h"
#include "platform/db/RowInserter.h"
#include "texts/Texty.h"

#include <algorithm>
#include <vector>

namespace {

bool isBlankOrControl(QChar c) { return c.unicode() <= 32; }

QString trimmed(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlankOrControl(text[from]))
        ++from;
    while (to > from && isBlankOrControl(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

// The name goes into SQL text as a table and column name, so only plain names pass.
void checkName(const QString &name)
{
    const bool plain = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        // The limit of 128 is needed because isLetterOrNumber also accepts accented letters.
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    });
    if (!plain)
        throw db::DbError(QStringLiteral("Not a code-list name: %1").arg(name));
}

// Sorting, searching and the equality test must all use compareText, or the binary search could
// miss a held value.
bool less(const QString &a, const QString &b) { return db::jet::compareText(a, b) < 0; }

} // namespace

QStringList splitValues(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(',')) {
            // For "Drama, Horor" the comma at 5 yields "Drama" and moves start to 6; the rest, "
            // Horor", is trimmed after the loop.
            pieces << trimmed(QStringView(text).mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        pieces << trimmed(QStringView(text).mid(start));
    return pieces;
}

db::Connection &codeListConnection()
{
    const QString &path = Databaze::CestaDatabaze;
    if (path.isEmpty())
        throw db::DbError(Texty::str(u"sNeniOtevrenaDatabaze"));
    db::Connection &c = DM->ADOConnectionCiselnik;
    // An open connection is reused only while its path matches, so opening another catalogue
    // forces a reconnect here.
    if (!c.Connected() || c.DatabasePath() != path) {
        c.Close();
        c.setConnectionString(Databaze::RetezecPripojeni(path));
        c.Open();
    }
    return c;
}

QStringList addCodeListValues(const QString &name, const QStringList &values)
{
    checkName(name);
    db::Connection &c = codeListConnection();
    const QString table = QStringLiteral("Ciselnik_") + name;

    // The list's values, sorted by the catalogue's comparison, so each lookup is a search.
    std::vector<QString> held;
    {
        db::Query rows(&c);
        rows.setSQL(QStringLiteral("SELECT %1 FROM %2").arg(name, table));
        rows.Open();
        held.reserve(size_t(rows.RecordCount()));
        db::Field &value = rows.FieldByName(name);
        for (rows.First(); !rows.Eof(); rows.Next())
            held.push_back(trimmed(value.AsString()));
        rows.Close();
        std::sort(held.begin(), held.end(), less);
    }

    QStringList added;
    // One prepared statement for every new value: an import adds thousands.
    db::RowInserter insert(c, table, {name});
    c.BeginTrans();
    try {
        for (const QString &v : values) {
            const QString piece = NahraditUvozovky(trimmed(v));
            if (piece.isEmpty())
                continue;
            // Finds the first held value not below the piece: with "Drama" and "Komedie" held,
            // "drama" meets its equal and is skipped, while "Horor" lands on "Komedie" and goes in
            // before it.
            const auto at = std::lower_bound(held.begin(), held.end(), piece, less);
            if (at != held.end() && db::jet::compareText(*at, piece) == 0)
                continue;
            insert.insert({piece});
            // Keeps the vector sorted and makes a repeat later in the same call count as held.
            held.insert(at, piece);
            added << piece;
        }
        c.CommitTrans();
    } catch (...) {
        c.RollbackTrans();
        throw;
    }
    return added;
}

QStringList DoplnitCiselnik(const QString &name, const QString &values)
{
    // Text such as "," passes this test, so it connects and reads the list but adds nothing.
    if (values.isEmpty())
        return {};
    return addCodeListValues(name, splitValues(values));
}
