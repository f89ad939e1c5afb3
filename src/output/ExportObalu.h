#pragma once
// The covers of every film or book of a list, in the list's filter and order, written into one
// folder as files named after the titles: a cover file is copied, a stored cover is written
// as the picture file it holds. Nothing is converted and no record changes.
#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace db {
class Query;
}

namespace ExportObalu {

struct Moznosti {
    bool knihy = false;                        // the books list (title Nazev_knihy) or films
    QString slozka;                            // target folder
    std::array<bool, 3> obaly{true, true, true};   // covers 1, 2, 3
};

struct Chyba {
    QString co;       // the cover's file name, or the folder
    QString pricina;
};

struct Vysledek {
    int zapsano = 0;   // files written
    QList<Chyba> chyby;
    int nevesloSe = 0;   // files not tried or failed after the disk was found full (the first is in chyby)
};

// Called before each record with the records done and the count.
using Prubeh = std::function<void(int hotovo, int celkem)>;

// Walks the list from its first record; the list's controls are held and its editing mode is
// "export" meanwhile, and afterwards, however the run ends, the mode, the list's position and
// its controls are given back (as by the other exports). A target folder that is not there
// writes nothing and is the one failure. Partial files that a killed run left in the folder
// are removed, and so are this run's at its end.
Vysledek Exportovat(db::Query &seznam, const Moznosti &moznosti, const Prubeh &prubeh = {});

// The name a record's covers take: the title without the characters a file name cannot hold
// and without leading dots, cut at a whole character where a file name would be too long;
// a title left empty takes the record's number.
QString OcistenyNazev(const QString &titul, qint64 idRadku);

// The completion message: the export's own text, or when anything failed, the failures one a
// line (a warning, not the completion notice).
QString ZpravaODokonceni(const Vysledek &vysledek);

}  // namespace ExportObalu
