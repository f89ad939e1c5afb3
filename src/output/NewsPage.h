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

// Empties the work folder, then writes index.html from the rows of `seznam` in its order
// (it ends on its first row). `krok` runs after each row. The number of new items.
// Throws HtmlTheme::ChybaSablony (or the cover format's error) when the page cannot be made.
int Vytvorit(const Vstup &v, db::Query &seznam, const std::function<void()> &krok = {});

// The files of the work folder that the page (or a style sheet it uses) refers to, by name,
// in the folder's order; index.html itself is not among them.
QStringList SouboryStranky(const QString &pracovniSlozka);

// The private work folder of the news page: work folder + "Novinky/".
QString PracovniSlozka();

} // namespace NewsPage
