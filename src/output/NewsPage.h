#pragma once
// The news page: the newly acquired films (books) of a list, written from the mail theme into
// the news work folder with the pictures it shows beside it.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "output/HtmlTheme.h"

struct NastaveniProgramu;
namespace db { class Query; }

namespace NewsPage {

using HtmlTheme::DruhStranky;

struct Vstup {
    QString slozkaMotivu;     // the mail theme, trailing "/"
    QString slozkaObrazku;    // the program's Img/ with the rating pictures, trailing "/"
    QString pracovniSlozka;   // the news work folder, trailing "/"
    int novinka = 5;          // days back that count as new
    QDate dnes;
    QStringList podpis;       // lines of the signature
    HtmlTheme::Kontext kontext;   // sizes, texts, captions, rating unit, catalogue name
};

// Acquired later than midnight `dni` days before today; an empty date never counts.
bool JeNovinka(const QDateTime &datumPorizeni, int dni, const QDate &dnes);

// The input for a film (book) page from the settings and the language.
Vstup VstupZNastaveni(DruhStranky druh, const NastaveniProgramu &s, const QString &adresarProgramu,
                      const QString &pracovniSlozka, const QStringList &podpis);

// What a page was written with: its new items and where its signature stands.
struct Stranka {
    int novych = 0;
    QStringList podpis;
    qsizetype podpisOd = -1;   // in the page's text
    QString blokPodpisu;
};

// Empties the work folder, then writes index.html from the rows of `seznam` in its order
// (it ends on its first row). `krok` runs after each row.
// Throws HtmlTheme::ChybaSablony (or the cover format's error) when the page cannot be made.
Stranka Vytvorit(const Vstup &v, db::Query &seznam, const std::function<void()> &krok = {});

// The signature as the page shows it: its lines between line breaks.
QString BlokPodpisu(const QStringList &podpis);
// Puts `podpis` in place of the signature of the page `stranka` describes, in the work folder.
// False when the page there is no longer the one written (then nothing changes).
bool VymenitPodpis(const QString &pracovniSlozka, Stranka &stranka, const QStringList &podpis);

// The files of the work folder that the page (or a style sheet it uses) refers to, by name,
// in the folder's order; index.html itself is not among them.
QStringList SouboryStranky(const QString &pracovniSlozka);

// `text` with each reference to a file (src="a.png", url(b.gif)...) for which `za` gives a text
// replaced by that text; `za` gets the file's name, decoded.
QString NahraditOdkazy(const QString &text, const std::function<QString(const QString &jmeno)> &za);

// The private work folder of the news page: work folder + "Novinky/".
QString PracovniSlozka();

} // namespace NewsPage
