#pragma once
// What the catalogue code needs of the main window and of the code-list and price-list forms.
// DM calls these, so it runs without any window (tests use a recording stand-in).
#include <QString>
#include <QStringList>
#include <QVariantList>

class QWidget;
namespace db { class DataSource; }

// The eight lists that opening a catalogue shows, in the order they are opened.
enum class SeznamDM { Filmy, Herci, HerciFilmy, Kontakty, Pujceni, Rezervace, Knihy, Autori };

// Tab items whose checked state the handlers test.
enum class Zalozka {
    Filmy, Databaze, Herci, Detail, PrezentaceFilmu,
    Knihy, DatabazeKnihy, Autori, DetailKnihy, PrezentaceKnihy,
    Kontakty, Pujceni, Rezervace
};

enum class Prohlizec { Detail, Prezentace, DetailKnihy, PrezentaceKnihy };

class IHlavniOkno {
public:
    virtual ~IHlavniOkno() = default;

    // Owner of the task dialogs (nullptr: none).
    virtual QWidget *Okno() { return nullptr; }

    // The settings "UpozornitNaZalohuStarsi", "ZobrazitPanelStatistiky", "UniverzalniObal"
    // (the data layer does not read the settings itself).
    virtual int UpozornitNaZalohuStarsi() const = 0;
    virtual bool ZobrazitPanelStatistiky() const = 0;
    virtual QString UniverzalniObal() const = 0;

    // Opening and closing.
    virtual void NastavitDatumSouboru(const QString &text) = 0;                 // LabelDatum
    virtual void NastavitPosledniZalohu(const QString &text, bool cervene) = 0; // LabelPosledniZalohaNO
    virtual QString Poznamky() const = 0;                                       // MemoPoznamky
    virtual void NastavitPoznamky(const QString &text) = 0;
    virtual void PripojitSeznam(SeznamDM, db::DataSource *) {}                  // the list grid's source
    virtual void NastavitPujcenoPolozek(const QString &text) = 0;               // LabelPujcenoPolozekNO
    virtual void NastavitNazevDatabaze(const QString &text) = 0;                // LabelDatabaze
    virtual void NastavitStavDatabaze(const QString &text) = 0;                 // StatusBarLabelItemDatabaze
    virtual void SpustitStatistiku() = 0;                                       // enable TimerStatistika
    virtual void VymazatStatistiku() = 0;
    // When the films (books) thumbnail view is the current view: uncheck its tab and run
    // aMiniatury (aMiniaturyKnihy) so that it rebuilds itself.
    virtual void ObnovitZobrazeneMiniatury(bool knihy) = 0;

    // The data module's handlers.
    virtual bool JeZalozkaZobrazena(Zalozka) const = 0;
    virtual void NastavitNavigaci(bool prvni, bool predchozi, bool dalsi, bool posledni) = 0;
    virtual void NastavitPocetZaznamu(int pocet) = 0;                           // LabelPocetZobrazenychUdajuNO
    virtual void Navigovat(Prohlizec, const QString &adresa) = 0;
    // Writes the detail page of the current film (book) into the work folder
    // (VytvoritNahledFilmu / VytvoritNahledKnihy); throws on failure.
    virtual void VytvoritNahled(bool knihy) = 0;
    // GridNahled / GridNahledKnihy: remove the row (and its picture); show one row whose cells
    // are given in column order (see BunkyNahledu in uDM.h).
    virtual void VyprazdnitNahled(bool knihy) = 0;
    virtual void ZobrazitNahled(bool knihy, const QVariantList &bunky) = 0;
};

// The code-list form (TFormCiselnik) as the code-list query's scroll handler sees it.
class IFormularCiselniku {
public:
    virtual ~IFormularCiselniku() = default;
    virtual bool CiselnikAktivni() const = 0;
    virtual QString RezimCiselniku() const = 0;
    virtual QString SloupecCiselniku() const = 0;
    virtual void NastavitEditHodnota(const QString &text) = 0;
};

// The loan price-list form (TFormPujcovne).
class IFormularPujcovny {
public:
    virtual ~IFormularPujcovny() = default;
    virtual bool PujcovnaAktivni() const = 0;
    virtual QString RezimPujcovny() const = 0;
    virtual void NastavitEditPocetDniCena(const QString &pocetDni, const QString &cena) = 0;
};
