#pragma once
// Covers kept inside a record (columns Obal, Obal2, Obal3): a 16-bit little-endian length,
// the picture kind's class name, then the picture file exactly as that kind writes it.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <stdexcept>

enum class DruhObrazku { Bitmapa, Jpeg, Png, Gif };

// A picture as stored: its kind and the bytes of its file.
struct ObrazekObalu {
    DruhObrazku druh = DruhObrazku::Png;
    QByteArray data;
    bool operator==(const ObrazekObalu &) const = default;
};

class ChybaBlobuObalu : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registered picture kinds by class name: "TBitmap", "TJPEGImage", "TPngImage", "TGIFImage".
QString NazevTridyObrazku(DruhObrazku druh);
std::optional<DruhObrazku> DruhObrazkuPodleTridy(const QString &nazevTridy);
// The file extension of a kind: ".bmp", ".jpg", ".png", ".gif".
QString PriponaObrazku(DruhObrazku druh);
// The kind whose file signature starts the bytes, if any.
std::optional<DruhObrazku> DruhObrazkuPodleDat(const QByteArray &data);

QByteArray ZapisBlobObalu(const ObrazekObalu &obrazek);
// Throws ChybaBlobuObalu: value too short, a name longer than the value, an unregistered name,
// or picture data that is not a file of the named kind. An empty value is no cover: check
// isEmpty() first.
ObrazekObalu NactiBlobObalu(const QByteArray &blob);

// The picture decoded for showing; throws ChybaBlobuObalu when it cannot be read.
QImage NacistObrazek(const ObrazekObalu &obrazek);
// A picture encoded as a file of the given kind with that kind's default settings (bitmaps
// at 24 bits a pixel, GIF through its indexed colours); throws ChybaBlobuObalu on failure.
ObrazekObalu UlozitObrazek(const QImage &image, DruhObrazku druh);
