#pragma once
// Importing a ";"-separated text file into one of six lists of the open catalogue: each line
// after the header becomes a new row through a mapping of source fields (or fixed values) onto
// the list's fields, with the defaults of new records and value checks that replace what does
// not fit. Window-free: the import dialog builds the mapping and shows the progress.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <span>
#include <stdexcept>
#include <variant>

#include "database/IHlavniOkno.h"
#include "mainwindow/GridColors.h"

class TDM;
struct NastaveniProgramu;

namespace ImportCSV {

// The check a field's value must pass.
enum class Pravidlo {
    Zadne,
    Cele,      // a signed 32-bit whole number
    Castka,    // a decimal number in the locale's format
    Datum,     // a date in the locale's format
    Priznak,   // TRUE or FALSE in any letter case
};
// What a value that fails its check becomes.
enum class Nahrada { Zadna, Nula, Dnes, Prazdno, Nepravda, Vychozi };

// A default of new records, one of the settings.
using Vychozi = std::variant<std::monostate, QString NastaveniProgramu::*, int NastaveniProgramu::*,
                             bool NastaveniProgramu::*>;

struct Pole {
    const char *sloupec;
    Pravidlo pravidlo = Pravidlo::Zadne;
    Nahrada nahrada = Nahrada::Zadna;
    Vychozi vychozi = {};   // fills an empty value; also the replacement Nahrada::Vychozi
};

// A list that can be imported into; its fields in the order of its grid's columns.
struct Cil {
    const char16_t *textKlic;   // its name, section FORMNASTAVENIRYCHLEHOFILTRU
    const char *tabulka;
    SeznamDM seznam;
    GridColors::Mrizka mrizka;
    const char *mrizkaJmeno;     // the main window's grid
    const char *nazev;           // the column shown in the status line
    std::span<const Pole> pole;
};
constexpr int PocetCilu = 6;
const Cil &CilImportu(int i);   // 0 films, 1 books, 2 authors, 3 contacts, 4 loans, 5 reservations

// The captions of a list's fields, as its main-window grid shows them.
QStringList TitulkyPoli(int cil, const NastaveniProgramu &n);

// A source item: a field of the file's header by its position, or a fixed value.
struct Zdroj {
    int pole = -1;
    QString hodnota;   // the header's text of the field, or the fixed value
    bool konstanta() const { return pole < 0; }
    bool operator==(const Zdroj &) const = default;
};
struct Prirazeni {
    Zdroj zdroj;
    int cil = 0;   // position in the list's fields
};

// The file cannot be read, its bytes fit no text encoding the import reads, or it changed
// while it was read.
class ChybaSouboru : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest record read, in bytes of the file (its line breaks inside quotes included): a
// description longer than any the older catalogues could hold is no record but a damaged file.
constexpr qsizetype NejdelsiRadek = 1 << 20;

// A file's lines are read as a spreadsheet writes them: split at ";", a field that begins with
// a double quote runs to the next lone quote ("" inside is one quote, ";" and line breaks belong
// to it); a quote inside any other field is an ordinary character. Nothing is trimmed.

// The header's fields (the first line); throws ChybaSouboru.
QStringList NacistHlavicku(const QString &soubor);
// A cell the CSV export marked as text (an apostrophe before "=", "+", "-", "@", TAB or CR)
// without its mark; any other cell as it is.
QString BezZnackyTextu(QString bunka);

// A line's values for the list's fields: the mapping applied in order (a later item wins),
// empty values given their defaults, quotes turned into "´", each value checked and replaced
// when it fails; an invalid QVariant for a field left without a value.
class Radek {
public:
    Radek(const Cil &cil, const QList<Prirazeni> &prirazeni, const NastaveniProgramu &n, QDate dnes);
    // `pole`: the line's fields (positions the line lacks read as empty).
    const QVariantList &hodnoty(const QStringList &pole);

private:
    QVariant hodnota(const Pole &p, const QString &text) const;
    QVariant nahrada(const Pole &p) const;
    QString vychozi(const Pole &p) const;
    const Cil &m_cil;
    const QList<Prirazeni> &m_prirazeni;
    const NastaveniProgramu &m_n;
    QDate m_dnes;
    QStringList m_sloty;
    QVariantList m_hodnoty;
    mutable QHash<QString, QDateTime> m_data;   // dates repeat: each text read once
};

struct ChybnyRadek {
    int radek;        // line number in the file where the record begins, the header being line 1
    int posledni;     // the line it ends on (a quoted field may hold line breaks)
    QString duvod;
};
struct Vysledek {
    int radku = 0;     // records after the header
    int ulozeno = 0;   // rows stored
    QList<ChybnyRadek> chybne;
};
// Lines done of all; the title of the row just stored.
using Prubeh = std::function<void(int hotovo, int celkem, const QString &nazev)>;

// Imports the file's lines after the header into the list, in one transaction: a line whose
// row the catalogue refuses, one longer than NejdelsiRadek and a quoted field the file never
// closes are left out and named in the result, the other rows are kept; an
// error that ends the run (the file, the catalogue file) leaves the catalogue as it was and is
// thrown (ChybaSouboru, db::DbError). The list shows the new rows afterwards.
Vysledek Importovat(TDM &dm, int cil, const QString &soubor, const QList<Prirazeni> &prirazeni,
                    const NastaveniProgramu &n, const Prubeh &prubeh = {});

} // namespace ImportCSV
