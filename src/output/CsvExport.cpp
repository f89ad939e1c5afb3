#include "output/CsvExport.h"

#include <QSaveFile>
#include <stdexcept>

#include "output/BehExportu.h"
#include "platform/db/Query.h"

namespace CsvExport {

QString VycistitHodnotuCSV(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
        case '\'': out += QChar(0x00B4); break;
        case ';': break;
        case '\r':
        case '\n': out += QLatin1Char(' '); break;
        default: out += c;
        }
    }
    return out;
}

QList<Sloupec> ExportovaneSloupce(const QList<SloupecMrizky> &sloupce, const std::function<bool(int)> &viditelny,
                                  const QStringList &vynechat, bool jenViditelne)
{
    QList<Sloupec> out;
    for (int i = 0; i < sloupce.size(); ++i) {
        const SloupecMrizky &s = sloupce[i];
        if (vynechat.contains(s.titulek) || (jenViditelne && !(viditelny ? viditelny(i) : s.viditelny)))
            continue;
        out.append({s.titulek, s.pole});
    }
    return out;
}

namespace {

[[noreturn]] void chyba(const QSaveFile &f)
{
    throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2")
                                 .arg(f.fileName(), f.errorString())
                                 .toStdString());
}

void radek(QSaveFile &f, QString &line)
{
    if (!line.isEmpty())
        line.chop(1);   // the last ";"
    line += QLatin1String("\r\n");
    const QByteArray bytes = line.toUtf8();
    if (f.write(bytes) != bytes.size())
        chyba(f);
}

} // namespace

void Zapsat(db::Query &seznam, QString &rezim, const QList<Sloupec> &sloupce, const QString &soubor,
            const std::function<void(int, int)> &prubeh)
{
    BehExportu beh(seznam, rezim);
    rezim = QStringLiteral("export");

    // Columns by index, so a missing field fails before the file is touched.
    QList<int> index;
    for (const Sloupec &s : sloupce) {
        db::Field &f = seznam.FieldByName(s.pole);   // throws for a field the list lacks
        const QStringList names = seznam.GetFieldNames();
        index.append(int(names.indexOf(f.FieldName())));
    }

    QSaveFile f(soubor);
    if (!f.open(QIODevice::WriteOnly))
        chyba(f);
    QString line;
    for (const Sloupec &s : sloupce) {
        line += VycistitHodnotuCSV(s.titulek);
        line += QLatin1Char(';');
    }
    radek(f, line);

    const int pocet = seznam.RecordCount();
    if (prubeh)
        prubeh(0, pocet);
    // Rows are read by their place in the list: the cursor and its handlers stay still.
    for (int r = 0; r < pocet; ++r) {
        line.clear();
        for (const int c : index) {
            line += VycistitHodnotuCSV(seznam.displayText(r, c));
            line += QLatin1Char(';');
        }
        radek(f, line);
        if (prubeh)
            prubeh(r + 1, pocet);
    }
    if (!f.commit())
        chyba(f);
}

} // namespace CsvExport
