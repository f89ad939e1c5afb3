#pragma once
#include <QString>

namespace db {
class DbError;
}

namespace Texty {

// What went wrong with a file, as the system or the database engine reported it, sorted by what
// the user can do about it.
enum class Selhani {
    Jine,                // none of these: the report's own words stand
    PlnyDisk,
    SouborJenProCteni,   // the file itself may not be written
    SlozkaJenProCteni,   // its folder may not be written (a new file, a journal, a temporary file)
    DiskJenProCteni,     // the drive is mounted for reading only
    Neexistuje,
    SlozkaNeexistuje,
    NeniSoubor,          // a folder, a pipe or a device where a file was meant
    NelzeOtevrit,
    NelzeCist,           // no right to read it
    ChybaDisku,          // the drive reported an input/output error
    CestaPrilisDlouha,
};

// Whether writing the file `soubor` failed for want of room: by the system's description `popis`
// of the failure, or asked of the drive itself, since a full disk often reaches the caller as
// no more than a short write and "Unknown error".
bool PlnyDisk(const QString &soubor, const QString &popis = {});

// Why the file `soubor` (or a new file of that name) may not be written with the rights this
// process writes with; Jine when it may.
Selhani ProcNelzeZapsat(const QString &soubor);

// The failure the system's error number `cislo` (errno) means for the file `soubor`.
Selhani SelhaniSouboru(const QString &soubor, int cislo);

// The failure said in the current language, naming the file; `popis` for Jine.
QString PricinaSouboru(const QString &soubor, Selhani selhani, const QString &popis = {});

// Why the file `soubor` could not be written or read, in the current language, from the system's
// own description `popis` (its strerror text, as Qt's file classes give it); any failure this
// does not know by its own description.
QString PricinaZapisu(const QString &soubor, const QString &popis);

// Why the file `soubor` could not be opened or read, in the current language, from the system's
// own description `popis` (as PricinaZapisu); any failure this does not know by its description.
QString PricinaCteni(const QString &soubor, const QString &popis);

// As PricinaZapisu and PricinaCteni, with a failure they do not know said as the file's path and
// the system's words, so that the message names the file whatever the cause.
QString SouborNezapsan(const QString &soubor, const QString &popis);
QString SouborNeprecten(const QString &soubor, const QString &popis);

// That the settings file `soubor` could not be saved (and stayed as it was), and why, from the
// system's words `popis`.
QString NastaveniNelzeUlozit(const QString &soubor, const QString &popis);

// A failure of the database engine in the current language, naming the catalogue file; any
// other failure of the database layer by its own message.
QString PricinaDatabaze(const db::DbError &e);

}
