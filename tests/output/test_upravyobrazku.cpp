// The viewer's turns, mirrors and kind conversions on real picture files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "database/BlobObalu.h"
#include "output/UpravyObrazku.h"

using namespace UpravyObrazku;

namespace {

// Every pixel differs from its neighbours, so a wrong mapping shows; the corners are marked.
QImage sample(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    // Painted in RGB32 first, where setPixel takes a colour; in a palette format it would take an
    // index. The asked format is applied only at the end.
    QImage image(w, h, QImage::Format_RGB32);
    // Before the corners are set, (1, 0) gets (7, 0, 5) and (0, 1) gets (0, 11, 15), so a shift by
    // one column or row changes the colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, ((x + 3 * y) * 5) % 256));
    // The corners come after the loops, which would otherwise paint over them. Width and height
    // must be at least 2, or two corners share one pixel.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(w - 1, 0, qRgb(0, 255, 0));
    image.setPixel(0, h - 1, qRgb(0, 0, 255));
    image.setPixel(w - 1, h - 1, qRgb(255, 255, 255));
    return image.convertToFormat(format);
}

// A few colours only, so GIF keeps every pixel too.
QImage fewColours(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Four colours fit a GIF palette without reduction. They run in blocks 3 wide and 2 high:
    // pixel (4, 5) has index (1 + 2) % 4 = 3.
    const QRgb colours[] = {qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200), qRgb(250, 250, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colours[(x / 3 + y / 2) % 4]);
    return image;
}

// Compares colour only: alpha is left out, so a 24-bit bitmap can equal a picture that has an
// alpha channel. The sizes are compared first because the loops read b within the bounds of a.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            if (qRgb(qRed(x.pixel(c, r)), qGreen(x.pixel(c, r)), qBlue(x.pixel(c, r)))
                != qRgb(qRed(y.pixel(c, r)), qGreen(y.pixel(c, r)), qBlue(y.pixel(c, r))))
                return false;
    return true;
}

// The bits a pixel of a BMP file, from its header.
int bmpDepth(const QByteArray &bmp) { return uchar(bmp[28]) | (uchar(bmp[29]) << 8); }

// Gives the low bytes of v, least significant first, as BMP headers need: le(54, 4) is 36 00 00 00
// in hexadecimal. Ask for at most 4 bytes, since shifting a quint32 by 32 or more is undefined.
QByteArray le(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

// BMP files of layouts other than 24 bits: with a palette (Qt's writer) and 32-bit
// (written here, bottom-up, blue green red and a fourth byte).
QByteArray bmpPalette(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Indexed8 makes the writer store a colour table and palette indexes instead of 24-bit pixels.
    QImageWriter(&buffer, "bmp").write(image.convertToFormat(QImage::Format_Indexed8));
    return data;
}

QByteArray bmp32(const QImage &image)
{
    const int w = image.width(), h = image.height();
    QByteArray pixels;
    // A positive height in the header means that the bottom row comes first. Rows need no padding,
    // as 4 bytes a pixel end on a 4-byte boundary for any width.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            pixels += char(qBlue(p));
            pixels += char(qGreen(p));
            pixels += char(qRed(p));
            pixels += char(0x7F);
        }
    // The pixels start at 54, after 14 bytes of file header and 40 of picture header. For 31 x 17
    // they take 31 * 17 * 4 = 2108 bytes and the file 2162. The depth of 32 lands at offset 28,
    // where bmpDepth reads it.
    return "BM" + le(54 + pixels.size(), 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(w, 4) + le(h, 4) + le(1, 2)
           + le(32, 2) + le(0, 4) + le(pixels.size(), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + pixels;
}

}  // namespace

TEST(PixelOperations, CornersMoveAsTheTurnOrMirrorSays)
{
    // The sides differ, so a turn that does not swap them fails on the size, and a turn the wrong
    // way fails on the corner.
    const QImage src = sample(300, 200);
    const QRgb topLeft = src.pixel(0, 0);
    const struct {
        const char *name;
        QImage (*op)(const QImage &);
        QSize size;
        QPoint whereTopLeftGoes;
    } cases[] = {
        {"turn right", OtocitVpravo, {200, 300}, {199, 0}},
        {"turn left", OtocitVlevo, {200, 300}, {0, 299}},
        {"mirror top to bottom", ZrcadlitShoraDolu, {300, 200}, {0, 199}},
        {"mirror left to right", ZrcadlitZlevaDoprava, {300, 200}, {299, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = c.op(src);
        EXPECT_EQ(out.size(), c.size);
        EXPECT_EQ(out.format(), QImage::Format_RGB888);
        EXPECT_EQ(out.pixel(c.whereTopLeftGoes), topLeft);
    }
    // Clockwise: the new pixel at (x, y) is the old one at (y, H - 1 - x).
    const QImage right = OtocitVpravo(src);
    // 199 is the old height less 1. The new (17, 123) must come from the old (123, 182), and the
    // new bottom right (199, 299) from the old top right (299, 0).
    for (const QPoint p : {QPoint(0, 0), QPoint(17, 123), QPoint(199, 299), QPoint(50, 7)})
        EXPECT_EQ(right.pixel(p), src.pixel(p.y(), 199 - p.x())) << p.x() << "," << p.y();
}

TEST(PixelOperations, FourTurnsAndTwoMirrorsGiveThePictureBackAsA24BitBitmap)
{
    // Pictures stored in other layouts (8-bit palette, 32-bit with alpha) work on a converted copy.
    const QImage rgb = sample(31, 17);
    const struct {
        const char *name;
        ObrazekObalu picture;
        bool otherBmp;   // a BMP source of another layout than 24 bits
    } sources[] = {
        {"PNG", UlozitObrazek(rgb, DruhObrazku::Png), false},
        {"palette BMP", {DruhObrazku::Bitmapa, bmpPalette(fewColours(31, 17))}, true},
        {"32-bit BMP", {DruhObrazku::Bitmapa, bmp32(rgb)}, true},
        {"GIF", UlozitObrazek(fewColours(31, 17), DruhObrazku::Gif), false},
    };
    for (const auto &s : sources) {
        SCOPED_TRACE(s.name);
        const ObrazekObalu &original = s.picture;
        // Makes sure the source really has another layout; a 24-bit one would pass without any
        // conversion being tried.
        if (s.otherBmp)
            ASSERT_NE(bmpDepth(original.data), 24);
        // The reference is the decoded source, not the painted image, so what saving did to the
        // colours does not count against the edits.
        const QImage decoded = NacistObrazek(original);
        ASSERT_EQ(decoded.size(), QSize(31, 17));
        // Four quarter turns or two equal mirrors cancel out. Each result is fed into the next
        // step, so from the second step on the edit reads a bitmap it wrote itself.
        for (const auto &[edit, times] : {std::pair{Uprava::OtocitVpravo, 4}, std::pair{Uprava::OtocitVlevo, 4},
                                          std::pair{Uprava::ZrcadleniH, 2}, std::pair{Uprava::ZrcadleniV, 2}}) {
            std::optional<ObrazekObalu> p = original;
            for (int i = 0; i < times && p; ++i) {
                p = Upravit(*p, edit);
                ASSERT_TRUE(p);
                EXPECT_EQ(p->druh, DruhObrazku::Bitmapa);
                EXPECT_EQ(bmpDepth(p->data), 24);
                // One turn makes 31 x 17 into 17 x 31. Without this check, an edit that returned
                // the picture unturned would pass the final comparison.
                if (i == 0 && edit != Uprava::ZrcadleniH && edit != Uprava::ZrcadleniV)
                    EXPECT_EQ(NacistObrazek(*p).size(), decoded.size().transposed());
            }
            EXPECT_TRUE(samePixels(NacistObrazek(*p), decoded)) << int(edit);
        }
    }
}

TEST(PixelOperations, UnreadablePictureGivesNothing)
{
    // The data begin with the PNG signature, so looking at the first bytes alone is not enough to
    // find them unreadable.
    const ObrazekObalu broken{DruhObrazku::Png, QByteArray("\x89PNG\r\n\x1A\n garbage")};
    EXPECT_FALSE(Upravit(broken, Uprava::OtocitVpravo));
    // Png to Png is included: even a conversion to the declared kind must not hand unreadable data
    // back.
    for (DruhObrazku to : {DruhObrazku::Bitmapa, DruhObrazku::Jpeg, DruhObrazku::Png, DruhObrazku::Gif})
        EXPECT_FALSE(PrevestNaDruh(broken, to)) << int(to);
}

TEST(KindConversions, KeepSizeAndLosslessKindsKeepEveryPixel)
{
    const QImage image = fewColours(40, 25);
    const DruhObrazku kinds[] = {DruhObrazku::Bitmapa, DruhObrazku::Jpeg, DruhObrazku::Png, DruhObrazku::Gif};
    for (DruhObrazku from : kinds)
        for (DruhObrazku to : kinds) {
            SCOPED_TRACE(testing::Message() << NazevTridyObrazku(from).toStdString() << " -> "
                                            << NazevTridyObrazku(to).toStdString());
            const ObrazekObalu source = UlozitObrazek(image, from);
            const std::optional<ObrazekObalu> out = PrevestNaDruh(source, to);
            ASSERT_TRUE(out);
            EXPECT_EQ(out->druh, to);
            // The kind is also recognised from the written bytes, so a result that only carries
            // the right label fails.
            EXPECT_EQ(DruhObrazkuPodleDat(out->data), to);
            const QImage decoded = NacistObrazek(*out);
            EXPECT_EQ(decoded.size(), image.size());
            // JPEG changes pixels, so a pair with it on either side is held to the size only. That
            // leaves 9 of the 16 pairs for the exact comparison.
            if (from != DruhObrazku::Jpeg && to != DruhObrazku::Jpeg)
                EXPECT_TRUE(samePixels(decoded, image));
            if (to == DruhObrazku::Bitmapa)
                EXPECT_EQ(bmpDepth(out->data), 24);
        }
}

TEST(KindConversions, SaveFilterOffersOnlyTheOwnKind)
{
    EXPECT_EQ(FiltrUlozeni(DruhObrazku::Bitmapa), "BMP (*.bmp)");
    // JPEG is offered with the one ending jpg, not jpeg.
    EXPECT_EQ(FiltrUlozeni(DruhObrazku::Jpeg), "JPEG (*.jpg)");
    EXPECT_EQ(FiltrUlozeni(DruhObrazku::Png), "PNG (*.png)");
    EXPECT_EQ(FiltrUlozeni(DruhObrazku::Gif), "GIF (*.gif)");
}
