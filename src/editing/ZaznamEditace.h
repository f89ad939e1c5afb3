#pragma once
// The film and book record as their editing windows see it: one engine driven by one table
// per kind (column, control, how it loads and saves, default, code list). It holds the
// controls' values without widgets, so the windows only copy values in and out.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "database/BlobObalu.h"
#include "database/StavDotazu.h"

class QWidget;
namespace db {
class Query;
class Connection;
}

namespace Zaznam {

enum class Druh { Film, Kniha };

// How a control's value travels between the column and the control.
enum class Typ {
    Text,            // text both ways
    Cislo,           // the record's number (spin edit): whole number both ways, required
    CeleCislo,       // text; saved as a whole number, else the fallback
    Datum,           // text; saved as a date, else today
    DatumVolitelne,  // text; saved as a date when not empty, a text that is no date is emptied
    Cena,            // text; saved as a number, else the fallback
    VlastniHodnoceni,// item index (-1 none)
    Zaskrtnuti,      // check box
    Radky,           // list box: one entry per line, saved with CRLF after each
};

struct Pole {
    const char *sloupec;
    const char *ovladac;
    Typ typ;
    const char *nahrada = nullptr;  // fallback text, or "@Key" for a setting of Nastaveni
    bool vymazat = true;            // emptied by VymazUdaje
    int priznaky = 0;               // PovinnePole | VelkaPismena | MalaPismena | Oriznout255
};
enum : int { PovinnePole = 1, VelkaPismena = 2, MalaPismena = 4, Oriznout255 = 8 };

struct PopisDruhu {
    Druh druh;
    Seznam seznam;                  // the main window's list
    const char *tabulka;            // "Seznam" / "SeznamKnih"
    const char *sekce;              // language section of the window
    const char *ovladacNazvu;       // required title control
    const char *ovladacCisla;       // required number control
    const char *sloupecNazvu, *sloupecPuvodnihoNazvu, *sloupecCisla;
    std::vector<Pole> pole;         // in the record table's order
    // DoplnitCiselnik: (code list, control) in the save's order
    std::vector<std::pair<const char *, const char *>> ciselniky;
    // VychoziUdaje: (control, setting key of Nastaveni)
    std::vector<std::pair<const char *, const char *>> vychozi;
};
const PopisDruhu &Popis(Druh d);

// The four caption labels of the lending and change stamps.
inline constexpr const char *StitkyRazitek[] = {"LabelZmeneno", "LabelZmenenoKym", "LabelPocetPujceni",
                                              "LabelVlastniPocitadlo"};

// One cover slot of the window.
struct SlotObalu {
    std::optional<ObrazekObalu> obrazek;  // the picture with the bytes it came with
    QString cesta;                        // the path item (path column as loaded)
    enum Umisteni { Nikde, Disk, Databaze } umisteni = Nikde;
    QString info;                         // the size label's text
    bool zmenen = false;                  // replaced or removed since loading
    bool operator==(const SlotObalu &) const = default;
};

// The controls' values: text controls a QString, check boxes and flags (Priznak1..8) a bool,
// the own rating an int, the e-book list a QStringList, the contact combo (EditPujcenoKomu)
// the contact's number as text. Stamp labels carry their caption.
struct Formular {
    QHash<QString, QVariant> h;
    std::array<SlotObalu, 3> obaly;
    // A contact the load found that the window's combo may lack: number, text, blocked.
    QString kontaktText;
    bool kontaktBlokovany = false;

    QString text(const QString &ovladac) const { return h.value(ovladac).toString(); }
    void setText(const QString &ovladac, const QString &v) { h[ovladac] = v; }
};

// The snapshot of the change check.
struct Snimek {
    QHash<QString, QVariant> h;
    std::array<bool, 3> obalyZmeneny{false, false, false};
};

// Splits an actor (author) field at every comma: pieces trimmed and kept also when empty;
// the rest after the last comma only when it is not empty before trimming.
QStringList RozdelitJmena(const QString &text);

// Test hook of the code-list filling each save runs (unset: DoplnitCiselnik).
inline std::function<void(const QString &, const QString &)> DoplnitCiselnikHook;

// The eight flag items as the Priznak text.
QString TextPriznaku(const Formular &f);

class Editor {
public:
    explicit Editor(Druh druh);

    const PopisDruhu &popis() const { return m_popis; }
    Druh druh() const { return m_popis.druh; }

    Formular f;                    // what the controls show
    Snimek snimek;
    qint64 idRadku = 0;            // the row loaded (0: none: a new record)
    int StavZmen = 0;              // 0, 1 or 3
    bool PovolitUlozeni = true;

    // The mode text of this kind (Editace::RezimEditaceFilmu / RezimEditaceKnihy).
    QString &rezim() const;
    db::Query &seznam() const;     // the list query of DM

    void VymazUdaje();
    void VychoziUdaje();
    void ZapamatujUdaje();
    // Loads the list's current row; the snapshot is taken from the controls afterwards.
    void Nacti();
    void NactiRadek(db::Query &q);
    void ZkontrolujZmeny();
    bool ChybiPovinne() const;

    enum class Vysledek { Ulozeno, Odmitnuto, Chyba };
    // One save in one transaction; questions and errors go to task dialogs on `okno`.
    Vysledek Uloz(QWidget *okno);
    QString posledniChyba;         // the error of the last failed save

    // Reopens the list with its query state; with an id the cursor goes to that row (the last
    // row when the list does not show it), else it stays on the first.
    void ZnovuOtevrit(qint64 id = 0);
    // The table's highest number + 1 (1 for an empty table or an unreadable value).
    int DalsiCislo() const;

    // The duplicates text of the typed titles ("" when none).
    QString Duplicity() const;

private:
    QVariant nahrada(const Pole &p) const;
    void kontroly();
    QString kontrolaDelek(db::Query &q) const;
    void nactiObaly(db::Query &q);
    void vymazPujceni();   // the loan controls and the two counters' labels
    const PopisDruhu &m_popis;
};

// The current row of the contact list query by number: when no row has it the query goes to
// its first row.
void NajitKontakt(const QString &cislo);
// The number of a contact combo text "Jmeno Prijmeni, (Cislo)".
QString CisloZTextuKontaktu(const QString &text);

} // namespace Zaznam
