/*
 * Converts between the bytes of text files and QString. Reading loads the whole file and passes it
 * to the decoder, which settles the encoding from the bytes alone; Windows-1250 comes last because
 * it gives a character for any byte and so cannot fail. One table serves both directions of that
 * code page, indexed for decoding and inverted for encoding.
 */
#include "platform/TextFile.h"

#include "platform/KopieSouboru.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {

// Windows-1250, bytes 0x80..0xFF. The five bytes the code page leaves undefined
// map to the C1 control of the same value, as the Windows conversion does.
const char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Built once, on the first call; the table's values are all different, so no entry overwrites
// another.
const QHash<char16_t, char> &cp1250Reverse()
{
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        for (int i = 0; i < 128; ++i)
            m.insert(kCp1250High[i], char(0x80 + i));
        return m;
    }();
    return map;
}

}

namespace TextFile {

// Each byte gives exactly one UTF-16 unit, so the buffer is sized up front and filled completely:
// 0x8A takes entry 10, U+0160.
QString fromWindows1250(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *p++ = QChar(b < 0x80 ? char16_t(b) : kCp1250High[b - 0x80]);
    }
    return out;
}

// Lossy: a character outside the code page becomes "?", and one stored as a surrogate pair becomes
// two.
QByteArray toWindows1250(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const auto &reverse = cp1250Reverse();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80)
            out.append(char(u));
        else
            out.append(reverse.value(u, '?'));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return dec.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return dec.decode(QByteArrayView(bytes).sliced(3));
    }
    // Stateless also makes a sequence cut off at the end count as an error. A lone 0xE8 before an
    // ASCII letter fails here and is then read as U+010D.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1250(bytes);
}

// Test the result with isNull(): errorString is left untouched on success.
QString read(const QString &path, QString *errorString)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = f.errorString();
        return QString();
    }
    const QByteArray bytes = f.readAll();
    // readAll can return part of the data when it fails, so only the error state shows that the
    // text is incomplete.
    if (f.error() != QFileDevice::NoError) {
        if (errorString)
            *errorString = f.errorString();
        return QString();
    }
    QString text = decode(bytes);
    if (text.isNull())
        text = QString(0, QChar());   // an empty file is read, not failed
    return text;
}

// The encoding found on reading is not kept: a Windows-1250 or UTF-16 file written back becomes
// UTF-8.
bool write(const QString &path, const QString &text, QString *errorString)
{
    return ZapsatSoubor(path, text.toUtf8(), errorString, CelySoubor::NaDisk::Ano);
}

}
