#pragma once
// Reading and writing of text files: a UTF-16 LE or UTF-8 BOM is honoured,
// otherwise UTF-8, and bytes that are not valid UTF-8 are read as Windows-1250.
#include <QByteArray>
#include <QString>

namespace TextFile {
QString decode(const QByteArray &bytes);
// Null QString when the file cannot be read (errorString set when given).
QString read(const QString &path, QString *errorString = nullptr);
// UTF-8 without BOM, atomically replaced.
bool write(const QString &path, const QString &text, QString *errorString = nullptr);
QByteArray toWindows1250(const QString &text);
QString fromWindows1250(const QByteArray &bytes);
}
