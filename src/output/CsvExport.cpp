#include "output/CsvExport.h"

#include <stdexcept>

#include "output/BehExportu.h"
#include "platform/KopieSouboru.h"
#include "texts/PricinaZapisu.h"
#include "platform/db/ColumnTexts.h"
#include "platform/db/Field.h"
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

// A spreadsheet reads a cell beginning with one of these as a formula.
constexpr bool zacinaVzorec(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// The cleaned cell that starts at `od` of `out`, marked as text when a spreadsheet would
// calculate it: the cleaner turns every apostrophe of the data into "´", so a leading one
// is never the data's own.
void oznacitText(QByteArray &out, qsizetype od)
{
    if (od < out.size() && zacinaVzorec(out.at(od)))
        out.insert(od, '\'');
}

// An expression column may hold numbers: those stay as they are.
bool jeCislo(QByteArrayView text)
{
    bool ok = false;
    QByteArray(text.data(), text.size()).toDouble(&ok);
    return ok;
}

} // namespace

QString VycistitHodnotuCSV(const QString &text)
{
    QByteArray out;
    vycistit(out, text.toUtf8());
    return QString::fromUtf8(out);
}

QString BunkaCSV(const QString &text, bool textovy)
{
    QByteArray out;
    vycistit(out, text.toUtf8());
    if (textovy)
        oznacitText(out, 0);
    return QString::fromUtf8(out);
}

bool TextovySloupec(db::FieldKind druh)
{
    return druh == db::FieldKind::Text || druh == db::FieldKind::Memo || druh == db::FieldKind::Unknown;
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

[[noreturn]] void chyba(const CelySoubor &f)
{
    // A full disk comes back as a short write with no error of its own: asked of the drive.
    throw std::runtime_error(Texty::PricinaZapisu(f.fileName(), QStringLiteral("The file %1 cannot be written: %2")
                                                                    .arg(f.fileName(), f.errorString()))
                                 .toStdString());
}

// Rows are gathered and written a block at a time: a write per row would cost more than the row.
class Vystup {
public:
    explicit Vystup(CelySoubor &f) : m_f(f) { m_text = "\xEF\xBB\xBF"; }   // spreadsheets read UTF-8 by its mark
    void bunka(QByteArrayView text, bool textovy = false)
    {
        const qsizetype od = m_text.size();
        vycistit(m_text, text);
        if (textovy)
            oznacitText(m_text, od);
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
    CelySoubor &m_f;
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
    QList<char> druhy;   // 0 not text, 1 text, 2 text unless a number
    for (const Sloupec &s : sloupce) {
        db::Field &f = seznam.FieldByName(s.pole);   // throws for a field the list lacks
        const QStringList names = seznam.GetFieldNames();
        index.append(int(names.indexOf(f.FieldName())));
        druhy.append(!TextovySloupec(f.Kind()) ? 0 : f.Kind() == db::FieldKind::Unknown ? 2 : 1);
    }

    CelySoubor f(soubor);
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
        for (qsizetype c = 0; c < index.size(); ++c) {
            const QByteArrayView t = texty[c];
            const bool textovy = druhy[c] == 1
                                 || (druhy[c] == 2 && !(!t.isEmpty() && (t.front() == '-' || t.front() == '+') && jeCislo(t)));
            vystup.bunka(t, textovy);
        }
        vystup.ukoncitRadek();
        if (prubeh)
            prubeh(r + 1, pocet);
    });
    vystup.zapsat();
    if (!f.commit())
        chyba(f);
}

} // namespace CsvExport
