/*
 * Turns, mirrors and converts cover pictures, leaving the picture passed in unchanged. An edit
 * decodes the stored picture, rearranges its pixels in a 24-bit copy and packs that as a bitmap; a
 * conversion goes straight to the wanted kind or by way of a bitmap. A picture that cannot be read
 * comes back as an empty optional. Nothing is kept between calls.
 */
#include "output/UpravyObrazku.h"

#include <QFileInfo>

#include <cstring>

#include "editing/PictureHelpers.h"

namespace UpravyObrazku {

namespace {

// Turns read the source's columns and write the target row by row; a 3-byte pixel is copied whole.
template <class Zdroj>
QImage otocit(const QImage &obrazek, Zdroj zdroj)
{
    // With one fixed layout the copy below can count on 3 bytes a pixel. Rows may be padded at the
    // end, so each row's address comes from scanLine instead of being computed.
    const QImage src = obrazek.convertToFormat(QImage::Format_RGB888);
    const int w = src.width(), h = src.height();
    QImage dst(h, w, QImage::Format_RGB888);
    // True for a null source, whose size is 0 x 0, and when the target cannot be allocated.
    if (dst.isNull())
        return {};
    for (int y = 0; y < w; ++y) {
        uchar *row = dst.scanLine(y);
        for (int x = 0; x < h; ++x) {
            const auto [sx, sy] = zdroj(x, y, w, h);
            std::memcpy(row + 3 * x, src.constScanLine(sy) + 3 * sx, 3);
        }
    }
    return dst;
}

}  // namespace

QImage OtocitVpravo(const QImage &obrazek)
{
    // For a source 3 wide and 2 high, target (0,0) reads source (0,1): the bottom left corner
    // moves to the top left.
    return otocit(obrazek, [](int x, int y, int, int h) { return std::pair{y, h - 1 - x}; });
}

QImage OtocitVlevo(const QImage &obrazek)
{
    // For the same 3 x 2 source, target (0,0) reads source (2,0): the top right corner moves to
    // the top left.
    return otocit(obrazek, [](int x, int y, int w, int) { return std::pair{w - 1 - y, x}; });
}

QImage ZrcadlitShoraDolu(const QImage &obrazek)
{
    return obrazek.convertToFormat(QImage::Format_RGB888).mirrored(false, true);
}

QImage ZrcadlitZlevaDoprava(const QImage &obrazek)
{
    return obrazek.convertToFormat(QImage::Format_RGB888).mirrored(true, false);
}

std::optional<ObrazekObalu> Upravit(const ObrazekObalu &obrazek, Uprava uprava)
{
    QImage puvodni;
    try {
        puvodni = NacistObrazek(obrazek);
    } catch (const ChybaBlobuObalu &) {
        return std::nullopt;
    }
    QImage vysledek;
    switch (uprava) {
    case Uprava::OtocitVlevo: vysledek = OtocitVlevo(puvodni); break;
    case Uprava::OtocitVpravo: vysledek = OtocitVpravo(puvodni); break;
    case Uprava::ZrcadleniH: vysledek = ZrcadlitShoraDolu(puvodni); break;
    case Uprava::ZrcadleniV: vysledek = ZrcadlitZlevaDoprava(puvodni); break;
    }
    return PrevedObrazek(vysledek, DruhObrazku::Bitmapa);
}

std::optional<ObrazekObalu> PrevestNaDruh(const ObrazekObalu &obrazek, DruhObrazku cil)
{
    switch (cil) {
    case DruhObrazku::Bitmapa: return PrevedNaBitmapu(obrazek);
    case DruhObrazku::Gif: return PrevedNaGif(obrazek);
    case DruhObrazku::Jpeg:
    case DruhObrazku::Png: {
        // The other of the two compressed kinds goes through a bitmap first.
        const DruhObrazku pres = cil == DruhObrazku::Jpeg ? DruhObrazku::Png : DruhObrazku::Jpeg;
        std::optional<ObrazekObalu> zdroj = obrazek;
        // PNG to JPEG takes the detour; a GIF or a bitmap goes to the encoder as it is.
        if (obrazek.druh == pres)
            zdroj = PrevedNaBitmapu(obrazek);
        if (!zdroj)
            return std::nullopt;
        return cil == DruhObrazku::Jpeg ? PrevedNaJpeg(*zdroj) : PrevedNaPng(*zdroj);
    }
    }
    return std::nullopt;
}

std::optional<DruhObrazku> DruhPodleNazvu(const QString &soubor)
{
    // The suffix is the part after the last dot, without the dot: "obal.1.PNG" gives "png".
    const QString ext = QFileInfo(soubor).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return DruhObrazku::Bitmapa;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return DruhObrazku::Jpeg;
    if (ext == QLatin1String("png"))
        return DruhObrazku::Png;
    if (ext == QLatin1String("gif"))
        return DruhObrazku::Gif;
    return std::nullopt;
}

QString FiltrUlozeni(DruhObrazku druh)
{
    // Indexed by the numeric value of the kind, so the order must follow the enumerators and a new
    // kind needs its own entry.
    static const char *const nazvy[] = {"BMP", "JPEG", "PNG", "GIF"};
    return QStringLiteral("%1 (*%2)").arg(QLatin1String(nazvy[int(druh)]), PriponaObrazku(druh));
}

}  // namespace UpravyObrazku
