#include "platform/PictureLimits.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>

namespace PictureLimits {
namespace {

const QByteArray &pngSignature()
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

// Every PNG chunk from `start` must fit before `end`: a chunk declaring gigabytes in a file of
// a hundred bytes makes the decoder reserve the whole of it before finding the end.
bool pngChunksFit(QIODevice &d, qint64 start, qint64 end, QString *error)
{
    bool fits = true;
    qint64 at = start + 8;
    while (at + 8 <= end) {
        if (!d.seek(at))
            break;
        const QByteArray head = d.read(8);
        if (head.size() < 8)
            break;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        if (length > 0x7fffffffu || at + 12 + qint64(length) > end) {
            fits = false;
            break;
        }
        if (head.mid(4, 4) == "IEND")
            break;
        at += 12 + qint64(length);
    }
    if (!fits && error)
        *error = QStringLiteral("a PNG chunk declares more data than the picture holds");
    return fits;
}

// Any kind but those whose decoders never hand bytes on to another decoder.
bool container(const QByteArray &format)
{
    static const QByteArray flat[] = {"jpeg", "jpg", "gif", "bmp", "dib", "pbm", "pgm", "ppm", "xbm", "xpm"};
    return !format.isEmpty() && std::find(std::begin(flat), std::end(flat), format) == std::end(flat);
}

// Qt picks the decoder by content, whatever the name or the given kind says; an icon or any
// other container may hold PNG pictures that reach the PNG decoder, so each one is walked.
bool fits(QIODevice &d, const QByteArray &given, QString *error)
{
    const qint64 start = d.pos();
    const QByteArray content = QImageReader::imageFormat(&d).toLower();
    d.seek(start);
    bool ok = true;
    if (d.peek(8) == pngSignature()) {
        ok = pngChunksFit(d, start, d.size(), error);
    } else if (container(given) || container(content)) {
        const QByteArray all = d.readAll();
        for (qsizetype at = all.indexOf(pngSignature()); ok && at >= 0; at = all.indexOf(pngSignature(), at + 1))
            ok = pngChunksFit(d, start + at, start + all.size(), error);
    }
    d.seek(start);
    return ok;
}

} // namespace

bool check(QImageReader &reader, QString *error)
{
    QImageReader::setAllocationLimit(AllocationMb);
    const QByteArray given = reader.format().toLower();
    if (!reader.fileName().isEmpty()) {
        QFile f(reader.fileName());
        return !f.open(QIODevice::ReadOnly) || fits(f, given, error);
    }
    QIODevice *d = reader.device();
    if (!d || !d->isOpen() || d->isSequential())
        return true;
    return fits(*d, given, error);
}

QImage read(QImageReader &reader, QString *error)
{
    QString refused;
    if (!check(reader, &refused)) {
        if (error)
            *error = refused;
        return {};
    }
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

QImage read(const QByteArray &data, const char *format, QString *error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (format)
        reader.setDecideFormatFromContent(false);
    return read(reader, error);
}

} // namespace PictureLimits
