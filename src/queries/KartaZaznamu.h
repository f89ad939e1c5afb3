#pragma once
// Record cards (*.vmc): one film or book record with its covers, as a folder archive of
// card.ini and the cover files. Writing a card from a list's current row, taking a card
// apart and inserting its record into a list; no windows here.
#include "database/BlobObalu.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

class DenikObalu;
namespace db {
class Query;
}

namespace Karta {

inline constexpr const char *Filtr = "Vemdo card (*.vmc)";
inline constexpr const char *Pripona = "vmc";

// A card is card.ini and up to three covers. Cards come from anywhere: what one may unpack to,
// how large its card.ini may be and how long one of its values may be (the longest value the
// CSV import stores) are bounded, and a card beyond them is refused before it is read whole.
inline constexpr quint64 NejvetsiPolozka = quint64(64) * 1024 * 1024;
inline constexpr quint64 NejvetsiKarta = quint64(256) * 1024 * 1024;
inline constexpr qint64 NejvetsiIni = qint64(32) * 1024 * 1024;
extern const qsizetype NejdelsiHodnota;
// Each line of card.ini costs its own entry when read, so the lines are bounded too. A card of
// ours has about 75 (every value is one line); one from the Windows program carries its memos'
// line breaks as they are, and even a long cast or a long list of files stays far below this.
inline constexpr qsizetype NejviceRadkuIni = 100000;
// A file name in bytes, as the file systems take it.
inline constexpr qsizetype NejdelsiJmenoSouboru = 255;

// What differs between the film and the book half of a card.
struct PopisDruhu {
    bool knihy;
    const char *sekce;          // "Film" / "Book"
    const char *sloupecNazvu;   // "Nazev_filmu" / "Nazev_knihy"
};
const PopisDruhu &Popis(bool knihy);

// A card that cannot be read or a record that cannot be inserted; the text names the card.
class ChybaKarty : public std::runtime_error {
public:
    explicit ChybaKarty(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A value with a line break is written escaped ("\\", "\n", "\r") and its key listed in
// [SETTINGS] Escaped; other values are written as they are, so older cards read unchanged.
QString Escapovat(const QString &value);
QString Odescapovat(const QString &value);

// Yes/no: "True" in any case or a whole number other than 0.
bool CistAnoNe(const QString &text);
// Values made on other computers: the locale's short date (with a time), d.M.yyyy and ISO;
// invalid when the text is none of them.
QDateTime CistDatum(const QString &text);
// A number with either decimal separator; nothing when it is no number.
std::optional<double> CistCislo(const QString &text);

// Writes card.ini and the covers of the query's current row into `folder` (which exists).
// `katalog`: the open catalogue's path. Throws ChybaKarty or ChybaBlobuObalu (a cover of an
// unregistered kind), or the database layer's error. A card the loader would refuse (a value
// or a file beyond the bounds above) is not written: ChybaKarty names the value or the file.
void ZapsatKartu(db::Query &q, bool knihy, const QString &katalog, const QString &folder);

// A fresh work folder of its own below `zaklad` (made when missing), removed with everything
// in it when this ends; every card is built and taken apart in one.
class PracovniSlozka {
public:
    explicit PracovniSlozka(const QString &zaklad);
    QString cesta() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The card file of the query's current row: built in a fresh work folder below `zaklad`,
// packed into `soubor` (replacing it only when whole), the work folder removed.
void UlozitKartu(db::Query &q, bool knihy, const QString &katalog, const QString &zaklad, const QString &soubor);

// One record of a card.
struct ZaznamKarty {
    bool knihy = false;
    QHash<QString, QString> hodnoty;   // by key in lower case, escapes undone
    QStringList klice;                 // the section's keys as written
    std::array<QString, 3> obaly;      // cover files inside the work folder; empty: no cover
    QString hodnota(const QString &klic) const { return hodnoty.value(klic.toLower()); }
    QString nazev() const { return hodnota(QLatin1String(Popis(knihy).sloupecNazvu)); }
};

// A card unpacked into a work folder of its own that lives as long as this.
class OtevrenaKarta {
public:
    // Throws ChybaKarty when the file cannot be unpacked, holds no card.ini, or is beyond the
    // bounds above.
    OtevrenaKarta(const QString &soubor, const QString &zaklad);
    QString soubor;
    QString nazevDB;                       // [SETTINGS] NazevDB
    std::optional<ZaznamKarty> film, kniha; // present when its title is not empty
    QString slozka() const { return m_slozka.cesta(); }

private:
    PracovniSlozka m_slozka;
};

// The picture of a card's cover file; nothing when the file is missing or no picture (with
// `overit`, also when it cannot be decoded).
std::optional<ObrazekObalu> ObrazekKarty(const QString &soubor, bool overit);

// Where the load into the tables puts covers: 0 picture files in the catalogue's pictures
// folder, 1 inside the record, anything else none.
struct CilObalu {
    int ukladat = 0;
    QString adresarObrazku;
    QString katalog;
};

// Inserts the record as a new row of `q` (the list of its kind) and returns its Id_radku.
// Covers kept as files are named by the new row and never replace a file. A value its
// column refuses cancels the row and throws ChybaKarty naming `soubor`. A caller that holds
// the transaction passes its cover journal and carries it through around its commit.
qint64 VlozitZaznam(db::Query &q, const ZaznamKarty &z, const CilObalu &cil, const QString &soubor,
                    DenikObalu *denik = nullptr);

// `zaklad` + `pripona` as a file name: `zaklad` cut at a character so that the name fits in
// NejdelsiJmenoSouboru bytes.
QString OmezitJmeno(const QString &zaklad, const QString &pripona);

// File names of a save-all run: the title without forbidden characters, " (2)", " (3)"...
// for a name used before in the run, the row's Id_radku for an empty title; never longer
// than a file name may be.
class NazvySouboru {
public:
    QString dalsi(const QString &nazev, qint64 idRadku);

private:
    QSet<QString> m_pouzite;
};

} // namespace Karta
