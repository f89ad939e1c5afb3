/*
 * Builds a three-page dialog that sets up the program, applies the choices of page 1 at once and
 * stores the results when it closes. The constructor creates the widgets without translated texts;
 * the first show runs FormActivate, which loads a language, fills page 1 and calls Preloz.
 * ButtonDalsiClick and ButtonZpetClick move between the pages through zobrazitStranku, and going
 * on from page 2 runs zalozitKatalog. Until FormClose writes the settings file, the choices live
 * in the shared Nastaveni and Databaze values and in the edits of page 3.
 */
#include "settings/uWizard.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ImageList.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/Skiny.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uVytvoritNovouDatabazi.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "settings/JazykProgramu.h"
#include "settings/Nastaveni.h"
#include "settings/SettingsPages.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

TFormWizard *FormWizard = nullptr;

namespace {

// An empty hook means none is set; ZobrazitModalne then runs the dialog's own modal loop.
WizardTest::Hook testHook;

QString w(const char *key)
{
    return Texty::text(u"WIZARD", QString::fromLatin1(key));
}

// Hands back the pointer it was given, so a widget is created, named and stored in one expression.
// The object name is what findChild() looks up.
template <class T> T *pojmenovat(T *o, const char *name)
{
    o->setObjectName(QLatin1String(name));
    return o;
}

// An edit with its folder button on its right.
QWidget *sTlacitkem(QLineEdit *edit, QToolButton *button)
{
    // The box has no parent yet: the page layout it is added to adopts it, as its own layout
    // adopts the edit and the button.
    auto *box = new QWidget;
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(edit, 1);
    l->addWidget(button);
    return box;
}

} // namespace

// ---- Step markers -------------------------------------------------------------------------

LampaKroku::LampaKroku(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setFocusPolicy(Qt::NoFocus);
    // m_obrazek starts at -1, so this first call differs from it and draws the grey lamp.
    nastavitObrazek(2);
}

void LampaKroku::nastavitObrazek(int obrazek)
{
    // An unchanged picture returns early, which saves painting the pixmap again.
    if (obrazek == m_obrazek)
        return;
    m_obrazek = obrazek;
    setIcon(QIcon(ImageListWizard24(obrazek)));
}

QPixmap LampaKroku::ImageListWizard24(int obrazek)
{
    static const QColor barvy[] = {QColor(0x43, 0xA0, 0x47), QColor(0xE5, 0x39, 0x35), QColor(0x9E, 0x9E, 0x9E)};
    // A number outside 0 to 2 is clamped to the nearest end: -1 gives green and 7 gives grey.
    const QColor barva = barvy[qBound(0, obrazek, 2)];
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre (9, 9) lies up and left of the disc's centre (12, 12), so the lamp
    // looks lit from the top left.
    QRadialGradient g(QPointF(9, 9), 11);
    g.setColorAt(0, barva.lighter(170));
    g.setColorAt(0.6, barva);
    g.setColorAt(1, barva.darker(140));
    p.setBrush(g);
    p.setPen(QPen(barva.darker(170), 1));
    p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
    // The highlight is a half-transparent ellipse; without dropping the pen it would get the dark
    // outline of the disc.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawEllipse(QRectF(7, 6, 6, 4));
    return pm;
}

// ---- Opening -------------------------------------------------------------------------------

void WizardTest::setHook(Hook hook)
{
    testHook = std::move(hook);
}

WizardTest::Hook WizardTest::hook()
{
    return testHook;
}

int OtevritWizard(QWidget *owner)
{
    // The lambda runs ZobrazitModalne instead of exec() directly, so a test hook can step in at
    // this one place.
    return SpustitDialog<TFormWizard>(owner, &FormWizard, {}, [](TFormWizard &f) { return f.ZobrazitModalne(); });
}

int TFormWizard::ZobrazitModalne()
{
    // With a hook no show event comes from here, so FormActivate has not run when the hook
    // receives the wizard.
    if (testHook)
        return testHook(*this);
    return exec();
}

// ---- Construction --------------------------------------------------------------------------

TFormWizard::TFormWizard(QWidget *owner, TmainForm *hlavni)
    : QDialog(owner), m_hlavni(hlavni ? hlavni : qobject_cast<TmainForm *>(owner))
{
    // m_hlavni stays null when no main window was passed and the owner is null or another kind of
    // widget; hlavni() then falls back to mainForm.
    setObjectName(QStringLiteral("FormWizard"));
    // CustomizeWindowHint drops the default title bar hints, leaving just the title and the close
    // button listed here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(429, 350);

    // Header
    SpTBXPanel1 = pojmenovat(new QWidget, "SpTBXPanel1");
    SpTBXPanel1->setFixedHeight(73);
    SpTBXPanel1->setAutoFillBackground(true);
    QPalette pal = SpTBXPanel1->palette();
    // autoFillBackground paints a plain widget with its Window colour, so the Base colour has to
    // be put into that role.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    SpTBXPanel1->setPalette(pal);
    Image1 = pojmenovat(new QLabel, "Image1");
    Image1->setFixedSize(48, 48);
    Image1->setPixmap(ImageList_48x48.obrazek(Obrazek::Filmy));
    Vemdo = pojmenovat(new QLabel(QStringLiteral("Vemdo")), "Vemdo");
    QFont f = Vemdo->font();
    f.setBold(true);
    f.setPixelSize(16);
    Vemdo->setFont(f);
    LabelPruvodceNastavenimProgramu = pojmenovat(new QLabel, "LabelPruvodceNastavenimProgramu");
    LabelPruvodceNastavenimProgramu->setWordWrap(true);
    {
        auto *h = new QHBoxLayout(SpTBXPanel1);
        h->setContentsMargins(12, 8, 12, 8);
        h->addWidget(Image1);
        auto *v = new QVBoxLayout;
        v->setSpacing(2);
        v->addWidget(Vemdo);
        v->addWidget(LabelPruvodceNastavenimProgramu, 1);
        h->addLayout(v, 1);
    }
    auto *cara = new QFrame;
    cara->setFrameShape(QFrame::HLine);
    cara->setFrameShadow(QFrame::Sunken);

    SpTBXTabControl1 = pojmenovat(new QTabWidget, "SpTBXTabControl1");
    TabItemNastaveni = pojmenovat(new QWidget, "TabItemNastaveni");
    TabItemDatabaze = pojmenovat(new QWidget, "TabItemDatabaze");
    TabItemUzivatel = pojmenovat(new QWidget, "TabItemUzivatel");
    // The order of adding fixes the page numbers 0, 1 and 2 that Stranka(), Preloz and the button
    // handlers rely on. The titles stay empty until Preloz.
    for (QWidget *t : {TabItemNastaveni, TabItemDatabaze, TabItemUzivatel})
        SpTBXTabControl1->addTab(t, QString());

    // Page 1: language, skin, icon size
    {
        auto *g = new QGridLayout(TabItemNastaveni);
        g->setVerticalSpacing(4);
        LabelJazykovaMutace = pojmenovat(new QLabel, "LabelJazykovaMutace");
        ComboBoxJazykovaMutace = pojmenovat(new QComboBox, "ComboBoxJazykovaMutace");
        LabelAutorPrekladu = pojmenovat(new QLabel, "LabelAutorPrekladu");
        LabelAutor = pojmenovat(new QLabel, "LabelAutor");
        LabelTema = pojmenovat(new QLabel, "LabelTema");
        EditTema = pojmenovat(new QLineEdit, "EditTema");
        // The field just displays the skin in force; the menu beside it changes the skin and
        // SpTBXSkinGroupItem1SkinChange refreshes the text.
        EditTema->setReadOnly(true);
        SpTBXToolbar1 = pojmenovat(new QToolBar, "SpTBXToolbar1");
        SpTBXToolbar1->setIconSize(QSize(16, 16));
        SpTBXSubmenuItem1 = pojmenovat(new QToolButton, "SpTBXSubmenuItem1");
        // The button has no action of its own, so a press opens the skin menu immediately.
        SpTBXSubmenuItem1->setPopupMode(QToolButton::InstantPopup);
        SpTBXSkinGroupItem1 = pojmenovat(new QMenu(SpTBXSubmenuItem1), "SpTBXSkinGroupItem1");
        SpTBXSubmenuItem1->setMenu(SpTBXSkinGroupItem1);
        SpTBXToolbar1->addWidget(SpTBXSubmenuItem1);
        LabelVelikostIkon = pojmenovat(new QLabel, "LabelVelikostIkon");
        ComboBoxVelikostIkon = pojmenovat(new QComboBox, "ComboBoxVelikostIkon");
        ToolbarUkazka = pojmenovat(new QToolBar, "ToolbarUkazka");
        SpTBXItem2 = pojmenovat(ToolbarUkazka->addAction(QString()), "SpTBXItem2");
        SpTBXItem1 = pojmenovat(ToolbarUkazka->addAction(QString()), "SpTBXItem1");
        // Starting icons of the sample toolbar; ComboBoxVelikostIkonChange replaces them with
        // those of the chosen size.
        SpTBXItem2->setIcon(ImageList_24x24.ikona(Obrazek::Filmy));
        SpTBXItem1->setIcon(ImageList_24x24.ikona(Obrazek::Knihy));
        ToolbarUkazka->setIconSize(QSize(24, 24));
        // The minimum leaves 8 pixels over a 48-pixel icon, so choosing a smaller size does not
        // shrink the row.
        ToolbarUkazka->setMinimumHeight(56);

        g->addWidget(LabelJazykovaMutace, 0, 0);
        g->addWidget(ComboBoxJazykovaMutace, 0, 1);
        g->addWidget(LabelAutorPrekladu, 1, 0);
        g->addWidget(LabelAutor, 1, 1);
        g->addWidget(LabelTema, 2, 0);
        auto *tema = new QHBoxLayout;
        tema->setSpacing(2);
        tema->addWidget(EditTema, 1);
        tema->addWidget(SpTBXToolbar1);
        g->addLayout(tema, 2, 1);
        g->addWidget(LabelVelikostIkon, 3, 0);
        g->addWidget(ComboBoxVelikostIkon, 3, 1);
        g->addWidget(ToolbarUkazka, 4, 1);
        g->setColumnStretch(1, 1);
        // Row 5 is empty and takes the spare height, which keeps the filled rows 0 to 4 together
        // at the top.
        g->setRowStretch(5, 1);
    }

    // Page 2: the first catalogue
    {
        auto *v = new QVBoxLayout(TabItemDatabaze);
        v->setSpacing(3);
        LabelAdresarDatabaze = pojmenovat(new QLabel, "LabelAdresarDatabaze");
        EditAdresarDatabaze = pojmenovat(new QLineEdit, "EditAdresarDatabaze");
        EditAdresarDatabazeSubEditButton0 = pojmenovat(new QToolButton, "EditAdresarDatabazeSubEditButton0");
        LabelDatabaze = pojmenovat(new QLabel, "LabelDatabaze");
        EditDatabaze = pojmenovat(new QLineEdit, "EditDatabaze");
        LabelAdresarObrazky = pojmenovat(new QLabel, "LabelAdresarObrazky");
        EditAdresarObrazky = pojmenovat(new QLineEdit, "EditAdresarObrazky");
        EditAdresarObrazkySubEditButton0 = pojmenovat(new QToolButton, "EditAdresarObrazkySubEditButton0");
        v->addWidget(LabelAdresarDatabaze);
        v->addWidget(sTlacitkem(EditAdresarDatabaze, EditAdresarDatabazeSubEditButton0));
        v->addWidget(LabelDatabaze);
        v->addWidget(EditDatabaze);
        v->addWidget(LabelAdresarObrazky);
        v->addWidget(sTlacitkem(EditAdresarObrazky, EditAdresarObrazkySubEditButton0));
        v->addStretch(1);
    }

    // Page 3: the user
    {
        auto *g = new QGridLayout(TabItemUzivatel);
        g->setVerticalSpacing(3);
        LabelNepovinneUdaje = pojmenovat(new QLabel, "LabelNepovinneUdaje");
        LabelNepovinneUdaje->setWordWrap(true);
        g->addWidget(LabelNepovinneUdaje, 0, 0, 1, 2);
        int r = 1;
        // The tuples hold the addresses of the members because the widgets do not exist yet; the
        // loop creates them and stores them through those addresses. The first entry spells out
        // std::tuple so that the type of the whole list can be deduced.
        for (auto [label, edit, ln, en] :
             {std::tuple{&LabelJmeno, &EditJmeno, "LabelJmeno", "EditJmeno"},
              {&LabelPrijmeni, &EditPrijmeni, "LabelPrijmeni", "EditPrijmeni"},
              {&LabelEmail, &EditEmail, "LabelEmail", "EditEmail"},
              {&LabelUlice, &EditUlice, "LabelUlice", "EditUlice"},
              {&LabelMesto, &EditMesto, "LabelMesto", "EditMesto"}, {&LabelPSC, &EditPSC, "LabelPSC", "EditPSC"}}) {
            *label = pojmenovat(new QLabel, ln);
            *edit = pojmenovat(new QLineEdit, en);
            g->addWidget(*label, r, 0);
            g->addWidget(*edit, r++, 1);
        }
        g->setColumnStretch(1, 1);
        // Six pairs starting at row 1 leave r at 7, the first empty row, which takes the spare
        // height.
        g->setRowStretch(r, 1);
    }

    // Bottom: the step markers and the buttons
    SpeedButtonWizard1 = pojmenovat(new LampaKroku, "SpeedButtonWizard1");
    SpeedButtonWizard2 = pojmenovat(new LampaKroku, "SpeedButtonWizard2");
    SpeedButtonWizard3 = pojmenovat(new LampaKroku, "SpeedButtonWizard3");
    // Page 1 counts as reached from the start; the other two lamps keep the grey of their
    // constructor.
    SpeedButtonWizard1->nastavitObrazek(0);
    ButtonZpet = pojmenovat(new QPushButton, "ButtonZpet");
    // Without this, QDialog would make the button the default one while it has the focus, and
    // Enter would go back instead of on.
    ButtonZpet->setAutoDefault(false);
    ButtonZpet->setEnabled(false);
    ButtonDalsi = pojmenovat(new QPushButton, "ButtonDalsi");
    ButtonDalsi->setDefault(true);
    auto *dole = new QHBoxLayout;
    dole->setSpacing(0);
    for (LampaKroku *l : {SpeedButtonWizard1, SpeedButtonWizard2, SpeedButtonWizard3})
        dole->addWidget(l);
    dole->addStretch(1);
    dole->addWidget(ButtonZpet);
    dole->addSpacing(6);
    dole->addWidget(ButtonDalsi);

    auto *obsah = new QVBoxLayout;
    obsah->setContentsMargins(8, 6, 8, 8);
    obsah->addWidget(SpTBXTabControl1, 1);
    obsah->addLayout(dole);
    auto *hlavniLayout = new QVBoxLayout(this);
    hlavniLayout->setContentsMargins(0, 0, 0, 0);
    hlavniLayout->setSpacing(0);
    hlavniLayout->addWidget(SpTBXPanel1);
    hlavniLayout->addWidget(cara);
    hlavniLayout->addLayout(obsah, 1);

    // Hides the two other tabs before the wizard is ever shown. The signals are connected after
    // this, so building the pages runs none of the handlers.
    zobrazitStranku(TabItemNastaveni);

    connect(ButtonDalsi, &QPushButton::clicked, this, &TFormWizard::ButtonDalsiClick);
    connect(ButtonZpet, &QPushButton::clicked, this, &TFormWizard::ButtonZpetClick);
    // activated comes from a choice by the user and not from setCurrentIndex(), so FormActivate
    // can preselect entries without running these handlers. Where it needs their effect, it calls
    // the handler itself.
    connect(ComboBoxJazykovaMutace, &QComboBox::activated, this, &TFormWizard::ComboBoxJazykovaMutaceChange);
    connect(ComboBoxVelikostIkon, &QComboBox::activated, this, &TFormWizard::ComboBoxVelikostIkonChange);
    // textChanged, unlike textEdited, is also emitted by setText(), so folders and names filled in
    // by the program go through the same warnings as typed ones.
    connect(EditAdresarDatabaze, &QLineEdit::textChanged, this, &TFormWizard::EditAdresarDatabazeChange);
    connect(EditAdresarObrazky, &QLineEdit::textChanged, this, &TFormWizard::EditAdresarObrazkyChange);
    connect(EditDatabaze, &QLineEdit::textChanged, this, &TFormWizard::EditDatabazeChange);
    connect(EditAdresarDatabazeSubEditButton0, &QToolButton::clicked, this,
            &TFormWizard::EditAdresarDatabazeSubEditButton0Click);
    connect(EditAdresarObrazkySubEditButton0, &QToolButton::clicked, this,
            &TFormWizard::EditAdresarObrazkySubEditButton0Click);
}

TFormWizard::~TFormWizard() = default;

TmainForm *TFormWizard::hlavni() const
{
    // The fallback is read on each call, so a main window created after the wizard is still found.
    // The result can be null, and code that dereferences it has to test it first.
    return m_hlavni ? m_hlavni : mainForm;
}

// Sets the texts from the language now loaded, so it has to run again after each change of
// language. It reads the current page, and therefore needs the tabs in place.
void TFormWizard::Preloz()
{
    setWindowTitle(w("FormWizard"));
    LabelPruvodceNastavenimProgramu->setText(w("LabelPruvodceNastavenimProgramu"));
    SpTBXTabControl1->setTabText(0, w("TabSheetNastaveni"));
    SpTBXTabControl1->setTabText(1, w("TabSheetDatabaze"));
    SpTBXTabControl1->setTabText(2, w("TabSheetUzivatel"));
    // The fixed English word lets a user who cannot read the current language still find the field
    // that changes it.
    LabelJazykovaMutace->setText(w("LabelJazykovaMutace") + QStringLiteral(" (Language)"));
    for (auto [label, key] : {std::pair{LabelAutorPrekladu, "LabelAutorPrekladu"},
                              {LabelVelikostIkon, "LabelVelikostIkon"}, {LabelTema, "LabelTema"},
                              {LabelAdresarDatabaze, "LabelAdresarDatabaze"}, {LabelDatabaze, "LabelDatabaze"},
                              {LabelAdresarObrazky, "LabelAdresarObrazky"}, {LabelJmeno, "LabelJmeno"},
                              {LabelPrijmeni, "LabelPrijmeni"}, {LabelEmail, "LabelEmail"},
                              {LabelUlice, "LabelUlice"}, {LabelMesto, "LabelMesto"}, {LabelPSC, "LabelPSC"},
                              {LabelNepovinneUdaje, "LabelNepovinneUdaje"}})
        label->setText(w(key));
    EditAdresarDatabazeSubEditButton0->setText(w("EditAdresarDatabazeButton"));
    // Both folder buttons share one text entry.
    EditAdresarObrazkySubEditButton0->setText(w("EditAdresarDatabazeButton"));
    // The caption depends on the page, so a translation made while page 3 is shown keeps the save
    // caption.
    ButtonDalsi->setText(w(Stranka() == 2 ? "ButtonUlozit" : "ButtonDalsi"));
    ButtonZpet->setText(w("ButtonZpet"));
    SpTBXItem1->setToolTip(w("sUkazkaVelikostiIkon"));
    SpTBXItem2->setToolTip(w("sUkazkaVelikostiIkon"));
    SpTBXSubmenuItem1->setText(Texty::text(u"MENU", u"mTema"));
}

int TFormWizard::Stranka() const
{
    return SpTBXTabControl1->currentIndex();
}

// Moves to a page and hides the tabs of the others, so the user can change pages through the two
// buttons alone and not by clicking a tab.
void TFormWizard::zobrazitStranku(QWidget *stranka)
{
    const int index = SpTBXTabControl1->indexOf(stranka);
    // The target is shown and made current before the others are hidden, because hiding the
    // current tab makes QTabWidget choose another one by itself. Going from page 0 to 1 shows 1,
    // selects it, then hides 0 and 2.
    SpTBXTabControl1->setTabVisible(index, true);
    SpTBXTabControl1->setCurrentIndex(index);
    for (int i = 0; i < SpTBXTabControl1->count(); ++i)
        if (i != index)
            SpTBXTabControl1->setTabVisible(i, false);
}

// ---- Page 1 ----------------------------------------------------------------------------------

void TFormWizard::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events can come more than once for the same dialog; a second filling would throw away
    // what the user has chosen meanwhile.
    if (!m_aktivovano)
        FormActivate();
}

void TFormWizard::FormActivate()
{
    m_aktivovano = true;
    // Run again (the settings exist): every page starts from what is in force, so closing
    // changes only what the user changed here.
    const bool znovu = !Program::SouborNastaveni.isEmpty() && QFileInfo::exists(Program::SouborNastaveni);
    ComboBoxJazykovaMutace->clear();
    const QList<SettingsPages::LanguageFile> soubory =
        SettingsPages::languageFiles(Paths::programDir() + QStringLiteral("Languages/"));
    // The system language is used on a first run, and also on a later run whose settings name no
    // language file.
    if (!znovu || Nastaveni.LanguageFile.isEmpty()) {
        const int uzivatel = DM ? DM->LMDSysInfo1.LanguageId() : SystemInfo().LanguageId();
        const SettingsPages::Language jazyk = SettingsPages::preselectedLanguage(soubory, uzivatel);
        Nastaveni.LanguageFile = jazyk.file;
        Nastaveni.LanguageName = jazyk.name;
    }
    // -1 leaves the box without a selection when no file carries the stored name. If two files
    // share that name, the later one is selected.
    int vybrana = -1;
    for (const SettingsPages::LanguageFile &s : soubory) {
        ComboBoxJazykovaMutace->addItem(s.name);
        if (s.name == Nastaveni.LanguageName)
            vybrana = ComboBoxJazykovaMutace->count() - 1;
    }
    ComboBoxJazykovaMutace->setCurrentIndex(vybrana);

    // The language has to be loaded before Preloz, the author's name and the icon size entries
    // below, since they all read their texts from it.
    Texty::NacistJazyk(Texty::languageFilePath(Nastaveni.LanguageFile));
    Preloz();
    LabelAutor->setText(Texty::Autor());

    ComboBoxVelikostIkon->clear();
    for (const char16_t *k : {u"16x16", u"24x24", u"32x32", u"48x48"})
        ComboBoxVelikostIkon->addItem(Texty::text(u"FORMNASTAVENIPROGRAMU", k));
    // A first run preselects index 1, 24x24. A later run takes the stored index if an image list
    // exists for it: a stored 2 selects 32x32.
    ComboBoxVelikostIkon->setCurrentIndex(znovu && ImageListVelikosti(Nastaveni.VelikostIkon) ? Nastaveni.VelikostIkon : 1);
    // setCurrentIndex() does not emit activated, so the sample toolbar and Nastaveni are brought
    // into line by this call.
    ComboBoxVelikostIkonChange();

    // The menu has to be filled before SpTBXSkinGroupItem1SkinChange, which ticks the entry of the
    // current skin. The skin is set in between, so that the tick shows the final one.
    naplnitSkiny();
    TmainForm *h = hlavni();
    if (h && (!znovu || h->Skin.isEmpty()))
        h->NastavitSkin(Skiny::kVychozi);
    SpTBXSkinGroupItem1SkinChange();

    if (znovu) {
        const IniFile ini(Program::SouborNastaveni);
        // The keys have to match those FormClose writes, or the user's data would come back empty
        // and be saved that way.
        for (auto [key, edit] : {std::pair{"Jmeno", EditJmeno}, {"Prijmeni", EditPrijmeni}, {"Email", EditEmail},
                                 {"Ulice", EditUlice}, {"Mesto", EditMesto}, {"PSC", EditPSC}})
            edit->setText(ini.ReadString(QStringLiteral("USER"), QLatin1String(key), QString()));
    }
}

void TFormWizard::ComboBoxJazykovaMutaceChange()
{
    // The switch comes first and returns the author's name for the label; Preloz then reads the
    // wizard's texts in the new language.
    LabelAutor->setText(PrepnoutJazyk(ComboBoxJazykovaMutace->currentText(), hlavni()));
    Preloz();
}

void TFormWizard::ComboBoxVelikostIkonChange()
{
    // The position in the box serves directly as the size number, so the order of the entries must
    // match that of ImageListVelikosti.
    const int velikost = ComboBoxVelikostIkon->currentIndex();
    const ImageList *list = ImageListVelikosti(velikost);
    // No list for the index, for instance -1 with nothing selected, leaves the earlier size in
    // force.
    if (!list)
        return;
    Nastaveni.VelikostIkon = velikost;
    ToolbarUkazka->setIconSize(QSize(list->velikost(), list->velikost()));
    SpTBXItem2->setIcon(list->ikona(Obrazek::Filmy));
    SpTBXItem1->setIcon(list->ikona(Obrazek::Knihy));
}

void TFormWizard::naplnitSkiny()
{
    TmainForm *h = hlavni();
    if (h)
        h->NaplnitSkiny();
    SpTBXSkinGroupItem1->clear();
    // An action group is exclusive by default, so at most one skin is ticked at a time.
    auto *skupina = new QActionGroup(SpTBXSkinGroupItem1);
    // The default skin comes first, ahead of the names found in the Skins folder.
    QStringList jmena{Skiny::kVychozi};
    for (const auto &[jmeno, cesta] : Skiny::Soubory(Program::AdresarProgramu + QStringLiteral("Skins/")))
        jmena.append(jmeno);
    for (const QString &jmeno : jmena) {
        QAction *a = SpTBXSkinGroupItem1->addAction(jmeno);
        a->setCheckable(true);
        skupina->addAction(a);
        // The name is captured by value because the loop variable is gone when the entry is
        // chosen. The main window is looked up at that moment too.
        connect(a, &QAction::triggered, this, [this, jmeno] {
            if (TmainForm *h = hlavni())
                h->NastavitSkin(jmeno);
            SpTBXSkinGroupItem1SkinChange();
        });
    }
}

void TFormWizard::SpTBXSkinGroupItem1SkinChange()
{
    const TmainForm *h = hlavni();
    // The skin is read back from the main window instead of from the chosen entry, so the field
    // and the tick show what is really in force. Without a main window, or with an empty name, the
    // default is shown.
    const QString skin = h && !h->Skin.isEmpty() ? h->Skin : Skiny::kVychozi;
    EditTema->setText(skin);
    // setChecked() emits toggled but not triggered, so ticking an entry here does not set the skin
    // again.
    for (QAction *a : SpTBXSkinGroupItem1->actions())
        a->setChecked(a->text() == skin);
}

// ---- Page 2 ----------------------------------------------------------------------------------

void TFormWizard::pripravitSlozky()
{
    const NovyKatalog::VychoziSlozky slozky = NovyKatalog::PripravitVychoziSlozky();
    // A folder that could not be prepared is reported by name, and the edits keep their present
    // contents.
    if (!slozky.nezdarena.isEmpty()) {
        NovyKatalog::Zprava(this, TaskIcon::Error, "sNeplatnyAdresar", slozky.nezdarena, "sChyba");
        return;
    }
    // Runs on each step from page 1 to page 2, so going back to page 1 and forward again replaces
    // what was typed here. Each changed text also passes through its warning handler.
    EditAdresarDatabaze->setText(slozky.data);
    EditAdresarObrazky->setText(slozky.obrazky);
    EditDatabaze->setText(Texty::text(u"FORMVYTVORITNOVOUDATABAZI", u"NazevDatabaze"));
}

void TFormWizard::EditAdresarDatabazeChange()
{
    NovyKatalog::VarovatSlozku(this, EditAdresarDatabaze->text());
}

void TFormWizard::EditAdresarObrazkyChange()
{
    NovyKatalog::VarovatSlozku(this, EditAdresarObrazky->text());
}

void TFormWizard::EditDatabazeChange()
{
    NovyKatalog::VarovatNazev(this, EditDatabaze->text());
}

QString TFormWizard::VybratSlozku(const QString &start)
{
    return QFileDialog::getExistingDirectory(this, Texty::str(u"sVyberAdresare"), start, QFileDialog::ShowDirsOnly);
}

void TFormWizard::EditAdresarDatabazeSubEditButton0Click()
{
    // The last folder is a static value of TFormVytvoritNovouDatabazi, so the wizard shares it
    // with that dialog. The picker is passed as a callback to the virtual VybratSlozku, which lets
    // a derived class replace it.
    EditAdresarDatabaze->setText(NovyKatalog::SlozkaTlacitka(
        TFormVytvoritNovouDatabazi::PosledniAdresarDatabaze, [this](const QString &s) { return VybratSlozku(s); },
        Program::AdresarDat));
}

void TFormWizard::EditAdresarObrazkySubEditButton0Click()
{
    EditAdresarObrazky->setText(NovyKatalog::SlozkaTlacitka(
        TFormVytvoritNovouDatabazi::PosledniAdresarObrazky, [this](const QString &s) { return VybratSlozku(s); },
        Program::AdresarDat + Texty::str(u"sVychoziAdresarProObrazky") + QLatin1Char('/')));
}

// Creates the catalogue if the user agrees and the inputs are valid, then moves to page 3 whatever
// the outcome, so a failure here does not hold the wizard up.
void TFormWizard::zalozitKatalog()
{
    using namespace NovyKatalog;
    int volba = BezOtazky;
    // The question is asked just when a catalogue path is already set; otherwise BezOtazky stands
    // and the creation goes ahead.
    if (!Databaze::CestaDatabaze.isEmpty())
        volba = Otazka(this);
    if (volba == BezOtazky || volba == ZavritAZalozit || volba == JenZalozit) {
        // The path is built by plain joining, so the folder needs its closing slash before D is
        // read: "C:/Data" becomes "C:/Data/", and with the name "Filmy" the file is
        // "C:/Data/Filmy.mdb".
        if (!EditAdresarDatabaze->text().endsWith(QLatin1Char('/')))
            EditAdresarDatabaze->setText(EditAdresarDatabaze->text() + QLatin1Char('/'));
        const QString D = EditAdresarDatabaze->text();
        const QString N = EditDatabaze->text();
        const QString P = EditAdresarObrazky->text();
        // Zalozit runs only after Zkontrolovat has accepted the folder, the name and the picture
        // folder.
        if (Zkontrolovat(this, D, N, P) == Vstupy::Platne)
            Zalozit(this, volba, D + N + QStringLiteral(".mdb"), P);
    }
    zobrazitStranku(TabItemUzivatel);
    ButtonZpet->setEnabled(true);
    ButtonDalsi->setEnabled(true);
    SpeedButtonWizard3->nastavitObrazek(0);
    // The lamp follows the catalogue path, not the result of the creation: red when none is set,
    // green when one is, even an earlier one.
    SpeedButtonWizard2->nastavitObrazek(Databaze::CestaDatabaze.isEmpty() ? 1 : 0);
    ButtonDalsi->setText(w("ButtonUlozit"));
}

// ---- Next and back ---------------------------------------------------------------------------

void TFormWizard::ButtonDalsiClick()
{
    switch (Stranka()) {
    case 2:
        // Closing leads through closeEvent to FormClose, which does the saving; there is no
        // separate save step.
        close();
        return;
    case 1:
        zalozitKatalog();
        return;
    default:
        zobrazitStranku(TabItemDatabaze);
        ButtonZpet->setEnabled(true);
        ButtonDalsi->setEnabled(true);
        // Green here means the page was reached; zalozitKatalog may turn it red afterwards.
        SpeedButtonWizard2->nastavitObrazek(0);
        if (TmainForm *h = hlavni())
            h->NaplnitSeznamRozlozeni(TmainForm::AutomatickeRozlozeni());
        pripravitSlozky();
        return;
    }
}

void TFormWizard::ButtonZpetClick()
{
    // Going back changes neither the lamps nor the fields; pripravitSlozky is not run, so page 2
    // still holds its texts.
    if (Stranka() == 1) {
        zobrazitStranku(TabItemNastaveni);
        ButtonZpet->setEnabled(false);
        ButtonDalsi->setEnabled(true);
    } else if (Stranka() == 2) {
        zobrazitStranku(TabItemDatabaze);
        ButtonZpet->setEnabled(true);
        ButtonDalsi->setEnabled(true);
        // Page 3 had changed the caption to the save text, so it is put back. Page 1 needs no such
        // step, as page 2 already uses this caption.
        ButtonDalsi->setText(w("ButtonDalsi"));
    }
}

// ---- Closing ---------------------------------------------------------------------------------

void TFormWizard::keyPressEvent(QKeyEvent *e)
{
    // The wizard has no cancel: Escape does nothing.
    if (e->key() == Qt::Key_Escape) {
        // The event ends here because QDialog's own handler would answer Escape with reject() and
        // close the wizard.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormWizard::closeEvent(QCloseEvent *e)
{
    // Saves before the base class goes on to reject(), which arrives in done() and calls FormClose
    // a second time.
    FormClose();
    QDialog::closeEvent(e);
}

void TFormWizard::done(int r)
{
    // accept() and reject() end here without needing a close event, so this path has to save as
    // well. Saving first lets an error message appear while the wizard is still open.
    FormClose();
    QDialog::done(r);
}

void TFormWizard::FormClose()
{
    if (m_zavreno)
        return;
    // Set before the writing, so the second call of one closing returns at once. A failed write is
    // therefore not repeated.
    m_zavreno = true;
    // One write: the file holds all the wizard's choices or none of them.
    IniFile ini(Program::SouborNastaveni);
    const QString s = QStringLiteral("SETTINGS"), u = QStringLiteral("USER");
    // These values were kept current by the handlers of page 1 and by zalozitKatalog; the user's
    // data is read from the edits just now.
    ini.WriteString(s, QStringLiteral("LanguageFile"), Nastaveni.LanguageFile);
    ini.WriteString(s, QStringLiteral("LanguageName"), Nastaveni.LanguageName);
    ini.WriteInteger(s, QStringLiteral("VelikostIkon"), Nastaveni.VelikostIkon);
    ini.WriteString(s, QStringLiteral("Databaze"), Databaze::CestaDatabaze);
    for (auto [key, edit] : {std::pair{"Jmeno", EditJmeno}, {"Prijmeni", EditPrijmeni}, {"Email", EditEmail},
                             {"Ulice", EditUlice}, {"Mesto", EditMesto}, {"PSC", EditPSC}})
        ini.WriteString(u, QLatin1String(key), edit->text());
    // A failure is reported with the file name and the reason, but the closing continues.
    if (!ini.UpdateFile())
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::NastaveniNelzeUlozit(ini.fileName(), ini.errorString()));
}
