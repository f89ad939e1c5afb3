#pragma once
// Pixel sizes read from picture headers, the description line under a cover, readable
// file sizes and conversions between the four picture kinds.
#include <QString>
#include <optional>
#include <stdexcept>

#include "database/BlobObalu.h"

class QIODevice;
class QImage;

// A picture file that cannot be opened or is shorter than its header.
class ChybaObrazku : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Header readers: the device (or file) from its current position (files from the start).
// A header of another kind leaves width and height as they were; a file that cannot be
// opened, or ends inside the header, throws ChybaObrazku.
quint16 CtiSlovoBigEndian(QIODevice &device);
void RozmeryJpeg(QIODevice &device, quint32 &width, quint32 &height);
void RozmeryPng(QIODevice &device, quint32 &width, quint32 &height);
void RozmeryBmp(QIODevice &device, quint32 &width, quint32 &height);
void RozmeryJpeg(const QString &path, quint32 &width, quint32 &height);
void RozmeryPng(const QString &path, quint32 &width, quint32 &height);
void RozmeryBmp(const QString &path, quint32 &width, quint32 &height);
// Loads the file into `picture` (replacing its content) and takes its size; a file that is
// no readable picture throws ChybaObrazku and leaves `picture` as it was.
void RozmeryObrazku(const QString &path, quint32 &width, quint32 &height, QImage &picture);

// "PNG picture 640 x 480, size 20.00 KB" in the current language; the size is that of the
// picture's stored bytes. Empty for no picture.
QString InfoObrazku(const std::optional<ObrazekObalu> &picture);
// "512B", "1.00 KB", "1.00 MB", "1.00 GB" with the locale's separators.
QString VelikostSouboruText(qint32 bytes);

// A new picture of the target kind made from the source by that kind's default encoder
// (bitmaps at 24 bits a pixel); nothing when the source cannot be read or written.
std::optional<ObrazekObalu> PrevedNaBitmapu(const ObrazekObalu &picture);
std::optional<ObrazekObalu> PrevedNaJpeg(const ObrazekObalu &picture);
std::optional<ObrazekObalu> PrevedNaPng(const ObrazekObalu &picture);
std::optional<ObrazekObalu> PrevedNaGif(const ObrazekObalu &picture);
// The same from a decoded picture (clipboard, scanner, viewer).
std::optional<ObrazekObalu> PrevedObrazek(const QImage &image, DruhObrazku druh);
