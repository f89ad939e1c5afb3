// Header readers, the cover description line, readable sizes and the conversions.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "editing/PictureHelpers.h"
#include "platform/DateHelper.h"
#include "texts/Texty.h"

namespace {

// The colour depends on the position alone, so repeated calls give the same picture. The channels
// wrap at 256: at x 7 the red is 280 - 256 = 24.
QImage sample(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 40) % 256, (y * 60) % 256, ((x + y) * 25) % 256));
    return image;
}

// Encodes with Qt's own writer, independent of the code under test. The check is an EXPECT because
// an ASSERT can be used only in functions that return nothing.
QByteArray encode(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return data;
}

// Turns a BMP into one stored from the top row down, which the format marks by a negative height.
// The height is a little-endian field at offset 22; the two low bytes are read, enough for heights
// under 65,536. 23 becomes -23, stored as E9 FF FF FF. The pixel rows stay as they were, since the
// size readers are about the header.
QByteArray topDown(QByteArray bmp)
{
    const qint32 h = -qint32(uchar(bmp[22]) | (uchar(bmp[23]) << 8));
    for (int i = 0; i < 4; ++i)
        bmp[22 + i] = char((quint32(h) >> (8 * i)) & 0xFF);
    return bmp;
}

using Reader = void (*)(const QString &, quint32 &, quint32 &);

// One file for one reader. The reader may fill in the size, leave both numbers alone or throw, and
// the last two are different outcomes.
struct SizeCase {
    const char *name;
    QByteArray data;
    Reader reader;
    quint32 width, height;   // 0, 0: left unset
    bool throws;
};

}

TEST(PictureHelpers, HeaderSizesOfSmallFiles)
{
    const QImage image = sample(37, 23);
    const QByteArray jpeg = encode(image, "jpeg");
    const QByteArray progressive = encode(image, "jpeg", true);
    const QByteArray png = encode(image, "png");
    const QByteArray bmp = encode(image, "bmp");
    // A PNG header claiming 70,000 x 3 pixels: the 32-bit fields are read whole.
    QByteArray wide = png.left(24);
    // Bytes 16 to 23 hold width and height, high byte first. 00 01 11 70 is 65,536 + 4,464 =
    // 70,000; a reader using 16 bits would report 4,464. The 24 bytes kept above end exactly after
    // the height.
    wide[16] = 0; wide[17] = 1; wide[18] = char(0x11); wide[19] = char(0x70);
    wide[20] = 0; wide[21] = 0; wide[22] = 0; wide[23] = 3;
    ASSERT_EQ(uchar(progressive[2]), 0xFF);
    // FF C2 opens the frame header of a progressive JPEG. Without this check the writer might have
    // ignored the setting, and the case would just repeat the baseline one.
    ASSERT_TRUE(progressive.contains(QByteArray("\xFF\xC2", 2)));

    // A file of another format is no error and leaves the size unset, while a file that breaks off
    // inside its header or a segment throws. The PNG of 20 bytes ends after the width, and the BMP
    // of 23 bytes after the first byte of the height.
    const SizeCase cases[] = {
        {"baseline jpeg", jpeg, RozmeryJpeg, 37, 23, false},
        {"progressive jpeg", progressive, RozmeryJpeg, 37, 23, false},
        {"png", png, RozmeryPng, 37, 23, false},
        {"wide png", wide, RozmeryPng, 70000, 3, false},
        {"bottom-up bmp", bmp, RozmeryBmp, 37, 23, false},
        {"top-down bmp", topDown(bmp), RozmeryBmp, 37, 23, false},
        {"png read as jpeg", png, RozmeryJpeg, 0, 0, false},
        {"jpeg read as png", jpeg, RozmeryPng, 0, 0, false},
        {"jpeg cut inside a segment", jpeg.left(30), RozmeryJpeg, 0, 0, true},
        {"jpeg cut after its start", jpeg.left(2), RozmeryJpeg, 0, 0, false},
        {"png cut in its header", png.left(20), RozmeryPng, 0, 0, true},
        {"bmp cut in its header", bmp.left(23), RozmeryBmp, 0, 0, true},
        {"empty bmp", QByteArray(), RozmeryBmp, 0, 0, true},
    };
    QTemporaryDir dir;
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        // Closed before reading, so that the buffered bytes are really in the file.
        f.close();
        // Set to zero for each case, so that 0, 0 afterwards means the reader did not touch them.
        quint32 w = 0, h = 0;
        if (c.throws) {
            EXPECT_THROW(c.reader(path, w, h), ChybaObrazku);
        } else {
            c.reader(path, w, h);
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
    }
    quint32 w = 0, h = 0;
    EXPECT_THROW(RozmeryPng(dir.filePath(QStringLiteral("missing.png")), w, h), ChybaObrazku);
}

TEST(PictureHelpers, PictureSizeLoadsThePicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.gif"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(UlozitObrazek(sample(9, 4), DruhObrazku::Gif).data);
    f.close();
    QImage picture;
    quint32 w = 0, h = 0;
    RozmeryObrazku(path, w, h, picture);
    EXPECT_EQ(QSize(int(w), int(h)), QSize(9, 4));
    EXPECT_EQ(picture.size(), QSize(9, 4));
    EXPECT_THROW(RozmeryObrazku(dir.filePath(QStringLiteral("none.gif")), w, h, picture), ChybaObrazku);
    // A failed load must leave the caller's picture as it was.
    EXPECT_EQ(picture.size(), QSize(9, 4));
}

TEST(PictureHelpers, ReadableFileSizes)
{
    struct Case {
        const char *locale;
        qint32 bytes;
        QString text;
    };
    // Czech groups thousands with a no-break space, which would look like an ordinary one inside a
    // literal.
    const QChar nbsp(0x00A0);
    // Below 1024, negative numbers included, the bytes are shown plainly. The unit is chosen
    // before rounding: 1,048,575 is one byte short of a megabyte, so it stays in KB and rounds up
    // to 1,024.00.
    const Case cases[] = {
        {"en_US", 1023, QStringLiteral("1023B")},
        {"en_US", -5, QStringLiteral("-5B")},
        {"en_US", 1024, QStringLiteral("1.00 KB")},
        {"en_US", 1048575, QStringLiteral("1,024.00 KB")},
        {"en_US", 1048576, QStringLiteral("1.00 MB")},
        {"en_US", 1073741824, QStringLiteral("1.00 GB")},
        {"cs_CZ", 1023, QStringLiteral("1023B")},
        {"cs_CZ", 1024, QStringLiteral("1,00 KB")},
        {"cs_CZ", 1048575, QStringLiteral("1") + nbsp + QStringLiteral("024,00 KB")},
        {"cs_CZ", 1048576, QStringLiteral("1,00 MB")},
        {"cs_CZ", 1073741824, QStringLiteral("1,00 GB")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.bytes));
        // The formatter takes no locale argument, so the shared one is changed. It stays changed
        // after the test, and tests that depend on it set their own.
        DateHelper::setLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(VelikostSouboruText(c.bytes), c.text);
    }
}

TEST(PictureHelpers, DescriptionMeasuresTheStoredBytesWithoutWritingFiles)
{
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
    DateHelper::setLocale(QLocale(QStringLiteral("en_US")));
    const QDir temp(QDir::tempPath());
    // The listing of the temporary folder, hidden entries included, is compared at the end to show
    // that measuring works in memory.
    const QStringList before = temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const ObrazekObalu png = UlozitObrazek(sample(64, 48), DruhObrazku::Png);
    EXPECT_EQ(InfoObrazku(png), QStringLiteral("PNG picture 64 x 48, size ") + VelikostSouboruText(png.data.size()));
    const ObrazekObalu progressive{DruhObrazku::Jpeg, encode(sample(30, 20), "jpeg", true)};
    EXPECT_TRUE(InfoObrazku(progressive).startsWith(QStringLiteral("JPEG picture 30 x 20, size ")));
    EXPECT_TRUE(InfoObrazku(UlozitObrazek(sample(5, 7), DruhObrazku::Gif)).startsWith(QStringLiteral("GIF picture 5 x 7")));
    EXPECT_TRUE(InfoObrazku(UlozitObrazek(sample(5, 7), DruhObrazku::Bitmapa)).startsWith(QStringLiteral("BMP picture 5 x 7")));
    // No picture gives an empty line instead of a text about a missing one.
    EXPECT_EQ(InfoObrazku(std::nullopt), QString());

    EXPECT_EQ(temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

TEST(PictureHelpers, ConversionsGiveEachKind)
{
    const ObrazekObalu source = UlozitObrazek(sample(12, 8), DruhObrazku::Png);
    struct Case {
        std::optional<ObrazekObalu> (*convert)(const ObrazekObalu &);
        DruhObrazku kind;
    };
    for (const Case &c : {Case{PrevedNaBitmapu, DruhObrazku::Bitmapa}, Case{PrevedNaJpeg, DruhObrazku::Jpeg},
                          Case{PrevedNaPng, DruhObrazku::Png}, Case{PrevedNaGif, DruhObrazku::Gif}}) {
        const auto out = c.convert(source);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->druh, c.kind);
        // The label and the bytes are checked separately, because a result could carry the right
        // kind and still hold data of another.
        EXPECT_EQ(DruhObrazkuPodleDat(out->data), c.kind);
        EXPECT_EQ(NacistObrazek(*out).size(), QSize(12, 8));
        // A source that cannot be read gives nothing.
        EXPECT_FALSE(c.convert(ObrazekObalu{DruhObrazku::Png, source.data.left(30)}));
    }
    // Bitmaps at 24 bits a pixel.
    const auto bmp = PrevedNaBitmapu(source);
    // Offset 28 is the low byte of the bits per pixel in the BMP header.
    EXPECT_EQ(uchar(bmp->data[28]), 24);
}

TEST(PictureHelpers, GifDecodesToTheIndexedPixels)
{
    QImage image = sample(40, 30);
    // The sample format has no alpha channel, so the picture is converted before a transparent
    // pixel can be set.
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));   // one transparent pixel
    const auto gif = PrevedObrazek(image, DruhObrazku::Gif);
    ASSERT_TRUE(gif);
    // A GIF holds at most 256 colours, and this sample has more: red and green alone give 32 x 30
    // = 960 pairs. The decoded picture is therefore compared with Qt's reduction to 256 colours
    // and not with the original.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    const QImage back = NacistObrazek(*gif).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), image.size());
    int differences = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb want = indexed.pixel(x, y);
            const QRgb got = back.pixel(x, y);
            // For a pixel that should be transparent just the alpha counts, since its colour is
            // never seen. For the others the alpha is set to full on both sides and the colour
            // must match exactly.
            if (qAlpha(want) < 128 ? qAlpha(got) != 0 : (got | 0xFF000000) != (want | 0xFF000000))
                ++differences;
        }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    // An empty image gives no result instead of an empty file.
    EXPECT_FALSE(PrevedObrazek(QImage(), DruhObrazku::Gif));
}
