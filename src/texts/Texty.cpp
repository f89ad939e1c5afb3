#include "texts/Texty.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QTranslator>

#include <unordered_map>

namespace Texty {

namespace {

// The table is looked up with the caller's own section and key, folded
// character by character, so a lookup allocates nothing.
struct Probe {
    QStringView section;
    QStringView key;
};

// Names are ASCII; other characters still fold as Unicode says.
inline char16_t fold(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

template<typename F>
void forEachFolded(const Probe &d, F &&f)
{
    for (QChar c : d.section)
        f(fold(c));
    f(u'\n');
    for (QChar c : d.key)
        f(fold(c));
}

bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return a.compare(b, Qt::CaseInsensitive) == 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return a.compare(b, Qt::CaseInsensitive) == 0;
    return true;
}

struct StoredKey {
    QString section;
    QString key;
    Probe probe() const { return {section, key}; }
};

struct FoldedHash {
    using is_transparent = void;
    size_t operator()(const Probe &d) const
    {
        size_t h = 1469598103934665603ull;
        forEachFolded(d, [&](char16_t c) { h = (h ^ c) * 1099511628211ull; });
        return h;
    }
    size_t operator()(const StoredKey &k) const { return (*this)(k.probe()); }
};

struct FoldedEqual {
    using is_transparent = void;
    static bool same(const Probe &a, const Probe &b)
    {
        return sameName(a.section, b.section) && sameName(a.key, b.key);
    }
    bool operator()(const StoredKey &a, const StoredKey &b) const { return same(a.probe(), b.probe()); }
    bool operator()(const Probe &a, const StoredKey &b) const { return same(a, b.probe()); }
    bool operator()(const StoredKey &a, const Probe &b) const { return same(a.probe(), b); }
};

// Index from section and key to the slot of the entry; built once.
struct Table {
    std::unordered_map<StoredKey, qsizetype, FoldedHash, FoldedEqual> index;
    QList<QString> values;

    Table()
    {
        const auto ks = entries();
        values.resize(qsizetype(ks.size()));
        index.reserve(ks.size());
        for (qsizetype i = 0; i < qsizetype(ks.size()); ++i)
            index.emplace(StoredKey{QString::fromLatin1(ks[i].section), QString::fromLatin1(ks[i].key)}, i);
    }

    qsizetype find(QStringView section, QStringView key) const
    {
        const auto it = index.find(Probe{section, key});
        return it == index.end() ? -1 : it->second;
    }
};

Table &table()
{
    static Table t;
    return t;
}

QString defaultOf(const Entry &k)
{
    return k.def ? QString::fromUtf8(k.def) : QString::fromLatin1(k.key);
}

}

namespace {
// The language of the loaded file, as Qt names languages ("cs"); empty when it names none.
QString &jazykSouboru()
{
    static QString jazyk;
    return jazyk;
}

// Qt's own dialogs and standard buttons speak the program's language.
void nacistPrekladQt(const QString &jazyk)
{
    static QTranslator *prekladac = nullptr;
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    if (prekladac) {
        QCoreApplication::removeTranslator(prekladac);
        delete prekladac;
        prekladac = nullptr;
    }
    if (jazyk.isEmpty() || jazyk == QLatin1String("en"))
        return;   // Qt's own texts are English
    auto *t = new QTranslator(app);
    if (t->load(QLocale(jazyk), QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        prekladac = t;
    } else {
        delete t;
    }
}
}

namespace {
Abeceda abecedaZ(const IniFile &ini)
{
    const QString sekce = QLatin1String(AlphabetSection);
    const int pocet = ini.ReadInteger(sekce, QStringLiteral("Pocet"), 0);
    // Walks the keys the section holds: a count of two billion costs no more than the file.
    QMap<int, QString> podleCisla;
    for (const QString &klic : ini.ReadSection(sekce)) {
        bool ok = false;
        const int i = klic.toInt(&ok, 10);
        // Only the key as the count names it: "07" or "+7" is not letter 7.
        if (!ok || i < 0 || i >= pocet || QString::number(i) != klic || podleCisla.contains(i))
            continue;
        const QString pismeno = ini.ReadString(sekce, klic, QString());
        if (!pismeno.isEmpty())
            podleCisla.insert(i, pismeno);
    }
    Abeceda a;
    for (const QString &pismeno : std::as_const(podleCisla)) {
        if (a.pismena.size() < MaxPismenAbecedy)
            a.pismena.append(pismeno);
        else
            ++a.vynechano;
    }
    return a;
}

// The letters of the language file loaded last, while that file stays as it was read: the
// quick-filter bar asks for them right after the load, and a language file is large.
struct Razitko {
    QDateTime zmena;
    qint64 velikost = -1;
    bool operator==(const Razitko &) const = default;
};
Razitko razitko(const QString &path)
{
    const QFileInfo f(path);
    return f.exists() ? Razitko{f.lastModified(), f.size()} : Razitko{};
}
struct NactenaAbeceda {
    QString path;
    Razitko razitko;
    Abeceda abeceda;
};
QMutex g_zamekAbecedy;
NactenaAbeceda g_nactenaAbeceda;
}

void NacistJazyk(const QString &path)
{
    Table &t = table();
    const auto ks = entries();
    const Razitko pred = razitko(path);
    IniFile ini(path);
    if (pred.velikost >= 0) {
        const QMutexLocker zamek(&g_zamekAbecedy);
        g_nactenaAbeceda = {path, pred, abecedaZ(ini)};
    }
    jazykSouboru() = JazykZIdentifikatoru(ini.ReadInteger(QStringLiteral("SETTINGS"), QStringLiteral("LanguageID"), 0));
    nacistPrekladQt(jazykSouboru());
    for (qsizetype i = 0; i < qsizetype(ks.size()); ++i) {
        const Entry &k = ks[i];
        QString v = ini.ReadString(QString::fromLatin1(k.section), QString::fromLatin1(k.key), defaultOf(k));
        if (v.size() > IniFile::MaxValueLength)
            v.truncate(IniFile::MaxValueLength);
        t.values[i] = std::move(v);
    }
}

Abeceda PismenaAbecedy(const QString &path)
{
    {
        const QMutexLocker zamek(&g_zamekAbecedy);
        if (!g_nactenaAbeceda.path.isEmpty() && g_nactenaAbeceda.path == path
            && g_nactenaAbeceda.razitko == razitko(path))
            return g_nactenaAbeceda.abeceda;
    }
    return abecedaZ(IniFile(path));
}

QLocale LocaleJazyka()
{
    return jazykSouboru().isEmpty() ? QLocale() : QLocale(jazykSouboru());
}

QString text(QStringView section, QStringView key)
{
    const Table &t = table();
    const qsizetype i = t.find(section, key);
    return i < 0 ? key.toString() : t.values[i];
}

QString defaultText(QStringView section, QStringView key)
{
    const qsizetype i = table().find(section, key);
    return i < 0 ? key.toString() : defaultOf(entries()[size_t(i)]);
}

QString languageFilePath(const QString &fileName)
{
    // The settings and the language files name a bare file; a folder part
    // would let them point outside the program's language folder.
    return Paths::programDir() + QStringLiteral("Languages/") + QFileInfo(fileName).fileName();
}

}
