#pragma once
// The films or books list written as a small static web site: list pages from the theme's
// templates (one page, or pages of P records joined by link bars), a detail page per record,
// the rating pictures, the theme's files and the covers.
#include <QString>
#include <functional>

#include "output/HtmlTheme.h"

struct NastaveniProgramu;
namespace db { class Query; }

namespace HtmlExport {

using HtmlTheme::DruhStranky;

struct Volby {
    QString slozka;              // the chosen folder; the site goes into its html folder
    int polozek = 10;            // records per page (below 1 counts as 1)
    bool jednaStranka = false;   // every record on one page, no link bars
    bool detaily = true;         // a detail page per record, linked from the list
    bool odkazObal2 = true;      // cover 2 linked around cover 1
    bool zmensovat = true;       // covers scaled into their box
    QString motiv;               // theme name; empty: the setting's (Vzhled, VzhledKnihy)
    QString katalog;             // the open catalogue, whose name stored covers take
    bool celeZaznamy = false;    // printed: a record is not split across pages unless taller
                                 // than one, and the page's end stays with the last record
};

struct Prubeh {
    std::function<void(int pocet)> zacatek;                     // before the first record
    std::function<void(int i, const QString &nazev)> zaznam;    // after each record
    // Once the pages are written: each cover that could not be read (and shows the universal
    // cover), with its record's title and where it came from.
    std::function<void(const QString &nazev, const QString &zdroj)> necitelnyObal;
};

// The site's folder in the chosen folder: "html/" for films, "html_books/" for books, so that
// both lists can be exported into one folder.
QString SlozkaWebu(DruhStranky druh, const QString &slozka);
// "index.html" for page 1, else "index_<n>.html".
QString NazevStranky(int n);
// Number of list pages of N records, P a page (at least one).
int PocetStranek(int n, int p);
// First page of the link group that holds page c.
int PrvniStrankaSkupiny(int c, int p);
// The link bar of page c in the group starting at g (one line, no line end).
QString Navigace(int p, int n, int g, int c);
// Appends the link bar of page c of the films (books) list, N rows and P a page, as one line to
// the page being written; nothing, not even the line end, when P is 0 or less.
void ZapsatNavigaciFilmu(QString &stranka, int p, int n, int g, int c);
void ZapsatNavigaciKnih(QString &stranka, int p, int n, int g, int c);

// Writes the site of the list's rows in its order. The list's mode value is set while the
// run moves the list, its displays are held, and all three and its position come back however
// the run ends. Returns the path of the first page. Throws HtmlTheme::ChybaSablony (or a
// data error) when a template, the folder or a page fails.
QString Exportovat(DruhStranky druh, db::Query &seznam, QString &rezim, const Volby &volby,
                   const NastaveniProgramu &s, const QString &adresarProgramu, const Prubeh &prubeh = {});

} // namespace HtmlExport
