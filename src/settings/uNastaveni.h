#pragma once
// The settings dialog: every preference of the program on 15 pages.
#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QToolButton>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QGridLayout;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TmainForm;

// A colour editor: a button showing its colour that opens the colour picker.
class ColorEdit : public QToolButton {
    Q_OBJECT
public:
    explicit ColorEdit(QWidget *parent = nullptr);
    QColor selectedColor() const { return m_color; }
    void setSelectedColor(const QColor &color);   // emits the change when it differs
Q_SIGNALS:
    void selectedColorChanged(const QColor &color);
private:
    QColor m_color;
};

class TFormNastaveniProgramu : public QDialog {
    Q_OBJECT
public:
    // `hlavni`: the main window whose grids the pages show and Save updates
    // (the program's main window when null).
    explicit TFormNastaveniProgramu(QWidget *owner, TmainForm *hlavni = nullptr);
    ~TFormNastaveniProgramu() override;

    QListWidget *ListBoxNastaveni;
    QTabWidget *TabControlNastaveni;
    QWidget *TabItemObecnaNastaveni, *TabItemVychoziHodnoty, *TabItemVzledTabulky, *TabItemImport,
        *TabItemDatabaze, *TabItemTabulkaDatabaze, *TabItemTabulkaDatabazeKnihy, *TabItemTabulkaKontakty,
        *TabItemTabulkaPujceni, *TabItemTabulkaRezervace, *TabItemTabulkaHerci, *TabItemTabulkaAutori,
        *TabItemNastaveniDetailu, *TabItemNastaveniPosty, *TabItemVlastniHodnoty;
    QPushButton *ButtonUlozit, *ButtonStorno;
    QTimer *TimerNastaveni;

    // Page 0
    QComboBox *ComboBoxJazykovaMutace, *ComboBoxImportNahrazovatUdaje, *ComboBoxPriImportu,
        *ComboBoxPriEditaciUdaju, *ComboBoxVelikostIkon, *ComboBoxPoklepanimNaPolozku;
    QLabel *LabelAutor;
    QSpinBox *EditVypujcitNa, *EditNovinka;
    QCheckBox *CheckBoxPriUlozeniPrevadetZanrNaMalaPismena, *CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena,
        *CheckBoxPoVraceniMediaSmazatZaznam, *CheckBoxPriUlozeniKontrolovatDuplicitu,
        *CheckBoxKontrolovatAktualizace, *CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla,
        *CheckBoxPriHledaniIgnorovatDiakritiku;
    QPushButton *ButtonNastavitCenuPujceni;

    // Page 1
    QTabWidget *TabControlVychoziHodnoty;
    QWidget *TabItemFilmy, *TabItemKnihy;
    QLineEdit *EditTypMedia, *EditVydavatelstvi, *EditZeme, *EditZvuk, *EditFormatVidea, *EditTitulky,
        *EditCenaMedia, *EditUmisteni, *EditZpusobHodnoceni;
    QSpinBox *EditPocetDisku;
    QComboBox *ComboBoxHodnoceni, *ComboBoxVlastniHodnoceni, *ComboBoxRegion;
    QCheckBox *CheckBoxFilmSmenu, *CheckBoxShlednuto, *CheckBoxZasilatNovinky;
    QLineEdit *EditTypMediaKnihy, *EditVazbaKnihy, *EditUmisteniKnihy, *EditKnizniFondKnihy, *EditJazykKnihy,
        *EditZpusobHodnoceniKnihy;
    QSpinBox *EditPocetVytiskuKnihy;
    QComboBox *ComboBoxHodnoceniKnihy, *ComboBoxVlastniHodnoceniKnihy;
    QCheckBox *CheckBoxPrectenoKnihy;

    // Page 2: colour editors and samples by state ("Pujcene", "Novinka", ...)
    QHash<QString, ColorEdit *> ColorEditStavu, ColorEditStavuPozadi;
    QHash<QString, QLineEdit *> EditUkazka;
    ColorEdit *ColorEditLicheRadky, *ColorEditSudeRadky, *ColorEditNeaktivniBarvaVyberu, *ColorEditVyber,
        *ColorEditBarvaZvyrazneni;
    QCheckBox *CheckBoxLichePouzit, *CheckBoxSudePouzit, *CheckBoxZvyraznitSloupceDleRazeni,
        *CheckBoxPovolitPretazeniSloupcu, *CheckBoxZobrazitMrizku, *CheckBoxPovolitSkrytiSloupcuPretazenim;
    QSpinBox *EditVyskaRadkuVTabulce;
    QComboBox *ComboBoxVMiniaturachZobrazit;

    // Page 3
    QComboBox *ComboBoxDatabazeImport, *ComboBoxDatabazeImportKnihy, *ComboBoxNajdiObal, *ComboBoxNajdiObalKnihy,
        *ComboBoxUserAgent;
    QLineEdit *EditPrefix, *EditPrefixKnihy;
    QToolButton *SpeedButtonZjistitUserAgent;

    // Page 4
    QComboBox *ComboBoxUkladatObrazky;
    QLineEdit *EditAdresarObrazky;
    QToolButton *EditAdresarObrazkyButton;
    QCheckBox *CheckBoxOptimalizovatDatabaziPriVypnutiProgramu, *CheckBoxSpustitDialogZalohovani;
    QSpinBox *EditUpozornitNaZalohuStarsi;
    QToolButton *LabelUlozitVsechnyObrazkyDoDatabaze, *LabelUlozitVsechnyObrazkyNaDisk,
        *ButtonLabelZmenitCestuKObrazkumUVsechZaznamu;

    // Pages 5..11, by page
    QHash<int, QListWidget *> CheckListBox;
    QHash<int, QCheckBox *> CheckBoxZamezit;
    QHash<int, QSpinBox *> EditZamknoutSloupce;

    // Page 12
    QListWidget *ListBoxVzhled, *ListBoxVzhledKnihy;
    QLabel *ImageNahled, *ImageNahledKnihy, *ImageUniverzalniObal, *ImageUniverzalniObalKnihy;
    QSpinBox *EditSirkaObal[3], *EditVyskaObal[3], *EditOkrajObal[3];
    QSpinBox *EditSirkaKnihyObal[3], *EditVyskaKnihyObal[3], *EditOkrajKnihyObal[3];
    QLineEdit *EditCSS, *EditHeader, *EditFooter, *EditMain, *EditCSSKnihy, *EditHeaderKnihy, *EditFooterKnihy,
        *EditMainKnihy, *EditUniverzalniObal, *EditUniverzalniObalKnihy;

    // Page 13
    QLineEdit *EditEmail, *EditSMTPServer, *EditUzivatelskeJmeno, *EditHeslo;
    QSpinBox *EditPort;
    QTabWidget *TabControlNastaveniPostyVzhled;
    QListWidget *ListBoxVzhledPosta, *ListBoxVzhledPostaKnihy;
    QLabel *ImageNahledPosta, *ImageNahledPostaKnihy;

    // Page 14
    QLineEdit *EditVlastniPole1, *EditVlastniPole2, *EditVlastniPole3, *EditVlastniCheckBox;
    QLineEdit *EditVlastniPoleKnihy[6], *EditVlastniCheckBoxKnihy;

    // Star pictures of the own rating, index = rating 0..5.
    QList<QPixmap> ImageListHvezdy;

    void Preloz();
    void ZobrazitStranku(int index);
    void FormActivate();
    // Shows the dialog modally (through the test hook when one is set).
    int ZobrazitModalne();

    // A named control of the dialog (nullptr when there is none).
    QObject *prvek(const QString &name) const { return m_prvky.value(name); }

    // One row per control that shows a setting: the key of "SETTINGS" it holds, the
    // control, how the control holds the value, its page, and whether a change takes
    // effect at once (else at Save). Loading, change tracking, Save and the texts all
    // walk this table.
    enum class DruhPole { Zaskrtnuti, Cislo, CisloText, Text, TextKomba, IndexKomba, Barva, Zastupny };
    struct PoleNastaveni {
        QString klic;
        QWidget *ovladac;
        DruhPole druh;
        int stranka;
        bool hned;
        std::function<QString()> vzor;          // Zastupny: the placeholder that means "empty"
        std::function<QStringList()> polozky;   // IndexKomba: its items, in the current language
    };
    const std::vector<PoleNastaveni> &Pole() const { return m_pole; }
    // The value the control holds now, as the key's kind.
    QVariant hodnotaPole(const PoleNastaveni &p) const;

    // Opens a file for editing with the desktop; the result is not reported.
    static bool OtevritKUprave(const QString &path);
    // The user-agent text of the program's own web engine.
    static QString UserAgentProgramu();

public Q_SLOTS:
    void ListBoxNastaveniClick();
    void TimerNastaveniTimer();
    void ButtonUlozitClick();
    void ButtonStornoClick();
    void ComboBoxJazykovaMutaceChange();
    void SpeedButtonZjistitUserAgentClick();
    void EditAdresarObrazkyChange();
    void EditAdresarObrazkySubEditButton0Click();
    void EditUniverzalniObalChange();
    void EditUniverzalniObalKnihyChange();
    void EditUniverzalniObalSubEditButton0Click();
    void LabelUlozitVsechnyObrazkyDoDatabazeClick();
    void LabelUlozitVsechnyObrazkyNaDiskClick();
    void ButtonLabelZmenitCestuKObrazkumUVsechZaznamuClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // The folder and picture pickers (tests replace them); empty when cancelled.
    virtual QString VybratAdresar();
    virtual QString VybratObrazek(const QString &startFolder);

private:
    TmainForm *hlavni() const;
    template <class T> T *pojmenovat(T *w, const char *name, bool text = false);
    QLabel *popisek(const char *name);
    QWidget *vytvoritStranku(QWidget *&item, const char *name);
    // A sheet of `tabs` headed by a theme list with its caption and preview; the grid
    // lays out the rest of the sheet from row 5 on.
    struct ListVzhledu {
        QGridLayout *mrizka;
        QListWidget *seznam;
        QLabel *nahled;
    };
    ListVzhledu vytvoritListVzhledu(QTabWidget *tabs, const QString &list, const QString &nahled,
                                    const QString &popisekSeznamu, int sirkaSeznamu);
    void vytvoritObecne();
    void vytvoritVychozi();
    void vytvoritVzhledTabulky();
    void vytvoritImport();
    void vytvoritDatabaze();
    void vytvoritSloupce();
    void vytvoritDetail();
    void vytvoritPostu();
    void vytvoritVlastniHodnoty();
    void vytvoritTabulkuPoli();
    void zobrazitPole(const PoleNastaveni &p, const QVariant &hodnota);
    void propojitZmeny();
    void naplnitKombo(QComboBox *combo, const QStringList &items, int value);
    void naplnitSloupce();
    void naplnitVzhledy(QListWidget *list, QLabel *preview, const QString &folder, const QString &theme);
    void vybratVzhled(QListWidget *list);
    void obnovitUkazku(const QString &stav);
    // Shows the picture in both fields and previews; a picture that does not load
    // leaves the stored value as it was and, when `varovat`, says so.
    void nastavitUniverzalniObal(const QString &path, bool varovat);
    void dokoncitUniverzalniObal(QLineEdit *pole);
    void otevritSouborVzhleduPosty(bool knihy, const char *file);
    bool ulozitDoKatalogu(QString *error);
    // The cover commands' question: true for yes.
    bool potvrditPrikazObalu(const char16_t *otazka);
    void aktualizovatHlavniOkno();

    std::vector<PoleNastaveni> m_pole;
    TmainForm *m_hlavni;
    QHash<QString, QObject *> m_prvky;    // every named control
    QHash<QString, QObject *> m_texty;    // controls that take a text of their own name
    bool m_aktivovano = false;
    bool m_obal = false;                  // the universal cover is being set
    QString m_hesloPriOtevreni;           // the password the dialog was opened with
};

// The dialog while it is open; null otherwise.
extern TFormNastaveniProgramu *FormNastaveniProgramu;

// Opens the settings dialog modally at `page`, owned by `owner`: texts, page list,
// the page; the reference is cleared and the dialog freed also when showing fails.
// `before` runs after the page is chosen (an opener's own choices).
int OtevritNastaveniProgramu(QWidget *owner, int page,
                             const std::function<void(TFormNastaveniProgramu &)> &before = {});

namespace NastaveniTest {
// While a hook is set the dialog is not shown: the hook gets it and returns the result.
using Hook = std::function<int(TFormNastaveniProgramu &)>;
void setHook(Hook hook);
void clearHook();
}
