#include "platform/PictureLimits.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace PictureLimits {
namespace {

// Every PNG chunk must fit in what follows it: a chunk declaring gigabytes in a file of
// a hundred bytes makes the decoder reserve the whole of it before finding the end.
bool pngChunksFit(QIODevice &d, QString *error)
{
    const qint64 start = d.pos();
    const qint64 size = d.size();
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (d.peek(8) != QByteArray::fromRawData(signature, 8))
        return true;
    bool fits = true;
    qint64 at = start + 8;
    while (at + 8 <= size) {
        if (!d.seek(at))
            break;
        const QByteArray head = d.read(8);
        if (head.size() < 8)
            break;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        if (length > 0x7fffffffu || at + 12 + qint64(length) > size) {
            fits = false;
            break;
        }
        if (head.mid(4, 4) == "IEND")
            break;
        at += 12 + qint64(length);
    }
    d.seek(start);
    if (!fits && error)
        *error = QStringLiteral("a PNG chunk declares more data than the picture holds");
    return fits;
}

} // namespace

bool check(QImageReader &reader, QString *error)
{
    QImageReader::setAllocationLimit(AllocationMb);
    if (!reader.fileName().isEmpty()) {
        QFile f(reader.fileName());
        return !f.open(QIODevice::ReadOnly) || pngChunksFit(f, error);
    }
    QIODevice *d = reader.device();
    if (!d || !d->isOpen() || d->isSequential())
        return true;
    return pngChunksFit(*d, error);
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
