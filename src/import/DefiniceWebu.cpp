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

QStringList folders()
{
    QStringList result;
    if (!Paths::dataRoot().isEmpty())
        result << Paths::dataRoot() + QStringLiteral("Import/");
    result << Paths::programDir() + QStringLiteral("Import/");
    return result;
}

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
            seen << name;
            if (offered.contains(name))
                result << name;
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

}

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

QString SiteDefinition::searchAddress(const QString &term) const
{
    const QByteArray bytes = utf ? term.toUtf8() : TextFile::toWindows1250(term);
    return searchStart + QString::fromLatin1(bytes.toPercentEncoding()) + searchEnd;
}

QString SiteDefinition::itemId(const QString &address) const
{
    if (!address.startsWith(idStart, Qt::CaseInsensitive))
        return {};
    if (!idEnd.isEmpty() && !address.endsWith(idEnd, Qt::CaseInsensitive))
        return {};
    const qsizetype count = address.size() - idEnd.size();
    if (count < 1)
        return {};
    return address.mid(idStart.size(), count);
}

QString SiteDefinition::itemAddress(const QString &id) const
{
    return id.isEmpty() ? QString() : itemStart + id + itemEnd;
}

QString SiteDefinition::coverAddress(const QString &value) const
{
    const QString address = coverStart + value;
    return JeWebovaAdresa(address) ? address : QString();
}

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

QString TextStranky(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return OdstranitKonceRadku(text);
}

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
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// The pieces from each `open` up to the next `close`, joined by `separator` and a blank.
QString listValue(QString value, const QString &open, const QString &close, const QString &separator)
{
    QString list;
    while (value.contains(open)) {
        dropFront(value, value.indexOf(open));
        const qsizetype end = value.indexOf(close);
        // A piece that never ends, or ends where it starts, would be read again for ever.
        if (end <= 0)
            break;
        list += trimControls(OdstranitHtmlZnacky(value.left(end)));
        if (!separator.isEmpty())
            list += separator + QLatin1Char(' ');
        dropFront(value, end);
    }
    const qsizetype at = list.size() - separator.size();   // 1-based start of the last separator
    if (!separator.isEmpty() && at >= 1)
        list.remove(at - 1, separator.size());
    return list;
}

}

QString NactiUdaj(const IniFile &definition, const QStringList &lines, const QString &section)
{
    auto text = [&](const char *key) { return definition.ReadString(section, QString::fromLatin1(key), {}); };
    auto number = [&](const char *key, int def) { return definition.ReadInteger(section, QString::fromLatin1(key), def); };

    const int order = number("PoradiStartStr", 1);
    const QString startStr = text("StartStr");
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

    for (int i = 1; i < order; ++i)
        dropThroughFirstChar(s, startStr);
    if (const qsizetype at = s.indexOf(startStr); at >= 0)
        dropFront(s, at + startStr.size() + start);
    const qsizetype endAt = endStr.isEmpty() ? -1 : s.indexOf(endStr);
    QString value = endAt < 0 ? QString() : copy(s, qsizetype(start) + 1, endAt);
    if (!tStart.isEmpty()) {
        dropThroughFirstChar(s, tStart);
        value = before(s, endStr);
    }
    value = NahraditVse(value, QStringLiteral("&nbsp;"), QStringLiteral(" "));
    if (!pieceStart.isEmpty() && !pieceEnd.isEmpty())
        value = listValue(value, pieceStart, pieceEnd, separator);
    value = trimControls(OdstranitHtmlZnacky(value));
    value.remove(QLatin1Char('\t'));
    if (!replaceWhat.isEmpty())
        value = NahraditVse(value, replaceWhat, replaceWith);
    if (cut < 0)
        value.clear();
    else if (cut > 0)
        value.truncate(value.size() / cut);
    return value;
}

int ZjistitTypObrazku(const QByteArray &b)
{
    if (b.size() < 5)
        return 0;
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
    if (b.startsWith(QByteArray("MM\0", 3)))
        return 5;
    return 0;
}

int ZjistitTypObrazku(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return ZjistitTypObrazku(f.read(5));
}
