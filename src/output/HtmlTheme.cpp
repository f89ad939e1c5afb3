/*
 * Turns the lines of a theme's templates into HTML by replacing their "$...$" placeholders, and
 * puts the cover files the pages link to in place. A page's lines go through the header, record or
 * footer replacement; the record one takes values from ZdrojZaznamu and asks OdkazNaObal for
 * covers. By the context's mode, that links the original file, copies it beside a news page or
 * places it in the site's img folder. The context is shared by all lines of a page and is changed
 * on the way: obalNalezen carries a result from one line to a later one. With a ZapisObalu in the
 * context, a link may be returned before its file is written, so dokoncit has to be called before
 * the site is used.
 */
#include "output/HtmlTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>

#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "platform/GifEncoder.h"
#include "platform/PictureLimits.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace HtmlTheme {

namespace {

// Follows the list title of the pages.
const QString kPodpis = QStringLiteral(" www.vemdo.example, www.tabulon.example");

// A record line holding one of these five gets no plain field values, see bezHodnot in
// NahraditZnackyZaznamu.
const QString kObal = QStringLiteral("$Obal$"), kObal2 = QStringLiteral("$Obal2$"),
              kObal3 = QStringLiteral("$Obal3$"), kHodnoceni = QStringLiteral("$Vlastni_hodnoceni$"),
              kUrl = QStringLiteral("$URL$");

// Gives a whole attribute such as width="120" for record lines; header lines take the bare number
// instead.
QString atribut(const char *name, int value)
{
    return QStringLiteral("%1=\"%2\"").arg(QLatin1String(name)).arg(value);
}

// The line comes back as it is when the placeholder is not in it.
QString nahradit(const QString &line, const QString &what, const QString &with)
{
    return line.contains(what) ? NahraditVse(line, what, with) : line;
}

// The texts between neighbouring "$" of a line: "$Name$" is in the line exactly when Name,
// holding no "$", is one of them.
class Znacky {
public:
    // A closing dollar also opens the next text: "$A$ x $B$" gives "A", " x " and "B". The views
    // point into the caller's string, so that string has to stay alive and unchanged as long as
    // this object is asked.
    explicit Znacky(QStringView s)
    {
        qsizetype p = s.indexOf(QLatin1Char('$'));
        while (p >= 0) {
            // The last dollar has no partner, so what follows it is not a name.
            const qsizetype q = s.indexOf(QLatin1Char('$'), p + 1);
            if (q < 0)
                break;
            m_mezi.append(s.mid(p + 1, q - p - 1));
            p = q;
        }
    }
    // The comparison is exact, upper and lower case included.
    bool ma(QStringView jmeno) const
    {
        return std::any_of(m_mezi.begin(), m_mezi.end(), [&](QStringView v) { return v == jmeno; });
    }
    const QVarLengthArray<QStringView, 16> &texty() const { return m_mezi; }
    // "$s" + name + "$", a column's caption.
    bool maPopisek(QStringView jmeno) const
    {
        // The size is compared first: a match has at least one character, so front() is not called
        // on the empty text that "$$" gives.
        return std::any_of(m_mezi.begin(), m_mezi.end(), [&](QStringView v) {
            return v.size() == jmeno.size() + 1 && v.front() == QLatin1Char('s') && v.mid(1) == jmeno;
        });
    }

private:
    // Views into the scanned line, not copies; they go stale when that line changes.
    QVarLengthArray<QStringView, 16> m_mezi;
};

// For example "Width_pic" and 2 give "$Width_pic2$".
QString znacka(const char *base, int n) { return QStringLiteral("$%1%2$").arg(QLatin1String(base)).arg(n); }

// News pages count as an export here too, but OdkazNaObal hands them to obalPosty before it asks.
bool exportuje(const Kontext &k) { return k.rezimObalu != RezimObalu::Pracovni; }

// The extension with its dot and in its own case, so callers lower it before comparing. Taken from
// the file name, so a dot in a folder's name does not count.
QString pripona(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// The file name part of a stored path (Windows or Unix separators).
QString jmenoSouboru(const QString &path)
{
    // The furthest of the three separators wins: in "C:\covers\a.jpg" it is the backslash at 9,
    // giving "a.jpg". With none of them the position is -1 and the whole text is the name.
    const qsizetype at = std::max({path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')),
                                   path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(at + 1);
}

// The four extensions given here are all known to zmensit, so a stored cover of each kind can be
// scaled.
QString priponaDruhu(DruhObrazku d)
{
    switch (d) {
    case DruhObrazku::Png: return QStringLiteral(".png");
    case DruhObrazku::Jpeg: return QStringLiteral(".jpg");
    case DruhObrazku::Bitmapa: return QStringLiteral(".bmp");
    case DruhObrazku::Gif: return QStringLiteral(".gif");
    }
    return {};
}

// A picture that cannot be decoded (broken, or refused by the picture check).
class NecitelnyObrazek : public ChybaSablony {
public:
    using ChybaSablony::ChybaSablony;
};

// A copied or written target scaled into the box w x h, saved back in its own kind; `data`,
// when given, is the picture the target was written from, so it is not read back.
// GIF has no writer here, so a GIF stays as written; so does a ".jpeg" copy.
void zmensit(const QString &cil, int w, int h, const QByteArray &data = {})
{
    const QString ext = pripona(cil).toLower();
    const char *format = ext == QLatin1String(".bmp")   ? "BMP"
                         : ext == QLatin1String(".jpg") ? "JPEG"
                         : ext == QLatin1String(".png") ? "PNG"
                         : ext == QLatin1String(".gif") ? "GIF"
                                                        : nullptr;
    if (!format)
        return;
    QImage obrazek;
    // Null means that no picture was passed; one that is empty but not null is decoded and fails
    // as unreadable.
    if (data.isNull()) {
        QImageReader reader(cil, format);
        reader.setDecideFormatFromContent(false);
        obrazek = PictureLimits::read(reader);
    } else {
        obrazek = PictureLimits::read(data, format);
    }
    // The kind of exception matters: NecitelnyObrazek makes Zastoupeni put the universal cover in
    // place and lets the run go on, while the plain ChybaSablony thrown for a failed write passes
    // through it.
    if (obrazek.isNull())
        throw NecitelnyObrazek(QStringLiteral("The picture %1 cannot be read.").arg(cil).toStdString());
    // Null also when a computed side is 0 or too large, so such a size ends in the universal cover
    // just like a broken picture.
    const QImage mensi = ZmensitObrazek(obrazek, w, h);
    if (mensi.isNull())
        throw NecitelnyObrazek(QStringLiteral("The picture %1 cannot be scaled.").arg(cil).toStdString());
    // Qt reads GIF but does not write it: our own writer does.
    const QByteArray gif = ext == QLatin1String(".gif") ? ZapsatGif(mensi) : QByteArray();
    // Checked before the write below, where an empty `gif` means "save through Qt", which has no
    // GIF writer.
    if (ext == QLatin1String(".gif") && gif.isEmpty())
        throw ChybaSablony(QStringLiteral("The picture %1 cannot be written.").arg(cil).toStdString());
    // The scaled picture is in memory by now, so the file it came from can give way to the new one
    // of the same name.
    QFile::remove(cil);
    QFile f(cil);
    const bool zapsano = gif.isEmpty() ? mensi.save(cil, format)
                                       : f.open(QIODevice::WriteOnly) && f.write(gif) == gif.size();
    if (!zapsano)
        throw ChybaSablony(QStringLiteral("The picture %1 cannot be written.").arg(cil).toStdString());
}

// In the export a cover that cannot be read shows the universal cover under its own name
// (browsers go by a picture's content), and the run keeps which one it was.
struct Zastoupeni {
    // Set by zastoupeni from the context's univerzalniSoubor.
    QString univerzalni;                // the universal cover's file in the site; empty: none
    // Null when the context has no writer; the substitute is still put in place, but nobody is
    // told.
    ZapisObalu *zapis = nullptr;
    // Taken while the pages are built, so the unreadable covers can be listed in page order
    // although the jobs may end in another.
    qsizetype poradi = 0;
    // Title and source are read in advance: by the time the job runs, the list may stand on
    // another record.
    ZapisObalu::Necitelny obal;

    // Runs the work that makes `cil`. Only an unreadable picture is dealt with here; other
    // failures, such as a disk that cannot be written, go on to the caller.
    void operator()(const QString &cil, const std::function<void()> &prace) const
    {
        try {
            prace();
            return;
        } catch (const NecitelnyObrazek &) {
        }
        // The failed work may have left a copy behind, and QFile::copy does not overwrite an
        // existing file.
        QFile::remove(cil);
        // With no universal cover the target stays absent, and that is not an error.
        if (!univerzalni.isEmpty() && QFileInfo::exists(univerzalni) && !QFile::copy(univerzalni, cil))
            throw ChybaSablony(QStringLiteral("The picture %1 cannot be written.").arg(cil).toStdString());
        // Reported once the substitute stands, possibly from a job's thread; necitelny takes the
        // lock.
        if (zapis)
            zapis->necitelny(poradi, obal);
    }
};

// Has to be called while the record is still current, before the job is handed over: it reads the
// title and takes the order number there and then. `zdroj` is the description of the source that
// the user is shown.
Zastoupeni zastoupeni(const Kontext &k, const QString &zdroj)
{
    const QString pole = k.druh == DruhStranky::Film ? QStringLiteral("Nazev_filmu") : QStringLiteral("Nazev_knihy");
    // Without a writer the number is 0 and goes unused.
    return {k.univerzalniSoubor, k.zapisObalu, k.zapisObalu ? k.zapisObalu->dalsi() : 0,
            {k.zaznam ? k.zaznam->Text(pole) : QString(), zdroj}};
}

// Replaces an existing file; fewer bytes written than given counts as a failure too.
void zapsatData(const QString &cil, const QByteArray &data)
{
    QFile f(cil);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw ChybaSablony(QStringLiteral("The picture %1 cannot be written.").arg(cil).toStdString());
}

// An export's cover file: through the run's writer when it has one, else at once.
void zapsatObal(Kontext &k, const QString &cil, std::function<void()> prace)
{
    // Without a writer the work's exception reaches the page being built; with one it comes out
    // later, from zadat or dokoncit.
    if (k.zapisObalu)
        k.zapisObalu->zadat(cil, std::move(prace));
    else
        prace();
}

QString odkazNaSoubor(const QString &path) { return SouborUrl(path); }

} // namespace

// Hands a cover's work over and returns without its result.
void ZapisObalu::zadat(const QString &cil, std::function<void()> prace)
{
    // After an earlier failure the run ends here, at the next cover, since dokoncit throws what
    // went wrong, rather than after the whole list has been built.
    if (m_prace.selhalo())
        dokoncit();
    // Marked at once and not when the file is done, so a second link to the same cover does not
    // queue the work again.
    m_zadano.insert(cil);
    // The work has no result of its own and fails by throwing, so coming back from it means an
    // empty text.
    m_prace.zadat([prace = std::move(prace)] {
        prace();
        return QString();
    });
}

// Called from the cover jobs, hence the lock. Inserting by order number keeps the list sorted:
// reports arriving as 5, 2, 9 are held as 2, 5, 9.
void ZapisObalu::necitelny(qsizetype poradi, Necitelny n)
{
    const std::lock_guard lock(m_zamek);
    const auto za = std::upper_bound(m_necitelne.begin(), m_necitelne.end(), poradi,
                                     [](qsizetype p, const auto &v) { return p < v.first; });
    m_necitelne.insert(za, {poradi, std::move(n)});
}

// Gives a copy made under the lock, without the order numbers. It is complete once dokoncit has
// returned, as running jobs can still add to it.
QList<ZapisObalu::Necitelny> ZapisObalu::necitelne() const
{
    const std::lock_guard lock(m_zamek);
    QList<Necitelny> out;
    for (const auto &v : m_necitelne)
        out << v.second;
    return out;
}

// Collects the outcome of the jobs and throws the first failure as ChybaSablony, leaving the
// others out. Covers replaced by the universal one are not failures here; they are in necitelne().
void ZapisObalu::dokoncit()
{
    const QList<PraceVPozadi::Selhani> selhani = m_prace.dokoncit();
    if (!selhani.isEmpty())
        throw ChybaSablony(selhani.first().pricina.toStdString());
}

QStringList RadkySablony(const QString &path)
{
    QString error;
    QString text = TextFile::read(path, &error);
    // Null means a failed read; a text that is empty but not null simply gives no lines.
    if (text.isNull())
        throw ChybaSablony(QStringLiteral("The template %1 cannot be read: %2").arg(path, error).toStdString());
    // The pair goes first: replacing single carriage returns before it would turn each Windows
    // line end into two and add empty lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A line end closing the file leaves one empty piece after it. Just that one is dropped, so a
    // blank last line of the template stays.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

// The cover stored in the record's column; none when empty or unreadable, so the slot takes the
// universal cover like an empty one rather than failing the whole page.
std::optional<ObrazekObalu> ulozenyObal(const ZdrojZaznamu &zaznam, const char *sloupec)
{
    // Read outside the try block: an error of the data source itself ends the page, while a
    // damaged cover does not.
    const QByteArray blob = zaznam.Blob(QLatin1String(sloupec));
    if (blob.isEmpty())
        return std::nullopt;
    try {
        return NactiBlobObalu(blob);
    } catch (const ChybaBlobuObalu &) {
        return std::nullopt;
    }
}

// A name for `zdroj` in the news page's folder: its own, or with "_2", "_3"... before the
// extension when another picture holds it.
QString volneJmeno(const QString &jmeno, const QString &zdroj, QHash<QString, QString> &obaly)
{
    // The number goes between the stem and the extension: "a.jpg" becomes "a_2.jpg", then
    // "a_3.jpg".
    const qsizetype dot = jmeno.lastIndexOf(QLatin1Char('.'));
    const QString kmen = dot < 0 ? jmeno : jmeno.left(dot), ext = dot < 0 ? QString() : jmeno.mid(dot);
    QString kandidat = jmeno;
    for (int n = 2;; ++n) {
        // Keys are in lower case because names differing only in case are one file on some
        // systems.
        const auto it = obaly.constFind(kandidat.toLower());
        if (it == obaly.constEnd()) {
            obaly.insert(kandidat.toLower(), zdroj);
            return kandidat;
        }
        // The same source again gets the name it already has, so a cover used twice on a page is
        // one file.
        if (*it == zdroj)
            return kandidat;
        // Built from the stem each time, so the numbers do not pile up as "a_2_3".
        kandidat = kmen + QStringLiteral("_%1").arg(n) + ext;
    }
}

// Encoded as one part of a URL: "a b&c.jpg" becomes "a%20b%26c.jpg".
QString odkazPosty(const QString &jmeno) { return Html(QString::fromLatin1(QUrl::toPercentEncoding(jmeno))); }

// Cover N of the news page: the stored file copied beside the page, or the picture of the
// catalogue written there; nothing when there is neither.
Obal obalPosty(int cislo, const QString &cesta, Kontext &k)
{
    // Indexed by cover number minus one, as is the table of name parts; OdkazNaObal has checked
    // the range 1 to 3.
    static const char *const obrazky[] = {"Obal", "Obal2", "Obal3"};
    static const char *const cast[] = {"_", "_2_", "_3_"};
    static const QStringList pripony = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                        QStringLiteral(".png"), QStringLiteral(".gif")};
    // Without a map shared by the page, names are kept apart within this one call only.
    QHash<QString, QString> mistni;
    QHash<QString, QString> &obaly = k.obalyStranky ? *k.obalyStranky : mistni;
    Obal o;
    // A stored path goes before the picture in the catalogue, even when its file is gone.
    if (!cesta.isEmpty()) {
        // Another kind of file gives no cover, and the catalogue's picture is not tried in its
        // place.
        if (!pripony.contains(pripona(jmenoSouboru(cesta)).toLower()))
            return o;
        // The "file:" and "db:" prefixes keep a path and a stored picture from being taken for the
        // same source in the map.
        const QString jmeno = volneJmeno(jmenoSouboru(cesta), QStringLiteral("file:") + cesta, obaly);
        const QString cil = k.slozka + jmeno;
        if (!QFileInfo::exists(cil))
            QFile::copy(cesta, cil);   // a missing source leaves a reference to nothing, as a lost file would
        o.nalezen = true;
        o.odkaz = odkazPosty(jmeno);
        return o;
    }
    // The record is not null here, as OdkazNaObal returns early without one.
    const std::optional<ObrazekObalu> ulozeny = ulozenyObal(*k.zaznam, obrazky[cislo - 1]);
    if (!ulozeny)
        return o;
    const ObrazekObalu &obrazek = *ulozeny;
    const QString id = k.zaznam->Text(QStringLiteral("Id_radku"));
    const QString jmeno = volneJmeno(k.nazevKatalogu + QLatin1String(cast[cislo - 1]) + id + priponaDruhu(obrazek.druh),
                                     QStringLiteral("db:%1:%2").arg(cislo).arg(id), obaly);
    const QString cil = k.slozka + jmeno;
    // Written over whatever is there, unlike the copied file above, which gives way to an existing
    // one. News covers are stored as they are, without scaling.
    QFile f(cil);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(obrazek.data) != obrazek.data.size())
        throw ChybaSablony(QStringLiteral("The picture %1 cannot be written.").arg(cil).toStdString());
    o.nalezen = true;
    o.odkaz = odkazPosty(jmeno);
    return o;
}

} // namespace

// Ignores case, and the first field of that name wins. A missing field and an empty one both give
// an empty text.
QString ZdrojZaznamu::Text(const QString &pole) const
{
    for (int i = 0; i < PocetPoli(); ++i)
        if (NazevPole(i).compare(pole, Qt::CaseInsensitive) == 0)
            return TextPole(i);
    return {};
}

// Case matters here, unlike in Text, because placeholders are matched exactly.
int ZdrojZaznamu::IndexPole(QStringView jmeno) const
{
    for (int i = 0; i < PocetPoli(); ++i)
        if (NazevPole(i) == jmeno)
            return i;
    return -1;
}

// A name holding a dollar cannot be found among the texts between dollars, so
// NahraditZnackyZaznamu has to search the line for these fields one by one.
QList<int> ZdrojZaznamu::PoleSDolarem() const
{
    QList<int> out;
    for (int i = 0; i < PocetPoli(); ++i)
        if (NazevPole(i).contains(QLatin1Char('$')))
            out.append(i);
    return out;
}

int ZaznamDotazu::PocetPoli() const { return m_q.FieldCount(); }
// The index of names is built on first use and then kept, so it holds as long as the query keeps
// its columns; moving to another record does not touch it.
const ZaznamDotazu::Nazvy &ZaznamDotazu::nazvy() const
{
    if (!m_nazvy) {
        Nazvy n;
        // The base class walk is called by name: the override asks nazvy() and would come back
        // here without end.
        n.sDolarem = ZdrojZaznamu::PoleSDolarem();
        for (int i = 0; i < m_q.FieldCount(); ++i)
            n.podleJmena.append({m_q.Fields(i).FieldName(), i});
        // Sorted by name and then by position, so of two fields with the same name the search
        // finds the first, as the base class does.
        std::sort(n.podleJmena.begin(), n.podleJmena.end());
        m_nazvy = std::move(n);
    }
    return *m_nazvy;
}
int ZaznamDotazu::IndexPole(QStringView jmeno) const
{
    // lower_bound stops at the first name not below the wanted one, so equality still has to be
    // checked. The result is -1 when the name is not there.
    const auto &p = nazvy().podleJmena;
    const auto it = std::lower_bound(p.begin(), p.end(), jmeno,
                                     [](const std::pair<QString, int> &a, QStringView b) { return QStringView(a.first) < b; });
    return it != p.end() && it->first == jmeno ? it->second : -1;
}
QList<int> ZaznamDotazu::PoleSDolarem() const { return nazvy().sDolarem; }
QString ZaznamDotazu::NazevPole(int i) const { return m_q.Fields(i).FieldName(); }
QString ZaznamDotazu::TextPole(int i) const
{
    // A blob has no text for a page; covers are read through Blob.
    const db::Field &f = m_q.Fields(i);
    return f.IsBlob() ? QString() : f.AsString();
}
bool ZaznamDotazu::JeLogicke(int i) const { return m_q.Fields(i).Kind() == db::FieldKind::Logical; }
QString ZaznamDotazu::Text(const QString &pole) const
{
    // By the query's own index of names rather than a walk over every field.
    const db::Field *f = m_q.FindField(pole);
    // A missing field and a blob both give an empty text.
    return f && !f->IsBlob() ? f->AsString() : QString();
}
QByteArray ZaznamDotazu::Blob(const QString &pole) const
{
    // Whether it is there is learnt for all the row's covers in one look; only one that is
    // there is read.
    db::Field *f = m_q.FindField(pole);
    // A missing field and a null one both give empty bytes, which ulozenyObal takes for no cover.
    return f && !f->IsNull() ? f->AsBytes() : QByteArray();
}

// Index 0 of each array belongs to cover 1, so users take the cover number minus one.
Rozmery RozmeryZNastaveni(const NastaveniProgramu &s, DruhStranky druh)
{
    Rozmery r;
    if (druh == DruhStranky::Film) {
        r = {{s.SirkaObal1, s.SirkaObal2, s.SirkaObal3},
             {s.Vyskaobal1, s.Vyskaobal2, s.Vyskaobal3},
             {s.OkrajObal1, s.OkrajObal2, s.OkrajObal3}};
    } else {
        r = {{s.SirkaKnihyObal1, s.SirkaKnihyObal2, s.SirkaKnihyObal3},
             {s.VyskaKnihyObal1, s.VyskaKnihyObal2, s.VyskaKnihyObal3},
             {s.OkrajKnihyObal1, s.OkrajKnihyObal2, s.OkrajKnihyObal3}};
    }
    return r;
}

// Gathers the language's words once; they are plain text and are escaped where they are put into a
// page.
TextyStranky TextyStranky::zJazyka()
{
    TextyStranky t;
    t.sAno = Texty::str(u"sAno");
    t.sNe = Texty::str(u"sNe");
    t.sSeznamFilmu = Texty::str(u"sSeznamFilmu");
    t.sSeznamKnih = Texty::str(u"sSeznamKnih");
    t.sTitulek = Texty::str(u"sTitulek");
    t.sZpet = Texty::str(u"sZpet");
    t.sNahoru = Texty::str(u"sNahoru");
    t.LabelMin = Texty::text(u"FORMEDITACE", u"LabelMin");
    return t;
}

// The dollar is escaped as well: replacements go over the same line again and again, and a title
// holding "$Obal$" would otherwise be taken for a placeholder by a later step. Both quotes are
// covered, so the result also fits into an attribute: 5$ & up becomes 5&#36; &amp; up.
QString Html(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '$': out += QLatin1String("&#36;"); break;
        default: out += c;
        }
    }
    return out;
}

QString SouborUrl(const QString &path)
{
    // URL encoding leaves characters such as "&", "'" and "$" in a path, so the HTML escape is
    // still needed after it.
    return Html(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded)));
}

// Accepts http and https with a host, whatever the case of the scheme and with spaces around it.
// Text without a scheme, or with another one such as javascript, is refused.
bool JeWebovaAdresa(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

// Sizes go in as bare numbers here, so "$Width_pic1$" becomes 120, whereas a record line gets the
// whole attribute.
QString NahraditZnackyHlavicky(const QString &line, DruhStranky druh, Uzivatel uzivatel, const Rozmery &r,
                               const TextyStranky &t)
{
    QString s = line;
    for (int n = 1; n <= 3; ++n) {
        s = nahradit(s, znacka("Width_pic", n), QString::number(r.sirka[n - 1]));
        s = nahradit(s, znacka("Height_pic", n), QString::number(r.vyska[n - 1]));
    }
    // News mails name their list too: the default mail theme puts it in the page's title.
    const bool obaTituly = uzivatel == Uzivatel::ExportSeznam || uzivatel == Uzivatel::ExportDetail;
    // Joined first and escaped as a whole, so a special character in one of the texts is covered
    // too.
    const auto nazev = [&](const QString &seznam) { return Html(seznam + QStringLiteral(" - ") + t.sTitulek + kPodpis); };
    // Export headers have both titles filled whatever the list. Elsewhere only the title of the
    // page's own kind is, and the other placeholder stays in the line.
    if (obaTituly || druh == DruhStranky::Kniha)
        s = nahradit(s, QStringLiteral("$SeznamKnih$"), nazev(t.sSeznamKnih));
    if (obaTituly || druh == DruhStranky::Film)
        s = nahradit(s, QStringLiteral("$SeznamFilmu$"), nazev(t.sSeznamFilmu));
    return s;
}

// The order of the steps counts: a later one works on what the earlier ones left. Inserted texts
// pass through Html, so they bring no new dollars. Cover steps change k and may write files, so
// the lines of a page have to come in their order and with the right record current.
QString NahraditZnackyZaznamu(const QString &line, Kontext &k)
{
    QString s = line;
    // Every placeholder holds "$": a line without one is done.
    if (!s.contains(QLatin1Char('$')))
        return s;
    // Placeholders are looked up among the line's names between dollars instead of searching
    // the line for each; read again whenever the line changes.
    Znacky znacky(s);
    // Takes a placeholder with its dollars and cuts them off, as Znacky holds the bare names.
    const auto ma = [&](const QString &znacka) { return znacky.ma(QStringView(znacka).mid(1, znacka.size() - 2)); };
    // The line and its names change together: the old views point into the former text and must
    // not be used once it is gone. Each change of s below goes through here.
    const auto zmenit = [&](QString novy) {
        s = std::move(novy);
        znacky = Znacky(s);
    };
    const auto nahraditZde = [&](const QString &znacka, const QString &text) {
        if (ma(znacka))
            zmenit(NahraditVse(s, znacka, text));
    };
    // 1. Field values, sizes and captions. A line with a cover, rating or URL gets no value.
    const ZdrojZaznamu *z = k.zaznam;
    // Without a record there are no fields, and the sizes, which hang on field 0, stay unreplaced
    // as well.
    const int pocet = z ? z->PocetPoli() : 0;
    // Obal is a picture column, whose text is empty: as a plain value it would wipe the
    // placeholder out before the cover step sees it. Sizes and captions on such a line are still
    // replaced.
    const bool bezHodnot = ma(kObal) || ma(kHodnoceni) || ma(kUrl) || ma(kObal2) || ma(kObal3);
    // The fields the line names, by value or caption, in field order: only these (and the
    // first, which places the sizes) have anything to do. Found again after each change.
    const QList<int> sDolarem = pocet > 0 ? z->PoleSDolarem() : QList<int>();
    // Positions in ascending order; the same one may be there twice, which does no harm as dalsi
    // steps past it.
    QVarLengthArray<int, 16> jmenovana;
    const auto najit = [&] {
        jmenovana.clear();
        const auto pridatPole = [&](int i) {
            if (i >= 0)
                jmenovana.append(i);
        };
        // A text starting with "s" may be a field's own name or the caption of the field named by
        // the rest, so both are looked up.
        for (QStringView t : znacky.texty()) {
            pridatPole(z->IndexPole(t));
            if (!t.isEmpty() && t.front() == QLatin1Char('s'))
                pridatPole(z->IndexPole(t.mid(1)));
        }
        // Added whether the line names them or not; the loop below searches for them itself.
        for (int i : sDolarem)
            jmenovana.append(i);
        std::sort(jmenovana.begin(), jmenovana.end());
    };
    if (pocet > 0)
        najit();
    // The first named field at or after `od`, or `pocet` to end the loop. With fields 3 and 7
    // named, the loop visits 0, 3 and 7.
    const auto dalsi = [&](int od) {
        const auto it = std::lower_bound(jmenovana.begin(), jmenovana.end(), od);
        return it == jmenovana.end() ? pocet : std::min(*it, pocet);
    };
    // Field 0 is visited even when the line does not name it, because the sizes are replaced
    // there.
    for (int i = 0; i < pocet; i = dalsi(i + 1)) {
        const QString pole = z->NazevPole(i);
        // A name with a dollar inside is split up in Znacky, so it is searched for in the line
        // itself.
        const bool prosty = !pole.contains(QLatin1Char('$'));
        bool zmeneno = false;
        if (!bezHodnot && (prosty ? znacky.ma(pole) : s.contains(QLatin1Char('$') + pole + QLatin1Char('$')))) {
            QString text = z->TextPole(i);
            // The kind of the field is asked too, so a text field that happens to read "True"
            // keeps its word.
            if (z->JeLogicke(i) && text == QLatin1String("True"))
                text = k.texty.sAno;
            else if (z->JeLogicke(i) && text == QLatin1String("False"))
                text = k.texty.sNe;
            zmenit(NahraditVse(s, QLatin1Char('$') + pole + QLatin1Char('$'), Html(text)));
            zmeneno = true;
        }
        // Sizes do not depend on the field, so once is enough; they come after field 0's value and
        // before its caption.
        if (i == 0) {
            static const QString rozmery[3][3] = {
                {QStringLiteral("Width_pic1"), QStringLiteral("Height_pic1"), QStringLiteral("Border_pic1")},
                {QStringLiteral("Width_pic2"), QStringLiteral("Height_pic2"), QStringLiteral("Border_pic2")},
                {QStringLiteral("Width_pic3"), QStringLiteral("Height_pic3"), QStringLiteral("Border_pic3")}};
            static const char *const atributy[3] = {"width", "height", "border"};
            for (int n = 0; n < 3; ++n) {
                const int hodnoty[3] = {k.rozmery.sirka[n], k.rozmery.vyska[n], k.rozmery.okraj[n]};
                for (int a = 0; a < 3; ++a)
                    if (znacky.ma(rozmery[n][a])) {
                        zmenit(NahraditVse(s, QLatin1Char('$') + rozmery[n][a] + QLatin1Char('$'),
                                           atribut(atributy[a], hodnoty[a])));
                        zmeneno = true;
                    }
            }
        }
        // A caption with no `titulek` function to give it becomes empty rather than staying as a
        // placeholder.
        if (prosty ? znacky.maPopisek(pole) : s.contains(QStringLiteral("$s") + pole + QLatin1Char('$'))) {
            zmenit(NahraditVse(s, QStringLiteral("$s") + pole + QLatin1Char('$'),
                               Html(k.titulek ? k.titulek(pole) : QString())));
            zmeneno = true;
        }
        // Neighbouring names can share a dollar: in "$A$B$" both A and B are found, but replacing
        // "$A$" takes away B's opening dollar. The list is therefore made again from the changed
        // line.
        if (zmeneno)
            najit();
    }

    const QString textHodnoceni = QStringLiteral("$Text_Vlastni_hodnoceni$");
    // Read from the record only when the line asks for it.
    const QString hodnoceni = z && (ma(kHodnoceni) || ma(textHodnoceni)) ? z->Text(QStringLiteral("Vlastni_hodnoceni"))
                                                                        : QString();
    // 2. Rating picture: only the digits 0 to 5; anything else leaves the placeholder.
    if (ma(kHodnoceni) && hodnoceni.size() == 1 && hodnoceni[0] >= QLatin1Char('0') && hodnoceni[0] <= QLatin1Char('5'))
        zmenit(NahraditVse(s, kHodnoceni,
                           QStringLiteral("<div class=\"img_no_border\"><img src=\"") + k.hodnoceni + hodnoceni
                               + QStringLiteral(".png\"></div>")));
    // 3.
    nahraditZde(textHodnoceni, Html(hodnoceni + QStringLiteral("/5")));
    // 4. The link carries only a web address.
    if (ma(kUrl)) {
        const QString url = z ? z->Text(QStringLiteral("URL")) : QString();
        // An address that is not accepted is still shown as text, but its link stays empty.
        const QString href = JeWebovaAdresa(url) ? Html(url.trimmed()) : QString();
        zmenit(NahraditVse(s, kUrl,
                           QStringLiteral("<a href=\"") + href + QStringLiteral("\" target=\"_blank\">") + Html(url)
                               + QStringLiteral("</a>")));
    }
    // 5., 6.
    static const QString zpusobFilmu = QStringLiteral("$ZpusobHodnoceni$"),
                         zpusobKnihy = QStringLiteral("$ZpusobHodnoceniKnihy$"), min = QStringLiteral("$Min$"),
                         zpet = QStringLiteral("$Go_back$"), start = QStringLiteral("$Link_start$"),
                         konec = QStringLiteral("$Link_end$");
    // The other kind's placeholder is left in the line.
    nahraditZde(k.druh == DruhStranky::Film ? zpusobFilmu : zpusobKnihy, Html(k.zpusobHodnoceni));
    nahraditZde(min, Html(k.texty.LabelMin));

    // The two kinds of site page; the cover 2 link below is made for these alone.
    const bool export_ = k.uzivatel == Uzivatel::ExportSeznam || k.uzivatel == Uzivatel::ExportDetail;
    // The main window's page and the newsletter have no back link.
    if (!export_)
        nahraditZde(zpet, QString());

    // OdkazNaObal may write a file, so it is called only for a placeholder that is there. The flag
    // is cleared first, so a call that throws does not leave the previous cover's result behind.
    const auto obal = [&](const QString &placeholder, int cislo) {
        if (!ma(placeholder))
            return;
        k.obalNalezen = false;
        const Obal o = OdkazNaObal(cislo, k);
        k.obalNalezen = o.nalezen;
        zmenit(NahraditVse(s, placeholder, o.nalezen ? o.odkaz : k.univerzalniObal));
    };
    // 7.
    obal(kObal, 1);
    // 8., 9. Cover 2 linked around cover 1, export pages only.
    if (export_) {
        // Comes after cover 1 on purpose: the flag then tells of cover 2 when the end tag of the
        // same line is decided.
        if (ma(start)) {
            QString odkaz;
            if (k.odkazObal2) {
                k.obalNalezen = false;
                const Obal o = OdkazNaObal(2, k);
                k.obalNalezen = o.nalezen;
                if (o.nalezen)
                    odkaz = QStringLiteral("<a href=\"") + o.odkaz + QStringLiteral("\">");
            }
            zmenit(NahraditVse(s, start, odkaz));
        }
        // The closing tag goes in only when the flag says a cover was found, or the page would
        // have one without an opening. The flag is read from the context, so the end may stand on
        // a later line than the start.
        nahraditZde(konec, k.odkazObal2 && k.obalNalezen ? QStringLiteral("</a>") : QString());
    }
    // 10., 11.
    obal(kObal2, 2);
    obal(kObal3, 3);
    // 12.
    if (k.uzivatel == Uzivatel::ExportDetail) {
        // Still in the line at this point, as the removal above leaves export pages out.
        nahraditZde(zpet, QStringLiteral("<a href=\"javascript:history.go(-1)\"><img src=\"back.gif\" border=\"0\">")
                              + Html(k.texty.sZpet) + QStringLiteral("</a>"));
    }
    return s;
}

// A news mail gets no text for the way back up; the placeholder is just removed.
QString NahraditZnackyPaticky(const QString &line, Uzivatel uzivatel, const TextyStranky &t)
{
    return nahradit(line, QStringLiteral("$Go_up$"), uzivatel == Uzivatel::Posta ? QString() : Html(t.sNahoru));
}

// The longer side is fitted to its own limit and the other follows the picture's proportions: 600
// x 400 with w = 150 gives 150 x 100. A smaller picture is enlarged the same way, and a square one
// takes w and h as given.
QImage ZmensitObrazek(const QImage &obrazek, int w, int h)
{
    const int sw = obrazek.width(), sh = obrazek.height();
    if (obrazek.isNull() || sw <= 0 || sh <= 0)
        return {};
    // The products are made in 64 bits: 60000 x 40000 is already more than an int holds.
    qint64 nw = w, nh = h;
    if (sw != sh) {
        if (sh > sw)
            nw = qint64(sw) * h / sh;
        else
            nh = qint64(sh) * w / sw;
    }
    // Division rounds down, so a very flat picture can lose a side: 1000 x 2 at w = 100 gives a
    // height of 0. The null result is for the caller to handle.
    if (nw <= 0 || nh <= 0 || nw > 32767 || nh > 32767)
        return {};
    // From 32 bits a pixel the smooth scale averages the source area of each pixel at once; from
    // 24 bits it goes through a painter, several times dearer and blurrier when shrinking.
    const QImage rgb = obrazek.hasAlphaChannel() ? obrazek.convertToFormat(QImage::Format_RGB888)
                                                       .convertToFormat(QImage::Format_RGB32)
                                                 : obrazek.convertToFormat(QImage::Format_RGB32);
    // The proportions are already in nw and nh, so the scaling itself ignores them.
    return rgb.scaled(int(nw), int(nh), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

namespace {

// Whether the export's cover file needs no writing: handed over earlier in this run, or,
// where an existing file is kept, already there.
bool hotovo(const Kontext &k, const QString &cil)
{
    // Asked before the disk, since a file handed over may not be written yet.
    if (k.zapisObalu && k.zapisObalu->zadano(cil))
        return true;
    // When overwriting, a file on the disk does not count as done.
    return k.rezimObalu != RezimObalu::ExportPrepsat && QFileInfo::exists(cil);
}

} // namespace

// The stored path is tried first, then the picture in the catalogue. A result that is not found
// has no link, and the caller shows the universal cover. The link is already escaped for HTML. In
// an export it is given even if the picture later proves unreadable, because the substitute is put
// under the same name.
Obal OdkazNaObal(int cislo, Kontext &k)
{
    static const char *const cesty[] = {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"};
    static const char *const obrazky[] = {"Obal", "Obal2", "Obal3"};
    static const char *const cast[] = {"_", "_2_", "_3_"};
    static const char *const kmen[] = {"obal", "obal2", "obal3"};
    Obal o;
    // Also guards the tables above, which are indexed by the number minus one.
    if (!k.zaznam || cislo < 1 || cislo > 3)
        return o;
    const QString cesta = Databaze::SouborObalu(k.zaznam->Text(QLatin1String(cesty[cislo - 1])));
    // News pages part here, before the img folder and the scaling of the site come into play.
    if (k.rezimObalu == RezimObalu::Posta)
        return obalPosty(cislo, cesta, k);
    static const QStringList pripony = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                        QStringLiteral(".png"), QStringLiteral(".gif")};
    const bool vyExportu = exportuje(k);
    if (!cesta.isEmpty()) {
        // A path to another kind of file ends the search: the picture in the catalogue is not used
        // instead.
        if (!pripony.contains(pripona(jmenoSouboru(cesta)).toLower()))
            return o;
        // A site shows the substitute for a file that is gone rather than end the export.
        if (vyExportu && !QFileInfo(cesta).isFile())
            return o;
        // The preview links the user's file where it is and copies nothing.
        if (!vyExportu) {
            o.nalezen = true;
            o.odkaz = odkazNaSoubor(cesta);
            return o;
        }
        // Named by record and slot: two films' different files both called cover.jpg stay apart.
        const QString jmeno = k.nazevKatalogu + QLatin1String(cast[cislo - 1]) + k.zaznam->Text(QStringLiteral("Id_radku"))
                              + QLatin1Char('_') + jmenoSouboru(cesta);
        // For a catalogue named films, cover 2 of row 57 from a.jpg is "img/films_2_57_a.jpg".
        const QString cil = k.slozka + QStringLiteral("img/") + jmeno;
        if (!hotovo(k, cil)) {
            const bool prepsat = k.rezimObalu == RezimObalu::ExportPrepsat;
            const bool zmensovat = k.zmensovat;
            const int w = k.rozmery.sirka[cislo - 1], h = k.rozmery.vyska[cislo - 1];
            // Made now, as the title and the order number belong to the record that is current at
            // this moment.
            const Zastoupeni misto = zastoupeni(k, QDir::toNativeSeparators(cesta));
            // The job takes copies of what it needs and not the context, which will have moved on
            // to other records when it runs.
            zapsatObal(k, cil, [=] {
                // This inner function may refer to the job's own values, since `misto` runs it
                // before it returns.
                misto(cil, [&] {
                    if (prepsat && QFileInfo::exists(cil))
                        QFile::remove(cil);
                    const bool zkopirovano = QFile::copy(cesta, cil);
                    // Decoding happens in zmensit, so with scaling off a picture is copied without
                    // a look at its content.
                    if (zmensovat && (zkopirovano || QFileInfo::exists(cil)))
                        zmensit(cil, w, h);
                    else if (zmensovat)
                        throw NecitelnyObrazek(QStringLiteral("The picture %1 cannot be read.").arg(cesta).toStdString());
                });
            });
        }
        o.nalezen = true;
        o.odkaz = QStringLiteral("img/") + Html(QString::fromLatin1(QUrl::toPercentEncoding(jmeno)));
        return o;
    }
    const std::optional<ObrazekObalu> ulozeny = ulozenyObal(*k.zaznam, obrazky[cislo - 1]);
    if (!ulozeny)
        return o;
    const ObrazekObalu &obrazek = *ulozeny;
    const QString ext = priponaDruhu(obrazek.druh);
    if (!vyExportu) {
        // One fixed name for each slot, so the next record's picture takes the place of this one;
        // VytvoritNahled clears the old ones first.
        const QString cil = k.slozka + QLatin1String(kmen[cislo - 1]) + ext;
        zapsatData(cil, obrazek.data);
        o.nalezen = true;
        o.odkaz = odkazNaSoubor(cil);
        return o;
    }
    // There is no file name to add here: cover 1 of row 57 as a PNG is "films_57.png", cover 2 is
    // "films_2_57.png".
    const QString jmeno = k.nazevKatalogu + QLatin1String(cast[cislo - 1]) + k.zaznam->Text(QStringLiteral("Id_radku"))
                          + ext;
    const QString cil = k.slozka + QStringLiteral("img/") + jmeno;
    if (!hotovo(k, cil)) {
        const bool zmensovat = k.zmensovat;
        const int w = k.rozmery.sirka[cislo - 1], h = k.rozmery.vyska[cislo - 1];
        // The job's own hold on the bytes, as the decoded cover ends with this call.
        const QByteArray data = obrazek.data;
        const Zastoupeni misto = zastoupeni(k, Texty::text(u"FORMEXPORT", u"sUlozenyObal").arg(cislo));
        zapsatObal(k, cil, [=] {
            misto(cil, [&] {
                // When scaling, the picture goes from memory straight into its final file, so the
                // unscaled one is not written first.
                if (zmensovat)
                    zmensit(cil, w, h, data);
                else
                    zapsatData(cil, data);
            });
        });
    }
    o.nalezen = true;
    o.odkaz = QStringLiteral("img/") + Html(QString::fromLatin1(QUrl::toPercentEncoding(jmeno)));
    return o;
}

QString SlozkaMotivu(const QString &adresarProgramu, DruhStranky druh, const QString &nazev)
{
    // The name comes from the settings, which a restored backup carries: it names a folder of
    // the themes, never a path to somewhere else.
    const bool jmenoSlozky = !nazev.isEmpty() && !nazev.contains(QLatin1Char('/')) && !nazev.contains(QLatin1Char('\\'))
                             && nazev != QLatin1String(".") && nazev != QLatin1String("..");
    // A name that is refused falls back to the gray theme. The closing slash is part of the result
    // because callers append file names directly.
    return adresarProgramu + (druh == DruhStranky::Film ? QStringLiteral("Html/movie/") : QStringLiteral("Html/book/"))
           + (jmenoSlozky ? nazev : QStringLiteral("gray")) + QLatin1Char('/');
}

// The theme lists its own files in theme.txt, one a line; a theme without that list makes this
// throw.
QStringList SouboryMotivu(const QString &slozkaMotivu)
{
    QStringList out;
    for (const QString &line : RadkySablony(slozkaMotivu + QStringLiteral("theme.txt"))) {
        // Callers append these names to both the source and the target folder, so a name leading
        // out of them is skipped, as is an empty line.
        if (line.isEmpty() || line.contains(QLatin1Char('/')) || line.contains(QLatin1Char('\\'))
            || line.contains(QLatin1String("..")))
            continue;
        out << line;
    }
    return out;
}

void ZapsatStranku(const QString &slozkaMotivu, const QString &soubor, Kontext &k)
{
    // Each template is read whole before anything is written, so a missing one writes no page.
    QString out;
    // Windows line ends, whatever the template uses.
    const auto pridat = [&](const QString &line) {
        out += line;
        out += QLatin1String("\r\n");
    };
    for (const QString &line : RadkySablony(slozkaMotivu + QStringLiteral("header.txt")))
        pridat(NahraditZnackyHlavicky(line, k.druh, k.uzivatel, k.rozmery, k.texty));
    // One context serves all these lines. Covers may be put in place during this step, before the
    // page itself is written.
    for (const QString &line : RadkySablony(slozkaMotivu + QStringLiteral("main.txt")))
        pridat(NahraditZnackyZaznamu(line, k));
    for (const QString &line : RadkySablony(slozkaMotivu + QStringLiteral("footer.txt")))
        pridat(NahraditZnackyPaticky(line, k.uzivatel, k.texty));
    QString error;
    // The page is written last and in one go, from the text gathered above.
    if (!TextFile::write(soubor, out, &error))
        throw ChybaSablony(QStringLiteral("The page %1 cannot be written: %2").arg(soubor, error).toStdString());
}

// Brings the work folder up to date and then writes the page into it. The context is changed for
// the caller too: its mode, folder and cover flag are set here.
void VytvoritNahled(const QString &slozkaMotivu, const QString &pracovniSlozka, Kontext &k)
{
    const QString stranka = pracovniSlozka + QStringLiteral("nahled.html");
    // Removed before anything can fail, so an error does not leave the previous record's page to
    // be shown.
    QFile::remove(stranka);
    if (!QDir().mkpath(pracovniSlozka))
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be created.").arg(pracovniSlozka).toStdString());

    // The work folder remembers whose files it holds: another theme's are replaced.
    const QString znacka = pracovniSlozka + QStringLiteral(".motiv");
    // Cleaned so that the same folder gives the same text, with or without its closing slash.
    const QString motiv = QDir::cleanPath(slozkaMotivu);
    // A marker that is missing or unreadable counts as another theme, so the files are replaced.
    const bool jinyMotiv = TextFile::read(znacka) != motiv;
    for (const QString &name : SouboryMotivu(slozkaMotivu)) {
        const QString cil = pracovniSlozka + name;
        if (QFileInfo::exists(cil)) {
            // For the same theme a file already there is kept, which saves copying on each
            // preview.
            if (!jinyMotiv)
                continue;
            QFile::remove(cil);
        }
        QFile::copy(slozkaMotivu + name, cil);
    }
    // Written after the files: a run broken off before this point replaces them again next time.
    if (jinyMotiv)
        TextFile::write(znacka, motiv);

    // All kinds are removed, since one record's cover may be a JPEG and the next one's a PNG. The
    // stems and extensions have to match those OdkazNaObal uses for the work folder.
    for (const char *stem : {"obal", "obal2", "obal3"})
        for (const char *ext : {".png", ".jpg", ".bmp", ".gif"})
            QFile::remove(pracovniSlozka + QLatin1String(stem) + QLatin1String(ext));

    // Set before the page is made, because OdkazNaObal goes by the mode and writes into this
    // folder.
    k.rezimObalu = RezimObalu::Pracovni;
    k.slozka = pracovniSlozka;
    k.obalNalezen = false;
    ZapsatStranku(slozkaMotivu, stranka, k);
}

} // namespace HtmlTheme
