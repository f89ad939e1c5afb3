#pragma once
#include <QDate>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "database/IHlavniOkno.h"
#include "database/BlobObalu.h"
#include "database/StavDotazu.h"
#include "settings/VychoziRozlozeni.h"

class ListGrid;
struct StatistikaKatalogu;
class GridNahledu;
class ListViews;
class WebPanes;
class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TFormStatus;
class TFormKontrolaAktualizace;
class TmxWebUpdate;

class TmainForm : public QMainWindow, public IHlavniOkno {
    Q_OBJECT
public:
    // When the window is built: all at once, or what it does not show at first (the grids'
    // pop-up menus, the date picker) after its first paint, or earlier when a command needs it.
    enum class Stavba { Hned, PoVykresleni };
    explicit TmainForm(QWidget *parent = nullptr, Stavba stavba = Stavba::Hned);
    ~TmainForm() override;
    // Builds what the window left for after its first paint; once.
    void DokoncitStavbu();
    bool StavbaDokoncena() const { return m_stavbaDokoncena; }

    // ---- Menus (the menu bar is tbMenu) ------------------------------------
    QMenuBar *tbMenu;
    QMenu *mSoubor, *mKarta, *mTema, *mZobrazit, *mPanel, *mPanelyNastroju, *mCiselniky, *mKonfigurace,
        *mDatabaze, *mOaplikaci, *mCiselnikFilmy, *mCiselnikKnihy, *mCiselnikCD, *mSmazatZaznam;
    QAction *mTabSheetKontakty, *mTabSheetPujceni, *mTabSheetRezervace;

    // ---- Actions ------------------------------------------------------------
    QAction *aKonec, *aNovaPolozka, *aUpravitZaznam, *aSmazatZaznam, *aKartaUlozitZaznam, *aKartaNacistZaznam,
        *aKartaUlozitVse, *aKartaNacistVse, *aTisk, *aZrusitFiltr, *aNastaveniFiltru, *aTabulka, *aPodrobnosti,
        *aNastaveniProgramu, *aWizard, *aTBHledej, *aTBHledejDalsi, *aSQLEdit, *aSQL, *aSQLZrusit,
        *aSQLUlozitDotaz, *aSQLSmazatDotaz, *aCustomize, *amHledej, *aVytvoritNovouDatabazi, *aOtevritDatabazi,
        *aZavritDatabazi, *aFiltr, *aZrusit, *aPujcitVratit, *aRezervace, *aOAplikaci, *aUlozitRozlozeni,
        *aImportDatabaze, *aSmazatRozlozeni, *aZobrazitSkrytSloupce, *aZmenaVzhledu,
        *aNastavitStejnouSirkuSloupcu, *aVynulovatVlastniPocitadlo, *aUlozitJakoNovouPolozku, *aExportDatabaze,
        *aAktualizace, *aZalohovatDatabazi, *aStatistiky, *aPrecislovatDatabazi, *aInformovatONovinkach,
        *aOptimalizovatDatabazi, *aMiniatury, *aPodrobnyFiltr, *aZrusitPodrobnyFiltr, *aPujcovne, *aTrzba,
        *aSmazatVse, *aZobrazitFiltr, *aRazeniDatabaze, *aSmazatPriznak, *aPDF, *aHTML, *aZpet, *aVpred, *aStop,
        *aRefresh, *aUlozitFiltr, *aSmazatFiltr, *aSlideDesigner, *aZobrazitWebVyrobce, *aTabulkaKnihy, *aPodrobnostiKnihy,
        *aMiniaturyKnihy, *aPrvni, *aPredchozi, *aDalsi, *aPosledni;

    // ---- Toolbars -----------------------------------------------------------
    QToolBar *tbSoubor, *tbZobrazit, *tbKonfigurace, *tbDatabaze, *tbFunkce, *tbRozlozeni, *tbHledej, *tbSQL,
        *tbCiselniky, *tbOaplikaci, *tbRychlyFiltr, *tbPodrobnyFiltr, *tbPriznak;
    // Toolbars of the list, detail and presentation sheets.
    QToolBar *tbMainFormNavigace, *tbMainFormEditNavigace, *tbMainFormNavigaceKnihy, *tbMainFormEditNavigaceKnihy,
        *tbMainFormNavigaceHudba, *tbMainFormEditNavigaceHudba, *tbMainFormDetail, *tbMainFormDetailKnihy;
    QLabel *tbHledejText, *tbRozlozeniText, *tbSQLtext;
    QComboBox *tbHledejComboBoxPolozka, *tbSQLComboBox, *tbRozvrzeniComboBox;
    QLineEdit *tbHledejEdit;
    QAction *tbPriznakMetodaAND, *tbPriznakMetodaOR;
    QAction *tbPriznakTlacitka[8];   // tbPriznak1 .. tbPriznak8
    QToolButton *tbPodrobnyFiltrButton, *tbPodrobnyFiltrZobrazitFiltr;
    QMenu *tbmCiselniky;
    // The View menu's lists of toolbars and panels.
    QHash<QString, QAction *> mZobrazitNastrojovaLista;   // by toolbar name
    QHash<QString, QAction *> mZobrazitPanel;             // by dock panel name

    // ---- Tabs, list grids and views ----------------------------------------
    // The tab strips with their sheets, the list grids, the view and navigation
    // commands (TabControlHlavni is the window's centre).
    ListViews *Views;
    // Preview grids of the preview dock: the current film and book as one card each.
    GridNahledu *GridNahled = nullptr, *GridNahledKnihy = nullptr;
    QMenu *PopupMenuNahled = nullptr;
    // The list grids' pop-up menus (films, books, contacts, loans, reservations), by grid.
    QHash<const ListGrid *, QMenu *> PopupMenuMrizek;
    QAction *pMenuNahledSlideDesigner = nullptr;
    // The grid the next slide designer run works on.
    KartovaMrizka *MrizkaNavrhare = nullptr;
    // Opens the cover viewer with a picture (none: an empty viewer).
    std::function<void(const std::optional<ObrazekObalu> &)> OtevritProhlizecObalu;
    // Browsers of the detail and presentation sheets with their address bars and commands.
    WebPanes *Prohlizece = nullptr;

    // ---- Docks --------------------------------------------------------------
    QDockWidget *dpNavigace, *dpFiltr, *dpStatistika, *dpPoznamky, *dpNahled;
    QComboBox *ComboBoxFiltrTabulka, *ComboBoxFiltrSloupec, *ComboBoxFiltrPodminka, *ComboBoxFiltrText;
    QToolButton *SpeedButtonUlozitFiltr, *SpeedButtonSmazatFiltr, *SpeedButtonFiltr, *SpeedButtonZrusitFiltr;
    QScrollArea *ScrollBoxStatistika;
    QWidget *PanelStatistiky;
    // Statistics labels by name ("LabelPocetFilmu", its value "LabelPocetFilmuNO", ...).
    QHash<QString, QLabel *> LabelyStatistiky;
    QToolButton *SpeedButtonRefresh;
    // Link labels of the statistics panel (their commands' captions; enabled with them).
    QPlainTextEdit *MemoPoznamky;
    QWidget *PanelNahled;
    QScrollArea *ScrollBoxNahled;

    // ---- Status bar ---------------------------------------------------------
    QLabel *StatusBarLabelItemDatabaze, *StatusBarLabelItemDatabazeKontakty, *StatusBarLabelItemDatabazeCiselnik;
    QLabel *StatusBarLabelItemAktualizace;   // the automatic update check's texts; hidden at start

    // ---- Timers (all start disabled) ----------------------------------------
    QTimer *TimerStatistika, *Timer1, *TimerKontrolaAktualizace, *TimerAktualizace, *TimerAktualizaceImport,
        *TimerVypnout;

    // ---- State --------------------------------------------------------------
    bool RucniKontrolaAktualizace = false;
    // ---- Update check -------------------------------------------------------
    TmxWebUpdate *mxWebUpdate;
    TFormKontrolaAktualizace *FormKontrolaAktualizace = nullptr;   // made on first use
    bool KontrolaImportu = false;   // the import-definition pass runs (else the program pass)

    // ---- Life cycle ---------------------------------------------------------
    // The entry point creates the window, then starts it (FormCreate: settings, language,
    // the last catalogue; it may ask questions), then shows it (FormShow). FormActivate
    // runs at the end of FormShow and after each of the window's own modal dialogs.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormResize();
    // How long the exit's compaction runs before the progress window shows it (tests: 0).
    static inline int ZpozdeniKomprimaceMs = 300;

    void Preloz();
    // Rebuilds the quick-filter bar from the [ALPHABET] of that language file.
    void VytvoritRychlyFiltr(const QString &languageFile);
    // The grids' column titles from the language and the custom captions (Nastaveni).
    void PrelozitSloupce();
    QLabel *Label(const QString &name) const { return LabelyStatistiky.value(name); }
    // A figure in the warning colour (an old or missing backup), or back in the normal one.
    static void NastavitVarovani(QLabel *l, bool varovani);

    // Fills a combo with the titles of a list's columns (covers left out for films and
    // books) and shows the title of the list's first sort field (empty when none matches).
    void NaplnitSloupce(QComboBox *combo, Seznam s);

    // Toolbar icons: 0 = 16, 1 = 24, 2 = 32, 3 = 48 pixels; another value changes nothing.
    void nastavitVelikostIkon(int velikostIkon);

    // The backup reminder: whether the last backup is older than the reminder allows.
    static bool ZalohaJeStara(const QDate &today, const QDateTime &lastBackup, int days);
    // Columns of a thumbnail list of that width (at least one).
    static int PocetSloupcuMiniatur(int width);

    // ---- IHlavniOkno ----------------------------------------------------------
    QWidget *Okno() override { return this; }
    int UpozornitNaZalohuStarsi() const override;
    bool ZobrazitPanelStatistiky() const override;
    QString UniverzalniObal() const override;
    void NastavitDatumSouboru(const QString &text) override;
    void NastavitPosledniZalohu(const QString &text, bool cervene) override;
    QString Poznamky() const override;
    void NastavitPoznamky(const QString &text) override;
    void PripojitSeznam(SeznamDM s, db::DataSource *source) override;
    void NastavitPujcenoPolozek(const QString &text) override;
    void NastavitNazevDatabaze(const QString &text) override;
    void NastavitStavDatabaze(const QString &text) override;
    void SpustitStatistiku() override;
    void VymazatStatistiku() override;
    void ObnovitZobrazeneMiniatury(bool knihy) override;
    bool JeZalozkaZobrazena(Zalozka z) const override;
    void NastavitNavigaci(bool prvni, bool predchozi, bool dalsi, bool posledni) override;
    void NastavitPocetZaznamu(int pocet) override;
    void Navigovat(Prohlizec p, const QString &adresa) override;
    void VytvoritNahled(bool knihy) override;
    void VyprazdnitNahled(bool knihy) override;
    void ZobrazitNahled(bool knihy, const QVariantList &bunky) override;

    // ---- Preview dock ----------------------------------------------------------
    // Sizes the dock, the panel and the preview cards by the side the dock stands at, and lays
    // the preview grids out by that side's layout file or by their default layouts.
    void PrizpusobitNahledDoku();
    VychoziRozlozeni::Strana StranaNahledu() const;
    // The list grids' card layouts at start: their layout files, or the default layouts.
    void NacistRozlozeniKaret();
    // Table layouts of the seven list grids in Settings.ini (saving: false when one was not written).
    QList<ListGrid *> MrizkySRozlozenim() const;
    void NacistRozlozeniTabulek();
    bool UlozitRozlozeniTabulek();
    // Named layouts of the toolbars and docked panels (with the skin) in Settings.ini.
    // The layout the window keeps by itself from one run to the next is named by this text.
    static QString AutomatickeRozlozeni();
    void NaplnitSeznamRozlozeni(const QString &jmeno);
    void UlozitRozlozeniNastroju(const QString &jmeno);
    void NacistRozlozeniNastroju(const QString &jmeno);
    // Skins of the menu mTema; the current one is kept with the toolbar layouts.
    QActionGroup *SpTBXSkinGroupItem1 = nullptr;
    QString Skin;
    void NaplnitSkiny();
    void NastavitSkin(const QString &jmeno);
    void SpTBXSkinGroupItem1SkinChange();
    // The mouse wheel over the window: the preview and statistics boxes scroll by a
    // twentieth of their panel per notch while they are the active control. True when it did.
    bool FormMouseWheel(int delta);

public Q_SLOTS:
    // A second start of the program asked for this window.
    void PrivestDoPopredi();

    void aKonecExecute();
    // Record commands and record cards (they act on the list the tabs show).
    void aNovaPolozkaExecute();
    void aUpravitZaznamExecute();
    void aUlozitJakoNovouPolozkuExecute();
    void aSmazatZaznamExecute();
    void aSmazatVseExecute();
    void aPrecislovatDatabaziExecute();
    void aVynulovatVlastniPocitadloExecute();
    void aKartaUlozitZaznamExecute();
    void aKartaUlozitVseExecute();
    void aKartaNacistZaznamExecute();
    void aKartaNacistVseExecute();
    void aTiskExecute();
    // The print command prints a list through a report (a list page shown, or the revenue form's
    // print) rather than the shown page.
    bool tiskSeznamu() const;
    void aVytvoritNovouDatabaziExecute();
    void aOtevritDatabaziExecute();
    void aZavritDatabaziExecute();
    void aOAplikaciExecute();
    void aZobrazitWebVyrobceExecute();
    void aZalohovatDatabaziExecute();
    void aExportDatabazeExecute();
    void aPujcitVratitExecute();
    void aRezervaceExecute();
    void aOptimalizovatDatabaziExecute();
    void aRazeniDatabazeExecute();
    void aZobrazitFiltrExecute();
    void aNastaveniProgramuExecute();
    void aWizardExecute();
    void aZmenaVzhleduExecute();
    void aZobrazitSkrytSloupceExecute();
    void aPujcovneExecute();
    void aStatistikyExecute();
    void aTrzbaExecute();
    void aInformovatONovinkachExecute();
    void aImportDatabazeExecute();
    void aUlozitRozlozeniExecute();
    void aCustomizeExecute();
    void aSmazatRozlozeniExecute();
    void tbRozvrzeniComboBoxClick();
    void aZrusitExecute();
    void aZrusitFiltrExecute();
    void aZrusitPodrobnyFiltrExecute();
    // The click of a letter or digit item of the quick-filter bar.
    void aRychlyFiltrExecute(QAction *sender);
    void aFiltrExecute();
    void aTBHledejExecute();
    // Flag button n (0..7), already toggled by its action: the flag piece of films or books.
    void aPriznakExecute(int n);
    // The films' (books') flag pattern and piece from the eight buttons, nothing reopened.
    void SestavitFiltrPriznaku();
    void SestavitFiltrPriznakuKnihy();
    void tbPriznakMetodaANDClick();
    // Clears the flags of the showing films (books) list, all rows or from the current one.
    void aSmazatPriznakExecute();
    void aPodrobnyFiltrExecute();
    void aNastaveniFiltruExecute();
    void aSQLExecute();
    void aSQLZrusitExecute();
    void aSQLUlozitDotazExecute();
    void aSQLSmazatDotazExecute();
    void aSQLEditExecute();
    void tbPriznakMetodaORClick();
    void aTBHledejDalsiExecute();
    void aUlozitFiltrExecute();
    void aSlideDesignerExecute();
    void aSmazatFiltrExecute();
    // A saved filter chosen in the text's list: put back into the four controls by Timer1.
    void ComboBoxFiltrTextSelect(int index);
    void Timer1Timer();
    void dpFiltrVisibleChanged();
    void TimerKontrolaAktualizaceTimer();
    void dpNahledDockChanged();
    void GridNahledClick();
    void GridNahledKnihyClick();
    void GridNahledCellDblClick(int column);
    void GridNahledKnihyCellDblClick(int column);
    void pMenuNahledSlideDesignerClick();
    void pMenuDBGridDatabazeTabulkaNavrharClick();
    void pMenuDBGridDatabazeKnihyTabulkaNavrharClick();

    void aAktualizaceExecute();
    void TimerAktualizaceImportTimer();
    void TimerAktualizaceTimer();
    void mxWebUpdateBeforeGetInfo();
    void mxWebUpdateAfterGetInfo();
    void mxWebUpdateNoUpdateFound();
    void mxWebUpdateUpdateAvailable(const QString &current, bool &mayUpdate, const QString &offered);
    void mxWebUpdateBeforeShowInfo(bool &show);
    void mxWebUpdateClientFileExists(const QString &name, bool &overwrite);
    void mxWebUpdateAfterDownload(bool ok, const QString &path, const QString &error);

    // The statistics panel: a start of TimerStatistika counts on a thread of its own, after the
    // window's first paint; the figures are filled when the count ends. A newer request cancels
    // the count running, and so does clearing the panel (closing or replacing the catalogue).
    void TimerStatistikaTimer();
    bool StatistikaBezi() const { return m_statistika != nullptr; }
    void SpeedButtonRefreshClick();
    void PanelStatistikyClick();
    void dpStatistikaResize();
    void dpStatistikaVisibleChanged();

Q_SIGNALS:
    // A statistics computation has ended (filled, or failed and reported).
    void statistikaSpoctena();
    // The window's close has begun: it will not be shown again.
    void zaviraSe();
    // The close has done its work (settings, catalogue, compaction, work folder).
    void zavreno();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The file picker of the open command; empty when cancelled.
    virtual QString VybratSouborDatabaze();

private:
    void komprimovatPriUkonceni(const QString &path);
    void sestavitFiltrPriznaku(StavSeznamu &st);
    void vytvoritAkce();
    void vytvoritNahled();
    void vytvoritMenuMrizek();
    void pripojitMenuMrizek();
    bool m_stavbaDokoncena = false;
    Stavba m_stavba = Stavba::Hned;
    void propojitCiselniky();
    // A menu item that leads to the card designer through `klik`, as available as the designer.
    QAction *polozkaNavrhare(QMenu *menu, const char *jmeno, void (TmainForm::*klik)());
    // The cover viewer for cover 1 of the current film (book) after a double-click on the card.
    void poklepaniNahledu(bool knihy, int column);
    // The key of the record each preview grid shows (films, books); -1 for none.
    qint64 m_klicNahledu[2] = {-1, -1};
    void vytvoritMenu();
    void vytvoritNastrojoveListy();
    void vytvoritZalozky();
    void vytvoritProhlizece();
    void vytvoritPanely();
    void vytvoritStavovyRadek();
    void vytvoritCasovace();
    QWidget *vytvoritPanelStatistiky();
    void pripojitPanelStatistiky();
    void prelozitPanelStatistiky();
    // The statistics dock's resize and the panel's click, from the window's event filter.
    void udalostPaneluStatistiky(QObject *watched, QEvent *event);
    void vytvoritAktualizaci();
    void kontrolaAktualizaci();
    void zobrazitStavAktualizace(const QString &text);
    void otazkaBezDatabaze();
    void pripomenoutZalohu();
    void nastavitNavigaciAktivnihoSeznamu();
    // The record and print commands whose work for the page shown is not built stay off there.
    void nastavitPrikazyZaznamu();
    // Runs a command, reporting an error that ends it.
    void hlasitChybu(const std::function<void()> &prikaz);
    // Runs one of the window's modal dialogs, then FormActivate.
    void modalne(const std::function<void()> &dialog);
    // A command that may change records: afterwards the preview and the statistics panel show
    // the catalogue as it is now.
    void modalneSeZmenou(const std::function<void()> &dialog);
    void hlasitChybuSeZmenou(const std::function<void()> &prikaz);
    void ObnovitPoZmene();
    // The same for a dialog made, translated and shown here; `odkaz` points to it meanwhile.
    template <class Form> void modalniOkno(Form **odkaz = nullptr);
    void nacistStavOkna();
    bool ulozitStavOkna(QString *chyba);
    void ulozitFiltry();
    // Writes a combo's list to a section of the settings file and to the settings value.
    void ulozitSeznam(QComboBox *combo, const QString &sekce, QStringList &hodnoty);
    // The showing list, when the SQL box's statement reads its table.
    std::optional<Seznam> seznamPrikazuSQL() const;
    void hledat(bool dalsi);
    QAction *akce(const char *name);
    QToolBar *lista(const char *name, Qt::ToolBarArea area = Qt::TopToolBarArea);
    QObject *prvek(const QString &name) const;

    QHash<QString, QObject *> m_prvky;   // named controls that take texts
    bool m_shown = false;
    QList<QAction *> prikazyZkratek() const;
    QList<QKeySequence> m_vychoziZkratky; // the commands' shortcuts as built
    QString m_vybranyFiltr;
    int m_vybranyFiltrIndex = -1;   // the saved filter chosen, until the text is typed over
public:
    // The search state, one for all lists: 0 not found, 1 found, 2 the text changed since.
    int StavHledaniSeznamu = 0;
    QString HledanyTextSeznamu, PoleHledani;
    // Whether a value holds the searched text, letters compared without case (every letter).
    static bool ShodaHledani(const QString &hodnota, const QString &hledany);
private:   // the saved filter Timer1 puts back
    bool m_closed = false;
    bool m_posledniZalohaProvedena = false;
    struct BehStatistiky;
    std::shared_ptr<BehStatistiky> m_statistika;   // the count running
    bool m_vykresleno = false;                      // the window has been painted once
    bool m_radkyHlaseny = false;                    // the start's timing line is under way
    bool m_statistikaPoVykresleni = false;          // a count waits for that paint
    void zastavitStatistiku();
    void vyplnitStatistiku(const StatistikaKatalogu &st);
    void skrytStatusStatistiky();
    void poPrvnimVykresleni();
    void hlasitRadkyNaObrazovce();
    bool m_aktualizaceBezi = false;
    QString m_nabizenyImport;   // the import package offered in this check
    QString m_chybaServeru;     // why the server gave no page in this check (null: it did)
    QString m_chybaImportu;     // why this automatic check installed no package
    TFormStatus *m_statusStatistiky = nullptr;
};

extern TmainForm *mainForm;
