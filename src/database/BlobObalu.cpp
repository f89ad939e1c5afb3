/*
 * Translates a cover between three forms: the database value with its class-name header, the kind
 * with its file bytes, and a decoded QImage. Reading splits the value and checks that the bytes
 * match the named kind before anything is decoded; writing encodes an image and puts the header in
 * front. The kinds' class names, formats and extensions sit in one constant table that the lookups
 * in both directions share, so a kind has to be entered there to be read back.
 */
#include "database/BlobObalu.h"
#include "platform/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "platform/GifEncoder.h"

namespace {

struct Druh {
    DruhObrazku druh;
    const char *trida;
    const char *format;   // Qt image format name
    const char *pripona;
};

constexpr Druh kDruhy[] = {
    {DruhObrazku::Bitmapa, "TBitmap", "bmp", ".bmp"},
    {DruhObrazku::Jpeg, "TJPEGImage", "jpeg", ".jpg"},
    {DruhObrazku::Png, "TPngImage", "png", ".png"},
    {DruhObrazku::Gif, "TGIFImage", "gif", ".gif"},
};

const Druh &popis(DruhObrazku d)
{
    for (const Druh &x : kDruhy)
        if (x.druh == d)
            return x;
    // Reached only for a kind absent from the table; the first row stands in so that the returned
    // reference is valid.
    return kDruhy[0];
}

}  // namespace

QString NazevTridyObrazku(DruhObrazku druh)
{
    return QString::fromLatin1(popis(druh).trida);
}

QString PriponaObrazku(DruhObrazku druh)
{
    return QString::fromLatin1(popis(druh).pripona);
}

std::optional<DruhObrazku> DruhObrazkuPodleTridy(const QString &nazevTridy)
{
    for (const Druh &x : kDruhy)
        if (nazevTridy == QLatin1String(x.trida))
            return x.druh;
    return std::nullopt;
}

std::optional<DruhObrazku> DruhObrazkuPodleDat(const QByteArray &data)
{
    // Two plain letters are a weak signature, so a minimum length is asked as well: a 25-byte
    // value starting with BM is not taken for a bitmap.
    if (data.startsWith("BM") && data.size() >= 26)
        return DruhObrazku::Bitmapa;
    if (data.startsWith("\xFF\xD8\xFF"))
        return DruhObrazku::Jpeg;
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return DruhObrazku::Png;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return DruhObrazku::Gif;
    return std::nullopt;
}

QByteArray ZapisBlobObalu(const ObrazekObalu &obrazek)
{
    const QByteArray trida = popis(obrazek.druh).trida;
    QByteArray blob;
    blob.reserve(2 + trida.size() + obrazek.data.size());
    // Low byte first, as NactiBlobObalu reads it: "TPngImage" has 9 characters and gives the bytes
    // 9, 0.
    blob.append(char(trida.size() & 0xFF));
    blob.append(char((trida.size() >> 8) & 0xFF));
    blob.append(trida);
    blob.append(obrazek.data);
    return blob;
}

ObrazekObalu NactiBlobObalu(const QByteArray &blob)
{
    if (blob.size() < 2)
        throw ChybaBlobuObalu("cover value too short for its header");
    // Read as unsigned, since a plain char may be signed and a length byte of 200 would then count
    // as -56.
    const auto *b = reinterpret_cast<const unsigned char *>(blob.constData());
    const int n = b[0] | (b[1] << 8);
    if (n > blob.size() - 2)
        throw ChybaBlobuObalu("cover class name runs past the end of the value");
    // Class names are plain ASCII; any other byte simply names no registered kind.
    const QString trida = QString::fromLatin1(blob.constData() + 2, n);
    const auto druh = DruhObrazkuPodleTridy(trida);
    if (!druh)
        throw ChybaBlobuObalu(("cover of unknown picture kind \"" + trida + "\"").toStdString());
    ObrazekObalu o{*druh, blob.mid(2 + n)};
    // Name and bytes must agree: a JPEG file under "TPngImage" is refused, and so are bytes with
    // no known signature.
    if (DruhObrazkuPodleDat(o.data) != druh)
        throw ChybaBlobuObalu(("cover data is not a " + trida + " picture").toStdString());
    return o;
}

QImage NacistObrazek(const ObrazekObalu &obrazek)
{
    QString why;
    QImage image = PictureLimits::read(obrazek.data, popis(obrazek.druh).format, &why);
    if (image.isNull())
        throw ChybaBlobuObalu(("cover picture cannot be read: " + why).toStdString());
    return image;
}

ObrazekObalu UlozitObrazek(const QImage &image, DruhObrazku druh)
{
    if (image.isNull())
        throw ChybaBlobuObalu("an empty picture cannot be written");
    if (druh == DruhObrazku::Gif) {
        // Qt's image writer has no GIF support, so this kind leaves before QImageWriter is set up.
        QByteArray gif = ZapsatGif(image);
        if (gif.isEmpty())
            throw ChybaBlobuObalu("picture cannot be written as GIF");
        return {druh, gif};
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, popis(druh).format);
    // Bitmaps are written at 24 bits a pixel.
    const QImage source = druh == DruhObrazku::Bitmapa ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (!writer.write(source))
        throw ChybaBlobuObalu(("picture cannot be written: " + writer.errorString()).toStdString());
    return {druh, data};
}
