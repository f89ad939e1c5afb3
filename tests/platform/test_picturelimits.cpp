// Pictures whose container hides what reaches the decoder: every way the program decodes a
// picture file refuses them before the decoder reserves what they declare.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include "editing/PictureHelpers.h"
#include "mainwindow/Miniatury.h"
#include "platform/PictureLimits.h"

namespace {

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data, quint32 declared)
{
    const QByteArray body = type + data;
    return be32(declared) + body + be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// A 16 x 16 PNG whose text chunk declares `declared` bytes and holds none.
QByteArray pngDeclaring(quint32 declared)
{
    const QByteArray ihdr("\x00\x00\x00\x10\x00\x00\x00\x10\x08\x02\x00\x00\x00", 13);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr, 13)
           + chunk("zTXt", QByteArray("Comment\0\0x\x9c", 11), declared);
}

// An icon of one entry holding `png`.
QByteArray icon(const QByteArray &png)
{
    QByteArray out("\0\0\1\0\1\0", 6);
    QByteArray entry("\x10\x10\0\0\1\0\x20\0", 8);
    const quint32 size = qToLittleEndian(quint32(png.size())), offset = qToLittleEndian(quint32(6 + 16));
    entry.append(reinterpret_cast<const char *>(&size), 4).append(reinterpret_cast<const char *>(&offset), 4);
    return out + entry + png;
}

QByteArray goodPng()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, "png").write(image);
    return b.data();
}

long peakKb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

class ContainedPictures : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

} // namespace

// 78 bytes named .jpg, an icon holding a PNG whose chunk declares 1.44 GB: each decode path
// refuses it without reserving that much, and a sound icon and a PNG inside one still decode.
TEST_F(ContainedPictures, AnIconHidingAPngThatDeclaresGigabytesIsRefusedByEveryDecode)
{
    const QString bomb = write("cover.jpg", icon(pngDeclaring(1440000000u)));
    const QString sound = write("sound.jpg", icon(goodPng()));
    const long before = peakKb();

    {
        QImageReader reader(bomb);
        QString why;
        EXPECT_TRUE(PictureLimits::read(reader, &why).isNull());
        EXPECT_TRUE(why.contains("declares more")) << why.toStdString();
        QImageReader ok(sound);
        EXPECT_EQ(PictureLimits::read(ok).size(), QSize(16, 16));
    }
    {
        const QByteArray bytes = icon(pngDeclaring(1440000000u));
        QString why;
        EXPECT_TRUE(PictureLimits::read(bytes, nullptr, &why).isNull());   // a report template's picture
        EXPECT_TRUE(why.contains("declares more")) << why.toStdString();
        // Told it is a JPEG, the decoder cannot be led into the icon.
        EXPECT_TRUE(PictureLimits::read(bytes, "jpg").isNull());
    }
    {
        // A picture chosen as a cover.
        quint32 w = 0, h = 0;
        QImage picture;
        EXPECT_THROW(RozmeryObrazku(bomb, w, h, picture), ChybaObrazku);
        RozmeryObrazku(sound, w, h, picture);
        EXPECT_EQ(QSize(int(w), int(h)), QSize(16, 16));
    }
    {
        // The thumbnails' decoder answers with no picture, and goes on with the next.
        DekoderMiniatur decoder;
        QSignalSpy done(&decoder, &DekoderMiniatur::hotovo);
        decoder.pozadat(bomb, QSize(100, 100));
        ASSERT_TRUE(done.wait(60000));
        EXPECT_TRUE(done.at(0).at(2).value<QImage>().isNull());
        decoder.pozadat(sound, QSize(100, 100));
        ASSERT_TRUE(done.wait(60000));
        EXPECT_FALSE(done.at(1).at(2).value<QImage>().isNull());
    }
    EXPECT_LT(peakKb() - before, 100 * 1024) << "kB more at the peak";
}
