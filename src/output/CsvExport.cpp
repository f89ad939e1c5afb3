#include "output/CsvExport.h"

#include <QSaveFile>
#include <stdexcept>

#include "output/BehExportu.h"
#include "platform/db/ColumnTexts.h"
#include "platform/db/Query.h"

namespace CsvExport {

namespace {

// The cleaning rules touch only ASCII characters, which UTF-8 never uses inside another
// character's bytes: they apply to the bytes as they stand.
constexpr bool meni(unsigned char c) { return c == '"' || c == '\'' || c == ';' || c == '\r' || c == '\n'; }

void vycistit(QByteArray &out, QByteArrayView text)
{
    const char *p = text.data();
    const char *const konec = p + text.size();
    while (p < konec) {
        const char *usek = p;
        while (p < konec && !meni(static_cast<unsigned char>(*p)))
            ++p;
        out.append(usek, p - usek);
        if (p == konec)
            break;
        switch (*p++) {
        case '"':
        case '\'': out.append("\xC2\xB4", 2); break;   // "´"
        case ';': break;
        default: out += ' ';
        }
    }
}

} // namespace

QString VycistitHodnotuCSV(const QString &text)
{
    QByteArray out;
    vycistit(out, text.toUtf8());
    return QString::fromUtf8(out);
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

// Rows are gathered and written a block at a time: a write per row would cost more than the row.
class Vystup {
public:
    explicit Vystup(QSaveFile &f) : m_f(f) {}
    void bunka(QByteArrayView text)
    {
        vycistit(m_text, text);
        m_text += ';';
    }
    // Ends the row begun by bunka().
    void ukoncitRadek()
    {
        if (m_text.size() > m_zacatek)
            m_text.chop(1);   // the last ";"
        m_text += "\r\n";
        m_zacatek = m_text.size();
        if (m_text.size() >= kBlok)
            zapsat();
    }
    void zapsat()
    {
        if (m_f.write(m_text) != m_text.size())
            chyba(m_f);
        m_text.resize(0);   // keeps its room for the next block
        m_zacatek = 0;
    }

private:
    static constexpr qsizetype kBlok = 1 << 18;
    QSaveFile &m_f;
    QByteArray m_text;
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
    for (const Sloupec &s : sloupce)
        vystup.bunka(s.titulek.toUtf8());
    vystup.ukoncitRadek();

    const int pocet = seznam.RecordCount();
    if (prubeh)
        prubeh(0, pocet);
    // Straight from the catalogue in the list's order: the cursor and its handlers stay still.
    db::ReadColumnTexts(seznam, index, [&](int r, const QByteArrayView *texty) {
        for (qsizetype c = 0; c < index.size(); ++c)
            vystup.bunka(texty[c]);
        vystup.ukoncitRadek();
        if (prubeh)
            prubeh(r + 1, pocet);
    });
    vystup.zapsat();
    if (!f.commit())
        chyba(f);
}

} // namespace CsvExport
