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

#include "BenchSupport.h"

namespace {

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
    qsizetype check = 0;
    bench::header("IniFile", "plain");
    bench::compare("ReadList, 100,000 items", 5, [&] {
        IniFile ini(path);   // opened as the program's start opens it
        check += ini.ReadList(QStringLiteral("COMBOBOXSQL")).size();
    }, [&] { check += plainRead(path).size(); });

    // Saving a list: the settings file gains the list, written atomically.
    const int saved = 20000;
    QStringList items;
    for (int i = 0; i < saved; ++i)
        items << QStringLiteral("SELECT * FROM Seznam WHERE Rok_vydani > %1").arg(1900 + i % 120);
    const QString savePath = dir.filePath(QStringLiteral("Save.ini"));
    const QString plainPath = dir.filePath(QStringLiteral("Plain.ini"));
    bool writesOk = true;
    bench::compare("WriteList+UpdateFile, 20,000 items", 5, [&] {
        IniFile ini(savePath);
        ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("LanguageFile"), QStringLiteral("czech.ini"));
        ini.WriteList(QStringLiteral("COMBOBOXSQL"), items);
        writesOk = ini.UpdateFile() && writesOk;
    }, [&] {
        QString text = QStringLiteral("[SETTINGS]\nLanguageFile=czech.ini\n\n[COMBOBOXSQL]\nPocet=%1\n").arg(saved);
        for (int i = 0; i < saved; ++i)
            text += QStringLiteral("Polozka") + QString::number(i) + QLatin1Char('=') + items[i] + QLatin1Char('\n');
        QSaveFile f(plainPath);
        writesOk = f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0 && f.commit() && writesOk;
    }, [&] { QFile::remove(savePath); });
    if (!writesOk)
        return 1;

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
    bench::compare("ReadString, each of 100,000 keys", 5, [&] {
        IniFile ini(cardPath);
        for (const QString &key : ini.ReadSection(QStringLiteral("Film")))
            check += ini.ReadString(QStringLiteral("Film"), key, QString()).size();
    }, [&] {
        QFile f(cardPath);
        if (!f.open(QIODevice::ReadOnly))
            return;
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
    });
    std::printf("(%lld values read)\n", (long long)check);
    return 0;
}
