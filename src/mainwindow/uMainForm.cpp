/*
 * Builds the main window and carries out its commands. The constructor makes the list views,
 * actions, menus, toolbars, panels and timers; FormCreate then loads settings, language and the
 * catalogue, FormShow restores the layout after the first show, and closeEvent saves settings and
 * layout through FormClose. Commands reach the lists through Views: a filter command edits its
 * piece of the list's StavSeznamu inside ZmenitSeznam, while dialogs run through modalne and its
 * variants, which report errors and refresh the window. m_prvky maps object names to controls, and
 * Preloz uses those names to hand out captions.
 */
#include "mainwindow/uMainForm.h"

#include "platform/Paths.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSet>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentRun>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/Databaze.h"
#include "database/uDM.h"
#include "database/Editace.h"
#include "database/FiltrPanelu.h"
#include "databasewindows/uRazeniDatabaze.h"
#include "databasewindows/uRenovix.h"
#include "databasewindows/uZalohaDatabaze.h"
#include "output/uExport.h"
#include "lending/uPujceniVraceni.h"
#include "lending/uRezervace.h"
#include "lending/uEditaceCenaPujceni.h"
#include "output/uStatistiky.h"
#include "lending/uTrzba.h"
#include "output/uTisk.h"
#include "mainwindow/CommandRegister.h"
#include "mainwindow/ImageList.h"
#include "mainwindow/OtazkaBezDatabaze.h"
#include "mainwindow/GridNahledu.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/Miniatury.h"
#include "mainwindow/GridState.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/RozlozeniNastroju.h"
#include "mainwindow/SekceRozlozeni.h"
#include "mainwindow/Skiny.h"
#include "mainwindow/Miniatury.h"
#include "mainwindow/uCalendar.h"
#include "mainwindow/uCustomize.h"
#include "mainwindow/uUlozitRozlozeni.h"
#include "mainwindow/WebPanes.h"
#include "mainwindow/MainWindowTexts.h"
#include "texts/PricinaZapisu.h"
#include "texts/PricinaZdroje.h"
#include "mainwindow/ProgramValues.h"
#include "import/uImportDatabaze.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/StandardniIkona.h"
#include "mainwindow/uOAplikaci.h"
#include "mainwindow/uVytvoritNovouDatabazi.h"
#include "output/uInformovatONovinkach.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/db/Query.h"
#include "platform/SystemHelpers.h"
#include "platform/TextHelpers.h"
#include "platform/TaskDialog.h"
#include "widgets/MemoEdit.h"
#include "mainwindow/uStatus.h"
#include "platform/db/Compaction.h"
#include "queries/DialogyDotazu.h"
#include "queries/uNastaveniRychlehoFiltru.h"
#include "queries/uPodrobnyFiltr.h"
#include "queries/uSQLEdit.h"
#include "queries/PrikazyZaznamu.h"
#include "settings/Nastaveni.h"
#include "settings/uNastaveni.h"
#include "settings/uWizard.h"
#include "texts/Texty.h"

// Set by the first window built and cleared by the destructor of the window it points to, so it
// can be null both before start-up and after the end; code that runs at those times has to test
// it.
TmainForm *mainForm = nullptr;

// ---- Construction -----------------------------------------------------------


TmainForm::TmainForm(QWidget *parent, Stavba stavba) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("Tabulon"));
    resize(1276, 650);
    setDockNestingEnabled(true);

    // The order of these calls matters. vytvoritAkce copies actions out of Views, the menus and
    // toolbars are filled with those actions, tbCiselniky reuses submenus made by vytvoritMenu,
    // vytvoritProhlizece wires commands that vytvoritAkce left without a handler, and
    // vytvoritPanely needs the navigation buttons of Views and the toggle action of
    // tbPodrobnyFiltr.
    Views = new ListViews(this);
    vytvoritAkce();
    vytvoritMenu();
    vytvoritNastrojoveListy();
    vytvoritZalozky();
    vytvoritProhlizece();
    vytvoritPanely();
    vytvoritStavovyRadek();
    vytvoritCasovace();
    vytvoritAktualizaci();
    m_prvky.insert(QStringLiteral("mainForm"), this);

    // What the tab change updates and runs elsewhere in the window.
    ListViews::Ovladani &o = Views->ovladani;
    // Views gets plain pointers to controls this window built, so the assignment has to come after
    // the toolbars and panels exist; taken earlier, the pointers would not yet lead to the real
    // controls.
    o.LabelPocetZobrazenychUdajuNO = Label(QStringLiteral("LabelPocetZobrazenychUdajuNO"));
    o.tbHledejComboBoxPolozka = tbHledejComboBoxPolozka;
    o.ComboBoxFiltrTabulka = ComboBoxFiltrTabulka;
    o.ComboBoxFiltrSloupec = ComboBoxFiltrSloupec;
    o.tbRychlyFiltr = tbRychlyFiltr;
    o.SpeedButtonFiltr = aFiltr;
    o.tbPodrobnyFiltrButton = aPodrobnyFiltr;
    for (int i = 0; i < 8; ++i)
        o.tbPriznak[i] = tbPriznakTlacitka[i];
    // Asked afresh at each call, so the answer follows CestaDatabaze: an empty path means, here
    // and in the rest of the window, that no catalogue is open.
    Views->prikazy.KatalogOtevren = [] { return !Databaze::CestaDatabaze.isEmpty(); };
    Views->prikazy.aUpravitZaznam = aUpravitZaznam;
    Views->prikazy.aSmazatZaznam = aSmazatZaznam;
    Views->prikazy.aPujcitVratit = aPujcitVratit;
    connect(Views, &ListViews::chyba, this,
            [this](const QString &text) { TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), text); });

    // The sort order dialog follows these tabs and grids.
    PripojitRazeniKOknu(Views);
    // Which record commands make sense depends on the outer tab and on the inner one, so a change
    // in any of the four strips works them out again. The call after the loop sets the state for
    // the tabs shown at the start, for which no signal comes.
    for (QTabWidget *strip : {Views->TabControlHlavni, Views->TabControlFilmy, Views->TabControlKnihy,
                              Views->TabControlHudba})
        connect(strip, &QTabWidget::currentChanged, this, &TmainForm::nastavitPrikazyZaznamu);
    nastavitPrikazyZaznamu();

    // Only an empty global is filled: a second window does not take over from the first. The
    // destructor keeps the same rule and clears a pointer only when it leads to this window.
    if (!mainForm)
        mainForm = this;
    if (DM && !DM->HlavniOkno)
        DM->HlavniOkno = this;
    m_stavba = stavba;
    if (stavba == Stavba::Hned)
        DokoncitStavbu();
}

// Finishes what the constructor may have put off. The flag makes repeated calls harmless, and it
// is set before the work, so a call coming back in during the work does nothing either. With
// Stavba::Hned the constructor calls this itself.
void TmainForm::DokoncitStavbu()
{
    if (m_stavbaDokoncena)
        return;
    m_stavbaDokoncena = true;
    vytvoritMenuMrizek();
    // The program's date picker, kept for every date field; a window built at once (by a tool
    // or a test) leaves it to the first field that asks.
    if (m_stavba == Stavba::PoVykresleni && !FormCalendar)
        FormCalendar = new TFormCalendar(this);
}

TmainForm::~TmainForm()
{
    // A calendar whose parent is this window is deleted by Qt along with the other children, after
    // this body has run. The global is cleared here, since VybratDoPole would otherwise find a
    // non-null pointer to a deleted object and use it.
    if (FormCalendar && FormCalendar->parent() == this)
        FormCalendar = nullptr;   // goes with the window
    zastavitStatistiku();
    if (DM && DM->HlavniOkno == this)
        DM->HlavniOkno = nullptr;
    if (mainForm == this)
        mainForm = nullptr;
}

// Makes a command and enters it in m_prvky under its object name. That name does more than
// identify the object: Preloz finds the caption's target by it, and the settings file stores the
// shortcut as "Shortcut." plus the name, so a renamed command loses its stored shortcut.
QAction *TmainForm::akce(const char *name)
{
    auto *a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    m_prvky.insert(a->objectName(), a);
    return a;
}

void TmainForm::vytvoritAkce()
{
    // The window's commands and their handlers; a command without one is not built yet
    // and stays disabled (CommandRegister).
    using H = void (TmainForm::*)();
    // One row for each command: the member to fill, its name and its handler. S(aTisk) expands to
    // the member aTisk, the text "aTisk" and the method aTiskExecute, so a new command needs a
    // member and a method that follow this naming. BEZ gives a null handler, which the loop below
    // turns into MarkUnwired.
    const struct {
        QAction *TmainForm::*clen;
        const char *name;
        H handler;
    } prikazy[] = {
#define BEZ(n) {&TmainForm::n, #n, nullptr}
#define S(n) {&TmainForm::n, #n, &TmainForm::n##Execute}
        S(aKonec), S(aNovaPolozka), S(aUpravitZaznam), S(aSmazatZaznam), S(aKartaUlozitZaznam),
        S(aKartaNacistZaznam), S(aKartaUlozitVse), S(aKartaNacistVse), S(aTisk), S(aZrusitFiltr),
        S(aNastaveniFiltru), S(aNastaveniProgramu), S(aWizard),
        S(aTBHledej), S(aTBHledejDalsi), S(aSQLEdit), S(aSQL), S(aSQLZrusit), S(aSQLUlozitDotaz),
        S(aSQLSmazatDotaz), S(aCustomize), BEZ(amHledej), S(aVytvoritNovouDatabazi), S(aOtevritDatabazi),
        S(aZavritDatabazi), S(aFiltr), S(aZrusit), S(aPujcitVratit), S(aRezervace), S(aOAplikaci),
        S(aUlozitRozlozeni), S(aImportDatabaze), S(aSmazatRozlozeni), S(aZobrazitSkrytSloupce),
        S(aZmenaVzhledu), S(aVynulovatVlastniPocitadlo),
        S(aUlozitJakoNovouPolozku), S(aExportDatabaze), S(aAktualizace), S(aZalohovatDatabazi),
        S(aStatistiky), S(aPrecislovatDatabazi), S(aInformovatONovinkach), S(aOptimalizovatDatabazi),
        S(aPodrobnyFiltr), S(aZrusitPodrobnyFiltr), S(aPujcovne), S(aTrzba),
        S(aSmazatVse), S(aZobrazitFiltr), S(aRazeniDatabaze), S(aSmazatPriznak), BEZ(aPDF), BEZ(aHTML),
        BEZ(aZpet), BEZ(aVpred), BEZ(aStop), BEZ(aRefresh), S(aUlozitFiltr), S(aSmazatFiltr),
        S(aSlideDesigner),
        S(aZobrazitWebVyrobce),
#undef S
#undef BEZ
    };
    for (const auto &p : prikazy) {
        QAction *a = this->*p.clen = akce(p.name);
        if (p.handler)
            CommandRegister::Wire(a, this, p.handler);
        else
            CommandRegister::MarkUnwired(a);
    }
    // The view and navigation commands belong to the list views (they register their own).
    for (auto [member, action] : {std::pair{&aTabulka, Views->aTabulka}, {&aPodrobnosti, Views->aPodrobnosti},
                                  {&aMiniatury, Views->aMiniatury}, {&aTabulkaKnihy, Views->aTabulkaKnihy},
                                  {&aPodrobnostiKnihy, Views->aPodrobnostiKnihy},
                                  {&aMiniaturyKnihy, Views->aMiniaturyKnihy}, {&aPrvni, Views->aPrvni},
                                  {&aPredchozi, Views->aPredchozi}, {&aDalsi, Views->aDalsi},
                                  {&aPosledni, Views->aPosledni},
                                  {&aNastavitStejnouSirkuSloupcu, Views->aNastavitStejnouSirkuSloupcu}}) {
        *member = action;
        // These actions are created by Views but entered in this window's m_prvky, so that Preloz
        // can give them their captions like the commands made here.
        m_prvky.insert(action->objectName(), action);
    }

    aKonec->setIcon(StandardniIkona(QStyle::SP_DialogCloseButton, this));
    aVytvoritNovouDatabazi->setIcon(StandardniIkona(QStyle::SP_FileIcon, this));
    aOtevritDatabazi->setIcon(StandardniIkona(QStyle::SP_DialogOpenButton, this));
    aZavritDatabazi->setIcon(StandardniIkona(QStyle::SP_DialogDiscardButton, this));
    aOAplikaci->setIcon(StandardniIkona(QStyle::SP_MessageBoxInformation, this));
    // The filter panel shows these two by picture only (their captions are hints).
    aUlozitFiltr->setIcon(StandardniIkona(QStyle::SP_DialogSaveButton, this));
    aSmazatFiltr->setIcon(StandardniIkona(QStyle::SP_TrashIcon, this));
    aKonec->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
}

void TmainForm::vytvoritMenu()
{
    tbMenu = menuBar();
    tbMenu->setObjectName(QStringLiteral("tbMenu"));
    m_prvky.insert(QStringLiteral("tbMenu"), tbMenu);
    // Makes an untitled menu and registers it by name; the title comes with Preloz. A menu has to
    // be added to its parent separately with addMenu, because giving it a parent only settles who
    // deletes it.
    auto menu = [this](QWidget *parent, const char *name) {
        auto *m = new QMenu(parent);
        m->setObjectName(QLatin1String(name));
        m_prvky.insert(m->objectName(), m);
        return m;
    };
    auto polozka = [this](QMenu *m, const char *name) {
        QAction *a = m->addAction(QString());
        a->setObjectName(QLatin1String(name));
        CommandRegister::MarkUnwired(a);   // the code-list form opens them once it exists
        m_prvky.insert(a->objectName(), a);
        return a;
    };

    mSoubor = menu(this, "mSoubor");
    mSoubor->addActions({aVytvoritNovouDatabazi, aOtevritDatabazi, aZavritDatabazi});
    mSoubor->addSeparator();
    mKarta = menu(mSoubor, "mKarta");
    mKarta->addActions({aKartaUlozitZaznam, aKartaNacistZaznam});
    mKarta->addSeparator();
    mKarta->addActions({aKartaUlozitVse, aKartaNacistVse});
    mSoubor->addMenu(mKarta);
    mSoubor->addSeparator();
    mSoubor->addActions({aImportDatabaze, aExportDatabaze, aTisk, aInformovatONovinkach});
    mSoubor->addSeparator();
    mSoubor->addAction(aKonec);
    tbMenu->addMenu(mSoubor);

    mDatabaze = menu(this, "mDatabaze");
    mDatabaze->addActions({aNovaPolozka, aUpravitZaznam, aUlozitJakoNovouPolozku});
    mSmazatZaznam = menu(mDatabaze, "mSmazatZaznam");
    mSmazatZaznam->addActions({aSmazatZaznam, aSmazatVse, aSmazatPriznak});
    mDatabaze->addMenu(mSmazatZaznam);
    mDatabaze->addSeparator();
    mDatabaze->addActions({aPujcitVratit, aRezervace, aPujcovne, aTrzba});
    mDatabaze->addSeparator();
    mDatabaze->addActions({amHledej, aFiltr, aZrusitFiltr, aZobrazitFiltr, aPodrobnyFiltr, aZrusitPodrobnyFiltr,
                           aSQLEdit});
    mDatabaze->addSeparator();
    mDatabaze->addActions({aZalohovatDatabazi, aOptimalizovatDatabazi, aRazeniDatabaze, aPrecislovatDatabazi,
                           aVynulovatVlastniPocitadlo, aStatistiky});
    tbMenu->addMenu(mDatabaze);

    mZobrazit = menu(this, "mZobrazit");
    mZobrazit->addActions({aTabulka, aPodrobnosti, aMiniatury});
    mZobrazit->addSeparator();
    mPanel = menu(mZobrazit, "mPanel");
    mPanelyNastroju = menu(mZobrazit, "mPanelyNastroju");
    mZobrazit->addMenu(mPanel);
    mZobrazit->addMenu(mPanelyNastroju);
    mZobrazit->addSeparator();
    // The three entries are owned by Views. The window keeps copies of the pointers, shows them in
    // its View menu and registers them for translation.
    mTabSheetKontakty = Views->mTabSheetKontakty;
    mTabSheetPujceni = Views->mTabSheetPujceni;
    mTabSheetRezervace = Views->mTabSheetRezervace;
    for (QAction *a : {mTabSheetKontakty, mTabSheetPujceni, mTabSheetRezervace}) {
        mZobrazit->addAction(a);
        m_prvky.insert(a->objectName(), a);
    }
    mZobrazit->addSeparator();
    mTema = menu(mZobrazit, "mTema");
    mZobrazit->addMenu(mTema);
    mZobrazit->addActions({aZmenaVzhledu, aZobrazitSkrytSloupce, aNastavitStejnouSirkuSloupcu, aSlideDesigner,
                           aUlozitRozlozeni, aSmazatRozlozeni, aCustomize});
    tbMenu->addMenu(mZobrazit);

    mCiselniky = menu(this, "mCiselniky");
    mCiselnikFilmy = menu(mCiselniky, "mCiselnikFilmy");
    for (const char *n : {"mFormatVidea", "mHlavniRole", "mHudba", "mKamera", "mNamet", "mOceneni", "mProducent",
                          "mRezie", "mScenar", "mTitulky", "mTypMedia", "mUmisteni", "mVydavatelstvi", "mZanr",
                          "mZeme", "mZvuk", "mVlastniPole"})
        polozka(mCiselnikFilmy, n);
    mCiselnikKnihy = menu(mCiselniky, "mCiselnikKnihy");
    for (const char *n : {"mAutor", "mPrekladatel", "mIlustrace", "mAutorObalky", "mPodzanr", "mEdice",
                          "mTypPublikace", "mSerie", "mPoradiVSerii", "mVydani", "mVazba", "mJazyk",
                          "mJazykOriginalu", "mNakladatelstvi", "mKnizniFond", "mVlastniPoleKnihy"})
        polozka(mCiselnikKnihy, n);
    mCiselnikCD = menu(mCiselniky, "mCiselnikCD");
    mCiselnikCD->setEnabled(false);
    mCiselniky->addMenu(mCiselnikFilmy);
    mCiselniky->addMenu(mCiselnikKnihy);
    mCiselniky->addMenu(mCiselnikCD);
    tbMenu->addMenu(mCiselniky);

    mKonfigurace = menu(this, "mKonfigurace");
    mKonfigurace->addActions({aNastaveniProgramu, aWizard, aNastaveniFiltru});
    tbMenu->addMenu(mKonfigurace);

    mOaplikaci = menu(this, "mOaplikaci");
    mOaplikaci->addActions({aAktualizace, aOAplikaci});
    tbMenu->addMenu(mOaplikaci);
}

// Makes a docked toolbar. The object name must be set and must stay the same between runs:
// saveState and restoreState recognise a toolbar by it, ulozitStavOkna builds the "Text." key of
// its button style from it, and Preloz looks up its caption by it.
QToolBar *TmainForm::lista(const char *name, Qt::ToolBarArea area)
{
    auto *tb = new QToolBar(this);
    tb->setObjectName(QLatin1String(name));
    tb->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    addToolBar(area, tb);
    CommandRegister::MarkWired(tb->toggleViewAction());   // Qt shows and hides it
    m_prvky.insert(tb->objectName(), tb);
    return tb;
}

void TmainForm::vytvoritNastrojoveListy()
{
    auto popisek = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setContentsMargins(4, 0, 4, 0);
        m_prvky.insert(l->objectName(), l);
        return l;
    };
    auto seznam = [this](const char *name, bool editable, int width) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        c->setMinimumWidth(width);
        return c;
    };

    tbSoubor = lista("tbSoubor");
    tbSoubor->addActions({aVytvoritNovouDatabazi, aOtevritDatabazi, aZavritDatabazi, aTisk});
    tbDatabaze = lista("tbDatabaze");
    tbDatabaze->addActions({aNovaPolozka, aUpravitZaznam, aSmazatZaznam, aPujcitVratit, aRezervace});
    tbZobrazit = lista("tbZobrazit");
    tbZobrazit->addActions({aTabulka, aPodrobnosti, aMiniatury});
    tbFunkce = lista("tbFunkce");
    tbFunkce->addActions({aZalohovatDatabazi, aStatistiky, aImportDatabaze, aExportDatabaze, aInformovatONovinkach});
    tbKonfigurace = lista("tbKonfigurace");
    tbKonfigurace->addActions({aNastaveniProgramu});
    tbCiselniky = lista("tbCiselniky");
    // The toolbar's drop-down shows the very menus that hang in the menu bar rather than copies,
    // so an entry enabled or renamed in one place is so in the other as well.
    tbmCiselniky = new QMenu(this);
    tbmCiselniky->setObjectName(QStringLiteral("tbmCiselniky"));
    tbmCiselniky->addMenu(mCiselnikFilmy);
    tbmCiselniky->addMenu(mCiselnikKnihy);
    m_prvky.insert(QStringLiteral("tbmCiselniky"), tbmCiselniky);
    tbCiselniky->addAction(tbmCiselniky->menuAction());
    tbOaplikaci = lista("tbOaplikaci");
    tbOaplikaci->addActions({aAktualizace, aOAplikaci});
    addToolBarBreak();

    tbHledej = lista("tbHledej");
    tbHledejText = popisek("tbHledejText");
    tbHledejComboBoxPolozka = seznam("tbHledejComboBoxPolozka", false, 140);
    tbHledejEdit = new QLineEdit(this);
    tbHledejEdit->setObjectName(QStringLiteral("tbHledejEdit"));
    tbHledejEdit->setMinimumWidth(140);
    tbHledej->addWidget(tbHledejText);
    tbHledej->addWidget(tbHledejComboBoxPolozka);
    tbHledej->addWidget(tbHledejEdit);
    tbHledej->addActions({aTBHledej, aTBHledejDalsi});
    // State 2 means that the text changed since the last search. hledat reads it to tell a new
    // search from a continued one: for a new text the plain search starts at the first row,
    // otherwise it goes on behind the current row.
    connect(tbHledejEdit, &QLineEdit::textChanged, this, [this] { StavHledaniSeznamu = 2; });
    connect(tbHledejEdit, &QLineEdit::returnPressed, aTBHledej, &QAction::trigger);

    tbSQL = lista("tbSQL");
    tbSQLtext = popisek("tbSQLtext");
    tbSQLComboBox = seznam("tbSQLComboBox", true, 260);
    tbSQL->addWidget(tbSQLtext);
    tbSQL->addWidget(tbSQLComboBox);
    tbSQL->addActions({aSQL, aSQLZrusit, aSQLUlozitDotaz, aSQLSmazatDotaz, aSQLEdit});

    tbRozlozeni = lista("tbRozlozeni");
    tbRozlozeniText = popisek("tbRozlozeniText");
    tbRozvrzeniComboBox = seznam("tbRozvrzeniComboBox", false, 120);
    connect(tbRozvrzeniComboBox, &QComboBox::activated, this, &TmainForm::tbRozvrzeniComboBoxClick);
    tbRozlozeni->addWidget(tbRozlozeniText);
    tbRozlozeni->addWidget(tbRozvrzeniComboBox);
    tbRozlozeni->addActions({aUlozitRozlozeni, aSmazatRozlozeni});
    addToolBarBreak();

    tbPriznak = lista("tbPriznak");
    // The index i runs from 0 to 7, while names, captions and icons count from 1. The place in the
    // array is also the place of the character in VzorPriznaku, so button 3 (i = 2) governs the
    // third character of the pattern.
    for (int i = 0; i < 8; ++i) {
        tbPriznakTlacitka[i] = tbPriznak->addAction(QString::number(i + 1));
        tbPriznakTlacitka[i]->setObjectName(QStringLiteral("tbPriznak%1").arg(i + 1));
        tbPriznakTlacitka[i]->setCheckable(true);
        tbPriznakTlacitka[i]->setIcon(ImageList_16x16.ikona(ImageList::priznak(i + 1)));
        CommandRegister::Wire(tbPriznakTlacitka[i], this, [this, i] { aPriznakExecute(i); });
    }
    auto *metoda = new QMenu(this);
    tbPriznakMetodaAND = metoda->addAction(QString());
    tbPriznakMetodaAND->setObjectName(QStringLiteral("tbPriznakMetodaAND"));
    tbPriznakMetodaOR = metoda->addAction(QString());
    tbPriznakMetodaOR->setObjectName(QStringLiteral("tbPriznakMetodaOR"));
    for (QAction *a : {tbPriznakMetodaAND, tbPriznakMetodaOR}) {
        a->setCheckable(true);
        m_prvky.insert(a->objectName(), a);
    }
    CommandRegister::Wire(tbPriznakMetodaAND, this, &TmainForm::tbPriznakMetodaANDClick);
    CommandRegister::Wire(tbPriznakMetodaOR, this, &TmainForm::tbPriznakMetodaORClick);
    tbPriznakMetodaAND->setChecked(true);
    auto *metodaTlacitko = new QToolButton(this);
    metodaTlacitko->setText(QStringLiteral("∧∨"));
    metodaTlacitko->setMenu(metoda);
    metodaTlacitko->setPopupMode(QToolButton::InstantPopup);
    tbPriznak->addWidget(metodaTlacitko);
    tbPriznak->addAction(aSmazatPriznak);

    tbPodrobnyFiltr = lista("tbPodrobnyFiltr");
    tbPodrobnyFiltrButton = new QToolButton(this);
    tbPodrobnyFiltrButton->setObjectName(QStringLiteral("tbPodrobnyFiltrButton"));
    tbPodrobnyFiltrButton->setDefaultAction(aPodrobnyFiltr);
    // The check mark of this action tells whether a detailed filter is in force. A click flips it
    // first, which is why aPodrobnyFiltrExecute begins by setting it back.
    aPodrobnyFiltr->setCheckable(true);
    tbPodrobnyFiltr->addWidget(tbPodrobnyFiltrButton);
    tbPodrobnyFiltr->addAction(aZrusitPodrobnyFiltr);
    tbPodrobnyFiltrZobrazitFiltr = new QToolButton(this);
    tbPodrobnyFiltrZobrazitFiltr->setObjectName(QStringLiteral("tbPodrobnyFiltrZobrazitFiltr"));
    tbPodrobnyFiltrZobrazitFiltr->setDefaultAction(aZobrazitFiltr);
    tbPodrobnyFiltr->addWidget(tbPodrobnyFiltrZobrazitFiltr);

    // Built from the language file's alphabet by the quick filter.
    tbRychlyFiltr = lista("tbRychlyFiltr", Qt::LeftToolBarArea);
    tbRychlyFiltr->setOrientation(Qt::Vertical);

    // The View menu's list of toolbars.
    const std::pair<const char *, QToolBar *> toolbars[] = {
        {"mZobrazitNastrojovaListaSoubor", tbSoubor},         {"mZobrazitNastrojovaListaDatabaze", tbDatabaze},
        {"mZobrazitNastrojovaListaZobrazit", tbZobrazit},     {"mZobrazitNastrojovaListaFunkce", tbFunkce},
        {"mZobrazitNastrojovaListaKonfigurace", tbKonfigurace}, {"mZobrazitNastrojovaListaCiselniky", tbCiselniky},
        {"mZobrazitNastrojovaListaOaplikaci", tbOaplikaci},   {"mZobrazitNastrojovaListaHledej", tbHledej},
        {"mZobrazitNastrojovaListaSQL", tbSQL},               {"mZobrazitNastrojovaListaLayouts", tbRozlozeni},
        {"mZobrazitNastrojovaListaPriznak", tbPriznak},       {"mZobrazitNastrojovaListaRychlyFiltr", tbRychlyFiltr}};
    // The menu bar is no toolbar and has no toggle action of its own, so this one is made by hand.
    // It is stored under the bar's object name, in the same map as the toolbars' toggles, and
    // starts checked because the bar starts visible.
    QAction *menuToggle = mPanelyNastroju->addAction(QString());
    menuToggle->setObjectName(QStringLiteral("mZobrazitNastrojovaListaMenu"));
    menuToggle->setCheckable(true);
    menuToggle->setChecked(true);
    connect(menuToggle, &QAction::toggled, tbMenu, &QWidget::setVisible);
    CommandRegister::MarkWired(menuToggle);
    m_prvky.insert(menuToggle->objectName(), menuToggle);
    mZobrazitNastrojovaLista.insert(QStringLiteral("tbMenu"), menuToggle);
    for (const auto &[name, tb] : toolbars) {
        // Naming Qt's own toggle action lets Preloz find it. Its text needs setting separately,
        // because Qt copies the toolbar's window title into it each time that title changes.
        QAction *a = tb->toggleViewAction();
        a->setObjectName(QLatin1String(name));
        mPanelyNastroju->addAction(a);
        m_prvky.insert(a->objectName(), a);
        mZobrazitNastrojovaLista.insert(tb->objectName(), a);
    }
}

void TmainForm::vytvoritZalozky()
{
    setCentralWidget(Views->TabControlHlavni);
    // A tab's caption is keyed by its sheet's name.
    const std::pair<const char *, QWidget *> sheets[] = {
        {"TabSheetFilmy", Views->TabItemFilmy},
        {"TabSheetKnihy", Views->TabItemKnihy},
        {"TabSheetCD", Views->TabItemHudba},
        {"TabSheetKontakty", Views->TabItemKontakty},
        {"TabSheetPujceni", Views->TabItemPujceni},
        {"TabSheetRezervace", Views->TabItemRezervace},
        {"TabSheetDatabaze", Views->TabItemDatabaze},
        {"TabSheetDetail", Views->TabItemDetail},
        {"TabSheetPrezentaceFilmu", Views->TabItemPrezentaceFilmu},
        {"TabSheetHerci", Views->TabItemHerci},
        {"TabSheetDatabazeKnihy", Views->TabItemDatabazeKnihy},
        {"TabSheetDetailKnihy", Views->TabItemDetailKnihy},
        {"TabSheetPrezentaceKnihy", Views->TabItemPrezentaceKnihy},
        {"TabSheetAutori", Views->TabItemAutori}};
    // The key belongs to the language file and need not match the member: the sheet TabItemHudba,
    // for instance, is registered as TabSheetCD. Preloz finds the sheet under the key and puts the
    // text on its tab.
    for (const auto &[name, sheet] : sheets)
        m_prvky.insert(QLatin1String(name), sheet);
    m_prvky.insert(QStringLiteral("LabelItemZobrazeni"), Views->LabelItemZobrazeni);
    m_prvky.insert(QStringLiteral("LabelItemZobrazeniKnihy"), Views->LabelItemZobrazeniKnihy);

    // The sheets' own toolbars: the list navigation while editing, the detail page's
    // commands and the presentation browser's navigation.
    auto listaListu = [this](QWidget *sheet, const char *name, QList<QAction *> actions) {
        // These toolbars are laid into their sheet and not docked in the main window, so saveState
        // and restoreState do not cover them. Their button style is still saved, because
        // findChildren reaches down to them. A sheet without a box layout gets the toolbar as a
        // child but not into a layout.
        auto *tb = new QToolBar(sheet);
        tb->setObjectName(QLatin1String(name));
        tb->addActions(actions);
        CommandRegister::MarkWired(tb->toggleViewAction());
        m_prvky.insert(tb->objectName(), tb);
        // Position 0 puts the toolbar above what the sheet already holds.
        if (auto *layout = qobject_cast<QBoxLayout *>(sheet->layout()))
            layout->insertWidget(0, tb);
        return tb;
    };
    tbMainFormEditNavigace = listaListu(Views->TabItemDatabaze, "tbMainFormEditNavigace", {});
    tbMainFormEditNavigaceKnihy = listaListu(Views->TabItemDatabazeKnihy, "tbMainFormEditNavigaceKnihy", {});
    tbMainFormEditNavigaceHudba = listaListu(Views->TabItemDatabazeHudba, "tbMainFormEditNavigaceHudba", {});
    for (QToolBar *tb : {tbMainFormEditNavigace, tbMainFormEditNavigaceKnihy, tbMainFormEditNavigaceHudba})
        tb->hide();   // shown by the editing code while it edits in the list
    tbMainFormDetail = listaListu(Views->TabItemDetail, "tbMainFormDetail", {aTisk, aPDF, aHTML});
    tbMainFormDetailKnihy = listaListu(Views->TabItemDetailKnihy, "tbMainFormDetailKnihy", {aTisk, aPDF, aHTML});
    tbMainFormNavigace = listaListu(Views->TabItemPrezentaceFilmu, "tbMainFormNavigace", {aZpet, aVpred, aStop, aRefresh});
    tbMainFormNavigaceKnihy =
        listaListu(Views->TabItemPrezentaceKnihy, "tbMainFormNavigaceKnihy", {aZpet, aVpred, aStop, aRefresh});
    for (QToolBar *tb : {tbMainFormNavigace, tbMainFormNavigaceKnihy}) {
        tb->addSeparator();
        tb->addActions({aTisk, aPDF, aHTML});
    }
    tbMainFormNavigaceHudba =
        listaListu(Views->TabItemPrezentaceHudba, "tbMainFormNavigaceHudba", {aZpet, aVpred, aStop, aRefresh});
    for (QWidget *sheet : {Views->TabItemDetail, Views->TabItemDetailKnihy, Views->TabItemPrezentaceFilmu,
                           Views->TabItemPrezentaceKnihy, Views->TabItemPrezentaceHudba})
        if (auto *layout = qobject_cast<QBoxLayout *>(sheet->layout()))
            layout->addStretch(1);
}

void TmainForm::vytvoritProhlizece()
{
    // Gives the browser commands their handlers at last: vytvoritAkce entered aZpet, aVpred,
    // aStop, aRefresh, aHTML and aPDF without one, since the object that carries them out did not
    // exist yet. It is built after the tabs because it receives Views with its sheets.
    Prohlizece = new WebPanes(*Views, this);
    m_prvky.insert(QStringLiteral("tbEditNavigace"), Prohlizece->tbEditNavigace);
    m_prvky.insert(QStringLiteral("tbEditNavigaceKnihy"), Prohlizece->tbEditNavigaceKnihy);
    CommandRegister::Wire(aZpet, Prohlizece, &WebPanes::aZpetExecute);
    CommandRegister::Wire(aVpred, Prohlizece, &WebPanes::aVpredExecute);
    CommandRegister::Wire(aStop, Prohlizece, &WebPanes::aStopExecute);
    CommandRegister::Wire(aRefresh, Prohlizece, &WebPanes::aRefreshExecute);
    CommandRegister::Wire(aHTML, Prohlizece, &WebPanes::aHTMLExecute);
    CommandRegister::Wire(aPDF, Prohlizece, &WebPanes::aPDFExecute);
}

void TmainForm::Navigovat(Prohlizec p, const QString &adresa) { Prohlizece->Navigovat(p, adresa); }

void TmainForm::VytvoritNahled(bool knihy) { Prohlizece->VytvoritNahled(knihy); }

void TmainForm::vytvoritPanely()
{
    // Makes a dock panel around its content. As with the toolbars, the object name is what
    // restoreState matches a saved position with, and the key under which Preloz finds the panel
    // to title it.
    auto dok = [this](const char *name, Qt::DockWidgetArea area, QWidget *content) {
        auto *d = new QDockWidget(this);
        d->setObjectName(QLatin1String(name));
        d->setWidget(content);
        addDockWidget(area, d);
        CommandRegister::MarkWired(d->toggleViewAction());
        m_prvky.insert(d->objectName(), d);
        return d;
    };
    auto tlacitko = [](QWidget *parent, const char *name, QAction *action) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(action);
        b->hide();   // shown by the show handler
        return b;
    };

    // Navigation (SpTBXMultiDockLevy holds the four left panels, in this order).
    auto *nav = new QWidget;
    auto *navRow = new QHBoxLayout(nav);
    for (QToolButton *b : {Views->dpNavigaceSpeedButtonFirst, Views->dpNavigaceSpeedButtonPrior,
                           Views->dpNavigaceSpeedButtonNext, Views->dpNavigaceSpeedButtonLast}) {
        // The four buttons were created by Views; here they change parent and from now on live and
        // go with the navigation panel.
        b->setParent(nav);
        b->hide();   // shown by the show handler
        navRow->addWidget(b);
    }
    navRow->addStretch(1);
    dpNavigace = dok("dpNavigace", Qt::LeftDockWidgetArea, nav);

    auto *filtr = new QWidget;
    auto *filtrGrid = new QGridLayout(filtr);
    auto combo = [filtr](const char *name, bool editable) {
        auto *c = new QComboBox(filtr);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        c->hide();
        return c;
    };
    ComboBoxFiltrTabulka = combo("ComboBoxFiltrTabulka", false);
    ComboBoxFiltrSloupec = combo("ComboBoxFiltrSloupec", false);
    ComboBoxFiltrPodminka = combo("ComboBoxFiltrPodminka", false);
    ComboBoxFiltrText = combo("ComboBoxFiltrText", true);
    SpeedButtonUlozitFiltr = tlacitko(filtr, "SpeedButtonUlozitFiltr", aUlozitFiltr);
    SpeedButtonSmazatFiltr = tlacitko(filtr, "SpeedButtonSmazatFiltr", aSmazatFiltr);
    SpeedButtonFiltr = tlacitko(filtr, "SpeedButtonFiltr", aFiltr);
    SpeedButtonZrusitFiltr = tlacitko(filtr, "SpeedButtonZrusitFiltr", aZrusit);
    aFiltr->setCheckable(true);
    // The box holds saved filters, and its edit holds what the user types. Without a completer,
    // typing is not filled up into a saved entry, and NoInsert keeps Enter from adding the typed
    // text to the list; entries come in only through aUlozitFiltrExecute and the stored settings.
    ComboBoxFiltrText->setCompleter(nullptr);
    ComboBoxFiltrText->setInsertPolicy(QComboBox::NoInsert);
    connect(ComboBoxFiltrTabulka, &QComboBox::currentIndexChanged, Views, &ListViews::NaplnitSloupceFiltru);
    connect(ComboBoxFiltrText, &QComboBox::activated, this, &TmainForm::ComboBoxFiltrTextSelect);
    // textEdited comes from typing and not from setEditText. So a typed text gives up the chosen
    // saved filter, which aSmazatFiltrExecute then leaves alone, while Timer1Timer can rewrite the
    // edit and the choice still holds.
    connect(ComboBoxFiltrText->lineEdit(), &QLineEdit::textEdited, this, [this] { m_vybranyFiltrIndex = -1; });
    connect(ComboBoxFiltrText->lineEdit(), &QLineEdit::returnPressed, aFiltr, &QAction::trigger);
    filtrGrid->addWidget(ComboBoxFiltrTabulka, 0, 0, 1, 4);
    filtrGrid->addWidget(ComboBoxFiltrSloupec, 1, 0, 1, 4);
    filtrGrid->addWidget(ComboBoxFiltrPodminka, 2, 0, 1, 4);
    filtrGrid->addWidget(ComboBoxFiltrText, 3, 0, 1, 4);
    filtrGrid->addWidget(SpeedButtonUlozitFiltr, 4, 0);
    filtrGrid->addWidget(SpeedButtonSmazatFiltr, 4, 1);
    filtrGrid->addWidget(SpeedButtonFiltr, 4, 2);
    filtrGrid->addWidget(SpeedButtonZrusitFiltr, 4, 3);
    filtrGrid->setRowStretch(5, 1);
    dpFiltr = dok("dpFiltr", Qt::LeftDockWidgetArea, filtr);
    connect(dpFiltr, &QDockWidget::visibilityChanged, this, &TmainForm::dpFiltrVisibleChanged);

    dpStatistika = dok("dpStatistika", Qt::LeftDockWidgetArea, vytvoritPanelStatistiky());
    pripojitPanelStatistiky();

    MemoPoznamky = new MemoEdit;
    MemoPoznamky->setObjectName(QStringLiteral("MemoPoznamky"));
    MemoPoznamky->hide();
    dpPoznamky = dok("dpPoznamky", Qt::LeftDockWidgetArea, MemoPoznamky);

    ScrollBoxNahled = new QScrollArea;
    ScrollBoxNahled->setObjectName(QStringLiteral("ScrollBoxNahled"));
    ScrollBoxNahled->setWidgetResizable(true);
    PanelNahled = new QWidget;
    PanelNahled->setObjectName(QStringLiteral("PanelNahled"));
    new QVBoxLayout(PanelNahled);
    ScrollBoxNahled->setWidget(PanelNahled);
    dpNahled = dok("dpNahled", Qt::RightDockWidgetArea, ScrollBoxNahled);
    // The preview and its menus need PanelNahled and its layout in place, so these calls follow
    // the building of the panel.
    vytvoritNahled();
    pripojitMenuMrizek();
    propojitCiselniky();

    const std::pair<const char *, QDockWidget *> docks[] = {
        {"mZobrazitPanelNavigace", dpNavigace}, {"mZobrazitPanelFiltr", dpFiltr},
        {"mZobrazitPanelStatistika", dpStatistika}, {"mZobrazitPanelPoznamky", dpPoznamky},
        {"mZobrazitPanelNahled", dpNahled}};
    for (const auto &[name, dock] : docks) {
        QAction *a = dock->toggleViewAction();
        a->setObjectName(QLatin1String(name));
        mPanel->addAction(a);
        m_prvky.insert(a->objectName(), a);
        mZobrazitPanel.insert(dock->objectName(), a);
    }
    // The detailed filter has no panel of its own: its item shows its toolbar.
    QAction *podrobny = tbPodrobnyFiltr->toggleViewAction();
    podrobny->setObjectName(QStringLiteral("mZobrazitPanelPodrobnyFiltr"));
    mPanel->addAction(podrobny);
    m_prvky.insert(podrobny->objectName(), podrobny);
    mZobrazitPanel.insert(QStringLiteral("dpPodrobnyFiltr"), podrobny);
}

void TmainForm::vytvoritStavovyRadek()
{
    auto polozka = [this](const char *name, int stretch) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        statusBar()->addWidget(l, stretch);
        m_prvky.insert(l->objectName(), l);
        return l;
    };
    StatusBarLabelItemDatabaze = polozka("StatusBarLabelItemDatabaze", 1);
    StatusBarLabelItemDatabazeKontakty = polozka("StatusBarLabelItemDatabazeKontakty", 0);
    StatusBarLabelItemDatabazeCiselnik = polozka("StatusBarLabelItemDatabazeCiselnik", 0);
    // The maker's item stands at the right end, after every item above.
    auto *vyrobce = new QToolButton(this);
    vyrobce->setObjectName(QStringLiteral("StatusBarItemVyrobce"));
    vyrobce->setAutoRaise(true);
    vyrobce->setDefaultAction(aZobrazitWebVyrobce);
    statusBar()->addPermanentWidget(vyrobce);
}

void TmainForm::vytvoritCasovace()
{
    auto casovac = [this](const char *name, int interval) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        // A single-shot timer fires once after each start(), so a periodic run would need a new
        // start in its handler. The timers are only prepared here; none of them runs until some
        // code starts it.
        t->setSingleShot(true);   // each switches itself off when it fires
        return t;
    };
    TimerStatistika = casovac("TimerStatistika", 10);
    Timer1 = casovac("Timer1", 50);
    TimerKontrolaAktualizace = casovac("TimerKontrolaAktualizace", 2000);
    TimerAktualizace = casovac("TimerAktualizace", 3000);
    TimerAktualizaceImport = casovac("TimerAktualizaceImport", 3000);
    TimerVypnout = casovac("TimerVypnout", 2000);
    connect(Timer1, &QTimer::timeout, this, &TmainForm::Timer1Timer);
    connect(TimerKontrolaAktualizace, &QTimer::timeout, this, &TmainForm::TimerKontrolaAktualizaceTimer);
    connect(TimerStatistika, &QTimer::timeout, this, &TmainForm::TimerStatistikaTimer);
    // Ends the program for an update. The flag is set before close(), because FormClose reads it
    // and then leaves the working folder in place instead of deleting it.
    connect(TimerVypnout, &QTimer::timeout, this, [this] {
        Program::KonecPoAktualizaci = true;
        close();
    });
}

// Looks a control up by its object name. An unknown name gives null, which Preloz takes as a text
// without a control and skips.
QObject *TmainForm::prvek(const QString &name) const
{
    return m_prvky.value(name);
}

// ---- Create, show, activate, close ------------------------------------------

void TmainForm::FormCreate()
{
    // The desktop's own font is the system font here (no separate icon-title font).
    Program::NastavitSlozky();
    // NastavitSkin looks for a skin among the actions made here, so the menu has to be filled
    // before FormShow restores the stored skin through nacistStavOkna; a name not found there
    // changes nothing.
    NaplnitSkiny();
    for (const QAction *a : prikazyZkratek())
        m_vychoziZkratky.append(a->shortcut());
    // Dock order of the left dock: navigation, filter, statistics, notes.
    Databaze::CestaDatabaze.clear();

    // A first start: the wizard chooses the language and may create and open a catalogue
    // before anything is read.
    if (!QFileInfo::exists(Program::SouborNastaveni))
        aWizardExecute();
    // The catalogue the wizard left open, also when its settings could not be written.
    const QString odPruvodce = Databaze::CestaDatabaze;
    QString chyba;
    // A settings file found too large is set aside, and the settings are then read from a nameless
    // IniFile. The user is told only further down, once the language is loaded, because the
    // message comes from the language file.
    const OdlozeniNastaveni odlozeni = OdlozitNadmerneNastaveni(Program::SouborNastaveni);
    if (odlozeni.nadmerny) {
        IniFile zadne{QString()};
        NacistNastaveni(zadne, Nastaveni, StavDotazu);
    } else {
        NacistNastaveni(Program::SouborNastaveni, &chyba);
    }
    TFormExport::UklidPrerusenychExportu();
    tbSQLComboBox->clear();
    tbSQLComboBox->addItems(Nastaveni.ComboBoxSQL);
    tbSQLComboBox->setEditText(QStringLiteral("SELECT * FROM Seznam"));
    ComboBoxFiltrText->clear();
    ComboBoxFiltrText->addItems(Nastaveni.ComboBoxFiltr);
    // The catalogue named in the settings comes first; the wizard's one is used when the settings
    // name none.
    Databaze::CestaDatabaze = Nastaveni.Databaze.isEmpty() ? odPruvodce : Nastaveni.Databaze;

    // Any other stored value leaves the two choices as the constructor set them, with AND checked.
    if (Nastaveni.PriznakMetoda == QLatin1String("AND")) {
        tbPriznakMetodaAND->setChecked(true);
        tbPriznakMetodaOR->setChecked(false);
    } else if (Nastaveni.PriznakMetoda == QLatin1String("OR")) {
        tbPriznakMetodaAND->setChecked(false);
        tbPriznakMetodaOR->setChecked(true);
    }
    // Eight underscores stand for eight buttons that are not pressed, the same pattern
    // sestavitFiltrPriznaku builds when no flag is chosen.
    StavDotazu[Seznam::Filmy].VzorPriznaku = QStringLiteral("________");
    StavDotazu[Seznam::Knihy].VzorPriznaku = QStringLiteral("________");

    // The language must be loaded before Preloz hands out captions, and before DoplnitPrefixy,
    // which takes two texts from it.
    Texty::NacistJazyk(Texty::languageFilePath(Nastaveni.LanguageFile));
    Preloz();
    DoplnitPrefixy(Nastaveni, Texty::text(u"FORMNASTAVENIPROGRAMU", u"Prefix"),
                   Texty::text(u"FORMNASTAVENIPROGRAMU", u"PrefixKnihy"));
    if (odlozeni.nadmerny) {
        const QString soubor = QDir::toNativeSeparators(Program::SouborNastaveni);
        // One of four messages: the outcome is told apart by whether a new name was found for the
        // thing set aside and by whether it was a file at all. Without a new name the second
        // argument is the error, with one it is the new path.
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"),
                    odlozeni.novyNazev.isEmpty()
                        ? Texty::str(odlozeni.neniSoubor ? u"sNastaveniNeniSouborNelzeOdlozit" : u"sNastaveniNelzeOdlozit")
                              .arg(soubor, odlozeni.chyba)
                        : Texty::str(odlozeni.neniSoubor ? u"sNastaveniNeniSouborOdlozeno" : u"sNastaveniOdlozeno")
                              .arg(soubor, QDir::toNativeSeparators(odlozeni.novyNazev)));
    }

    VymazatStatistiku();
    const QString data = Texty::str(u"sVychoziAdresarProData");
    const QString vychoziData = AdresarDokumentu() + QLatin1Char('/') + data + QLatin1Char('/');
    Program::AdresarDat = vychoziData;
    // The data folder follows the catalogue: for /data/films/list.mdb it becomes /data/films/ with
    // the slash at the end, which the code that joins file names to it relies on.
    if (!Databaze::CestaDatabaze.isEmpty())
        Program::AdresarDat = QFileInfo(Databaze::CestaDatabaze).absolutePath() + QLatin1Char('/');
    // When the data folder is missing, the default one is created, not the catalogue's. Without a
    // catalogue the two are the same path.
    if (!QFileInfo(Program::AdresarDat).isDir())
        QDir().mkpath(vychoziData);
    // A catalogue in a folder that no longer exists: its sub-folders cannot be made (the folder
    // itself is not brought back); the start goes on.
    QDir(Program::AdresarDat).mkdir(Texty::str(u"sVychoziAdresarProObrazky"));
    QDir(Program::AdresarDat).mkdir(Texty::str(u"sVychoziAdresarZaloha"));
    // What ended processes left: catalogues they were creating, their private work folders.
    OdstranitNedokonceneKatalogy(Program::AdresarDat);
    Paths::removePrivateTempDirsOfEndedProcesses();

    // Read from memory: the program file may be a hundred megabytes to search.
    Program::VerzeProgramu = Program::VlastniVerze();
    setWindowTitle(windowTitle() + QLatin1Char(' ') + Program::VerzeProgramu);
    nastavitVelikostIkon(Nastaveni.VelikostIkon);

    if (!Databaze::CestaDatabaze.isEmpty()) {
        VymazatStatistiku();
        VyprazdnitNahled(false);
        // Three outcomes are told apart. A path still set after NacistDatabazi means the catalogue
        // is open; a path emptied by it means it was refused and the user already knows; an
        // exception leaves its reason in pricina. Without DM nothing is tried and the general
        // message appears.
        bool otevrena = false;
        bool ohlaseno = false;   // a refused version has had its own warning
        QString pricina;   // e.g. which program holds the catalogue
        try {
            if (DM) {
                NacistDatabazi(Databaze::CestaDatabaze);
                otevrena = !Databaze::CestaDatabaze.isEmpty();
                ohlaseno = !otevrena;
            }
        } catch (const std::exception &e) {
            otevrena = false;
            pricina = Texty::PricinaChyby(e);
        }
        if (!otevrena) {
            if (!ohlaseno) {
                TaskDialogRequest r;
                r.title = Texty::str(u"sChyba");
                r.text = pricina.isEmpty() ? Texty::str(u"sNepodariloSeOtevritDatabazi")
                                           : TextSPricinou(Texty::str(u"sNepodariloSeOtevritDatabazi"), pricina);
                r.icon = TaskIcon::Error;
                TaskDialog(this, r);
            }
            // From here on the empty path tells the rest of the window that no catalogue is open,
            // and FormShow will ask the user what to do.
            Databaze::CestaDatabaze.clear();
            VyprazdnitNahled(false);
            VymazatStatistiku();
        }
    }

    NaplnitSloupce(tbHledejComboBoxPolozka, Seznam::Filmy);
    // A panel filter does not outlive the run: each list starts with an empty one.
    for (StavSeznamu &s : StavDotazu.seznamy)
        s.FiltrPanelu.clear();
    {
        IniFile ini(Program::SouborNastaveni);
        RozlozeniNastroju::Smazat(ini, QStringLiteral("LastLayout"));
        ini.UpdateFile(); // a file that cannot be written keeps it; the start goes on
    }
    Program::KonecPoAktualizaci = false;
    Databaze::ObnovitMiniatury = true;
    Databaze::ObnovitMiniaturyKnihy = true;
}

// Runs FormShow once, at the first show made by the program. Spontaneous events come from the
// window system, for instance when a minimised window is restored, and do not count. m_shown is
// set before the call is queued, so a second show cannot queue it again.
void TmainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        // After the window is on screen, so a question it asks has a window to sit on.
        QMetaObject::invokeMethod(this, &TmainForm::FormShow, Qt::QueuedConnection);
    }
}

// Second half of the start, run from the event queue. The saved layout is restored first, then
// come the steps that may ask the user something. Such a question runs its own event loop in which
// the window can be closed, so m_closed is tested again after each of them; going on would work on
// a catalogue already closed.
void TmainForm::FormShow()
{
    if (m_closed)
        return;
    Views->TabControlHlavni->setTabVisible(Views->TabControlHlavni->indexOf(Views->TabItemHudba), false);
    Views->PouzitNastaveniMrizek();
    NacistRozlozeniTabulek();
    NacistRozlozeniKaret();
    VytvoritRychlyFiltr(Texty::languageFilePath(Nastaveni.LanguageFile));
    nacistStavOkna();
    PrizpusobitNahledDoku();
    NaplnitSeznamRozlozeni(AutomatickeRozlozeni());
    // The button that brings up the filter panel is needed only while the panel is hidden;
    // restoring the layout has just decided that.
    tbPodrobnyFiltrZobrazitFiltr->setVisible(!dpFiltr->isVisible());
    Nastaveni.ZobrazitPanelStatistiky = dpStatistika->isVisible();

    if (Databaze::CestaDatabaze.isEmpty())
        otazkaBezDatabaze();
    if (m_closed)
        return;

    // Follows the question above, because a catalogue opened from it changes what the navigation
    // buttons may do.
    nastavitNavigaciAktivnihoSeznamu();
    pripomenoutZalohu();
    if (m_closed)
        return;

    QList<QWidget *> ukazat{Views->dpNavigaceSpeedButtonFirst, Views->dpNavigaceSpeedButtonPrior,
                            Views->dpNavigaceSpeedButtonNext, Views->dpNavigaceSpeedButtonLast, ComboBoxFiltrTabulka,
                            ComboBoxFiltrSloupec, ComboBoxFiltrPodminka, ComboBoxFiltrText, SpeedButtonUlozitFiltr,
                            SpeedButtonSmazatFiltr, SpeedButtonFiltr, SpeedButtonZrusitFiltr, SpeedButtonRefresh,
                            MemoPoznamky};
    for (QLabel *l : std::as_const(LabelyStatistiky))
        ukazat.append(l);
    // Laid out once for all of them: each shown into the shown window would lay out again
    // every layout it sits in, up to the window's.
    QSet<QLayout *> vrstvy;
    // Walks from each widget up to its window and collects the layouts on the way, the window's
    // own included. Only layouts enabled now are taken, so one that was switched off for another
    // reason is not switched on by the loop that enables them again; the set keeps a layout shared
    // by several widgets from being handled twice.
    for (const QWidget *w : std::as_const(ukazat))
        for (QWidget *p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
            if (p->layout() && p->layout()->isEnabled())
                vrstvy.insert(p->layout());
    for (QLayout *l : std::as_const(vrstvy))
        l->setEnabled(false);
    for (QWidget *w : std::as_const(ukazat))
        w->show();
    for (QLayout *l : std::as_const(vrstvy))
        l->setEnabled(true);

    // Marks the check that the timer starts two seconds from now as automatic, not one the user
    // asked for.
    RucniKontrolaAktualizace = false;
    TimerKontrolaAktualizace->start();
    FormActivate();
    // The window is laid out as shown before its expose paints it, which would otherwise paint
    // it once more after the layouts the above changed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Asks what to do without a catalogue: 100 opens one, 102 creates one, and any other answer leaves
// the window empty. trigger() goes through the actions, so a disabled command stays without
// effect.
void TmainForm::otazkaBezDatabaze()
{
    const int answer = OtazkaBezDatabaze(this);
    if (m_closed)
        return;
    if (answer == 100)
        aOtevritDatabazi->trigger();
    else if (answer == 102)
        aVytvoritNovouDatabazi->trigger();
}

// Compares the last backup with midnight at the start of the day that lies `days` back. With today
// 20 March and 7 days the limit is 13 March 0:00: a backup from 12 March 23:59 is old, one from 13
// March 0:00 is not. A missing or empty date gives false, so a catalogue never backed up brings no
// reminder by this test.
bool TmainForm::ZalohaJeStara(const QDate &today, const QDateTime &lastBackup, int days)
{
    if (!lastBackup.isValid() || DateHelper::isEmptyDate(lastBackup))
        return false;
    return QDateTime(today.addDays(-days), QTime(0, 0)) > lastBackup;
}

// Offers the backup dialog when the last backup is too old. m_posledniZalohaProvedena comes from
// NastavitPosledniZalohu, so the catalogue has to be loaded first; the settings query must be
// active, because the date is read from its field.
void TmainForm::pripomenoutZalohu()
{
    if (!m_posledniZalohaProvedena || Databaze::CestaDatabaze.isEmpty() || !DM)
        return;
    if (!DM->ADOQueryNastaveni.Active())
        return;
    const QDateTime last = DM->ADOQueryNastaveni.FieldByName(QStringLiteral("Posledni_zaloha")).AsDateTime();
    if (ZalohaJeStara(QDate::currentDate(), last, Nastaveni.UpozornitNaZalohuStarsi)
        && Nastaveni.SpustitDialogZalohovani && aZalohovatDatabazi->isEnabled())
        aZalohovatDatabazi->trigger();
}

void TmainForm::FormActivate()
{
    Views->ObnovitZobrazeni();
}

// Opens a dialog class through modalne. Where `odkaz` is given, it is the address of the global
// pointer of that form and is passed on to SpustitDialog.
template <class Form> void TmainForm::modalniOkno(Form **odkaz)
{
    modalne([this, odkaz] { SpustitDialog<Form>(this, odkaz); });
}

// Catches what a command throws before it leaves the slot, since Qt does not support exceptions
// passing through its event loop. Only std::exception and its descendants are caught, and the
// caller carries on as if the command had ended, which the variants below build on.
void TmainForm::hlasitChybu(const std::function<void()> &prikaz)
{
    // An error that ends a command is reported here; the program goes on.
    try {
        prikaz();
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
}

// Runs a dialog and then brings the views up to date. The refresh comes after a failed dialog too,
// as the error has already been handled. It is left out before the first show, as when FormCreate
// runs the wizard, and after the window was closed from within the dialog.
void TmainForm::modalne(const std::function<void()> &dialog)
{
    hlasitChybu(dialog);
    // Coming back from its own dialog activates the window again; another program's
    // window or a second start does not.
    if (m_shown && !m_closed)
        FormActivate();
}

// For dialogs that may change records. The refresh also runs after an error, because a command
// that failed half-way may already have changed some rows.
void TmainForm::modalneSeZmenou(const std::function<void()> &dialog)
{
    modalne(dialog);
    ObnovitPoZmene();
}

// Like modalneSeZmenou but without FormActivate, for commands that are not run as a dialog of
// their own, such as deleting and renumbering.
void TmainForm::hlasitChybuSeZmenou(const std::function<void()> &prikaz)
{
    hlasitChybu(prikaz);
    ObnovitPoZmene();
}

// Brings the record display and the statistics up to date after a change. The AfterScroll handler
// is called by hand for each open list of films and books, although the cursor has not moved; a
// query whose controls are still held is passed over.
void TmainForm::ObnovitPoZmene()
{
    if (Databaze::CestaDatabaze.isEmpty() || !DM || m_closed)
        return;
    // The lists were re-run while their display updates were held: show their rows again.
    for (db::Query *q : {&DM->ADOQueryDatabaze, &DM->ADOQueryDatabazeKnihy})
        if (q->Active() && !q->ControlsDisabled() && q->AfterScroll)
            q->AfterScroll(*q);
    if (ZobrazitPanelStatistiky())
        SpustitStatistiku();
}

// Does the closing work once. m_closed is set before anything else, because FormClose can show a
// message and processes events, so a second close request may arrive during it; that one is
// accepted without repeating the work. zaviraSe goes out while the catalogue is still open,
// zavreno when everything is done.
void TmainForm::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        Q_EMIT zaviraSe();
        FormClose();
        event->accept();
        Q_EMIT zavreno();
        return;
    }
    event->accept();
}

void TmainForm::FormClose()
{
    // Each write keeps the file whole when it fails; the user hears of it once, with the file.
    QString chyba;
    // The layout is saved before hide() further down, since a hidden window reports its panels as
    // not visible. In these lines the call stands to the left of &&, so each part is still written
    // when an earlier one failed; turned round, the first failure would skip the rest.
    bool zapsano = UlozitRozlozeniTabulek();
    Nastaveni.ZobrazitPanelStatistiky = dpStatistika->isVisible();
    zapsano = ulozitStavOkna(&chyba) && zapsano;
    zapsano = UlozitNastaveniPriUkonceni(Program::SouborNastaveni, Databaze::CestaDatabaze, &chyba) && zapsano;
    if (!zapsano)
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    Texty::NastaveniNelzeUlozit(Program::SouborNastaveni, chyba));
    // The window disappears and the events are processed at once, so the user does not look at a
    // frozen window while the catalogue is closed and perhaps compacted.
    hide();
    QCoreApplication::processEvents();
    if (DM)
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    // Comes after the catalogue is closed, because the compaction works on the file itself. The
    // path is still needed here and is cleared only afterwards.
    if (Nastaveni.OptimalizovatDatabaziPriVypnutiProgramu && !Databaze::CestaDatabaze.isEmpty())
        komprimovatPriUkonceni(Databaze::CestaDatabaze);
    Databaze::CestaDatabaze.clear();
    // The test for an empty path is essential: QDir of an empty path means the current directory,
    // and removeRecursively would delete the folder the program runs in. When the program ends for
    // an update, the folder stays.
    if (!Program::KonecPoAktualizaci && !Program::PracovniSlozka().isEmpty())
        QDir(Program::PracovniSlozka()).removeRecursively();
}

// Compacts the file on a worker thread and waits for it in a local event loop. The path is copied
// into the task, so the thread does not touch the shared CestaDatabaze. The result is not looked
// at, and the method returns only when the work is over.
void TmainForm::komprimovatPriUkonceni(const QString &path)
{
    // A failed compaction leaves the file as it was; the exit goes on. A file with little to
    // reclaim is left as it is rather than copied whole. A large one takes seconds of the
    // engine's copying: once the wait shows, the progress window says what the exit waits for.
    QFutureWatcher<bool> prace;
    QEventLoop cekani;
    // Connected before setFuture, so that a task finishing quickly cannot end unnoticed.
    connect(&prace, &QFutureWatcher<bool>::finished, &cekani, &QEventLoop::quit);
    prace.setFuture(QtConcurrent::run([path] { return KomprimovatDatabaziPriUkonceni(path); }));
    std::unique_ptr<TFormStatus> stav;
    auto ukazat = [&] {
        stav = std::make_unique<TFormStatus>(this);
        stav->Preloz();
        stav->LabelStatus->setText(Texty::text(u"MAINFORM", u"sKomprimacePriUkonceni"));
        stav->ZobrazitMarquee(true);
        stav->show();
    };
    QTimer pozdeji;
    pozdeji.setSingleShot(true);
    connect(&pozdeji, &QTimer::timeout, this, ukazat);
    // With no delay set, the progress window is shown straight away. Otherwise the timer shows it
    // only if the work takes longer than ZpozdeniKomprimaceMs, which spares a short compaction a
    // flashing window.
    if (ZpozdeniKomprimaceMs <= 0)
        ukazat();
    else
        pozdeji.start(ZpozdeniKomprimaceMs);
    // When the end has already been reported, quit() came before the loop started and had no
    // effect, so entering the loop would wait for a signal that does not come again. User input is
    // held back during the wait, while timers and painting go on.
    if (!prace.isFinished())
        cekani.exec(QEventLoop::ExcludeUserInputEvents);
}

// Gives the largest number of columns that leaves each more than 210 pixels, and at least one. For
// width 1000 the quotients are 1000, 500, 333, 250 and 200, so n stops at 5 and the result is 4.
// For 421 the second quotient is 210, n stops at 2 and the result is 1; for 422 it is 211 and the
// result is 2. Width 0 gives 1.
int TmainForm::PocetSloupcuMiniatur(int width)
{
    int n = 1;
    while (width / n > 210)
        ++n;
    return std::max(1, n - 1);
}

void TmainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TmainForm::FormResize()
{
    // The thumbnail list lays itself out by this count once it exists.
    if (!Views->zobrazena(Views->TabItemDatabaze) || !Views->TabItemMiniatury->isChecked() || !Views->MiniaturyFilmu)
        return;
    Views->MiniaturyFilmu->UpravitSloupce();
}

// Sets one icon size on the listed docked toolbars. A size with no image list of its own changes
// nothing. The toolbars inside the sheets are not in this list and keep theirs.
void TmainForm::nastavitVelikostIkon(int velikostIkon)
{
    const ImageList *list = ImageListVelikosti(velikostIkon);
    if (!list)
        return;
    const QSize size(list->velikost(), list->velikost());
    for (QToolBar *tb : {tbSoubor, tbZobrazit, tbKonfigurace, tbDatabaze, tbFunkce, tbRozlozeni, tbHledej, tbSQL,
                         tbCiselniky, tbOaplikaci, tbRychlyFiltr, tbPodrobnyFiltr, tbPriznak})
        tb->setIconSize(size);
}

// The grids whose column layout is remembered. Loading and saving both go through this list, so a
// grid added here takes part in both; its object name with a dot behind it is the prefix of its
// keys in the settings file, so it must stay unique and unchanged.
QList<ListGrid *> TmainForm::MrizkySRozlozenim() const
{
    return {Views->DBGridDatabaze, Views->DBGridHerci,        Views->DBGridKontakty, Views->DBGridPujceni,
            Views->DBGridRezervace, Views->DBGridDatabazeKnihy, Views->DBGridAutori};
}

void TmainForm::NacistRozlozeniTabulek()
{
    IniFile ini(Program::SouborNastaveni);
    SekceRozlozeni::OpravitRozlozeniHercu(ini);
    // An unwritable file still loads what it holds, read again.
    std::optional<IniFile> neopraveny;
    // The repaired copy in memory is used only when it could also be written. Otherwise the file
    // is read again into a second object, which has to outlive the loop below and therefore stands
    // outside it.
    if (!ini.UpdateFile())
        neopraveny.emplace(Program::SouborNastaveni);
    for (ListGrid *g : MrizkySRozlozenim())
        SekceRozlozeni::NacistRozlozeniTabulky(neopraveny ? *neopraveny : ini, *g, g->objectName() + QLatin1Char('.'));
}

// Saves the grids one by one and tells whether all succeeded. The call stands before `&& vse`, so
// a grid that cannot be saved does not keep the following ones from being tried.
bool TmainForm::UlozitRozlozeniTabulek()
{
    bool vse = true;
    for (ListGrid *g : MrizkySRozlozenim())
        vse = SekceRozlozeni::UlozitRozlozeniTabulky(Program::SouborNastaveni, *g, g->objectName() + QLatin1Char('.'))
              && vse;
    return vse;
}

void TmainForm::nacistStavOkna()
{
    // Toolbar and dock positions, the window's state and bounds and the skin, then the
    // layout in force at the last exit.
    const IniFile ini(Program::SouborNastaveni);
    // Bounds first, then toolbars and panels, whose saved positions are to fit the restored size.
    // Parts missing from the file are skipped and stay as the constructor built them.
    const RozlozeniNastroju::StavOkna stav = RozlozeniNastroju::NacistStav(ini);
    if (!stav.geometrie.isEmpty())
        restoreGeometry(stav.geometrie);
    if (!stav.stav.isEmpty())
        restoreState(stav.stav);
    if (!stav.skin.isEmpty())
        NastavitSkin(stav.skin);
    const QString sekce = RozlozeniNastroju::SekceStavu();
    // The default -1 means that nothing is stored for this toolbar, which then keeps its style.
    // Stored numbers are the choices of TFormCustomize, not Qt's own values, and VolbaTextu turns
    // the style back into such a number on saving.
    for (QToolBar *t : findChildren<QToolBar *>())
        if (const int v = ini.ReadInteger(sekce, QStringLiteral("Text.") + t->objectName(), -1); v >= 0)
            t->setToolButtonStyle(TFormCustomize::StylTlacitek(v));
    // ValueExists is asked first, because an empty stored text has a meaning: the user took the
    // shortcut away. Reading it with an empty default alone could not tell this from a missing
    // key.
    for (QAction *a : prikazyZkratek())
        if (const QString k = QStringLiteral("Shortcut.") + a->objectName(); ini.ValueExists(sekce, k))
            a->setShortcut(QKeySequence::fromString(ini.ReadString(sekce, k, QString()), QKeySequence::PortableText));
    // The automatic layout comes last, so where it differs from the state restored above, it wins.
    NacistRozlozeniNastroju(AutomatickeRozlozeni());
}

// Collects the window state, the automatic layout, the button styles and the shortcuts in one
// IniFile and writes them with a single UpdateFile. On failure it returns false and leaves the
// reason in *chyba, which therefore must not be null.
bool TmainForm::ulozitStavOkna(QString *chyba)
{
    IniFile ini(Program::SouborNastaveni);
    RozlozeniNastroju::UlozitStav(ini, {saveGeometry(), saveState(), Skin});
    RozlozeniNastroju::Ulozit(ini, AutomatickeRozlozeni(), {saveState(), Skin});
    const QString sekce = RozlozeniNastroju::SekceStavu();
    for (const QToolBar *t : findChildren<QToolBar *>())
        if (!t->objectName().isEmpty())
            ini.WriteInteger(sekce, QStringLiteral("Text.") + t->objectName(), TFormCustomize::VolbaTextu(t->toolButtonStyle()));
    const QList<QAction *> prikazy = prikazyZkratek();
    for (int i = 0; i < prikazy.size(); ++i) {
        const QString k = QStringLiteral("Shortcut.") + prikazy.at(i)->objectName();
        // Only a shortcut that differs from the entry of m_vychoziZkratky at the same index is
        // stored. Otherwise the key is deleted, since one left from an earlier run would be
        // applied again by nacistStavOkna.
        if (prikazy.at(i)->shortcut() != m_vychoziZkratky.value(i))
            ini.WriteString(sekce, k, prikazy.at(i)->shortcut().toString(QKeySequence::PortableText));
        else
            ini.DeleteKey(sekce, k);
    }
    if (ini.UpdateFile())
        return true;
    *chyba = ini.errorString();
    return false;
}

// Picks the window's commands by the leading "a" of their object names. Menu entries, which begin
// with "m", and flag buttons, which begin with "tb", stay out, so an action named otherwise can
// neither get a shortcut in the customizer nor have one stored.
QList<QAction *> TmainForm::prikazyZkratek() const
{
    QList<QAction *> prikazy;
    for (QAction *a : findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        if (a->objectName().startsWith(QLatin1Char('a')) && !a->text().isEmpty())
            prikazy.append(a);
    return prikazy;
}

// Rebuilds the theme menu. The built-in look comes first and carries an empty path, which
// NastavitSkin takes as no style sheet; after it come the files found in the Skins folder. The old
// group is deleted before a new one is made, so repeated calls do not pile up.
void TmainForm::NaplnitSkiny()
{
    delete SpTBXSkinGroupItem1;
    SpTBXSkinGroupItem1 = new QActionGroup(this);
    mTema->clear();
    QList<std::pair<QString, QString>> skiny{{Skiny::kVychozi, QString()}};
    skiny += Skiny::Soubory(Program::AdresarProgramu + QStringLiteral("Skins/"));
    for (const auto &[jmeno, cesta] : skiny) {
        QAction *a = mTema->addAction(jmeno);
        a->setCheckable(true);
        a->setChecked(jmeno == (Skin.isEmpty() ? Skiny::kVychozi : Skin));
        a->setData(cesta);
        SpTBXSkinGroupItem1->addAction(a);
        CommandRegister::Wire(a, this, [this, jmeno = jmeno] { NastavitSkin(jmeno); });
    }
}

// Applies a skin by name. The name is first passed through Skiny::NovyNazev and then sought among
// the menu's actions, so a skin whose file is gone leaves the look, the check mark and Skin as
// they are. Skin is what gets saved on exit.
void TmainForm::NastavitSkin(const QString &zadany)
{
    const QString jmeno = Skiny::NovyNazev(zadany);
    for (QAction *a : SpTBXSkinGroupItem1->actions()) {
        if (a->text() != jmeno)
            continue;
        // An unreadable skin file falls back to the toolkit's look rather than half a skin.
        qApp->setStyleSheet(a->data().toString().isEmpty() ? QString() : Skiny::Styl(a->data().toString()));
        a->setChecked(true);
        Skin = jmeno;
        SpTBXSkinGroupItem1SkinChange();
        return;
    }
}

// Passes the skin's colours on to the thumbnail lists. A skin without a palette leaves their
// colours alone, and a list not yet created is skipped.
void TmainForm::SpTBXSkinGroupItem1SkinChange()
{
    const std::optional<char> p = PaletaSkinu(Skin);
    if (!p)
        return;
    for (SeznamMiniatur *m : {Views->MiniaturyFilmu, Views->MiniaturyKnih})
        if (m)
            m->NastavitBarvyMiniatur(Paleta(*p));
}

void TmainForm::aCustomizeExecute()
{
    modalne([this] {
        TFormCustomize::Vychozi v;
        // Offers the named toolbars, those inside the sheets included, but leaves out tbRozlozeni.
        // The customizer receives the pointers themselves, so its changes act on the window at
        // once.
        for (QToolBar *t : findChildren<QToolBar *>())
            if (!t->objectName().isEmpty() && t != tbRozlozeni)
                v.listy.append(t);
        v.prikazy = prikazyZkratek();
        v.zkratky = m_vychoziZkratky;
        TFormCustomize form(this, v);
        form.Preloz();
        form.exec();
    });
}

// The name under which the layout of the last exit is kept. It comes from the language file, so it
// may be asked for only after the language has been loaded; FormShow and the closing both come
// later than that.
QString TmainForm::AutomatickeRozlozeni() { return Texty::text(u"MAINFORM", u"tbPredchozi"); }

// Fills the box with the stored layouts and selects `jmeno`, ignoring case. If it is not among
// them, the index is -1 and none is selected. Signals are blocked, so refilling is not taken for a
// choice.
void TmainForm::NaplnitSeznamRozlozeni(const QString &jmeno)
{
    const QSignalBlocker ticho(tbRozvrzeniComboBox);
    tbRozvrzeniComboBox->clear();
    tbRozvrzeniComboBox->addItems(RozlozeniNastroju::Seznam(IniFile(Program::SouborNastaveni)));
    tbRozvrzeniComboBox->setCurrentIndex(tbRozvrzeniComboBox->findText(jmeno, Qt::MatchFixedString));
}

// Stores the present toolbars and skin under a name. When Ulozit refuses, nothing is written and
// no message appears here. The list is then refilled with the name as RozlozeniNastroju::Jmeno
// gives it, since the typed form may differ from the stored one.
void TmainForm::UlozitRozlozeniNastroju(const QString &jmeno)
{
    IniFile ini(Program::SouborNastaveni);
    if (!RozlozeniNastroju::Ulozit(ini, jmeno, {saveState(), Skin}))
        return;
    if (!ini.UpdateFile()) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::NastaveniNelzeUlozit(ini.fileName(), ini.errorString()));
        return;
    }
    NaplnitSeznamRozlozeni(RozlozeniNastroju::Jmeno(jmeno));
}

// Applies a stored layout. An unknown name changes nothing, and an entry holding only a state or
// only a skin changes just that part.
void TmainForm::NacistRozlozeniNastroju(const QString &jmeno)
{
    const auto r = RozlozeniNastroju::Nacist(IniFile(Program::SouborNastaveni), jmeno);
    if (r && !r->stav.isEmpty())
        restoreState(r->stav);
    if (r && !r->skin.isEmpty())
        NastavitSkin(r->skin);
}

void TmainForm::tbRozvrzeniComboBoxClick()
{
    if (tbRozvrzeniComboBox->currentIndex() >= 0)
        NacistRozlozeniNastroju(tbRozvrzeniComboBox->currentText());
}

void TmainForm::aSmazatRozlozeniExecute()
{
    IniFile ini(Program::SouborNastaveni);
    RozlozeniNastroju::Smazat(ini, tbRozvrzeniComboBox->currentText());
    if (!ini.UpdateFile())
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::NastaveniNelzeUlozit(ini.fileName(), ini.errorString()));
    NaplnitSeznamRozlozeni(AutomatickeRozlozeni());
}

void TmainForm::aUlozitRozlozeniExecute()
{
    modalne([this] {
        TFormUlozitRozlozeni form(this, [this](const QString &jmeno) { UlozitRozlozeniNastroju(jmeno); });
        form.Preloz();
        form.exec();
    });
}

// ---- Lists ------------------------------------------------------------------

void TmainForm::NaplnitSloupce(QComboBox *combo, Seznam s)
{
    // Fills a box with the list's column captions and preselects the first sort column. The box
    // then holds captions and not field names, and hledat goes back from caption to field, so it
    // has to be refilled whenever captions change.
    combo->clear();
    combo->addItems(Views->TitulkySloupcu(s));
    combo->setCurrentIndex(combo->findText(Views->TitulekPrvnihoRazeni(s)));
}

void TmainForm::nastavitNavigaciAktivnihoSeznamu()
{
    // At start only the films and books lists set the navigation.
    const std::optional<Seznam> s = Views->AktivniSeznamMrizky();
    if (!s || (*s != Seznam::Filmy && *s != Seznam::Knihy) || !Views->katalogOtevren())
        return;
    db::Query *q = Views->Dotaz(*s);
    if (!q || !q->Active())
        return;
    // The rule turns the row count and the current row into four answers, for first, previous,
    // next and last, in the order NastavitNavigaci takes them.
    const auto n = ListViews::PravidloNavigace(q->RecordCount(), q->RecNo());
    Views->NastavitNavigaci(n[0], n[1], n[2], n[3]);
}

// ---- Texts ------------------------------------------------------------------

void TmainForm::Preloz()
{
    // Painting is held until the end, so the window does not repaint for each of the many captions
    // set below.
    setUpdatesEnabled(false);
    for (const MainWindowTexts::Text &t : MainWindowTexts::Texty()) {
        QObject *o = prvek(QString::fromLatin1(t.control));
        if (!o)
            continue;
        const QString text = Texty::text(QString::fromLatin1(t.section), QString::fromLatin1(t.key));
        // The order of these tests matters. Menus, labels, panels, toolbars and the window itself
        // are all widgets too, so the general QWidget case has to come last or it would take them
        // over. There a page of a tab widget is recognised by its grandparent, because Qt puts a
        // page into an inner stack and only that into the QTabWidget.
        if (auto *a = qobject_cast<QAction *>(o)) {
            // A command shown by its picture only gets an empty text; its wording then appears as
            // tooltip and status tip.
            a->setText(t.caption ? text : QString());
            if (t.hint) {
                a->setToolTip(text);
                a->setStatusTip(text);
            }
        } else if (auto *m = qobject_cast<QMenu *>(o)) {
            m->setTitle(text);
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            l->setText(text);
        } else if (auto *d = qobject_cast<QDockWidget *>(o)) {
            d->setWindowTitle(text);
        } else if (auto *tb = qobject_cast<QToolBar *>(o)) {
            tb->setWindowTitle(text);
        } else if (o == this) {
            setWindowTitle(text);
        } else if (auto *w = qobject_cast<QWidget *>(o)) {
            // A tab sheet: its tab's caption.
            if (auto *strip = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                strip->setTabText(strip->indexOf(w), text);
            else
                w->setWindowTitle(text);
        }
    }
    // The toolbar list follows the toolbars' captions; its entries are set again from their own keys.
    for (const MainWindowTexts::Text &t : MainWindowTexts::Texty())
        if (qstrncmp(t.control, "mZobrazit", 9) == 0)
            if (auto *a = qobject_cast<QAction *>(prvek(QString::fromLatin1(t.control))))
                a->setText(Texty::text(QString::fromLatin1(t.section), QString::fromLatin1(t.key)));

    // Column captions are set before the search box is filled below, since that box takes its
    // entries from them.
    PrelozitSloupce();
    prelozitPanelStatistiky();

    // The filter panel's lists.
    ComboBoxFiltrTabulka->clear();
    // The order is fixed: aFiltrExecute takes the position in this box as the number of the list
    // (SeznamPodleIndexu). An entry moved here would set the filter on another list.
    for (const char16_t *key : {u"TabSheetFilmy", u"TabSheetHerci", u"TabSheetKontakty", u"TabSheetPujceni",
                                u"TabSheetRezervace", u"TabSheetKnihy", u"TabSheetAutori"})
        ComboBoxFiltrTabulka->addItem(Texty::text(u"MAINFORM", key));
    ComboBoxFiltrTabulka->setCurrentIndex(0);
    ComboBoxFiltrPodminka->clear();
    // Here too the position counts and not the text: it is passed as the condition's number to
    // SestavitFiltrPanelu, so the order must agree with the numbering there.
    for (const char16_t *key : {u"sObsahuje", u"sZacinana", u"sKonciNa", u"sRovnaSe", u"sNeobsahujeText",
                                u"sNerovnaSe", u"sJeVetsi", u"sJeMensi"})
        ComboBoxFiltrPodminka->addItem(Texty::str(key));
    ComboBoxFiltrPodminka->setCurrentIndex(0);
    // Item 0 (films) is chosen: the column box takes the films' columns, when a catalogue is open.
    Views->NaplnitSloupceFiltru();
    if (const auto s = Views->AktivniSeznam())
        NaplnitSloupce(tbHledejComboBoxPolozka, *s);
    // The view items show their commands' captions.
    for (auto [item, action] : {std::pair{Views->TabItemTabulka, aTabulka}, {Views->TabItemPodrobnosti, aPodrobnosti},
                                {Views->TabItemMiniatury, aMiniatury}, {Views->TabItemTabulkaKnihy, aTabulkaKnihy},
                                {Views->TabItemPodrobnostiKnihy, aPodrobnostiKnihy},
                                {Views->TabItemMiniaturyKnihy, aMiniaturyKnihy}}) {
        item->setText(action->text());
        item->setToolTip(action->toolTip());
    }
    setUpdatesEnabled(true);
}

// Gives the grids, the two preview grids and the cards their captions. They depend on Nastaveni as
// well as on the language, so this has to run again after either changes. A card caption is
// replaced only when a text for it exists, and kartyZmeneny tells the grid that its cards were
// altered.
void TmainForm::PrelozitSloupce()
{
    for (ListGrid *g : {Views->DBGridDatabaze, Views->DBGridDatabazeKnihy, Views->DBGridKontakty,
                        Views->DBGridPujceni, Views->DBGridRezervace, Views->DBGridAutori, Views->DBGridHerci,
                        Views->DBGridHerciFilmy}) {
        for (int i = 0; i < g->pocetSloupcu(); ++i)
            g->setTitulek(i, MainWindowTexts::TitulekSloupce(g->objectName(), g->sloupec(i).jmeno, Nastaveni));
    }
    for (GridNahledu *g : {GridNahled, GridNahledKnihy})
        for (int i = 0; i < g->pocetSloupcu(); ++i)
            g->setTitulek(i, MainWindowTexts::TitulekSloupce(g->objectName(), g->sloupec(i).jmeno, Nastaveni));
    // The cards' captions.
    for (KartovaMrizka *g : std::initializer_list<KartovaMrizka *>{Views->DBGridDatabaze, Views->DBGridDatabazeKnihy,
                                                                   GridNahled, GridNahledKnihy}) {
        for (SloupecMrizky &s : g->sloupceKarty())
            if (const auto popisek = MainWindowTexts::PopisekSlidu(g->jmenoMrizky(), s.jmeno))
                s.slide.titulek = *popisek;
        g->kartyZmeneny();
    }
}

// ---- Commands ---------------------------------------------------------------

void TmainForm::aKonecExecute()
{
    close();
}

void TmainForm::aNovaPolozkaExecute()
{
    modalneSeZmenou([this] { PrikazyZaznamu::Novy(*this); });
}

void TmainForm::aUpravitZaznamExecute()
{
    modalneSeZmenou([this] { PrikazyZaznamu::Upravit(*this); });
}

void TmainForm::aUlozitJakoNovouPolozkuExecute()
{
    modalneSeZmenou([this] { PrikazyZaznamu::JakoNovy(*this); });
}

void TmainForm::aSmazatZaznamExecute()
{
    // Deleting goes through hlasitChybuSeZmenou, so the lists are refreshed even when it stopped
    // on an error.
    hlasitChybuSeZmenou([this] { PrikazyZaznamu::Smazat(*this); });
}

void TmainForm::aSmazatVseExecute()
{
    hlasitChybuSeZmenou([this] { PrikazyZaznamu::SmazatVse(*this); });
}

void TmainForm::aPrecislovatDatabaziExecute()
{
    hlasitChybuSeZmenou([this] { PrikazyZaznamu::Precislovat(*this); });
}

void TmainForm::aVynulovatVlastniPocitadloExecute()
{
    hlasitChybuSeZmenou([this] { PrikazyZaznamu::Vynulovat(*this); });
}

void TmainForm::aKartaUlozitZaznamExecute()
{
    modalne([this] { PrikazyZaznamu::KartaUlozitZaznam(*this); });
}

void TmainForm::aKartaUlozitVseExecute()
{
    modalne([this] { PrikazyZaznamu::KartaUlozitVse(*this); });
}

void TmainForm::aKartaNacistZaznamExecute()
{
    modalneSeZmenou([this] { PrikazyZaznamu::KartaNacistZaznam(*this); });
}

void TmainForm::aKartaNacistVseExecute()
{
    modalneSeZmenou([this] { PrikazyZaznamu::KartaNacistVse(*this); });
}

// Prints what the window shows: a list through the print dialog, otherwise the page in the browser
// now visible. The browser is looked up before the dialog starts and passed by pointer; with none
// shown, the command does nothing.
void TmainForm::aTiskExecute()
{
    if (tiskSeznamu()) {
        modalne([this] { Tisk::OtevritTisk(this); });
        return;
    }
    QWebEngineView *b = Prohlizece ? Prohlizece->ShownBrowser() : nullptr;
    if (!b)
        return;
    modalne([b] { TisknoutProhlizec(b); });
}

// True when a list of films or books is in front, or in takings mode. Both the outer and the inner
// tab are asked, because each narrows down the other: the inner list counts only on the outer tab
// it belongs to.
bool TmainForm::tiskSeznamu() const
{
    const ListViews &v = *Views;
    return Trzba::RezimTrzby || (v.zobrazena(v.TabItemFilmy) && v.zobrazena(v.TabItemDatabaze))
           || (v.zobrazena(v.TabItemKnihy) && v.zobrazena(v.TabItemDatabazeKnihy));
}

// Enables printing and the record commands to suit the tabs in front. It uses the same tiskSeznamu
// as aTiskExecute, so the state of the command and its choice of what to print agree.
void TmainForm::nastavitPrikazyZaznamu()
{
    const ListViews &v = *Views;
    const bool stranka = (v.zobrazena(v.TabItemFilmy) && (v.zobrazena(v.TabItemDetail) || v.zobrazena(v.TabItemPrezentaceFilmu)))
                         || (v.zobrazena(v.TabItemKnihy)
                             && (v.zobrazena(v.TabItemDetailKnihy) || v.zobrazena(v.TabItemPrezentaceKnihy)));
    CommandRegister::SetEnabled(aTisk, stranka || tiskSeznamu());
    for (auto [action, prikaz] : {std::pair{aNovaPolozka, PrikazZaznamu::Novy}, {aUpravitZaznam, PrikazZaznamu::Upravit},
                                  {aUlozitJakoNovouPolozku, PrikazZaznamu::JakoNovy}}) {
        const std::optional<CilPrikazu> cil = CilPodleZalozek(*Views, prikaz);
        // With no target for the present tabs the command stays enabled; only a known target with
        // nothing to work on disables it.
        CommandRegister::SetEnabled(action, !cil || PrikazyZaznamu::MaPraci(*cil, prikaz));
    }
}

void TmainForm::aVytvoritNovouDatabaziExecute()
{
    modalniOkno<TFormVytvoritNovouDatabazi>();
}

// Lets the user pick an existing catalogue, starting in the present data folder. An empty text
// means the choice was cancelled, and callers test for it.
QString TmainForm::VybratSouborDatabaze()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("databáze (*.mdb)"));
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.setDirectory(Program::AdresarDat);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TmainForm::aOtevritDatabaziExecute()
{
    // Both the choice and the opening run inside modalne, so an error thrown while opening is
    // reported and the views are refreshed.
    modalne([this] {
        const QString soubor = VybratSouborDatabaze();
        if (!soubor.isEmpty())
            OtevritDatabazi(soubor);
    });
}

void TmainForm::aZavritDatabaziExecute()
{
    UzavritDatabazi(Databaze::CestaDatabaze, true, true, true);
}

void TmainForm::aOAplikaciExecute()
{
    modalniOkno<TFormOAplikaci>();
}

void TmainForm::aZobrazitWebVyrobceExecute()
{
    OtevritSoubor(QString::fromLatin1(TFormOAplikaci::AdresaVyrobce));
}

void TmainForm::aZalohovatDatabaziExecute()
{
    modalniOkno(&FormZalohaDatabaze);
}

void TmainForm::aExportDatabazeExecute()
{
    modalniOkno(&FormExport);
}

void TmainForm::aPujcitVratitExecute()
{
    if (Databaze::CestaDatabaze.isEmpty()) return;
    TFormPujceniVraceni::aPujcovne = aPujcovne;
    modalneSeZmenou([this] { OtevritPujceniVraceni(this, Views->AktivniSeznamStranky()); });
}

void TmainForm::aRezervaceExecute()
{
    if (Databaze::CestaDatabaze.isEmpty()) return;
    modalneSeZmenou([this] { OtevritRezervace(this, Views->AktivniSeznamStranky()); });
}

void TmainForm::aOptimalizovatDatabaziExecute()
{
    modalniOkno(&FormRenovix);
}

void TmainForm::aRazeniDatabazeExecute()
{
    modalne([this] { ZobrazitRazeniDatabaze(this); });
}

void TmainForm::aZobrazitFiltrExecute()
{
    // When the panel is already visible, the command moves the focus to its text box; otherwise it
    // shows the panel and dpFiltrVisibleChanged hides the button for it.
    if (dpFiltr->isVisible())
        ComboBoxFiltrText->setFocus();
    else
        dpFiltr->show();
}

void TmainForm::aNastaveniProgramuExecute()
{
    modalne([this] { OtevritNastaveniProgramu(this, 0); });
}

void TmainForm::aWizardExecute()
{
    modalne([this] { OtevritWizard(this); });
}

void TmainForm::aZmenaVzhleduExecute()
{
    modalne([this] { OtevritNastaveniProgramu(this, 2); });
}

void TmainForm::aPujcovneExecute()
{
    modalne([this] { OtevritCenik(this); });
}

void TmainForm::aInformovatONovinkachExecute()
{
    // The page of the list the window shows: films or books with their list, detail or presentation.
    std::optional<HtmlTheme::DruhStranky> druh;
    // Both levels have to match: the outer tab must be shown and at least one of the given inner
    // ones. If neither films nor books match, `druh` stays empty and the dialog opens without a
    // kind.
    const auto zobrazeno = [this](Zalozka hlavni, std::initializer_list<Zalozka> vnitrni) {
        if (!Views->JeZalozkaZobrazena(hlavni))
            return false;
        for (Zalozka z : vnitrni)
            if (Views->JeZalozkaZobrazena(z))
                return true;
        return false;
    };
    if (zobrazeno(Zalozka::Filmy, {Zalozka::Databaze, Zalozka::Detail, Zalozka::PrezentaceFilmu}))
        druh = HtmlTheme::DruhStranky::Film;
    else if (zobrazeno(Zalozka::Knihy, {Zalozka::DatabazeKnihy, Zalozka::DetailKnihy, Zalozka::PrezentaceKnihy}))
        druh = HtmlTheme::DruhStranky::Kniha;
    modalne([&] { OtevritInformovatONovinkach(this, druh); });
}

void TmainForm::aStatistikyExecute()
{
    modalne([this] { OtevritStatistiky(this); });
}

void TmainForm::aImportDatabazeExecute()
{
    modalne([this] {
        // The import window gets its two callbacks before it runs. They trigger the window's own
        // actions, so opening or creating a catalogue from there goes the same way as from the
        // menu, error report included.
        SpustitDialog<TFormImport>(this, &FormImport, [this](TFormImport &f) {
            f.OtevritDatabazi = [this] { aOtevritDatabazi->trigger(); };
            f.VytvoritNovouDatabazi = [this] { aVytvoritNovouDatabazi->trigger(); };
        });
    });
}

void TmainForm::aTrzbaExecute()
{
    modalniOkno(&FormTrzba);
}

void TmainForm::aZobrazitSkrytSloupceExecute()
{
    // The column page of the active grid; other tabs have none.
    const std::optional<Seznam> s = Views->AktivniSeznamMrizky();
    if (!s)
        return;
    // Pages 5 to 9 of the settings dialog belong to films, books, contacts, loans and
    // reservations, so the numbers have to follow the order of pages there. Actors and authors
    // have no such page, and the command ends without a dialog.
    int stranka = 5;
    switch (*s) {
    case Seznam::Filmy: stranka = 5; break;
    case Seznam::Knihy: stranka = 6; break;
    case Seznam::Kontakty: stranka = 7; break;
    case Seznam::Pujceni: stranka = 8; break;
    case Seznam::Rezervace: stranka = 9; break;
    case Seznam::Herci:
    case Seznam::Autori: return;
    }
    modalne([&] { OtevritNastaveniProgramu(this, stranka); });
}

void TmainForm::dpFiltrVisibleChanged()
{
    tbPodrobnyFiltrZobrazitFiltr->setVisible(!dpFiltr->isVisible());
}

void TmainForm::PrivestDoPopredi()
{
    // A minimised window has to be restored first, since raising and activating do not open it
    // again.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---- What the catalogue code needs of the window ------------------------------

int TmainForm::UpozornitNaZalohuStarsi() const
{
    return Nastaveni.UpozornitNaZalohuStarsi;
}

bool TmainForm::ZobrazitPanelStatistiky() const
{
    return Nastaveni.ZobrazitPanelStatistiky;
}

QString TmainForm::UniverzalniObal() const
{
    return Nastaveni.UniverzalniObal;
}

void TmainForm::NastavitDatumSouboru(const QString &text)
{
    Label(QStringLiteral("LabelDatum"))->setText(text);
}

void TmainForm::NastavitPosledniZalohu(const QString &text, bool cervene)
{
    QLabel *l = Label(QStringLiteral("LabelPosledniZalohaNO"));
    l->setText(text);
    NastavitVarovani(l, cervene);
    // Remembers for pripomenoutZalohu whether a backup was ever made. It is decided by comparing
    // with the translated text for "not made", so the caller must pass exactly that text in the
    // language now loaded.
    m_posledniZalohaProvedena = text != Texty::str(u"sNeprovedena");
}

QString TmainForm::Poznamky() const
{
    return MemoPoznamky->toPlainText();
}

void TmainForm::NastavitPoznamky(const QString &text)
{
    MemoEdit::setText(MemoPoznamky, text);
}

void TmainForm::PripojitSeznam(SeznamDM s, db::DataSource *source)
{
    Views->PripojitSeznam(s, source);
}

void TmainForm::NastavitPujcenoPolozek(const QString &text)
{
    Label(QStringLiteral("LabelPujcenoPolozekNO"))->setText(text);
}

void TmainForm::NastavitNazevDatabaze(const QString &text)
{
    Label(QStringLiteral("LabelDatabaze"))->setText(text);
}

void TmainForm::NastavitStavDatabaze(const QString &text)
{
    StatusBarLabelItemDatabaze->setText(text);
}

void TmainForm::ObnovitZobrazeneMiniatury(bool knihy)
{
    // The view is shown again for the list as it now is: rebuilt, or emptied without a catalogue.
    QToolButton *item = knihy ? Views->TabItemMiniaturyKnihy : Views->TabItemMiniatury;
    // Only thumbnails that are the chosen view are shown again; in another view nothing needs
    // redrawing now.
    if (item->isChecked())
        (knihy ? Views->MiniaturyKnih : Views->MiniaturyFilmu)->Zobrazit();
}

bool TmainForm::JeZalozkaZobrazena(Zalozka z) const
{
    return Views->JeZalozkaZobrazena(z);
}

void TmainForm::NastavitNavigaci(bool prvni, bool predchozi, bool dalsi, bool posledni)
{
    Views->NastavitNavigaci(prvni, predchozi, dalsi, posledni);
}

void TmainForm::NastavitPocetZaznamu(int pocet)
{
    Label(QStringLiteral("LabelPocetZobrazenychUdajuNO"))->setText(QString::number(pocet));
}

// ---- Filters -------------------------------------------------------------------------------

void TmainForm::aZrusitExecute()
{
    const std::optional<Seznam> s = Views->AktivniSeznam();
    if (!Views->katalogOtevren() || !s)
        return;
    // Clears just the panel's piece of the filter. Letter, flags and detailed filter are separate
    // pieces of StavSeznamu and stay in force.
    Views->ZmenitSeznam(*s, [](StavSeznamu &st) { st.FiltrPanelu.clear(); });
    aFiltr->setChecked(false);
}

void TmainForm::aZrusitFiltrExecute()
{
    // The letters are released even without a catalogue or list, so this loop stands before the
    // tests.
    for (QAction *a : tbRychlyFiltr->actions())
        a->setChecked(false);
    const std::optional<Seznam> s = Views->AktivniSeznam();
    if (!Views->katalogOtevren() || !s)
        return;
    Views->ZmenitSeznam(*s, [](StavSeznamu &st) {
        // The condition and the letter it was made from belong together: the letter alone decides
        // which button VytvoritRychlyFiltr shows as pressed, so clearing only the condition would
        // leave a mark with no effect behind it.
        st.FiltrPismene.clear();
        st.PismenoFiltru.clear();
    });
}

void TmainForm::aZrusitPodrobnyFiltrExecute()
{
    const std::optional<Seznam> s = Views->AktivniSeznam();
    if (!Views->katalogOtevren() || !s)
        return;
    Views->ZmenitSeznam(*s, [](StavSeznamu &st) { st.FiltrPodrobny.clear(); });
    aPodrobnyFiltr->setChecked(false);
}

// Builds the letter bar anew from the language file's alphabet, followed by the digits 0 to 9 and
// the settings command. Safe to call again: the previous buttons are removed first.
void TmainForm::VytvoritRychlyFiltr(const QString &languageFile)
{
    tbRychlyFiltr->setUpdatesEnabled(false);
    for (QAction *a : tbRychlyFiltr->actions()) {
        tbRychlyFiltr->removeAction(a);
        // The settings command belongs to the window and is added again at the end, so it is only
        // taken off the bar. The others were made for the bar and are deleted, though not until
        // control returns to the event loop.
        if (a != aNastaveniFiltru)
            a->deleteLater();
    }
    // A bar built again (language change, start) shows the showing list's letter in force.
    const std::optional<Seznam> aktivni = Views->AktivniSeznam();
    const QString vPlatnosti = aktivni ? StavDotazu[*aktivni].PismenoFiltru : QString();
    auto polozka = [this, &vPlatnosti](const QString &text) {
        QAction *a = tbRychlyFiltr->addAction(text);
        a->setToolTip(text);
        a->setCheckable(true);
        a->setChecked(!vPlatnosti.isEmpty() && text == vPlatnosti);
        // The check marks are set by the handler alone: the toolkit's own toggle is undone first.
        CommandRegister::Wire(a, this, [this, a] {
            a->setChecked(!a->isChecked());
            aRychlyFiltrExecute(a);
        });
    };
    const Texty::Abeceda abeceda = Texty::PismenaAbecedy(languageFile);
    for (const QString &pismeno : abeceda.pismena)
        polozka(pismeno);
    tbRychlyFiltr->addSeparator();
    for (int i = 0; i <= 9; ++i)
        polozka(QString::number(i));
    tbRychlyFiltr->addSeparator();
    tbRychlyFiltr->addAction(aNastaveniFiltru);
    if (auto *b = qobject_cast<QToolButton *>(tbRychlyFiltr->widgetForAction(aNastaveniFiltru)))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbRychlyFiltr->setUpdatesEnabled(true);
    if (abeceda.vynechano > 0)
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"),
                    Texty::str(u"sAbecedaZkracena")
                        .arg(QDir::toNativeSeparators(languageFile))
                        .arg(abeceda.pismena.size() + abeceda.vynechano)
                        .arg(Texty::MaxPismenAbecedy));
}

// Sets the filter to one letter or, when the pressed letter is in force already, removes it. The
// action's own toggle has been undone by the caller, so isChecked still tells the state before the
// click. An action that is no longer on the bar is ignored.
void TmainForm::aRychlyFiltrExecute(QAction *sender)
{
    if (!sender || !tbRychlyFiltr->actions().contains(sender) || sender == aNastaveniFiltru)
        return;
    if (sender->isChecked()) {
        aZrusitFiltrExecute();
        return;
    }
    const QString pismeno = sender->text();
    for (QAction *a : tbRychlyFiltr->actions())
        if (a->isCheckable())
            a->setChecked(a->text() == pismeno);
    const std::optional<Seznam> s = Views->AktivniSeznam();
    if (!Views->katalogOtevren() || !s)
        return;
    // The letter and its condition are changed together inside ZmenitSeznam. The result is false
    // when the change was not kept, and then the marks, already moved above, go back to the letter
    // in the list's state.
    const bool zmeneno = Views->ZmenitSeznam(*s, [&pismeno](StavSeznamu &st) {
        st.PismenoFiltru = pismeno;
        st.FiltrPismene = FiltrPismene(st.SloupecFiltru, pismeno);
    });
    if (!zmeneno) {
        // the list kept its letter: so does the bar
        const QString platne = StavDotazu[*s].PismenoFiltru;
        for (QAction *a : tbRychlyFiltr->actions())
            if (a->isCheckable())
                a->setChecked(!platne.isEmpty() && a->text() == platne);
    }
}

void TmainForm::aFiltrExecute()
{
    // Pressed while the list the filter is set on has a panel piece (the showing list when
    // none is chosen); the toolkit's own toggle is overridden.
    struct Stisk {
        TmainForm *f;
        std::optional<Seznam> cil;
        ~Stisk()
        {
            const std::optional<Seznam> a = cil ? cil : f->Views->AktivniSeznam();
            f->aFiltr->setChecked(a && !StavDotazu[*a].FiltrPanelu.isEmpty());
        }
    } stisk{this, std::nullopt};
    // Each return from here on runs the destructor of `stisk`, which sets the button from the
    // filter really in force. So an error in the input or a refused change leaves no button
    // pressed for a filter that does not exist.
    if (!Views->katalogOtevren())
        return;
    const int index = ComboBoxFiltrTabulka->currentIndex();
    if (index < 0 || index >= PocetSeznamu)
        return;
    const Seznam s = SeznamPodleIndexu(index);
    // From now on the button follows the list the filter is meant for, which need not be the one
    // in front.
    stisk.cil = s;
    const auto [pole, druh] = Views->PolePodleTitulku(s, ComboBoxFiltrSloupec->currentText());
    // A field is found by the caption in the column box, the condition by its position. An input
    // that gives no valid condition comes back with the key of a message, and the list keeps its
    // present filter.
    const KusFiltru k = SestavitFiltrPanelu(pole, druh, ComboBoxFiltrPodminka->currentIndex(),
                                            ComboBoxFiltrText->currentText());
    if (!k.chybaKlic.isEmpty()) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(k.chybaKlic));
        return;
    }
    Views->ZmenitSeznam(s, [&k](StavSeznamu &st) { st.FiltrPanelu = k.kus; });
}

// Rewrites a whole section of the settings file from the box. The values in memory are updated
// first and stay so when the file cannot be written; in that case the entry lasts until the end of
// the run and the user is told.
void TmainForm::ulozitSeznam(QComboBox *combo, const QString &sekce, QStringList &hodnoty)
{
    QStringList polozky;
    for (int i = 0; i < combo->count(); ++i)
        polozky << combo->itemText(i);
    hodnoty = polozky;
    IniFile ini(Program::SouborNastaveni);
    ini.WriteList(sekce, polozky);
    if (!ini.UpdateFile())
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::NastaveniNelzeUlozit(ini.fileName(), ini.errorString()));
}

void TmainForm::ulozitFiltry()
{
    ulozitSeznam(ComboBoxFiltrText, QStringLiteral("COMBOBOXFILTR"), Nastaveni.ComboBoxFiltr);
}

void TmainForm::aUlozitFiltrExecute()
{
    // A saved filter is one line of four parts, table|column|condition|text, and Timer1Timer takes
    // it apart in the same order. The parts are captions as shown, so an entry saved in one
    // language may not be found again in another.
    const QString text = ComboBoxFiltrTabulka->currentText() + QLatin1Char('|') + ComboBoxFiltrSloupec->currentText()
                         + QLatin1Char('|') + ComboBoxFiltrPodminka->currentText() + QLatin1Char('|')
                         + ComboBoxFiltrText->currentText();
    const QString napsano = ComboBoxFiltrText->currentText();
    ComboBoxFiltrText->addItem(text);
    // Adding to an empty box makes the new entry current and puts it into the edit, so what the
    // user typed is set back.
    ComboBoxFiltrText->setEditText(napsano);
    ulozitFiltry();
}

void TmainForm::aSmazatFiltrExecute()
{
    // The chosen item, not one found by the text: bringing it back rewrote the text.
    const int i = m_vybranyFiltrIndex;
    // The number alone is not enough: the entry at that place must still hold the chosen text, or
    // a list changed in the meantime would lose another filter.
    if (i < 0 || i >= ComboBoxFiltrText->count() || ComboBoxFiltrText->itemText(i) != m_vybranyFiltr)
        return;   // typed, not chosen
    m_vybranyFiltrIndex = -1;
    ComboBoxFiltrText->removeItem(i);
    ComboBoxFiltrText->setEditText(QString());
    ulozitFiltry();
}

// Keeps the chosen entry and its place, and leaves the unpacking to Timer1Timer 50 ms later. The
// text is copied here because the edit is rewritten then. A second choice within that time
// restarts the timer, so only the later one is unpacked.
void TmainForm::ComboBoxFiltrTextSelect(int index)
{
    m_vybranyFiltr = ComboBoxFiltrText->itemText(index);
    m_vybranyFiltrIndex = index;
    Timer1->start();
}

void TmainForm::Timer1Timer()
{
    Timer1->stop();
    QString text = m_vybranyFiltr;
    // Cuts off the part before the next bar. From "A|B|C|x|y" three calls give A, B and C, and
    // "x|y" remains as the filter text, so the text itself may contain bars. When no part is left,
    // the result is empty.
    auto dalsi = [&text] {
        const qsizetype i = text.indexOf(QLatin1Char('|'));
        const QString cast = i < 0 ? text : text.left(i);
        text = i < 0 ? QString() : text.mid(i + 1);
        return cast;
    };
    const int t = ComboBoxFiltrTabulka->findText(dalsi(), Qt::MatchExactly);
    if (t >= 0)
        ComboBoxFiltrTabulka->setCurrentIndex(t);
    // The columns depend on the table, so the column box is refilled before the saved column is
    // sought in it. An unknown table leaves the present one, while an unknown column or condition
    // leaves its box with nothing selected.
    Views->NaplnitSloupceFiltru();
    ComboBoxFiltrSloupec->setCurrentIndex(ComboBoxFiltrSloupec->findText(dalsi(), Qt::MatchExactly));
    ComboBoxFiltrPodminka->setCurrentIndex(ComboBoxFiltrPodminka->findText(dalsi(), Qt::MatchExactly));
    ComboBoxFiltrText->setEditText(text);
}

void TmainForm::aPodrobnyFiltrExecute()
{
    // The toolkit's own toggle is undone: the button shows whether a detailed filter is in force.
    const bool stisknuto = !aPodrobnyFiltr->isChecked();
    aPodrobnyFiltr->setChecked(stisknuto);
    if (stisknuto)
        return;
    modalne([this] {
        TFormPodrobnyFiltr form(*Views, aPodrobnyFiltr, this);
        form.Preloz();
        form.FormShow();
        DialogyDotazu::spustit(form);
    });
}

void TmainForm::aNastaveniFiltruExecute()
{
    modalne([this] {
        TFormNastaveniRychlehoFiltru form(*Views, this);
        form.Preloz();
        form.FormActivate();
        DialogyDotazu::spustit(form);
    });
}

// ---- SQL box ---------------------------------------------------------------------------------

std::optional<Seznam> TmainForm::seznamPrikazuSQL() const
{
    // The typed statement is accepted only when PrikazNaSeznam matches it with the list in front.
    // Otherwise the result is empty, and the commands that run or cancel a statement do nothing.
    const std::optional<Seznam> s = Views->AktivniSeznam();
    if (!s || !PrikazNaSeznam(tbSQLComboBox->currentText(), *s))
        return std::nullopt;
    return s;
}

void TmainForm::aSQLExecute()
{
    if (!Views->katalogOtevren())
        return;
    if (const std::optional<Seznam> s = seznamPrikazuSQL())
        Views->SpustitSQL(*s, tbSQLComboBox->currentText());
}

void TmainForm::aSQLZrusitExecute()
{
    if (!Views->katalogOtevren())
        return;
    // The list comes back as its buttons show it: every piece, in its sort order.
    if (const std::optional<Seznam> s = seznamPrikazuSQL())
        Views->ZmenitSeznam(*s, [](StavSeznamu &) {});
}

void TmainForm::aSQLUlozitDotazExecute()
{
    const QString napsano = tbSQLComboBox->currentText();
    tbSQLComboBox->addItem(napsano);
    // Here too the edit is set back, as the first entry added to an empty box would take it over.
    tbSQLComboBox->setEditText(napsano);
    ulozitSeznam(tbSQLComboBox, QStringLiteral("COMBOBOXSQL"), Nastaveni.ComboBoxSQL);
}

void TmainForm::aSQLSmazatDotazExecute()
{
    // The entry is found by its full text with case respected, so statements differing only in
    // case are kept apart. If it is not in the box nothing is removed, though the list is still
    // written.
    const int i = tbSQLComboBox->findText(tbSQLComboBox->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        tbSQLComboBox->removeItem(i);
    ulozitSeznam(tbSQLComboBox, QStringLiteral("COMBOBOXSQL"), Nastaveni.ComboBoxSQL);
    const std::optional<Seznam> s = Views->AktivniSeznam();
    // For these four lists the edit gets a plain statement over the list's own table; for the
    // others it is left as it is after the removal.
    if (s && (*s == Seznam::Filmy || *s == Seznam::Kontakty || *s == Seznam::Pujceni || *s == Seznam::Rezervace))
        tbSQLComboBox->setEditText(QStringLiteral("SELECT * FROM ") + QLatin1String(Popis(*s).tabulka));
}

void TmainForm::aSQLEditExecute()
{
    modalne([this] {
        TFormSQLEdit form(this);
        form.Preloz();
        form.EditSQL->setText(tbSQLComboBox->currentText());
        if (DialogyDotazu::spustit(form) == QDialog::Accepted)
            tbSQLComboBox->setEditText(form.EditSQL->text());
    });
}

// ---- Search ----------------------------------------------------------------------------------

bool TmainForm::ShodaHledani(const QString &hodnota, const QString &hledany)
{
    // An empty search text would be contained in every value, so it is made to match nothing.
    return !hledany.isEmpty() && hodnota.contains(hledany, Qt::CaseInsensitive);
}

void TmainForm::aTBHledejExecute() { hledat(false); }
void TmainForm::aTBHledejDalsiExecute() { hledat(true); }

// Searches one column of the list in front, from the top or onwards from the current row.
// StavHledaniSeznamu carries the outcome to the next call: 0 for not found, 1 for found, 2 for a
// text changed since. Each way through that finds nothing, an empty list included, ends in the
// same warning.
void TmainForm::hledat(bool dalsi)
{
    if (!Views->katalogOtevren())
        return;
    const std::optional<Seznam> s = Views->AktivniSeznam();
    if (!s)
        return;   // a record's page shows, not a list to search
    const bool bezDiakritiky = !dalsi && Nastaveni.IgnorovatDiakritiku;
    auto upravit = [bezDiakritiky](const QString &t) { return bezDiakritiky ? OdstranitDiakritiku(t) : t; };
    HledanyTextSeznamu = upravit(tbHledejEdit->text());
    // Has to be read before the state is reset just below, as the starting row depends on it.
    const bool zmenen = StavHledaniSeznamu == 2;
    // Every list warns alike when nothing is found.
    StavHledaniSeznamu = 0;
    db::Query *q = s ? Views->Dotaz(*s) : nullptr;
    if (q && q->Active() && q->RecordCount() > 0) {
        ListGrid *g = Views->Mrizka(*s);
        QString pole;
        // The box holds captions, so the field is found through the grid's columns. If the caption
        // does not belong to this list, PoleHledani keeps the field of an earlier search as long
        // as the query has it.
        for (const SloupecMrizky &c : g->sloupce())
            if (c.titulek == tbHledejComboBoxPolozka->currentText())
                pole = c.pole;
        // A column the list lacks: its first sort column, else its first column.
        if (pole.isEmpty() && !q->FindField(PoleHledani))
            pole = StavDotazu[*s].PoleRazeni[0].pole;
        if (!pole.isEmpty())
            PoleHledani = pole;
        if (!q->FindField(PoleHledani) && g->pocetSloupcu() > 0)
            PoleHledani = g->sloupec(0).pole;
        db::Field *f = q->FindField(PoleHledani);
        db::Field *id = q->FindField(QStringLiteral("Id_radku"));
        if (!f) {
            // nothing to search in
        } else if (!HledanyTextSeznamu.isEmpty() && f->AsString().compare(HledanyTextSeznamu, Qt::CaseInsensitive) == 0) {
            StavHledaniSeznamu = 1;
        } else {
            Editace::RezimEditaceFilmu.clear();
            // The scroll handlers (detail page, counters) run once, for the row the scan stops on.
            const db::DataSetNotify pred = std::exchange(q->BeforeScroll, nullptr);
            const db::DataSetNotify po = std::exchange(q->AfterScroll, nullptr);
            q->DisableControls();
            try {
                // From the first row for a new text, else after the current one (after the
                // last: from the first again); only the searched column is read.
                int od = q->RecNo() - 1;
                // RecNo counts from 1 and `od` from 0, so `od` starts on the current row. In a
                // list of 10 at RecNo 4 it is 3: the plain search with a new text sets 0, the
                // next-search with a new text keeps 3 and includes the current row, and an
                // unchanged text goes on at 4. At RecNo 10 it would become 10 and returns to 0.
                if (zmenen) {
                    if (!dalsi) od = 0;
                } else if (++od >= q->RecordCount()) {
                    od = 0;
                }
                const int radek = q->ScanColumn(f->Index(), od, [&](const QString &hodnota) {
                    return ShodaHledani(upravit(hodnota), HledanyTextSeznamu);
                });
                // The row found is counted from 0, hence the + 1. After a miss the cursor moves to
                // the last row, so repeating the search with the same text starts again from the
                // top.
                if (radek >= 0) {
                    q->setRecNo(radek + 1);
                    StavHledaniSeznamu = 1;
                    ListGrids::NalezenyZaznam = id ? id->AsLargeInt() : 0;
                } else {
                    q->Last();   // the scan ran to the end of the list
                }
            } catch (const std::exception &e) {
                TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
            }
            q->BeforeScroll = pred;
            q->AfterScroll = po;
            q->EnableControls();
            // Called once by hand, because the moves above went unnoticed by the handlers; without
            // it the detail page and counters would still show the old row.
            if (po) po(*q);
            g->viewport()->update();
        }
    }
    if (StavHledaniSeznamu == 0)
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sProgramNemuzeNajitHledanaData"));
}

// ---- Flags -----------------------------------------------------------------------------------

void TmainForm::sestavitFiltrPriznaku(StavSeznamu &st)
{
    // Builds one character for each of the eight buttons: "1" for pressed, "_" for not. With
    // buttons 1 and 3 pressed the pattern is "1_1_____". The condition made from it also depends
    // on the AND or OR method in the settings.
    QString vzor;
    for (QAction *a : tbPriznakTlacitka)
        vzor += a->isChecked() ? QLatin1Char('1') : QLatin1Char('_');
    st.VzorPriznaku = vzor;
    st.FiltrPriznaku = FiltrPriznaku(vzor, Nastaveni.PriznakMetoda);
}

void TmainForm::SestavitFiltrPriznaku()
{
    sestavitFiltrPriznaku(StavDotazu[Seznam::Filmy]);
}

void TmainForm::SestavitFiltrPriznakuKnihy()
{
    sestavitFiltrPriznaku(StavDotazu[Seznam::Knihy]);
}

// Applies the flag buttons to the list in front; only films and books have flags. The number of
// the button is not needed, since the pattern is read from all eight. Without a catalogue only the
// state is changed, ready for the next one opened.
void TmainForm::aPriznakExecute(int)
{
    const std::optional<Seznam> s = Views->AktivniSeznamNavigace();
    if (!s || (*s != Seznam::Filmy && *s != Seznam::Knihy))
        return;
    // Both the change and its undoing work on the list's own state.
    const auto zmena = [this, s](StavSeznamu &) {
        *s == Seznam::Filmy ? SestavitFiltrPriznaku() : SestavitFiltrPriznakuKnihy();
    };
    if (!Views->katalogOtevren()) {
        zmena(StavDotazu[*s]);
        return;
    }
    // When the change is not kept, the buttons no longer match the list. The pattern is then read
    // back character by character: "1" presses a button, anything else releases it.
    if (!Views->ZmenitSeznam(*s, zmena))
        for (int n = 0; n < 8; ++n)   // the buttons follow the pattern put back
            tbPriznakTlacitka[n]->setChecked(StavDotazu[*s].VzorPriznaku.mid(n, 1) == QLatin1String("1"));
}

void TmainForm::aSmazatPriznakExecute()
{
    if (!Views->katalogOtevren())
        return;
    const struct {
        QWidget *seznam, *tabulka;
        Seznam s;
        QString *rezim;
    } listy[] = {{Views->TabItemFilmy, Views->TabItemDatabaze, Seznam::Filmy, &Editace::RezimEditaceFilmu},
                 {Views->TabItemKnihy, Views->TabItemDatabazeKnihy, Seznam::Knihy, &Editace::RezimEditaceKnihy}};
    for (const auto &l : listy) {
        // Both tabs must be in front, so at most the list the user sees is cleared and the
        // question is not asked for the other.
        if (!Views->zobrazena(l.seznam) || !Views->zobrazena(l.tabulka))
            continue;
        db::Query *q = Views->Dotaz(l.s);
        if (!q || !q->Active())
            continue;
        TaskDialogRequest r;
        r.title = Texty::str(u"sDotaz");
        r.text = Texty::str(u"sSmazatPriznak");
        r.icon = TaskIcon::Question;
        r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}}};
        // No is the default, so pressing Enter by mistake does not clear the flags.
        r.defaultButton = 101;
        r.verificationText = Texty::str(u"sOdAktualniPozice");
        bool odPozice = false;
        if (TaskDialog(this, r, &odPozice) != 100)
            continue;
        q->DisableControls();
        *l.rezim = QStringLiteral("edit");   // the scroll handlers stay quiet meanwhile
        // One transaction for the run: a long list is not written row by row to the disk.
        db::Connection *c = q->connection();
        // A transaction is opened only when none is running, and only that one is committed below;
        // one begun elsewhere stays in the hands of whoever began it.
        const bool transakce = c && !c->InTransaction();
        if (transakce)
            c->BeginTrans();
        try {
            // Without the tick the run starts at the first row; with it, at the current one, and
            // the rows above keep their flags.
            if (!odPozice)
                q->First();
            db::Field &priznak = q->FieldByName(QStringLiteral("Priznak"));
            for (; !q->Eof(); q->Next()) {
                q->Edit();
                priznak.setAsString(QStringLiteral("00000000"));
                try {
                    q->Post();
                } catch (...) {
                    // A row that cannot be written is taken out of edit mode before the error goes
                    // on, so the commit and the move to the first row do not meet a half-edited
                    // record. The outer catch reports it and the run ends there.
                    q->Cancel();
                    throw;
                }
            }
        } catch (const std::exception &e) {
            TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
        }
        // The rows cleared before a failure keep their cleared flags.
        if (transakce) {
            try {
                c->CommitTrans();
            } catch (const std::exception &e) {
                // A failed commit may leave the transaction open. It is then rolled back, so that
                // later changes do not get caught up in it; in that case the cleared flags are
                // lost as well.
                if (c->InTransaction())
                    c->RollbackTrans();
                TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
            }
        }
        // The edit mode ends before the move to the first row, so the scroll handlers are awake
        // for it, and the controls are released last, when the list stands where it is to be
        // shown.
        l.rezim->clear();
        q->First();
        q->EnableControls();
    }
}

void TmainForm::tbPriznakMetodaANDClick()
{
    if (tbPriznakMetodaAND->isChecked())
        tbPriznakMetodaOR->setChecked(false);
    // Only the setting changes here. The list in front is not filtered again until a flag button
    // is pressed and sestavitFiltrPriznaku reads the method.
    Nastaveni.PriznakMetoda = QStringLiteral("AND");
}

void TmainForm::tbPriznakMetodaORClick()
{
    if (tbPriznakMetodaOR->isChecked())
        tbPriznakMetodaAND->setChecked(false);
    Nastaveni.PriznakMetoda = QStringLiteral("OR");
}
