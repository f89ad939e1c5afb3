#pragma once
#include <QString>

namespace Texty {

// Whether writing the file `soubor` failed for want of room: by the system's description `popis`
// of the failure, or asked of the drive itself, since a full disk often reaches the caller as
// no more than a short write and "Unknown error".
bool PlnyDisk(const QString &soubor, const QString &popis = {});

// Why the file `soubor` could not be written, in the current language: a full disk named as
// such with the file, any other failure by the system's own description `popis`.
QString PricinaZapisu(const QString &soubor, const QString &popis);

}
