// Reading a 100,000-item list (the "Pocet"/"Polozka<i>" convention of the settings
// file, as saved SQL texts are kept) through IniFile::ReadList, against a plain read
// of the same file that splits it into lines and picks the same items by name; saving a
// 20,000-item list (WriteList + UpdateFile) against writing the same text; reading every
// key of a 100,000-key section one by one (as a record card is read) against a hash.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/IniFile.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The baseline: the file's text, its lines, the list section's entries in a hash,
// the items looked up by name in order.
QStringList plainRead(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    QHash<QString, QString> entries;
    bool inList = false;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(u'[')) {
            inList = line == u"[COMBOBOXSQL]";
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inList && eq > 0) {
            const QString name = line.left(eq).toString().toLower();
            if (!entries.contains(name))
                entries.insert(name, line.mid(eq + 1).trimmed().toString());
        }
    }
    const int count = entries.value(QStringLiteral("pocet")).toInt();
    QStringList items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(entries.value(QStringLiteral("polozka") + QString::number(i)));
    return items;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Settings.ini"));
    {
        QByteArray text = "[SETTINGS]\nLanguageFile=czech.ini\n[COMBOBOXSQL]\nPocet=" + QByteArray::number(n) + "\n";
        for (int i = 0; i < n; ++i)
            text += "Polozka" + QByteArray::number(i) + "=SELECT * FROM Seznam WHERE Rok_vydani > "
                    + QByteArray::number(1900 + i % 120) + " ORDER BY Nazev_filmu\n";
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 1;
    }
    std::vector<double> ours, plain;
    qsizetype check = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        {
            IniFile ini(path);   // opened as the program's start opens it
            check += ini.ReadList(QStringLiteral("COMBOBOXSQL")).size();
        }
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        check += plainRead(path).size();
        plain.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("ReadList of %d items (open + read), 5 rounds: median %.1f ms, min %.1f ms\n", n, median(ours),
                *std::min_element(ours.begin(), ours.end()));
    std::printf("plain read and split of the same file:       median %.1f ms, min %.1f ms\n", median(plain),
                *std::min_element(plain.begin(), plain.end()));
    std::printf("ratio (median): %.2f  (%lld items read)\n", median(ours) / median(plain), (long long)check);

    // Saving a list: the settings file gains the list, written atomically.
    const int saved = 20000;
    QStringList items;
    for (int i = 0; i < saved; ++i)
        items << QStringLiteral("SELECT * FROM Seznam WHERE Rok_vydani > %1").arg(1900 + i % 120);
    const QString savePath = dir.filePath(QStringLiteral("Save.ini"));
    const QString plainPath = dir.filePath(QStringLiteral("Plain.ini"));
    ours.clear();
    plain.clear();
    for (int round = 0; round < 5; ++round) {
        QFile::remove(savePath);
        QElapsedTimer t;
        t.start();
        {
            IniFile ini(savePath);
            ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("LanguageFile"), QStringLiteral("czech.ini"));
            ini.WriteList(QStringLiteral("COMBOBOXSQL"), items);
            if (!ini.UpdateFile())
                return 1;
        }
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        {
            QString text = QStringLiteral("[SETTINGS]\nLanguageFile=czech.ini\n\n[COMBOBOXSQL]\nPocet=%1\n").arg(saved);
            for (int i = 0; i < saved; ++i)
                text += QStringLiteral("Polozka") + QString::number(i) + QLatin1Char('=') + items[i] + QLatin1Char('\n');
            QSaveFile f(plainPath);
            if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
                return 1;
        }
        plain.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("WriteList + UpdateFile of %d items, 5 rounds: median %.1f ms, min %.1f ms\n", saved, median(ours),
                *std::min_element(ours.begin(), ours.end()));
    std::printf("plain build and atomic write of the same text: median %.1f ms, min %.1f ms\n", median(plain),
                *std::min_element(plain.begin(), plain.end()));
    std::printf("ratio (median): %.2f\n", median(ours) / median(plain));

    // A section of 100,000 keys read key by key.
    const QString cardPath = dir.filePath(QStringLiteral("card.ini"));
    {
        QByteArray text = "[Film]\n";
        for (int i = 0; i < n; ++i)
            text += "Klic" + QByteArray::number(i) + "=hodnota " + QByteArray::number(i) + "\n";
        QFile f(cardPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 1;
    }
    ours.clear();
    plain.clear();
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        {
            IniFile ini(cardPath);
            for (const QString &key : ini.ReadSection(QStringLiteral("Film")))
                check += ini.ReadString(QStringLiteral("Film"), key, QString()).size();
        }
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        {
            QFile f(cardPath);
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            const QString text = QString::fromUtf8(f.readAll());
            QHash<QString, QString> entries;
            QStringList keys;
            for (const QStringView line : QStringView(text).split(u'\n')) {
                const qsizetype eq = line.indexOf(u'=');
                if (eq > 0) {
                    keys << line.left(eq).toString();
                    entries.insert(keys.last().toLower(), line.mid(eq + 1).trimmed().toString());
                }
            }
            for (const QString &key : keys)
                check += entries.value(key.toLower()).size();
        }
        plain.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("ReadString of each of %d keys of one section, 5 rounds: median %.1f ms, min %.1f ms\n", n,
                median(ours), *std::min_element(ours.begin(), ours.end()));
    std::printf("plain read into a hash and the same lookups:          median %.1f ms, min %.1f ms\n",
                median(plain), *std::min_element(plain.begin(), plain.end()));
    std::printf("ratio (median): %.2f  (%lld)\n", median(ours) / median(plain), (long long)check);
    return 0;
}
