/*
 * Finds web site definitions, builds and checks addresses from them, and cuts single values out of
 * downloaded pages. Definition files are looked up in the user's folder before the program's, and
 * path() and list() keep to the same precedence. SiteDefinition reads its address parts once, on
 * construction. NactiUdaj() drives the text work: it joins the page lines, cuts between markers,
 * strips tags and decodes character references, in an order the steps depend on. Failure is
 * reported by an empty string or 0, not by exceptions raised here. Picture types are told from the
 * first bytes.
 */
#include "import/DefiniceWebu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"
#include "settings/SettingsPages.h"

namespace DefiniceWebu {

// The order is the precedence: the user's folder, when there is one, comes before the program's.
// The program's folder is added unconditionally, so the list is not empty and path() may take its
// last entry.
QStringList folders()
{
    QStringList result;
    if (!Paths::dataRoot().isEmpty())
        result << Paths::dataRoot() + QStringLiteral("Import/");
    result << Paths::programDir() + QStringLiteral("Import/");
    return result;
}

// Only the file name part is used, so a name with directories, such as "../x.ini", still leads
// into one of the two folders. A file found in neither yields the path it would have in the
// program's folder, and callers must allow for its absence.
QString path(const QString &name)
{
    const QString file = QFileInfo(name).fileName();
    const QStringList all = folders();
    for (const QString &folder : all)
        if (!file.isEmpty() && QFileInfo::exists(folder + file))
            return folder + file;
    return all.last() + file;
}

QStringList list(const QString &kind, const QString &programVersion)
{
    // A name the user's folder holds hides the program folder's file of that name, even when
    // only the program's one would be offered.
    QStringList result;
    QStringList seen;
    for (const QString &folder : folders()) {
        const QStringList offered = SettingsPages::siteDefinitions(folder, kind, programVersion);
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files)) {
            if (seen.contains(name))
                continue;
            // Marked before the test for being offered. Otherwise the program's file could be
            // listed under a name for which path() opens the user's file.
            seen << name;
            if (offered.contains(name))
                result << name;
        }
    }
    // Sorting goes by character code, so names starting with a capital come before those starting
    // with a small letter.
    std::sort(result.begin(), result.end());
    return result;
}

}

// Missing keys give empty strings, so a missing file still makes a usable object; m_exists tells
// the two cases apart. The flags accept exactly "true": any other spelling counts as false, and
// only an absent key takes the default.
SiteDefinition::SiteDefinition(const QString &file)
    : m_ini(std::make_unique<IniFile>(file)), m_exists(QFileInfo(file).isFile())
{
    const QString u = QStringLiteral("URL");
    auto text = [&](const char *key) { return m_ini->ReadString(u, QString::fromLatin1(key), {}); };
    server = text("Server");
    searchStart = text("URLStartNajdi");
    searchEnd = text("URLKonecNajdi");
    idStart = text("URLStartID");
    idEnd = text("URLKonceID");
    itemStart = text("URLStart");
    itemEnd = text("URLKonec");
    coverStart = text("URLObrazek");
    utf = m_ini->ReadString(u, QStringLiteral("UTF"), QStringLiteral("false")) == QLatin1String("true");
    get = m_ini->ReadString(u, QStringLiteral("GET"), QStringLiteral("true")) == QLatin1String("true");
}

SiteDefinition::~SiteDefinition() = default;

// The site's own encoding decides the bytes that are percent-encoded: "ž" becomes "%C5%BE" in
// UTF-8 and "%9E" in Windows-1250.
QString SiteDefinition::searchAddress(const QString &term) const
{
    const QByteArray bytes = utf ? term.toUtf8() : TextFile::toWindows1250(term);
    return searchStart + QString::fromLatin1(bytes.toPercentEncoding()) + searchEnd;
}

QString SiteDefinition::itemId(const QString &address) const
{
    if (!address.startsWith(idStart, Qt::CaseInsensitive))
        return {};
    // An empty idEnd sets no condition on the end of the address.
    if (!idEnd.isEmpty() && !address.endsWith(idEnd, Qt::CaseInsensitive))
        return {};
    const qsizetype count = address.size() - idEnd.size();
    if (count < 1)
        return {};
    return address.mid(idStart.size(), count);
}

// An empty id gives no address at all, so the caller does not get the bare start and end joined
// together.
QString SiteDefinition::itemAddress(const QString &id) const
{
    return id.isEmpty() ? QString() : itemStart + id + itemEnd;
}

// The check is made on the joined text, so coverStart may be empty when the page value is already
// a full address. A joined text that is no web address yields an empty string.
QString SiteDefinition::coverAddress(const QString &value) const
{
    const QString address = coverStart + value;
    return JeWebovaAdresa(address) ? address : QString();
}

// Strict parsing refuses text that the tolerant mode would repair, such as an address with a raw
// blank. A host is required as well, and relative addresses or schemes such as "file" fail the
// last test.
bool JeWebovaAdresa(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString OdstranitKonceRadku(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

// The added line ends are removed again together with those inside the lines, so the lines end up
// joined with nothing between them: "<b>" and "x" give "<b>x". Markers can then match across
// former line ends.
QString TextStranky(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return OdstranitKonceRadku(text);
}

// Copying stops before a "<" is tested and resumes after a ">" was, so both brackets vanish with
// the tag: "a<br>b" gives "ab", with no blank put in. A ">" outside a tag is kept, and an unclosed
// "<" drops the rest of the text.
QString OdstranitHtmlZnacky(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool copy = true;
    for (const QChar c : text) {
        if (c == QLatin1Char('<'))
            copy = false;
        if (copy)
            out += c;
        if (c == QLatin1Char('>'))
            copy = true;
    }
    out.remove(QLatin1Char('\t'));
    return out;
}

namespace {

// Characters of s from 1-based position `from`, at most `count` of them.
QString copy(const QString &s, qsizetype from, qsizetype count)
{
    from = std::max<qsizetype>(from, 1);
    if (count < 1 || from > s.size())
        return {};
    return s.mid(from - 1, count);
}

// Deletes the first `count` characters (nothing for a count below 1, all when it runs past the end).
void dropFront(QString &s, qsizetype count)
{
    if (count >= 1)
        s.remove(0, std::min(count, s.size()));
}

// Deletes up to and including the first character of the first occurrence of `marker`.
void dropThroughFirstChar(QString &s, const QString &marker)
{
    // An empty marker would be found at position 0 and cost the text its first character, so it
    // counts as absent.
    const qsizetype at = marker.isEmpty() ? -1 : s.indexOf(marker);
    if (at >= 0)
        dropFront(s, at + 1);
}

// The characters of s before the first `marker` (empty when it is empty or absent).
QString before(const QString &s, const QString &marker)
{
    const qsizetype at = marker.isEmpty() ? -1 : s.indexOf(marker);
    return at < 0 ? QString() : s.left(at);
}

// Trim as the profile texts are trimmed: blanks and control characters at both ends.
QString trimControls(const QString &s)
{
    // Differs from QString::trimmed(): every code up to 32 goes, control characters included, but
    // a no-break space (160) stays.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// The pieces from each `open` up to the next `close`, joined by `separator` and a blank.
QString listValue(const QString &value, const QString &open, const QString &close, const QString &separator)
{
    QString list;
    for (qsizetype from = 0;;) {
        const qsizetype at = value.indexOf(open, from);
        if (at < 0)
            break;
        const qsizetype end = value.indexOf(close, at);
        // A piece that never ends, or ends where it starts, would be read again for ever.
        if (end <= at)
            break;
        list += trimControls(OdstranitHtmlZnacky(value.mid(at, end - at)));
        if (!separator.isEmpty())
            list += separator + QLatin1Char(' ');
        // The search goes on from the closing marker itself, not from behind it, so the same text
        // may end one piece and open the next.
        from = end;
    }
    const qsizetype at = list.size() - separator.size();   // 1-based start of the last separator
    // Items A and B with separator ";" build "A; B; ", 6 long; at is 5, and removing one character
    // at index 4 leaves "A; B " with a trailing blank that the caller trims. With no items at is
    // negative and nothing is removed.
    if (!separator.isEmpty() && at >= 1)
        list.remove(at - 1, separator.size());
    return list;
}

// One named reference, without "&" and ";". The table below must stay sorted by character code,
// capitals before small letters, because entita() searches it by halving; an entry out of place
// may not be found.
struct Entita {
    const char *name;
    char32_t code;
};
// The named references of HTML 4, "apos", and those of the Latin letters with accents.
constexpr Entita kEntity[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Abreve", 0x102}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391},
    {"Amacr", 0x100}, {"Aogon", 0x104}, {"Aring", 0xC5}, {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392},
    {"Cacute", 0x106}, {"Ccaron", 0x10C}, {"Ccedil", 0xC7}, {"Ccirc", 0x108}, {"Cdot", 0x10A}, {"Chi", 0x3A7},
    {"Dagger", 0x2021}, {"Dcaron", 0x10E}, {"Delta", 0x394}, {"Dstrok", 0x110}, {"ENG", 0x14A}, {"ETH", 0xD0},
    {"Eacute", 0xC9}, {"Ecaron", 0x11A}, {"Ecirc", 0xCA}, {"Edot", 0x116}, {"Egrave", 0xC8}, {"Emacr", 0x112},
    {"Eogon", 0x118}, {"Epsilon", 0x395}, {"Eta", 0x397}, {"Euml", 0xCB}, {"Gamma", 0x393}, {"Gbreve", 0x11E},
    {"Gcedil", 0x122}, {"Gcirc", 0x11C}, {"Gdot", 0x120}, {"Hcirc", 0x124}, {"Hstrok", 0x126}, {"IJlig", 0x132},
    {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Idot", 0x130}, {"Igrave", 0xCC}, {"Imacr", 0x12A}, {"Iogon", 0x12E},
    {"Iota", 0x399}, {"Itilde", 0x128}, {"Iuml", 0xCF}, {"Jcirc", 0x134}, {"Kappa", 0x39A}, {"Kcedil", 0x136},
    {"Lacute", 0x139}, {"Lambda", 0x39B}, {"Lcaron", 0x13D}, {"Lcedil", 0x13B}, {"Lmidot", 0x13F}, {"Lstrok", 0x141},
    {"Mu", 0x39C}, {"Nacute", 0x143}, {"Ncaron", 0x147}, {"Ncedil", 0x145}, {"Ntilde", 0xD1}, {"Nu", 0x39D},
    {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Odblac", 0x150}, {"Ograve", 0xD2}, {"Omacr", 0x14C},
    {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6}, {"Phi", 0x3A6},
    {"Pi", 0x3A0}, {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Racute", 0x154}, {"Rcaron", 0x158}, {"Rcedil", 0x156},
    {"Rho", 0x3A1}, {"Sacute", 0x15A}, {"Scaron", 0x160}, {"Scedil", 0x15E}, {"Scirc", 0x15C}, {"Sigma", 0x3A3},
    {"THORN", 0xDE}, {"Tau", 0x3A4}, {"Tcaron", 0x164}, {"Tcedil", 0x162}, {"Theta", 0x398}, {"Tstrok", 0x166},
    {"Uacute", 0xDA}, {"Ubreve", 0x16C}, {"Ucirc", 0xDB}, {"Udblac", 0x170}, {"Ugrave", 0xD9}, {"Umacr", 0x16A},
    {"Uogon", 0x172}, {"Upsilon", 0x3A5}, {"Uring", 0x16E}, {"Utilde", 0x168}, {"Uuml", 0xDC}, {"Wcirc", 0x174},
    {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Ycirc", 0x176}, {"Yuml", 0x178}, {"Zacute", 0x179}, {"Zcaron", 0x17D},
    {"Zdot", 0x17B}, {"Zeta", 0x396}, {"aacute", 0xE1}, {"abreve", 0x103}, {"acirc", 0xE2}, {"acute", 0xB4},
    {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135}, {"alpha", 0x3B1}, {"amacr", 0x101}, {"amp", 0x26},
    {"and", 0x2227}, {"ang", 0x2220}, {"aogon", 0x105}, {"apos", 0x27}, {"aring", 0xE5}, {"asymp", 0x2248},
    {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E}, {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022},
    {"cacute", 0x107}, {"cap", 0x2229}, {"ccaron", 0x10D}, {"ccedil", 0xE7}, {"ccirc", 0x109}, {"cdot", 0x10B},
    {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6}, {"clubs", 0x2663}, {"cong", 0x2245},
    {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4}, {"dArr", 0x21D3}, {"dagger", 0x2020},
    {"darr", 0x2193}, {"dcaron", 0x10F}, {"deg", 0xB0}, {"delta", 0x3B4}, {"diams", 0x2666}, {"divide", 0xF7},
    {"dstrok", 0x111}, {"eacute", 0xE9}, {"ecaron", 0x11B}, {"ecirc", 0xEA}, {"edot", 0x117}, {"egrave", 0xE8},
    {"emacr", 0x113}, {"empty", 0x2205}, {"emsp", 0x2003}, {"eng", 0x14B}, {"ensp", 0x2002}, {"eogon", 0x119},
    {"epsilon", 0x3B5}, {"equiv", 0x2261}, {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC},
    {"exist", 0x2203}, {"fnof", 0x192}, {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE},
    {"frasl", 0x2044}, {"gamma", 0x3B3}, {"gbreve", 0x11F}, {"gcirc", 0x11D}, {"gdot", 0x121}, {"ge", 0x2265},
    {"gt", 0x3E}, {"hArr", 0x21D4}, {"harr", 0x2194}, {"hcirc", 0x125}, {"hearts", 0x2665}, {"hellip", 0x2026},
    {"hstrok", 0x127}, {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC}, {"ijlig", 0x133},
    {"imacr", 0x12B}, {"image", 0x2111}, {"imath", 0x131}, {"infin", 0x221E}, {"inodot", 0x131}, {"int", 0x222B},
    {"iogon", 0x12F}, {"iota", 0x3B9}, {"iquest", 0xBF}, {"isin", 0x2208}, {"itilde", 0x129}, {"iuml", 0xEF},
    {"jcirc", 0x135}, {"kappa", 0x3BA}, {"kcedil", 0x137}, {"kgreen", 0x138}, {"lArr", 0x21D0}, {"lacute", 0x13A},
    {"lambda", 0x3BB}, {"lang", 0x2329}, {"laquo", 0xAB}, {"larr", 0x2190}, {"lcaron", 0x13E}, {"lcedil", 0x13C},
    {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A}, {"lmidot", 0x140}, {"lowast", 0x2217},
    {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lstrok", 0x142}, {"lt", 0x3C},
    {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5}, {"middot", 0xB7}, {"minus", 0x2212}, {"mu", 0x3BC},
    {"nabla", 0x2207}, {"nacute", 0x144}, {"napos", 0x149}, {"nbsp", 0xA0}, {"ncaron", 0x148}, {"ncedil", 0x146},
    {"ndash", 0x2013}, {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209}, {"nsub", 0x2284},
    {"ntilde", 0xF1}, {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4}, {"odblac", 0x151}, {"oelig", 0x153},
    {"ograve", 0xF2}, {"oline", 0x203E}, {"omacr", 0x14D}, {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295},
    {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297},
    {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6},
    {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1}, {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F},
    {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22}, {"rArr", 0x21D2}, {"racute", 0x155}, {"radic", 0x221A},
    {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192}, {"rcaron", 0x159}, {"rcedil", 0x157}, {"rceil", 0x2309},
    {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B}, {"rho", 0x3C1}, {"rlm", 0x200F},
    {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sacute", 0x15B}, {"sbquo", 0x201A}, {"scaron", 0x161},
    {"scedil", 0x15F}, {"scirc", 0x15D}, {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3},
    {"sigmaf", 0x3C2}, {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211},
    {"sup", 0x2283}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", 0x2287}, {"szlig", 0xDF},
    {"tau", 0x3C4}, {"tcaron", 0x165}, {"tcedil", 0x163}, {"there4", 0x2234}, {"theta", 0x3B8}, {"thetasym", 0x3D1},
    {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7}, {"trade", 0x2122}, {"tstrok", 0x167},
    {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ubreve", 0x16D}, {"ucirc", 0xFB}, {"udblac", 0x171},
    {"ugrave", 0xF9}, {"umacr", 0x16B}, {"uml", 0xA8}, {"uogon", 0x173}, {"upsih", 0x3D2}, {"upsilon", 0x3C5},
    {"uring", 0x16F}, {"utilde", 0x169}, {"uuml", 0xFC}, {"wcirc", 0x175}, {"weierp", 0x2118}, {"xi", 0x3BE},
    {"yacute", 0xFD}, {"ycirc", 0x177}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zacute", 0x17A}, {"zcaron", 0x17E},
    {"zdot", 0x17C}, {"zeta", 0x3B6}, {"zwj", 0x200D}, {"zwnj", 0x200C},
};

// Returns 0 for an unknown name. Case matters: "Dagger" and "dagger" are different characters.
char32_t entita(QStringView name)
{
    const auto *end = std::end(kEntity);
    const auto *it = std::lower_bound(std::begin(kEntity), end, name, [](const Entita &e, QStringView n) {
        return QAnyStringView::compare(QLatin1StringView(e.name), n) < 0;
    });
    // lower_bound stops at the first name that is not smaller, which may be a different one, so
    // equality has to be tested too.
    return it != end && QLatin1StringView(it->name) == name ? it->code : 0;
}

}

// Makes a single pass and does not read its own output again, so "&amp;lt;" becomes "&lt;" and not
// "<". What cannot be resolved stays as it was written.
QString DekodovatEntity(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // Only a reference closed by ";" within a short reach; anything else is plain text.
        if (semi < 0 || semi - i > 33) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = QStringView(text).sliced(i + 1, semi - i - 1);
        char32_t code = 0;
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            const QStringView digits = name.sliced(hex ? 2 : 1);
            // The digits are checked one by one because the conversion alone is more tolerant; it
            // would accept blanks around the number, for example.
            bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [&](QChar d) {
                const char16_t u = d.unicode();
                return (u >= u'0' && u <= u'9') || (hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
            });
            // A number too large for 64 bits clears ok and the reference stays as text, whereas
            // 1114112, just past the last code point, is converted and then replaced. Zero is
            // replaced as well, which leaves code 0 free to mean "not resolved".
            const qulonglong v = ok ? digits.toULongLong(&ok, hex ? 16 : 10) : 0;
            if (ok) {
                // What no character may be becomes the replacement character, as browsers do.
                code = v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) ? 0xFFFD : char32_t(v);
            }
        } else {
            code = entita(name);
        }
        // Only the "&" is copied and the scan moves on by one, so a real reference further along
        // is still seen: in "&x &amp;" the name "x &amp" is unknown, but the second "&" is then
        // decoded.
        if (code == 0) {
            out += c;
            ++i;
            continue;
        }
        const char32_t u[] = {code};
        // Going through UCS-4 yields two QChars for a code above 0xFFFF, which a single QChar
        // could not hold.
        out += QString::fromUcs4(u, 1);
        i = semi + 1;
    }
    return out;
}

// Reads one value as the given section of the definition describes it. With StartStr "<b>",
// KonecStr "</b>" and the other keys absent, "<b>Noc</b>" is cut to "Noc</b>", the end marker is
// found at 3 and the value is "Noc".
QString NactiUdaj(const IniFile &definition, const QStringList &lines, const QString &section)
{
    auto text = [&](const char *key) { return definition.ReadString(section, QString::fromLatin1(key), {}); };
    auto number = [&](const char *key, int def) { return definition.ReadInteger(section, QString::fromLatin1(key), def); };

    const int order = number("PoradiStartStr", 1);
    const QString startStr = text("StartStr");
    // The start marker has to stand whole within one line. One that would arise only by joining
    // the lines does not count, and the value is then empty.
    if (startStr.isEmpty()
        || std::none_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(startStr); }))
        return {};
    QString s = TextStranky(lines);
    const int start = number("Start", 0);
    const QString endStr = text("KonecStr");
    const QString tStart = text("tStart");
    const QString replaceWhat = text("ZamenitCo");
    const QString replaceWith = text("ZamenitCim");
    const int cut = number("Oriznout", 0);
    const QString pieceStart = text("VStartStr");
    const QString pieceEnd = text("VKonecStr");
    const QString separator = text("Oddelovac");

    // Each round drops through the next occurrence, so no more rounds count than the page has
    // occurrences: the count is bounded by the page, and one pass finds them.
    qsizetype through = 0;
    // With order 3 and markers at 4, 20 and 35, through becomes 5 and then 21; after the single
    // removal below, the third marker is the first one left, at 14. An order of 1 or less skips
    // nothing.
    for (int i = 1; i < order; ++i) {
        const qsizetype at = s.indexOf(startStr, through);
        if (at < 0)
            break;
        through = at + 1;
    }
    s.remove(0, through);
    if (const qsizetype at = s.indexOf(startStr); at >= 0)
        dropFront(s, at + startStr.size() + start);
    const qsizetype endAt = endStr.isEmpty() ? -1 : s.indexOf(endStr);
    QString value = endAt < 0 ? QString() : copy(s, qsizetype(start) + 1, endAt);
    // A second marker replaces the value cut above. Only its first character is dropped, so a
    // single character suits best: StartStr "<b" leaves " class=x>Noc</b>", and tStart ">" then
    // gives "Noc". If it is absent, everything before the end marker is taken.
    if (!tStart.isEmpty()) {
        dropThroughFirstChar(s, tStart);
        value = before(s, endStr);
    }
    // Done before decoding, which would turn the reference into a no-break space that
    // trimControls() does not remove.
    value = NahraditVse(value, QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // The pieces are found by markers that may be tags, so this must come before the tags are
    // stripped. Both markers are required; with one missing the value stays whole.
    if (!pieceStart.isEmpty() && !pieceEnd.isEmpty())
        value = listValue(value, pieceStart, pieceEnd, separator);
    value = trimControls(OdstranitHtmlZnacky(value));
    value.remove(QLatin1Char('\t'));
    // Works on text whose references are not yet decoded, so ZamenitCo has to be written as in the
    // page, "&amp;" and not "&". References brought in by ZamenitCim are decoded below.
    if (!replaceWhat.isEmpty())
        value = NahraditVse(value, replaceWhat, replaceWith);
    // Decoding follows the stripping of tags; the other way round, a "&lt;" in the text would
    // become "<" and be taken for the start of a tag.
    value = DekodovatEntity(value);
    // Oriznout divides the length: 2 keeps the first 5 of 10 characters, or 3 of 7. A divisor
    // greater than the length leaves nothing, 0 changes nothing and a negative number empties the
    // value.
    if (cut < 0)
        value.clear();
    else if (cut > 0)
        value.truncate(value.size() / cut);
    return value;
}

// Compares the leading bytes with known signatures and returns 0 when none fits. Fewer than five
// bytes also give 0, even if they begin like a picture.
int ZjistitTypObrazku(const QByteArray &b)
{
    if (b.size() < 5)
        return 0;
    // char may be signed, and then 0xFF would read as -1 and equal none of the constants; the cast
    // prevents that.
    auto u = [&](int i) { return quint8(b.at(i)); };
    if (u(0) == 0xFF && u(1) == 0xD8 && u(2) == 0xFF)
        return 1;
    if (b.startsWith("GIF"))
        return 2;
    if (u(0) == 0x89 && b.mid(1, 3) == "PNG")
        return 4;
    if (b.startsWith("BM"))
        return 3;
    if (b.startsWith("II*"))
        return 5;
    // The length is given because the signature contains a zero byte, at which a plain C string
    // would end, leaving just "MM" to compare.
    if (b.startsWith(QByteArray("MM\0", 3)))
        return 5;
    return 0;
}

// Five bytes are all the other overload needs. A file that cannot be opened gives 0, the same as
// an unknown type.
int ZjistitTypObrazku(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return ZjistitTypObrazku(f.read(5));
}
