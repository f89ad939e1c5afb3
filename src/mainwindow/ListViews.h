#pragma once
// The main window's tab strips with the list grids on their sheets, the table
// and slide views of the films and books lists, the tab change and the
// commands that move through the active list. TmainForm owns one and puts
// TabControlHlavni in its centre.
#include "database/IHlavniOkno.h"
#include "database/FiltrPanelu.h"
#include "database/StavDotazu.h"
#include "mainwindow/ListGrid.h"

#include <QObject>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

class ListViews : public QObject {
    Q_OBJECT
public:
    explicit ListViews(QWidget *window);
    ~ListViews() override;

    // Main tab strip: films 0, books 1, music 2, image item 3, contacts 4, loans 5, reservations 6.
    QTabWidget *TabControlHlavni;
    QWidget *TabItemFilmy, *TabItemKnihy, *TabItemHudba, *TabItemObrazek, *TabItemKontakty,
        *TabItemPujceni, *TabItemRezervace;
    QTabWidget *TabControlFilmy;
    QWidget *TabItemDatabaze, *TabItemDetail, *TabItemPrezentaceFilmu, *TabItemHerci;
    QTabWidget *TabControlKnihy;
    QWidget *TabItemDatabazeKnihy, *TabItemDetailKnihy, *TabItemPrezentaceKnihy, *TabItemAutori;
    QTabWidget *TabControlHudba;
    QWidget *TabItemDatabazeHudba, *TabItemDetailHudba, *TabItemPrezentaceHudba, *TabItemInterpreti;

    // View items at the right end of the films and books sub-strips.
    QLabel *LabelItemZobrazeni, *LabelItemZobrazeniKnihy;
    QToolButton *TabItemTabulka, *TabItemPodrobnosti, *TabItemMiniatury;
    QToolButton *TabItemTabulkaKnihy, *TabItemPodrobnostiKnihy, *TabItemMiniaturyKnihy;
    QAction *aTabulka, *aPodrobnosti, *aMiniatury, *aTabulkaKnihy, *aPodrobnostiKnihy, *aMiniaturyKnihy;

    // The grids and the thumbnail lists beside them.
    ListGrid *DBGridDatabaze, *DBGridDatabazeKnihy, *DBGridHerci, *DBGridHerciFilmy, *DBGridAutori,
        *DBGridKontakty, *DBGridPujceni, *DBGridRezervace, *DBGridDatabazeHudba;
    QListView *ImageListBox, *ImageListBoxKnihy;
    class SeznamMiniatur *MiniaturyFilmu = nullptr, *MiniaturyKnih = nullptr;
    QWidget *SpTBXPanelHerci;
    QSplitter *SpTBXSplitter3;

    // Navigation dock buttons and their commands.
    QToolButton *dpNavigaceSpeedButtonFirst, *dpNavigaceSpeedButtonPrior, *dpNavigaceSpeedButtonNext,
        *dpNavigaceSpeedButtonLast;
    QAction *aPrvni, *aPredchozi, *aDalsi, *aPosledni;
    QAction *aNastavitStejnouSirkuSloupcu;
    // Scroll items at the right end of the tab strips.
    QAction *aScrollLeftTabControl, *aScrollRightTabControl, *aScrollLeftTabControlFilmy,
        *aScrollRightTabControlFilmy, *aScrollLeftTabControlKnihy, *aScrollRightTabControlKnihy,
        *aScrollLeftTabControlHudba, *aScrollRightTabControlHudba;
    // Whether the tab strip's own scrolling can move it to the left (right).
    static bool MuzeRolovat(const QTabWidget *strip, bool vlevo);
    // Check items of the view menu for the contacts, loans and reservations tabs.
    QAction *mTabSheetKontakty, *mTabSheetPujceni, *mTabSheetRezervace;

    // The view state (which view each list shows, the remembered and the shown tabs) is that
    // of the settings values (Nastaveni), read at start and written at exit.
    // True while the saved view modes are applied: the view commands then run
    // even when their list's tab is not the active one.
    bool NacitaniZobrazeni = false;

    // Controls of other parts of the main window that the tab change updates;
    // a control left null is skipped.
    struct Ovladani {
        QLabel *LabelPocetZobrazenychUdajuNO = nullptr;
        QComboBox *tbHledejComboBoxPolozka = nullptr;
        QComboBox *ComboBoxFiltrTabulka = nullptr;
        QComboBox *ComboBoxFiltrSloupec = nullptr;
        QToolBar *tbRychlyFiltr = nullptr;
        QObject *SpeedButtonFiltr = nullptr;      // button or action: shown pressed
        QObject *tbPodrobnyFiltrButton = nullptr;
        std::array<QObject *, 8> tbPriznak{};     // tbPriznak1 .. tbPriznak8
        QWidget *GridNahled = nullptr;
        QWidget *GridNahledKnihy = nullptr;
    } ovladani;

    // Commands of other parts that the grids run (double-click, Delete): the window's
    // actions, run only while enabled; a null one does nothing.
    struct Prikazy {
        QAction *aUpravitZaznam = nullptr, *aSmazatZaznam = nullptr, *aPujcitVratit = nullptr;
        std::function<void()> ZobrazitDetail, ZobrazitDetailKnihy; // the detail tab's click handling
        std::function<void()> ObnovitMiniatury, ObnovitMiniaturyKnihy; // thumbnail view shown
        std::function<bool()> KatalogOtevren; // default: CestaDatabaze is not empty
    } prikazy;

    // Checked state of the tab items (the page shown by its strip).
    bool zobrazena(const QWidget *item) const;
    // The list whose tab shows: the list commands act on it; none on a detail, presentation
    // or music page.
    std::optional<Seznam> AktivniSeznam() const;
    // The list of the page that shows, its detail and presentation tabs counting for it (the tab
    // change, the detailed filter, sorting and the lending windows); and that of the navigation
    // commands (reservations have none).
    std::optional<Seznam> AktivniSeznamStranky() const;
    std::optional<Seznam> AktivniSeznamNavigace() const;
    // The list whose grid the column commands act on: the films (books) list page,
    // contacts, loans or reservations.
    std::optional<Seznam> AktivniSeznamMrizky() const;
    ListGrid *Mrizka(Seznam s) const;
    db::Query *Dotaz(Seznam s) const;
    bool katalogOtevren() const;

    // The navigation rule: all off for 0 or 1 rows, else by the position.
    static std::array<bool, 4> PravidloNavigace(int pocet, int pozice);
    void NastavitNavigaci(bool prvni, bool predchozi, bool dalsi, bool posledni);
    // What the data module asks of the main window (IHlavniOkno).
    ListGrid *MrizkaDM(SeznamDM s) const;
    void PripojitSeznam(SeznamDM s, db::DataSource *source);
    bool JeZalozkaZobrazena(Zalozka z) const;
    void PripojitMrizku(ListGrid *grid, db::DataSource *source) { grid->setDataSource(source); }
    // The titles of a list's grid for the search and filter boxes.
    QStringList TitulkySloupcu(Seznam s) const;
    QString TitulekPrvnihoRazeni(Seznam s) const;
    void NaplnitSloupceFiltru();
    // The field of the list grid's column with this caption (the last one when several carry
    // it) and the kind of value its table keeps there; an empty field when no column carries
    // the caption or the table lacks the field.
    struct PoleFiltru {
        QString pole;
        DruhHodnoty druh = DruhHodnoty::Text;
    };
    PoleFiltru PolePodleTitulku(Seznam s, const QString &titulek) const;

    // Reopens the list with its composed query (SestavitDotaz): display held meanwhile,
    // thumbnails marked stale, cursor on the first row, a shown thumbnail view rebuilt.
    // Returns the engine's error, empty when the list opened.
    QString ObnovitSeznam(Seznam s);
    // A command's change of the list's state, then the reopen. When the engine refuses the
    // new query the change is undone, the list reopened as it was and the error reported
    // (signal chyba), so no list is left closed or failing. True when the change stands.
    bool ZmenitSeznam(Seznam s, const std::function<void(StavSeznamu &)> &zmena);
    // A statement typed by the user as the list's query: one statement that only reads
    // (checked before it runs). Refused or failing, the list reopens with the text it had
    // and the error is reported (signal chyba). The list's StavDotazu is not changed.
    bool SpustitSQL(Seznam s, const QString &sql);
    // A click on a column header of a list grid, Ctrl held or not: sorts the list in the
    // database (cover columns excepted).
    void ZahlaviKlik(Seznam s, int column, bool ctrl);
    // The actors' films: a second click on the sorting column reverses it.
    void DBGridHerciFilmyHeaderClick(int column);

    // Applies the saved view state (activation of the main window).
    void ObnovitZobrazeni();
    // Applies the program's grid settings (Nastaveni) to the list grids: column moving,
    // grid lines, sort indication, selection colour without focus, fixed and locked
    // columns, hiding by dragging and the row height. Run when the window is shown and
    // after the settings are saved.
    void PouzitNastaveniMrizek();

public Q_SLOTS:
    void TabControlHlavniActiveTabChange();
    void aTabulkaExecute();
    void aPodrobnostiExecute();
    void aMiniaturyExecute();
    void aTabulkaKnihyExecute();
    void aPodrobnostiKnihyExecute();
    void aMiniaturyKnihyExecute();
    void mTabSheetKontaktyClick();
    void mTabSheetPujceniClick();
    void mTabSheetRezervaceClick();
    void SpTBXPanelHerciResize();
    void aPrvniExecute();
    void aPredchoziExecute();
    void aDalsiExecute();
    void aPosledniExecute();
    void aNastavitStejnouSirkuSloupcuExecute();
    void aScrollLeftTabControlExecute();
    void aScrollRightTabControlExecute();
    void aScrollLeftTabControlFilmyExecute();
    void aScrollRightTabControlFilmyExecute();
    void aScrollLeftTabControlKnihyExecute();
    void aScrollRightTabControlKnihyExecute();
    void aScrollLeftTabControlHudbaExecute();
    void aScrollRightTabControlHudbaExecute();
    // Runs whenever the application becomes idle: the scroll items follow their strips.
    void ApplicationEvents1ActionUpdate();
    void NaplnitFilmyHerce();
    void DBGridHerciCellClick();
    void DBGridHerciFilmyCellClick(int column, int row);
    void DBGridDatabazeDblClick();
    void DBGridDatabazeKnihyDblClick();
    void DBGridDatabazeKeyDown(int key);

Q_SIGNALS:
    // A list command failed; the text is for the user.
    void chyba(const QString &text);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    enum class Pohled { Tabulka, Slidy, Miniatury };
    void zmenitPohled(bool knihy, Pohled p);
    QString otevritSeznam(Seznam s, const QString &sql, bool vlastni);
    static void spustit(QAction *prikaz);
    void ukazatNahled();
    void otevritFilmyHerce(db::Query &filmy);
    void pohyb(const std::function<void(db::Query &)> &move, bool dopredu);
    void nastavitViditelnostZalozky(int index, QAction *item, bool &klic);
    QWidget *rolovaciPolozky(QTabWidget *strip, QWidget *corner, QAction *vlevo, QAction *vpravo);
    static void rolovat(QTabWidget *strip, bool vlevo);
    void nastavitIkonyZalozek();
    QAction *akce(const QString &name, void (ListViews::*slot)());
    void vytvoritStranu(bool knihy);
    int m_ikonyPro = -2; // the main tab the tab icons were last set for
};

// A LIKE pattern (escape character "\") matching the text literally anywhere.
QString VzorObsahuje(const QString &text);
