// Reading a 100,000-item list (the "Pocet"/"Polozka<i>" convention of the settings
// file, as saved SQL texts are kept) through IniFile::ReadList, against a plain read
// of the same file that splits it into lines and picks the same items by name.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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
    return 0;
}
