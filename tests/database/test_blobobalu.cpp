/*
 * Checks the stored form of a cover: a two-byte length with the low byte first, the picture's
 * class name, then the picture's own bytes. Small pictures are encoded in memory, wrapped by
 * ZapisBlobObalu, read by NactiBlobObalu and compared byte for byte, and NacistObrazek then
 * decodes them. Malformed blobs, cut data and a PNG that declares too much must each end in
 * ChybaBlobuObalu. The tests share only the helpers that make picture data, so they can run in any
 * order.
 */
#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "common/TestFiles.h"
#include "database/BlobObalu.h"

namespace {

QByteArray zapsat(const char *format)
{
    // Width and height differ, so a swap of the two shows in the size checks.
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 90));
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns data.
    EXPECT_TRUE(QImageWriter(&b, format).write(image)) << format;
    return data;
}

// A 1x1 GIF as picture programs write it (Qt reads GIF but does not write it).
QByteArray gif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF,
        0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The size is passed explicitly because the array contains zero bytes, at which a plain C
    // string would end.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

struct Pripad {
    DruhObrazku druh;
    const char *trida;
    QSize velikost;
};

class BlobObaluDruhy : public ::testing::TestWithParam<Pripad> {};

QByteArray dataDruhu(DruhObrazku d)
{
    switch (d) {
    case DruhObrazku::Bitmapa: return zapsat("bmp");
    case DruhObrazku::Jpeg: return zapsat("jpeg");
    case DruhObrazku::Png: return zapsat("png");
    case DruhObrazku::Gif: return gif();
    }
    return {};
}

}  // namespace

TEST_P(BlobObaluDruhy, RoundTripsByteForByte)
{
    const Pripad p = GetParam();
    const ObrazekObalu obrazek{p.druh, dataDruhu(p.druh)};
    const QByteArray blob = ZapisBlobObalu(obrazek);

    const QByteArray trida(p.trida);
    // For a PNG this is 2 + 9 + the data size, TPngImage having nine letters. It is an ASSERT
    // because the next lines index into the blob.
    ASSERT_EQ(blob.size(), 2 + trida.size() + obrazek.data.size());
    EXPECT_EQ(quint8(blob[0]), trida.size());
    EXPECT_EQ(quint8(blob[1]), 0);
    EXPECT_EQ(blob.mid(2, trida.size()), trida);
    EXPECT_EQ(blob.mid(2 + trida.size()), obrazek.data);

    const ObrazekObalu zpet = NactiBlobObalu(blob);
    EXPECT_EQ(zpet, obrazek);
    // Writing the read value again must give the same blob, so neither direction may drop or
    // normalise anything.
    EXPECT_EQ(ZapisBlobObalu(zpet), blob);
    EXPECT_EQ(NacistObrazek(zpet).size(), p.velikost);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BlobObaluDruhy,
                         ::testing::Values(Pripad{DruhObrazku::Bitmapa, "TBitmap", {7, 5}},
                                           Pripad{DruhObrazku::Jpeg, "TJPEGImage", {7, 5}},
                                           Pripad{DruhObrazku::Png, "TPngImage", {7, 5}},
                                           Pripad{DruhObrazku::Gif, "TGIFImage", {1, 1}}));

TEST(BlobObalu, PngValueStartsWithLengthNameAndSignature)
{
    const QByteArray blob = ZapisBlobObalu({DruhObrazku::Png, zapsat("png")});
    // The 15 bytes are 2 for the length, 9 for the name and 4 of the PNG signature. The count is
    // given because the second byte is zero.
    EXPECT_EQ(blob.left(15), QByteArray("\x09\x00TPngImage\x89PNG", 15));
}

TEST(BlobObalu, DamagedValuesAreRejected)
{
    // Whole PNG data follows most of the headers below, so the picture itself gives no reason to
    // reject them.
    const QByteArray png = zapsat("png");
    const struct {
        const char *jmeno;
        QByteArray blob;
    } pripady[] = {
        {"one byte", QByteArray("\x09", 1)},
        {"name longer than the value", QByteArray("\x20\x00TPngImage", 11) + png},
        {"length's high byte set", QByteArray("\x09\x01TPngImage", 11) + png},
        {"unregistered name", QByteArray("\x05\x00TIcon", 7) + png},
        {"name in other case", QByteArray("\x09\x00tpngimage", 11) + png},
        {"no picture data", QByteArray("\x09\x00TPngImage", 11)},
        {"data of another kind", QByteArray("\x0A\x00TJPEGImage", 12) + png},
    };
    for (const auto &p : pripady)
        EXPECT_THROW(NactiBlobObalu(p.blob), ChybaBlobuObalu) << p.jmeno;
}

TEST(BlobObalu, TruncatedPictureFailsToDecode)
{
    const QByteArray png = zapsat("png");
    // Twenty bytes still hold the full eight-byte PNG signature, so reading the blob succeeds and
    // only decoding may throw. A throw on this line would fail the test.
    const ObrazekObalu o = NactiBlobObalu(ZapisBlobObalu({DruhObrazku::Png, png.left(20)}));
    EXPECT_THROW(NacistObrazek(o), ChybaBlobuObalu);
}

TEST(BlobObalu, KindsAreKnownByClassName)
{
    for (DruhObrazku d : {DruhObrazku::Bitmapa, DruhObrazku::Jpeg, DruhObrazku::Png, DruhObrazku::Gif})
        EXPECT_EQ(DruhObrazkuPodleTridy(NazevTridyObrazku(d)), d);
    EXPECT_FALSE(DruhObrazkuPodleTridy(QStringLiteral("TMetafile")));
}

TEST(BlobObalu, SavedPictureReadsBack)
{
    QImage image(3, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (DruhObrazku d : {DruhObrazku::Bitmapa, DruhObrazku::Jpeg, DruhObrazku::Png, DruhObrazku::Gif}) {
        const ObrazekObalu o = UlozitObrazek(image, d);
        // The kind must be recognisable from the encoded bytes alone, without the class name.
        EXPECT_EQ(DruhObrazkuPodleDat(o.data), d);
        EXPECT_EQ(NacistObrazek(NactiBlobObalu(ZapisBlobObalu(o))).size(), QSize(3, 4));
    }
    // A null image has nothing to encode and must throw instead of giving an empty cover.
    EXPECT_THROW(UlozitObrazek(QImage(), DruhObrazku::Gif), ChybaBlobuObalu);
}

// A hundred bytes whose text chunk declares 1.44 GB: refused before the decoder reserves it.
TEST(BlobObalu, APictureDeclaringMoreThanItHoldsIsRefusedUnread)
{
    const QByteArray png = TestFiles::pngDeclaringMoreThanItHolds();
    rusage before{};
    // ru_maxrss is the peak of the whole process and never falls, so the difference shows only
    // growth beyond what earlier tests already used. Linux counts it in kB, which makes the limit
    // below 100 MB.
    getrusage(RUSAGE_SELF, &before);
    try {
        NacistObrazek({DruhObrazku::Png, png});
        FAIL() << "decoded";
    } catch (const ChybaBlobuObalu &e) {
        // The wording tells this early refusal from an ordinary decoding error, which throws the
        // same type.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("declares more")) << e.what();
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024) << "kB more at the peak";
}
