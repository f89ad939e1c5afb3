#pragma once
// The program-wide preferences and remembered state kept in Settings.ini,
// read once at start and partly written back at exit.
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "database/StavDotazu.h"

class IniFile;

struct NastaveniProgramu {
    // Start, files and slide layouts
    QString vImport, LanguageFile, LanguageName, Databaze, UniverzalniObal;
    QString hpc, vpc, fdc, bdc;
    // Address of the update server, below which its information pages lie (our own key).
    QString UpdateServer;

    // Defaults of new film records
    QString VychoziTypMedia, VychoziPocetDisku, VychoziHodnoceni;
    int VychoziVlastniHodnoceni = 4;
    QString VychoziVydavatelstvi, VychoziZeme, VychoziZvuk, VychoziFormatVidea, VychoziTitulky;
    QString VychoziCenaMedia, VychoziUmisteni, VychoziRegion;
    bool VychoziFilmSmenu = true, VychoziShlednuto = false;

    // Defaults of new book records
    QString VychoziHodnoceniKnihy, VychoziTypMediaKnihy, VychoziPocetVytiskuKnihy;
    QString VychoziVazbaKnihy, VychoziUmisteniKnihy, VychoziKnizniFondKnihy, VychoziJazykKnihy;
    int VychoziVlastniHodnoceniKnihy = 4;
    bool VychoziPrectenoKnihy = true;

    // Contacts, lending and news
    bool VychoziZasilatNovinky = true;
    int VypujcitNa = 5, Novinka = 5;
    bool PoVraceniMediaSmazatZaznam = false, VDialoguPujceniVraceniPouzivatPouzeCisla = false;
    bool Pujcovna = false;
    bool BonusPondeli = false, BonusUtery = false, BonusStreda = false, BonusCtvrtek = false,
         BonusPatek = false, BonusSobota = false, BonusNedele = false;
    int iBonusPondeli = 0, iBonusUtery = 0, iBonusStreda = 0, iBonusCtvrtek = 0, iBonusPatek = 0,
        iBonusSobota = 0, iBonusNedele = 0;

    // Covers, web import and saving
    int UkladatObrazky = 0;
    QString VychoziDatabazeImport, VychoziNajdiObal, VychoziDatabazeImportKnihy, VychoziNajdiObalKnihy;
    QString VychoziPrefix, VychoziPrefixKnihy;
    int ImportNahrazovatUdaje = 0, PriImportu = 0, PriEditaciUdaju = 0;
    bool PriUlozeniPrevadetZanrNaMalaPismena = true, PriUlozeniPrevadetNazevFilmuNaVelkaPismena = false;
    bool PriUlozeniKontrolovatDuplicitu = true;
    QString UserAgent;

    // Colours of the lists
    QColor clPujcene, clNovinka, clVyrazeno, clRezervovano, clNalezenyZaznam, clShlednuto;
    QColor clPujcenePozadi, clNovinkaPozadi, clVyrazenoPozadi, clRezervovanoPozadi,
        clNalezenyZaznamPozadi, clShlednutoPozadi;
    QColor clLicheRadky, clSudeRadky, clNeaktivniVyber, clVyber, clZvyraznitSloupceDleRazeni;

    // Grids
    bool PouzitLicheRadky = false, PouzitSudeRadky = false, ZvyraznitSloupceDleRazeni = false;
    bool PovolitPretazeniSloupcu = true, ZobrazitMrizku = true;
    bool ZamknoutSloupceDatabaze = false, ZamknoutSloupceKontakty = false,
         ZamknoutSloupcePujceni = false, ZamknoutSloupceRezervace = false,
         ZamknoutSloupceDatabazeKnihy = false, ZamknoutSloupceAutori = false,
         ZamknoutSloupceHerci = false;
    int PocetZamknutychSloupcuDatabaze = 0, PocetZamknutychSloupcuKontakty = 0,
        PocetZamknutychSloupcuPujceni = 0, PocetZamknutychSloupcuRezervace = 0,
        PocetZamknutychSloupcuDatabazeKnihy = 0, PocetZamknutychSloupcuAutori = 0,
        PocetZamknutychSloupcuHerci = 0;
    bool PovolitSkrytiSloupcuPretazenim = false;
    int VyskaRadkuVTabulce = 16, PoklepanimNaPolozku = 0;

    // Views, tabs, panels
    int VelikostIkon = 1, VMiniaturachZobrazit = 0;
    bool ZobrazitTabulku = true, ZobrazitPodrobnosti = false, ZobrazitMiniatury = false;
    bool ZobrazitTabulkuKnihy = true, ZobrazitPodrobnostiKnihy = false, ZobrazitMiniaturyKnihy = false;
    bool ZobrazitTabSheetFilmy = false, ZobrazitTabSheetKnihy = false;
    bool ZobrazitTabSheetKontakty = true, ZobrazitTabSheetPujceni = true, ZobrazitTabSheetRezervace = true;
    bool ZobrazitPanelStatistiky = true;

    // Custom fields
    QString VlastniPole1, VlastniPole2, VlastniPole3, VlastniCheckBox;
    QString VlastniPole1Knihy, VlastniPole2Knihy, VlastniPole3Knihy, VlastniPole4Knihy,
        VlastniPole5Knihy, VlastniPole6Knihy, VlastniCheckBoxKnihy;

    // Templates, covers and ratings in output
    QString Vzhled, VzhledPosta, VzhledKnihy, VzhledPostaKnihy, VzhledPdf, VzhledPdfKnihy;
    int SirkaObal1 = 130, SirkaObal2 = 274, SirkaObal3 = 274;
    int Vyskaobal1 = 180, Vyskaobal2 = 180, Vyskaobal3 = 180;
    int OkrajObal1 = 0, OkrajObal2 = 0, OkrajObal3 = 0;
    int SirkaKnihyObal1 = 130, SirkaKnihyObal2 = 274, SirkaKnihyObal3 = 274;
    int VyskaKnihyObal1 = 180, VyskaKnihyObal2 = 180, VyskaKnihyObal3 = 180;
    int OkrajKnihyObal1 = 0, OkrajKnihyObal2 = 0, OkrajKnihyObal3 = 0;
    QString ZpusobHodnoceni, ZpusobHodnoceniKnihy;
    bool TiskZobrazitNahled = true;

    // Program behaviour (the quick-filter columns "RychlyFiltr" + G live in StavDotazu)
    bool KontrolovatAktualizace = true, OptimalizovatDatabaziPriVypnutiProgramu = true;
    int UpozornitNaZalohuStarsi = 30;
    bool SpustitDialogZalohovani = false, IgnorovatDiakritiku = true;
    QString PriznakMetoda;

    // E-mail. Heslo holds the stored text as it stands in the file (SmtpPassword::open reads it).
    QString Email, SMTPServer;
    int Port = 25;
    QString UzivatelskeJmeno, Heslo, PredmetZpravy;

    // Lists "COMBOBOXSQL" and "COMBOBOXFILTR"
    QStringList ComboBoxSQL, ComboBoxFiltr;

    // The defaults of the key tables; UniverzalniObal and UserAgent get theirs when read,
    // LanguageFile and LanguageName stay empty until the wizard or the reading sets them.
    NastaveniProgramu();
};

// The program-wide values.
extern NastaveniProgramu Nastaveni;

// Reads section "SETTINGS" and the two saved lists into `n` and `stav` in the
// start order, then applies the rules after reading. The older sort keys are
// converted into `ini` (in memory); returns true when keys were changed there.
bool NacistNastaveni(IniFile &ini, NastaveniProgramu &n, TStavDotazu &stav);
// Start: reads the file into the program-wide values and writes converted keys back.
// A missing file gives the defaults. False (with `chyba`) when a write-back failed.
bool NacistNastaveni(const QString &soubor, QString *chyba = nullptr);

// A settings file holds kilobytes: one past these bounds (or no regular file at all) is not to be
// read but kept aside beside it under a free name, so the start goes on with the defaults and
// nothing of it is lost.
inline constexpr qint64 NejvetsiSouborNastaveni = 2 << 20;
inline constexpr int NejviceRadkuNastaveni = 20000;
struct OdlozeniNastaveni {
    bool nadmerny = false;   // past the bounds: not to be read
    bool neniSoubor = false; // of them: a folder, a pipe or a device under the name
    QString novyNazev;       // where it went; empty when it could not be moved (then `chyba`)
    QString chyba;
};
OdlozeniNastaveni OdlozitNadmerneNastaveni(const QString &soubor);

// After the language file is loaded: empty prefixes take the language's texts.
void DoplnitPrefixy(NastaveniProgramu &n, const QString &prefix, const QString &prefixKnihy);

// The keys written at exit, in their order; `cestaDatabaze` is the catalogue open now.
void ZapsatNastaveniPriUkonceni(IniFile &ini, const NastaveniProgramu &n, const TStavDotazu &stav,
                                const QString &cestaDatabaze);
// Exit: writes them into the file. False (with `chyba`) when the file cannot be written.
bool UlozitNastaveniPriUkonceni(const QString &soubor, const QString &cestaDatabaze,
                                QString *chyba = nullptr);

// A key of "SETTINGS" read at start, by name (without regard to case): its value
// (QString, int, bool or QColor); invalid QVariant for a key this table lacks.
QVariant HodnotaNastaveni(const NastaveniProgramu &n, const TStavDotazu &stav, const QString &klic);
// Sets the value in `n` only. False for an unknown key or a value of the wrong kind.
bool NastavitHodnotu(NastaveniProgramu &n, const QString &klic, const QVariant &hodnota);
// Sets the value and writes the key with the writer of its kind (settings dialog and the
// other writers). False for an unknown key or a value of the wrong kind.
bool ZmenitNastaveni(IniFile &ini, NastaveniProgramu &n, TStavDotazu &stav, const QString &klic,
                     const QVariant &hodnota);

// Window size kept in "SETTINGS" as form key + "Width" / "Height" (738 × 736 by default).
QSize NacistVelikostOkna(const IniFile &ini, const QString &klicFormulare);
void ZapsatVelikostOkna(IniFile &ini, const QString &klicFormulare, const QSize &velikost);

// One control's layout section: form key + "." + control name.
struct RozlozeniPrvku {
    int Top = -1, Left = -1, Width = -1, Height = -1;
    bool Visible = true;
    int TabOrder = -1;   // 16-bit
    bool operator==(const RozlozeniPrvku &) const = default;
};
// Each key read with the control's current value as default.
RozlozeniPrvku NacistRozlozeniPrvku(const IniFile &ini, const QString &klicFormulare,
                                    const QString &prvek, const RozlozeniPrvku &aktualni);
void ZapsatRozlozeniPrvku(IniFile &ini, const QString &klicFormulare, const QString &prvek,
                          const RozlozeniPrvku &r);

// The default user agent: by the operating system's name and whether the process
// is a 32-bit one on a 64-bit system.
QString VychoziUserAgent(const QString &nazevSystemu, bool wow64);
