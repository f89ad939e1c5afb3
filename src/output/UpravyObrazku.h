#pragma once
// What the cover viewer does to a picture: turns and mirrors (always on a 24-bit copy, the
// result a 24-bit bitmap), the kind conversions of its kind buttons, and the save filter.
#include <QImage>
#include <QString>
#include <optional>

#include "database/BlobObalu.h"

namespace UpravyObrazku {

// Pixel work on a decoded picture; the result has 24-bit pixels whatever the source's layout.
QImage OtocitVpravo(const QImage &obrazek);   // clockwise
QImage OtocitVlevo(const QImage &obrazek);    // anticlockwise
QImage ZrcadlitShoraDolu(const QImage &obrazek);
QImage ZrcadlitZlevaDoprava(const QImage &obrazek);

enum class Uprava { OtocitVlevo, OtocitVpravo, ZrcadleniH, ZrcadleniV };
// The edited picture as a 24-bit bitmap; nothing when the picture cannot be read or written.
std::optional<ObrazekObalu> Upravit(const ObrazekObalu &obrazek, Uprava uprava);

// The kind button's conversion (PNG to JPEG and JPEG to PNG by way of a bitmap); nothing
// when a step fails.
std::optional<ObrazekObalu> PrevestNaDruh(const ObrazekObalu &obrazek, DruhObrazku cil);

// Whether the kind button `tlacitko` is enabled while the picture is of kind `obrazek`.
inline bool TlacitkoDruhuPovoleno(DruhObrazku obrazek, DruhObrazku tlacitko) { return obrazek != tlacitko; }

// The kind a file name's extension says (any letter case); nothing for another extension.
std::optional<DruhObrazku> DruhPodleNazvu(const QString &soubor);

// The save dialog offers only the picture's own kind: "PNG (*.png)" (its extension is
// PriponaObrazku).
QString FiltrUlozeni(DruhObrazku druh);

}  // namespace UpravyObrazku
