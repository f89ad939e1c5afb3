/*
 * Reads picture dimensions, describes cover pictures in words and converts them between formats.
 * The JPEG, PNG and BMP readers parse just the header from a device, and their path overloads open
 * the file and hand it to the same code. InfoObrazku picks a reader by the stored kind and adds
 * the data size, while the conversions decode to a QImage and encode it again. A missing signature
 * leaves the caller's width and height untouched, a header cut short throws ChybaObrazku, and a
 * failed conversion gives an empty optional.
 */
#include "editing/PictureHelpers.h"
#include "platform/PictureLimits.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <limits>

#include "platform/DateHelper.h"
#include "texts/Texty.h"

namespace {

// Advances the device by `count` bytes or throws, so callers can index the result without checking
// its size.
QByteArray readExactly(QIODevice &device, qint64 count)
{
    QByteArray data = device.read(count);
    if (data.size() != count)
        throw ChybaObrazku("picture file ends inside its header");
    return data;
}

// Most significant byte first, as PNG stores numbers: 00 00 01 2C gives 300. The caller must make
// sure four bytes follow `at`.
quint32 be32(const QByteArray &b, int at)
{
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | u[3];
}

// Least significant byte first, as BMP stores numbers: 2C 01 00 00 gives 300.
quint32 le32(const QByteArray &b, int at)
{
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

quint16 le16(const QByteArray &b, int at)
{
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(u[0] | (u[1] << 8));
}

// Start of frame markers of every coding process; C4 (Huffman tables), C8 and CC are not.
bool isStartOfFrame(uchar c)
{
    return c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
}

template <class Reader>
void fromFile(const QString &path, Reader reader, quint32 &width, quint32 &height)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ChybaObrazku(("cannot open " + path + ": " + file.errorString()).toStdString());
    reader(file, width, height);
}

// A picture that cannot be decoded becomes a null image, which PrevedObrazek turns into an empty
// optional, so the PrevedNa functions need no error handling of their own.
QImage decode(const ObrazekObalu &picture)
{
    try {
        return NacistObrazek(picture);
    } catch (const ChybaBlobuObalu &) {
        return {};
    }
}

}

quint16 CtiSlovoBigEndian(QIODevice &device)
{
    const QByteArray b = readExactly(device, 2);
    return quint16((uchar(b[0]) << 8) | uchar(b[1]));
}

// Walks the segments from marker to marker until a start of frame, which holds the dimensions.
// Returning early leaves width and height as the caller set them.
void RozmeryJpeg(QIODevice &device, quint32 &width, quint32 &height)
{
    const QByteArray start = device.read(2);
    if (start != QByteArray("\xFF\xD8", 2))
        return;
    char current = 0;
    if (!device.getChar(&current))
        return;
    // `current` holds the FF that opens a marker and `next` its code; any other byte in that place
    // ends the search.
    while (uchar(current) == 0xFF) {
        char next = 0;
        if (!device.getChar(&next))
            return;
        const uchar c = uchar(next);
        // FF may be repeated as padding before the code. `current` is still FF, so the next byte
        // is tried as the code: FF FF C0 is read as marker C0.
        if (c == 0xFF)
            continue;
        if (isStartOfFrame(c)) {
            readExactly(device, 3);   // segment length, sample precision
            // The frame header stores the height before the width, so these two reads must keep
            // their order.
            const quint16 h = CtiSlovoBigEndian(device);
            const quint16 w = CtiSlovoBigEndian(device);
            height = h;
            width = w;
            return;
        }
        // No length follows, so the next byte is already the FF of the following marker; the
        // padding test above absorbs it and the code after it is read.
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7))
            continue;   // markers without a length
        const quint16 length = CtiSlovoBigEndian(device);
        // The length counts its own two bytes, so a smaller value is invalid and would make the
        // skip below negative.
        if (length < 2)
            return;
        readExactly(device, length - 2);
        if (!device.getChar(&current))
            return;
    }
}

void RozmeryPng(QIODevice &device, quint32 &width, quint32 &height)
{
    const QByteArray signature = device.read(8);
    if (signature != QByteArray("\x89PNG\r\n\x1A\n", 8))
        return;
    const QByteArray header = readExactly(device, 16);   // chunk length, "IHDR", width, height
    // Bytes 0 to 3 are the chunk length and 4 to 7 its name, so the width starts at 8 and the
    // height at 12.
    width = be32(header, 8);
    height = be32(header, 12);
}

void RozmeryBmp(QIODevice &device, quint32 &width, quint32 &height)
{
    const QByteArray header = readExactly(device, 18);
    // The file header takes 14 bytes and the next four give the size of the info header, which
    // tells the two layouts apart.
    if (le32(header, 14) == 12) {   // the old core header: 16-bit sides
        const QByteArray sides = readExactly(device, 4);
        width = le16(sides, 0);
        height = le16(sides, 2);
        return;
    }
    const QByteArray sides = readExactly(device, 8);
    width = le32(sides, 0);
    // Negative height: rows stored top-down.
    const qint32 h = qint32(le32(sides, 4));
    // Widened before negating, because the lowest 32-bit value has no positive counterpart: -480
    // gives 480 and -2147483648 gives 2147483648.
    height = h < 0 ? quint32(-qint64(h)) : quint32(h);
}

void RozmeryJpeg(const QString &path, quint32 &width, quint32 &height)
{
    // The lambda selects the device overload; the bare name is overloaded, so the template could
    // not deduce its type.
    fromFile(path, [](QIODevice &d, quint32 &w, quint32 &h) { RozmeryJpeg(d, w, h); }, width, height);
}

void RozmeryPng(const QString &path, quint32 &width, quint32 &height)
{
    fromFile(path, [](QIODevice &d, quint32 &w, quint32 &h) { RozmeryPng(d, w, h); }, width, height);
}

void RozmeryBmp(const QString &path, quint32 &width, quint32 &height)
{
    fromFile(path, [](QIODevice &d, quint32 &w, quint32 &h) { RozmeryBmp(d, w, h); }, width, height);
}

// Unlike the header readers, this decodes the whole picture within PictureLimits. The outputs are
// assigned after success, so a throw leaves them unchanged.
void RozmeryObrazku(const QString &path, quint32 &width, quint32 &height, QImage &picture)
{
    QImageReader reader(path);
    QString why;
    const QImage loaded = PictureLimits::read(reader, &why);
    if (loaded.isNull())
        throw ChybaObrazku(("cannot read picture " + path + ": " + why).toStdString());
    picture = loaded;
    width = quint32(picture.width());
    height = quint32(picture.height());
}

QString InfoObrazku(const std::optional<ObrazekObalu> &picture)
{
    if (!picture || picture->data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(picture->data);
    buffer.open(QIODevice::ReadOnly);
    // Stay zero when a reader finds no valid signature, and the text then shows 0 x 0.
    quint32 width = 0, height = 0;
    const char *kind = "";
    switch (picture->druh) {
    case DruhObrazku::Png:
        kind = "sTypPNG";
        RozmeryPng(buffer, width, height);
        break;
    case DruhObrazku::Jpeg:
        kind = "sTypJPG";
        RozmeryJpeg(buffer, width, height);
        break;
    case DruhObrazku::Bitmapa:
        kind = "sTypBMP";
        RozmeryBmp(buffer, width, height);
        break;
    case DruhObrazku::Gif: {
        kind = "sTypGIF";
        QImageReader reader(&buffer, "gif");
        // The limits are checked before the size is used; a refused GIF is also shown as 0 x 0.
        const QSize size = PictureLimits::check(reader) ? reader.size() : QSize();
        if (size.isValid()) {
            width = quint32(size.width());
            height = quint32(size.height());
        }
        break;
    }
    }
    return Texty::str(QString::fromLatin1(kind)) + QStringLiteral(" %1 x %2").arg(width).arg(height) +
           QStringLiteral(", ") + Texty::str(u"sVelikost") + QLatin1Char(' ') +
           VelikostSouboruText(qint32(qMin<qsizetype>(picture->data.size(), std::numeric_limits<qint32>::max())));
}

// Units are powers of 1024 and each limit belongs to the larger one: 1023 gives 1023B, 1024 gives
// 1.00 KB and 1536 gives 1.50 KB, with the decimal sign of the locale.
QString VelikostSouboruText(qint32 bytes)
{
    const QLocale locale = DateHelper::locale();
    if (bytes < 1024)
        return QString::number(bytes) + QLatin1Char('B');
    if (bytes < 1048576)
        return locale.toString(bytes / 1024.0, 'f', 2) + QStringLiteral(" KB");
    if (bytes < 1073741824)
        return locale.toString(bytes / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    return locale.toString(bytes / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

std::optional<ObrazekObalu> PrevedObrazek(const QImage &image, DruhObrazku druh)
{
    if (image.isNull())
        return std::nullopt;
    try {
        return UlozitObrazek(image, druh);
    } catch (const ChybaBlobuObalu &) {
        return std::nullopt;
    }
}

std::optional<ObrazekObalu> PrevedNaBitmapu(const ObrazekObalu &picture)
{
    return PrevedObrazek(decode(picture), DruhObrazku::Bitmapa);
}

std::optional<ObrazekObalu> PrevedNaJpeg(const ObrazekObalu &picture)
{
    return PrevedObrazek(decode(picture), DruhObrazku::Jpeg);
}

std::optional<ObrazekObalu> PrevedNaPng(const ObrazekObalu &picture)
{
    return PrevedObrazek(decode(picture), DruhObrazku::Png);
}

std::optional<ObrazekObalu> PrevedNaGif(const ObrazekObalu &picture)
{
    return PrevedObrazek(decode(picture), DruhObrazku::Gif);
}
