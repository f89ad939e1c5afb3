#include "output/CsvExport.h"

#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

#include "output/BehExportu.h"
#include "platform/db/Query.h"

namespace CsvExport {

QString VycistitHodnotuCSV(const QString &text)
{
    // Most cells hold nothing to clean: they go out as they are, without a copy.
    const auto cisty = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == '"' || u == '\'' || u == ';' || u == '\r' || u == '\n';
    });
    if (cisty)
        return text;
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

// Rows are gathered and written a block at a time: a write and a conversion per row would
// cost more than the rows themselves.
class Vystup {
public:
    explicit Vystup(QSaveFile &f) : m_f(f) {}
    QString &radek() { return m_text; }
    // Ends the row begun in radek() (each cell followed by ";").
    void ukoncitRadek()
    {
        if (m_text.size() > m_zacatek)
            m_text.chop(1);   // the last ";"
        m_text += QLatin1String("\r\n");
        m_zacatek = m_text.size();
        if (m_text.size() >= kBlok)
            zapsat();
    }
    void zapsat()
    {
        const QByteArray bytes = m_text.toUtf8();
        if (m_f.write(bytes) != bytes.size())
            chyba(m_f);
        m_text.resize(0);   // keeps its room for the next block
        m_zacatek = 0;
    }

private:
    static constexpr qsizetype kBlok = 1 << 18;
    QSaveFile &m_f;
    QString m_text;
    qsizetype m_zacatek = 0;
};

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
    Vystup vystup(f);
    for (const Sloupec &s : sloupce) {
        vystup.radek() += VycistitHodnotuCSV(s.titulek);
        vystup.radek() += QLatin1Char(';');
    }
    vystup.ukoncitRadek();

    const int pocet = seznam.RecordCount();
    if (prubeh)
        prubeh(0, pocet);
    // Rows are read by their place in the list: the cursor and its handlers stay still.
    for (int r = 0; r < pocet; ++r) {
        QString &line = vystup.radek();
        for (const int c : index) {
            line += VycistitHodnotuCSV(seznam.displayText(r, c));
            line += QLatin1Char(';');
        }
        vystup.ukoncitRadek();
        if (prubeh)
            prubeh(r + 1, pocet);
    }
    vystup.zapsat();
    if (!f.commit())
        chyba(f);
}

} // namespace CsvExport
