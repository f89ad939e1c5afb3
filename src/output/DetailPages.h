#pragma once
// The pages of one record: the main window's detail page (written into the private work
// folder) and the detail pages of the HTML export.
#include <QString>

#include "output/HtmlTheme.h"

struct NastaveniProgramu;

namespace DetailPages {

using HtmlTheme::DruhStranky;

// The shared context of a film (book) page: sizes, texts, rating unit and the captions of
// the list grid's columns.
HtmlTheme::Kontext KontextStranky(DruhStranky druh, HtmlTheme::Uzivatel uzivatel, const NastaveniProgramu &s,
                                   const HtmlTheme::ZdrojZaznamu &zaznam);

// The theme folder of the main window's and the export's pages (Vzhled, VzhledKnihy).
QString SlozkaMotivu(DruhStranky druh, const NastaveniProgramu &s, const QString &adresarProgramu);

// The detail page's work folder: work folder + "Nahled/" (books "NahledKnihy/").
QString SlozkaNahledu(DruhStranky druh, const QString &pracovniSlozka);

// Writes nahled.html of the record; rating pictures are linked in the program folder's Img/.
void VytvoritNahled(DruhStranky druh, const HtmlTheme::ZdrojZaznamu &zaznam, const NastaveniProgramu &s,
                    const QString &adresarProgramu, const QString &pracovniSlozka);
// The current film (book) of the data module, with the program-wide settings and folders.
void VytvoritNahledFilmu();
void VytvoritNahledKnihy();

// What the export dialog chose.
struct VolbyExportu {
    QString slozka;             // the export's html folder, ending with "/"; its img/ exists
    bool zmensovat = false;     // CheckBoxZmensovatObrazky
    bool odkazObal2 = false;    // CheckBoxExportovatObal2
    QString katalog;            // the open catalogue, whose name stored covers take; empty: the setting's
    HtmlTheme::ZapisObalu *zapisObalu = nullptr;   // the run's cover writer, if any
};
// The name of the i-th exported record's page: "item_" + i + ".html".
QString NazevDetailu(int i);
// Writes one export detail page of the record (pictures already in img/ are left alone).
void VytvoritDetail(DruhStranky druh, const QString &soubor, const HtmlTheme::ZdrojZaznamu &zaznam,
                    const VolbyExportu &volby, const NastaveniProgramu &s, const QString &adresarProgramu);
// The current film (book) of the data module.
void VytvoritDetailFilmu(const QString &soubor, const VolbyExportu &volby);
void VytvoritDetailKnihy(const QString &soubor, const VolbyExportu &volby);

} // namespace DetailPages
