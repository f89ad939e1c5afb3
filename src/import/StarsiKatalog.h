#pragma once
// Importing an older catalogue: its films or books (with their loans and reservations) from
// the item file and its customers from the contacts file, appended to the open catalogue.
// Window-free: the import dialog drives it and shows its progress.
#include <QString>
#include <QStringList>
#include <functional>

#include "database/LoanRecords.h"
#include "platform/ImportSource.h"

class TDM;

namespace StarsiKatalog {
using LoanRecords::Druh;

// The row counts a source check finds. A check throws SourceError when a table it reads
// is missing, or (item files) when "Seznam" lacks the kind's number column.
struct PocetRadku {
    int seznam = 0, pujceni = 0, rezervace = 0;
};
PocetRadku OveritPolozky(ImportSource &source, Druh druh);
int OveritKontakty(ImportSource &source);

struct Moznosti {
    bool jenPolozky = false;          // items alone: no loans, reservations or contacts
    bool naplnitCiselniky = true;     // fill the code lists from the list afterwards
    int vychoziVlastniHodnoceni = 4;  // films' own rating
    int ukladatObrazky = 0;           // 0 picture files, 1 in the catalogue
    QString slozkaObrazku;            // pictures folder of the open catalogue
    QString katalog;                  // path of the open catalogue
};

struct Prubeh {
    std::function<void(int rows)> tabulka;            // a source table starts
    std::function<void(const QString &name)> radek;   // its row, named by title or surname
    std::function<void(int rows)> ciselniky;          // the code-list pass starts
    // How far the pass is (rows walked) and the title of the row it is at; a few times a
    // second and at the last row.
    std::function<void(int done, const QString &title)> radekCiselniku;
};

struct Vysledek {
    int polozky = 0, vypujcky = 0, rezervace = 0, kontakty = 0;
    int nepropojene = 0;         // loans and reservations whose item number names no one imported item
    QStringList chybneHodnoty;   // "title: column (value)" of every value the catalogue refused
    QStringList chybneObaly;     // "title: file" of every cover that could not be written
    QStringList hodnoceniMimoRozsah;   // books whose old rating was outside 0-100 (left empty)
};

// Runs the import in one transaction of the open catalogue: an error part-way leaves the
// catalogue as it was and is thrown (db::DbError, SourceError). `contacts` may be null when
// `jenPolozky` is set. The lists of `dm` are reopened with their own statements afterwards,
// whatever happens; the code lists are filled inside the same transaction.
Vysledek Importovat(Druh druh, TDM &dm, ImportSource &items, ImportSource *contacts, const Moznosti &moznosti,
                    const Prubeh &prubeh = {});

// Whether items of the source seem to be in the catalogue already: one of its first rows
// with a title has a row of the same number and title in the target table.
bool JizImportovano(TDM &dm, ImportSource &items, Druh druh);

// The book rating rule: an old rating of 0-100 as "0".."5"; nullopt for a whole number
// outside that range.
std::optional<QString> HodnoceniKnihy(const QString &old);

} // namespace StarsiKatalog
