#pragma once
// A list written as a CSV file: the grid's columns in its order under their captions,
// cells cleaned of what would break the format, ";" between cells, CR LF line ends, UTF-8
// with its byte-order mark. A text cell a spreadsheet would take for a formula (beginning
// with = + - @, a tab or a CR) gets a leading apostrophe; numbers and dates stay as they are.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "mainwindow/GridColumns.h"

namespace db {
class Query;
enum class FieldKind;
}

namespace CsvExport {

// The cell text: quotes and apostrophes become "´", ";" is dropped, CR and LF become blanks.
QString VycistitHodnotuCSV(const QString &text);

// The cell as written: cleaned, and marked as text when `textovy` and it would be a formula.
QString BunkaCSV(const QString &text, bool textovy);
// Whether cells of a column of this kind are text (an expression's, unless it is a number).
bool TextovySloupec(db::FieldKind druh);

struct Sloupec {
    QString titulek;   // header caption
    QString pole;      // field of the list's query
};
// The columns written: in the grid's order, without those whose caption is one of `vynechat`,
// and with `jenViditelne` without the hidden ones (`viditelny` tells by the column's index).
QList<Sloupec> ExportovaneSloupce(const QList<SloupecMrizky> &sloupce, const std::function<bool(int)> &viditelny,
                                  const QStringList &vynechat, bool jenViditelne);

// Writes the list's rows in its order; the file is replaced only once it is whole. The list's
// mode value, displays and position are held and given back as by the HTML export. `prubeh`
// gets the rows done and their count. Throws std::runtime_error (or a data error) on failure.
void Zapsat(db::Query &seznam, QString &rezim, const QList<Sloupec> &sloupce, const QString &soubor,
            const std::function<void(int hotovo, int pocet)> &prubeh = {});

} // namespace CsvExport
