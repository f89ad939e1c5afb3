/*
 * Encodes a picture as a single-image GIF in memory. The image is first reduced to an indexed
 * colour table, whose mostly transparent entries are merged into one. giflib then receives the
 * screen, the optional transparency block, the image descriptor and the rows in that order, and
 * passes its output to a callback that appends to the result array. A failure at any step gives an
 * empty array.
 */
#include "platform/GifEncoder.h"

#include <QImage>
#include <gif_lib.h>
#include <vector>

namespace {

// giflib keeps the pointer given to EGifOpen in UserData, here the output array. Returning the
// full length reports success.
int writeToArray(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

struct GifCloser {
    GifFileType *gif = nullptr;
    ~GifCloser()
    {
        if (gif) {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
    }
};

}

QByteArray ZapsatGif(const QImage &image)
{
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return {};
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    if (indexed.isNull() || indexed.colorCount() == 0)
        return {};

    // Every colour that is mostly transparent becomes the one transparent entry.
    QList<QRgb> table = indexed.colorTable();
    int transparent = -1;
    std::vector<uchar> remap(table.size());
    for (int i = 0; i < table.size(); ++i) {
        remap[i] = uchar(i);
        if (qAlpha(table[i]) < 128) {
            if (transparent < 0)
                transparent = i;
            // With entries 3 and 7 transparent, pixels of colour 7 are written as 3, since GIF
            // allows one transparent index per image.
            remap[i] = uchar(transparent);
        }
    }

    // A GIF colour table has a power of two entries: 5 colours need 3 bits and 8 entries, the
    // spare ones black.
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        colours[i] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                  GifByteType(qBlue(table[i]))};

    // Declared before closer and so destroyed after it: closing the encoder on an early return can
    // still write here.
    QByteArray out;
    int error = 0;
    GifCloser closer{EGifOpen(&out, writeToArray, &error)};
    if (!closer.gif)
        return {};
    ColorMapObject *map = GifMakeMapObject(int(colours.size()), colours.data());
    if (!map)
        return {};
    // The version goes into the header, which the screen descriptor call writes, so it must be set
    // before that.
    if (transparent >= 0)
        EGifSetGifVersion(closer.gif, true);
    const int screen = EGifPutScreenDesc(closer.gif, indexed.width(), indexed.height(), bits, 0, map);
    GifFreeMapObject(map);
    if (screen == GIF_ERROR)
        return {};
    if (transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparent;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(closer.gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            return {};
    }
    if (EGifPutImageDesc(closer.gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_ERROR)
        return {};
    std::vector<GifPixelType> line(indexed.width());
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *src = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            line[x] = remap[src[x]];
        if (EGifPutLine(closer.gif, line.data(), int(line.size())) == GIF_ERROR)
            return {};
    }
    GifFileType *gif = closer.gif;
    // Released from the closer so that the file is closed once. The explicit close writes the
    // trailer, and its failure must discard the result.
    closer.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        return {};
    return out;
}
