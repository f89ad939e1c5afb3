#include "texts/Texty.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QHash>
#include <QList>

namespace Texty {

namespace {

QString slozenyKlic(QStringView section, QStringView key)
{
    QString k;
    k.reserve(section.size() + key.size() + 1);
    k.append(section).append(QChar(u'\n')).append(key);
    return k.toCaseFolded();
}

// Index from the case-folded "section\nkey" to the slot of the entry; built once.
struct Tabulka {
    QHash<QString, qsizetype> index;
    QList<QString> hodnoty;

    Tabulka()
    {
        const auto ks = klice();
        hodnoty.resize(qsizetype(ks.size()));
        index.reserve(qsizetype(ks.size()));
        for (qsizetype i = 0; i < qsizetype(ks.size()); ++i)
            index.insert(slozenyKlic(QString::fromLatin1(ks[i].section), QString::fromLatin1(ks[i].key)), i);
    }

    qsizetype najdi(QStringView section, QStringView key) const
    {
        return index.value(slozenyKlic(section, key), -1);
    }
};

Tabulka &tabulka()
{
    static Tabulka t;
    return t;
}

QString vychozi(const Klic &k)
{
    return k.def ? QString::fromUtf8(k.def) : QString::fromLatin1(k.key);
}

}

void NacistJazyk(const QString &path)
{
    Tabulka &t = tabulka();
    const auto ks = klice();
    IniFile ini(path);
    for (qsizetype i = 0; i < qsizetype(ks.size()); ++i) {
        const Klic &k = ks[i];
        QString v = ini.ReadString(QString::fromLatin1(k.section), QString::fromLatin1(k.key), vychozi(k));
        if (v.size() > IniFile::MaxValueLength)
            v.truncate(IniFile::MaxValueLength);
        t.hodnoty[i] = std::move(v);
    }
}

QString text(QStringView section, QStringView key)
{
    const Tabulka &t = tabulka();
    const qsizetype i = t.najdi(section, key);
    return i < 0 ? key.toString() : t.hodnoty[i];
}

QString vychoziText(QStringView section, QStringView key)
{
    const qsizetype i = tabulka().najdi(section, key);
    return i < 0 ? key.toString() : vychozi(klice()[size_t(i)]);
}

QString cestaJazyka(const QString &fileName)
{
    // The settings and the language files name a bare file; a folder part
    // would let them point outside the program's language folder.
    return Paths::programDir() + QStringLiteral("Languages/") + QFileInfo(fileName).fileName();
}

}
