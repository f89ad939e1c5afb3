#pragma once
// Filling a film or book record from an item page of a site: the page is fetched and cut into
// values by the site definition, then the values go into the editing window through a small
// interface, so the whole run is tested without a window.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// What the filler writes into: the editing window's controls by name.
class CilImportu {
public:
    virtual ~CilImportu() = default;
    virtual QString text(const QString &control) const = 0;
    virtual void setText(const QString &control, const QString &value) = 0;
    // Loads the picture file into the first cover (and its preview and size text); false when
    // it is no usable picture, the cover staying as it was.
    virtual bool setCover(const QString &file) = 0;
};

namespace PlnicImportu {

enum class Stav {
    Hotovo,              // values written
    ZadnaDefinice,       // the definition file does not exist
    StrankaNenactena,    // the item page could not be read
    PopisNepodporovan,   // the definition reads a sub-page (URLPopis), which is not supported
    NicNenalezeno,       // no data item was on the page
};

// What was cut out of a page (worker thread safe: no widget is touched).
struct Vytezek {
    Stav stav = Stav::StrankaNenactena;
    QString chyba;                    // why the page could not be read
    QString adresa;                   // the item page read
    QHash<QString, QString> udaje;    // data item -> value (empty items left out)
    QString obalSoubor;               // the downloaded cover (private work folder); empty: none
    bool obalSelhal = false;          // a cover was named but could not be used
};

// The page body as page lines: a byte-order mark decides; otherwise a UTF-8 site's page is
// UTF-8, another site's page is UTF-8 when valid and Windows-1250 when not.
QStringList RadkyStranky(const QByteArray &body, bool utf);

// Reads the item page `adresa` by the definition `definice` (a path) for kind "film" or
// "knihy": with the definition's GET on, by a plain request carrying `userAgent`; otherwise
// `zobrazenyDokument` (the document the browser shows) is the page. Downloads the cover into
// the private work folder when the page names one.
Vytezek Vytezit(const QString &definice, const QString &druh, const QString &adresa, const QString &userAgent,
                const QString &zobrazenyDokument = {});

struct Volby {
    int rezim = 0;                    // 0: every value written; else only into empty controls
    bool doplnitCiselniky = true;
    bool zanrMalymi = true;           // the genre lower-cased
    bool nazevVelkymi = false;        // the title(s) upper-cased
};

// Adds values to a code list (name, comma-separated values); failures are the callee's.
using DoplnitCiselnikFn = std::function<void(const QString &name, const QString &values)>;

struct Vysledek {
    Stav stav = Stav::NicNenalezeno;
    bool obalSelhal = false;
    QStringList zapsano;              // controls written, in order
};

// Writes the values into the window (nothing at all unless the state is Hotovo) and removes
// the downloaded cover file.
Vysledek Naplnit(const Vytezek &vytezek, const QString &druh, const Volby &volby, CilImportu &cil,
                 const DoplnitCiselnikFn &doplnit);

// The data items of a kind, in the order they are read.
QStringList Udaje(const QString &druh);

}
