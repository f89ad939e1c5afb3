/*
 * Runs the settings dialog from a table of fields, where one row ties a setting's key to its
 * control, its kind of value, its page and whether a change applies at once. The constructor
 * builds the pages, then the table, then the connections, since each step uses what the one before
 * made. The first activation fills the controls from the program-wide Nastaveni. After that,
 * immediate rows write back to it on every change, while deferred rows wait for Save. Save fills a
 * copy, writes it to the file, adopts it, stores the user agents in the catalogue and refreshes
 * the main window.
 */
#include "settings/uNastaveni.h"
#include "mainwindow/SpusteniDialogu.h"
#include "settings/uNastaveniCasti.h"

#include "editing/CodeListPickers.h"
#include "import/DefiniceWebu.h"
#include "texts/PricinaZapisu.h"

// Its address goes to the dialog launcher, and the destructor sets it back to null, so it must be
// tested before use.
TFormNastaveniProgramu *FormNastaveniProgramu = nullptr;

namespace {
// Empty in normal running; when set, ZobrazitModalne calls it in place of the modal loop.
NastaveniTest::Hook testHook;
}

using namespace NastaveniDialog;

// ---- ColorEdit --------------------------------------------------------------------

ColorEdit::ColorEdit(QWidget *parent) : QToolButton(parent)
{
    setMinimumWidth(60);
    connect(this, &QToolButton::clicked, this, [this] {
        // A cancelled colour dialog returns an invalid colour, which is dropped so that the
        // current one stays.
        const QColor c = QColorDialog::getColor(m_color, this);
        if (c.isValid())
            setSelectedColor(c);
    });
}

// Setting the colour already held does nothing: no signal goes out and no change action runs. Code
// that depends on the signal must therefore refresh itself when the colour may be unchanged, as
// FormActivate does for the samples.
void ColorEdit::setSelectedColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
    setToolTip(BarvaNaHex(color));
    Q_EMIT selectedColorChanged(color);
}

// ---- Opening ----------------------------------------------------------------------

void NastaveniTest::setHook(Hook hook)
{
    testHook = std::move(hook);
}

void NastaveniTest::clearHook()
{
    testHook = nullptr;
}

// Shows the page first and then calls `before`, so the caller's preparation can still switch to
// another page. `before` is captured by reference and has to be run before this function returns.
// A page number outside the range leaves the page as it is.
int OtevritNastaveniProgramu(QWidget *owner, int page, const std::function<void(TFormNastaveniProgramu &)> &before)
{
    return SpustitDialog<TFormNastaveniProgramu>(
        owner, &FormNastaveniProgramu,
        [page, &before](TFormNastaveniProgramu &form) {
            form.ZobrazitStranku(page);
            if (before)
                before(form);
        },
        [](TFormNastaveniProgramu &form) { return form.ZobrazitModalne(); });
}

int TFormNastaveniProgramu::ZobrazitModalne()
{
    // With a hook the window is not shown here, so no show event would fill the controls;
    // FormActivate is called by hand first. The hook's result then stands for the dialog's result.
    if (testHook) {
        FormActivate();
        return testHook(*this);
    }
    return exec();
}

// ---- Construction -----------------------------------------------------------------

QLabel *TFormNastaveniProgramu::popisek(const char *name)
{
    return pojmenovat(new QLabel, name, true);
}

// Gives back two widgets: `item` is the tab's sheet, the return value is the scrolled area inside
// it where the caller lays out its controls. Tabs are appended, so the order of calls decides the
// page number that the field table, the page list and Preloz use. The caption stays empty until
// Preloz sets it.
QWidget *TFormNastaveniProgramu::vytvoritStranku(QWidget *&item, const char *name)
{
    item = pojmenovat(new QWidget, name);
    auto *l = new QVBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *obsah = new QWidget;
    scroll->setWidget(obsah);
    l->addWidget(scroll);
    TabControlNastaveni->addTab(item, QString());
    return obsah;
}

TFormNastaveniProgramu::ListVzhledu TFormNastaveniProgramu::vytvoritListVzhledu(
    QTabWidget *tabs, const QString &list, const QString &nahled, const QString &popisekSeznamu, int sirkaSeznamu)
{
    auto *g = new QGridLayout;
    auto *w = new QWidget;
    w->setLayout(g);
    tabs->addTab(w, QString());
    ListVzhledu v{g, pojmenovat(new QListWidget, qPrintable(list)), pojmenovat(new QLabel, qPrintable(nahled))};
    v.nahled->setFixedSize(120, 90);
    g->addWidget(popisek(qPrintable(popisekSeznamu)), 0, 0);
    // The list and the preview get equal column spans side by side. With sirkaSeznamu = 2 the list
    // takes columns 0 and 1 and the preview columns 2 and 3, both over rows 1 to 4 below the
    // caption.
    g->addWidget(v.seznam, 1, 0, 4, sirkaSeznamu);
    g->addWidget(v.nahled, 1, sirkaSeznamu, 4, sirkaSeznamu);
    return v;
}

TFormNastaveniProgramu::TFormNastaveniProgramu(QWidget *owner, TmainForm *hlavni)
    : QDialog(owner), m_hlavni(hlavni)
{
    setObjectName(QStringLiteral("FormNastaveniProgramu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(661, 390);
    // Six pictures are added in order, so the list index equals the number passed to hvezdy, 0 to
    // 5.
    for (int i = 0; i <= 5; ++i)
        ImageListHvezdy.append(hvezdy(i));

    ListBoxNastaveni = pojmenovat(new QListWidget, "ListBoxNastaveni");
    ListBoxNastaveni->setFixedWidth(150);
    // The rows are created empty, one for each page, because Preloz fills in their texts by row
    // number and expects every row to exist.
    for (int i = 0; i < SettingsPages::PageCount; ++i)
        ListBoxNastaveni->addItem(QString());
    TabControlNastaveni = pojmenovat(new QTabWidget, "TabControlNastaveni");
    ButtonUlozit = pojmenovat(new QPushButton, "ButtonUlozit", true);
    ButtonStorno = pojmenovat(new QPushButton, "ButtonStorno", true);
    // Push buttons in a dialog are auto-default otherwise, and Enter pressed in a field could then
    // trigger Save or Cancel.
    ButtonUlozit->setAutoDefault(false);
    ButtonStorno->setAutoDefault(false);
    TimerNastaveni = pojmenovat(new QTimer(this), "TimerNastaveni");
    // The short delay separates a change of the row from the switch of the page. Another change
    // within the 10 ms restarts the timer, so moving quickly through the list switches the page
    // once. The timer repeats, so its handler has to stop it.
    TimerNastaveni->setInterval(10);
    TimerNastaveni->setSingleShot(false);

    // The page builders must all run before vytvoritTabulkuPoli, which copies the control pointers
    // they assign; a control created later would enter the table with a pointer not yet set.
    vytvoritObecne();
    vytvoritVychozi();
    vytvoritVzhledTabulky();
    vytvoritImport();
    vytvoritDatabaze();
    vytvoritSloupce();
    vytvoritDetail();
    vytvoritPostu();
    vytvoritVlastniHodnoty();
    vytvoritTabulkuPoli();

    // Long item texts must not widen the pages beyond the dialog.
    for (QComboBox *c : findChildren<QComboBox *>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(c == ComboBoxVlastniHodnoceni || c == ComboBoxVlastniHodnoceniKnihy ? 8 : 14);
    }

    auto *hlavniLayout = new QGridLayout(this);
    hlavniLayout->addWidget(ListBoxNastaveni, 0, 0);
    hlavniLayout->addWidget(TabControlNastaveni, 0, 1);
    auto *tlacitka = new QHBoxLayout;
    tlacitka->addStretch();
    tlacitka->addWidget(ButtonUlozit);
    tlacitka->addWidget(ButtonStorno);
    hlavniLayout->addLayout(tlacitka, 1, 0, 1, 2);

    // A click or a key that selects another page.
    connect(ListBoxNastaveni, &QListWidget::currentRowChanged, this, &TFormNastaveniProgramu::ListBoxNastaveniClick);
    connect(TimerNastaveni, &QTimer::timeout, this, &TFormNastaveniProgramu::TimerNastaveniTimer);
    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormNastaveniProgramu::ButtonUlozitClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormNastaveniProgramu::ButtonStornoClick);
    // Connected before the controls are filled, so filling them in FormActivate also runs the
    // change actions. It needs the finished field table.
    propojitZmeny();
    // The code-list fields of the defaults page pick from their lists.
    connectPickers(this, PickerWindow::Settings);
}

TFormNastaveniProgramu::~TFormNastaveniProgramu()
{
    // Cleared only if it still points to this dialog, so that destroying one instance does not
    // lose the pointer to another.
    if (FormNastaveniProgramu == this)
        FormNastaveniProgramu = nullptr;
}

// Prefers the window given to the constructor and falls back to the global one. Either may be
// null, so callers test the result.
TmainForm *TFormNastaveniProgramu::hlavni() const
{
    return m_hlavni ? m_hlavni : mainForm;
}

// ---- Change actions ---------------------------------------------------------------

void TFormNastaveniProgramu::vytvoritTabulkuPoli()
{
    using D = DruhPole;
    // Returns the row just added so that the caller can attach its `polozky` or `vzor`. The
    // reference has to be used at once, because the next push_back may move the rows. The kind
    // must match the control's real class, since later casts rely on it unchecked.
    auto radek = [this](const QString &klic, QWidget *w, D druh, int stranka, bool hned = true) -> PoleNastaveni & {
        m_pole.push_back({klic, w, druh, stranka, hned, {}, {}});
        return m_pole.back();
    };
    auto k = [](const char *klic) { return QString::fromLatin1(klic); };
    // Looks the text up at the moment of the call. The rows keep functions that call it rather
    // than finished strings, which lets Preloz show the items again in a newly chosen language.
    auto t = [](const char *klic) { return Texty::text(Sekce, QString::fromLatin1(klic)); };
    auto index = [&](const char *klic, QComboBox *c, int stranka, std::function<QStringList()> polozky) {
        radek(k(klic), c, D::IndexKomba, stranka).polozky = std::move(polozky);
    };

    // 0. General
    for (auto [c, klic] : {std::pair{CheckBoxPriUlozeniPrevadetZanrNaMalaPismena, "PriUlozeniPrevadetZanrNaMalaPismena"},
                           {CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena, "PriUlozeniPrevadetNazevFilmuNaVelkaPismena"},
                           {CheckBoxPoVraceniMediaSmazatZaznam, "PoVraceniMediaSmazatZaznam"},
                           {CheckBoxPriUlozeniKontrolovatDuplicitu, "PriUlozeniKontrolovatDuplicitu"},
                           {CheckBoxKontrolovatAktualizace, "KontrolovatAktualizace"},
                           {CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla, "VDialoguPujceniVraceniPouzivatPouzeCisla"},
                           {CheckBoxPriHledaniIgnorovatDiakritiku, "IgnorovatDiakritiku"}})
        radek(k(klic), c, D::Zaskrtnuti, 0);
    radek(k("VypujcitNa"), EditVypujcitNa, D::Cislo, 0);
    radek(k("Novinka"), EditNovinka, D::Cislo, 0);
    index("ImportNahrazovatUdaje", ComboBoxImportNahrazovatUdaje, 0,
          [t] { return QStringList{t("AktualizovatVse"), t("AktualizovatPrazdne")}; });
    index("PriImportu", ComboBoxPriImportu, 0,
          [t] { return QStringList{t("PriImportuVlozitDoCiselniku"), t("PriImportuNeplnitCiselniky")}; });
    index("PriEditaciUdaju", ComboBoxPriEditaciUdaju, 0,
          [t] { return QStringList{t("PriEditaciUdajuVlozitDoCiselniku"), t("PriEditaciUdajuNeplnitCiselniky")}; });
    index("PoklepanimNaPolozku", ComboBoxPoklepanimNaPolozku, 0,
          [t] { return QStringList{t("EditovatUdaje"), t("OtevritDetail")}; });
    index("VelikostIkon", ComboBoxVelikostIkon, 0, [] {
        return QStringList{QStringLiteral("16x16"), QStringLiteral("24x24"), QStringLiteral("32x32"), QStringLiteral("48x48")};
    });

    // 1. Defaults of new records: taken at Save.
    for (auto [e, klic] : {std::pair{EditTypMedia, "VychoziTypMedia"}, {EditVydavatelstvi, "VychoziVydavatelstvi"},
                           {EditZeme, "VychoziZeme"}, {EditZvuk, "VychoziZvuk"}, {EditFormatVidea, "VychoziFormatVidea"},
                           {EditTitulky, "VychoziTitulky"}, {EditCenaMedia, "VychoziCenaMedia"},
                           {EditUmisteni, "VychoziUmisteni"}, {EditTypMediaKnihy, "VychoziTypMediaKnihy"},
                           {EditVazbaKnihy, "VychoziVazbaKnihy"}, {EditUmisteniKnihy, "VychoziUmisteniKnihy"},
                           {EditKnizniFondKnihy, "VychoziKnizniFondKnihy"}, {EditJazykKnihy, "VychoziJazykKnihy"}})
        radek(k(klic), e, D::Text, 1, false);
    // These two settings are kept as text although they are edited in spin boxes, hence CisloText
    // and not Cislo.
    radek(k("VychoziPocetDisku"), EditPocetDisku, D::CisloText, 1, false);
    radek(k("VychoziPocetVytiskuKnihy"), EditPocetVytiskuKnihy, D::CisloText, 1, false);
    radek(k("VychoziHodnoceni"), ComboBoxHodnoceni, D::TextKomba, 1, false);
    radek(k("VychoziHodnoceniKnihy"), ComboBoxHodnoceniKnihy, D::TextKomba, 1, false);
    radek(k("VychoziRegion"), ComboBoxRegion, D::TextKomba, 1, false);
    // Without `polozky` the row leaves the combo's items alone: showing it only selects an index
    // among those already there.
    radek(k("VychoziVlastniHodnoceni"), ComboBoxVlastniHodnoceni, D::IndexKomba, 1, false);
    radek(k("VychoziVlastniHodnoceniKnihy"), ComboBoxVlastniHodnoceniKnihy, D::IndexKomba, 1, false);
    for (auto [c, klic] : {std::pair{CheckBoxFilmSmenu, "VychoziFilmSmenu"}, {CheckBoxShlednuto, "VychoziShlednuto"},
                           {CheckBoxZasilatNovinky, "VychoziZasilatNovinky"}, {CheckBoxPrectenoKnihy, "VychoziPrectenoKnihy"}})
        radek(k(klic), c, D::Zaskrtnuti, 1, false);
    // Unlike the other fields of this page, these two take effect at once, because the last
    // argument is left at its default.
    radek(k("ZpusobHodnoceni"), EditZpusobHodnoceni, D::Text, 1);
    radek(k("ZpusobHodnoceniKnihy"), EditZpusobHodnoceniKnihy, D::Text, 1);

    // 2. Grid look
    for (const char *stav : Stavy)
        for (const bool pozadi : {false, true})
            radek(QStringLiteral("cl") + QLatin1String(stav) + (pozadi ? QStringLiteral("Pozadi") : QString()),
                  (pozadi ? ColorEditStavuPozadi : ColorEditStavu).value(QLatin1String(stav)), D::Barva, 2);
    for (auto [e, klic] : {std::pair{ColorEditLicheRadky, "clLicheRadky"}, {ColorEditSudeRadky, "clSudeRadky"},
                           {ColorEditNeaktivniBarvaVyberu, "clNeaktivniVyber"}, {ColorEditVyber, "clVyber"},
                           {ColorEditBarvaZvyrazneni, "clZvyraznitSloupceDleRazeni"}})
        radek(k(klic), e, D::Barva, 2);
    for (auto [c, klic] : {std::pair{CheckBoxLichePouzit, "PouzitLicheRadky"}, {CheckBoxSudePouzit, "PouzitSudeRadky"},
                           {CheckBoxZvyraznitSloupceDleRazeni, "ZvyraznitSloupceDleRazeni"},
                           {CheckBoxPovolitPretazeniSloupcu, "PovolitPretazeniSloupcu"},
                           {CheckBoxZobrazitMrizku, "ZobrazitMrizku"},
                           {CheckBoxPovolitSkrytiSloupcuPretazenim, "PovolitSkrytiSloupcuPretazenim"}})
        radek(k(klic), c, D::Zaskrtnuti, 2);
    radek(k("VyskaRadkuVTabulce"), EditVyskaRadkuVTabulce, D::Cislo, 2);
    // These item texts come from the grid's section of the language texts, not from the dialog's
    // own.
    index("VMiniaturachZobrazit", ComboBoxVMiniaturachZobrazit, 2, [] {
        const QString g = QStringLiteral("DBGRIDDATABAZE");
        return QStringList{Texty::text(g, u"Obal"), Texty::text(g, u"Obal2"), Texty::text(g, u"Obal3")};
    });

    // 3. Import
    for (auto [c, klic] : {std::pair{ComboBoxDatabazeImport, "VychoziDatabazeImport"},
                           {ComboBoxDatabazeImportKnihy, "VychoziDatabazeImportKnihy"},
                           {ComboBoxNajdiObal, "VychoziNajdiObal"}, {ComboBoxNajdiObalKnihy, "VychoziNajdiObalKnihy"},
                           {ComboBoxUserAgent, "UserAgent"}})
        radek(k(klic), c, D::TextKomba, 3);
    // `vzor` supplies the text shown while the setting is empty. A Zastupny row must have one,
    // because both reading and showing the row call it without a test.
    radek(k("VychoziPrefix"), EditPrefix, D::Zastupny, 3).vzor = [t] { return t("Prefix"); };
    radek(k("VychoziPrefixKnihy"), EditPrefixKnihy, D::Zastupny, 3).vzor = [t] { return t("PrefixKnihy"); };

    // 4. Catalogue
    index("UkladatObrazky", ComboBoxUkladatObrazky, 4, [t] { return QStringList{t("NaDisk"), t("DoDatabaze")}; });
    radek(k("OptimalizovatDatabaziPriVypnutiProgramu"), CheckBoxOptimalizovatDatabaziPriVypnutiProgramu, D::Zaskrtnuti, 4);
    radek(k("SpustitDialogZalohovani"), CheckBoxSpustitDialogZalohovani, D::Zaskrtnuti, 4);
    radek(k("UpozornitNaZalohuStarsi"), EditUpozornitNaZalohuStarsi, D::Cislo, 4);

    // 5..11. Columns of the grids
    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        // The keys are put together from the page's list name, and the controls are looked up by
        // page number, so the maps must already hold an entry for each column page.
        radek(QStringLiteral("ZamknoutSloupce") + QLatin1String(cp.list), CheckBoxZamezit.value(cp.page), D::Zaskrtnuti, cp.page);
        radek(QStringLiteral("PocetZamknutychSloupcu") + QLatin1String(cp.list), EditZamknoutSloupce.value(cp.page),
              D::Cislo, cp.page);
    }

    // 12. Detail pages: cover sizes
    for (int i = 0; i < 3; ++i) {
        // The keys count from 1 and the control arrays from 0: i = 0 ties the first edit to
        // "SirkaObal1".
        const QString n = QString::number(i + 1);
        radek(QStringLiteral("SirkaObal") + n, EditSirkaObal[i], D::Cislo, 12);
        // The key has a small "o", unlike its neighbours, and is passed to the lookup exactly as
        // written.
        radek(QStringLiteral("Vyskaobal") + n, EditVyskaObal[i], D::Cislo, 12);
        radek(QStringLiteral("OkrajObal") + n, EditOkrajObal[i], D::Cislo, 12);
        radek(QStringLiteral("SirkaKnihyObal") + n, EditSirkaKnihyObal[i], D::Cislo, 12);
        radek(QStringLiteral("VyskaKnihyObal") + n, EditVyskaKnihyObal[i], D::Cislo, 12);
        radek(QStringLiteral("OkrajKnihyObal") + n, EditOkrajKnihyObal[i], D::Cislo, 12);
    }

    // 13. E-mail (the password has its own sealing at Save)
    radek(k("Email"), EditEmail, D::Text, 13, false);
    radek(k("SMTPServer"), EditSMTPServer, D::Text, 13, false);
    radek(k("UzivatelskeJmeno"), EditUzivatelskeJmeno, D::Text, 13, false);
    // Taken at once, while the three text fields above it wait for Save.
    radek(k("Port"), EditPort, D::Cislo, 13);

    // 14. Custom captions: empty shows the editing forms' caption.
    radek(k("VlastniPole1"), EditVlastniPole1, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 1); };
    radek(k("VlastniPole2"), EditVlastniPole2, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 2); };
    radek(k("VlastniPole3"), EditVlastniPole3, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 3); };
    // Number 0 asks for the check box's caption; 1 to 3 ask for those of the text fields.
    radek(k("VlastniCheckBox"), EditVlastniCheckBox, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 0); };
    for (int i = 0; i < 6; ++i)
        radek(QStringLiteral("VlastniPole%1Knihy").arg(i + 1), EditVlastniPoleKnihy[i], D::Zastupny, 14).vzor =
            [i] { return zastupnyText(true, i + 1); };
    radek(k("VlastniCheckBoxKnihy"), EditVlastniCheckBoxKnihy, D::Zastupny, 14).vzor = [] { return zastupnyText(true, 0); };
}

// Reads a row's control as the value its setting stores. The casts are unchecked, so `druh` alone
// decides how the pointer is used and must fit the widget. It is the counterpart of zobrazitPole:
// a new kind needs a case in both, and a signal in propojitZmeny if its rows apply at once.
QVariant TFormNastaveniProgramu::hodnotaPole(const PoleNastaveni &p) const
{
    switch (p.druh) {
    case DruhPole::Zaskrtnuti: return static_cast<QCheckBox *>(p.ovladac)->isChecked();
    case DruhPole::Cislo: return static_cast<QSpinBox *>(p.ovladac)->value();
    // text() includes a prefix or suffix of the spin box. zobrazitPole turns the stored text back
    // with toInt, which gives 0 for something like "12 x", so the box must show a bare number for
    // the value to survive a round trip.
    case DruhPole::CisloText: return static_cast<QSpinBox *>(p.ovladac)->text();
    case DruhPole::Text: return static_cast<QLineEdit *>(p.ovladac)->text();
    case DruhPole::TextKomba: return static_cast<QComboBox *>(p.ovladac)->currentText();
    case DruhPole::IndexKomba: return static_cast<QComboBox *>(p.ovladac)->currentIndex();
    case DruhPole::Barva: return static_cast<ColorEdit *>(p.ovladac)->selectedColor();
    case DruhPole::Zastupny:
        // Passes the caption along with the text, because the field shows the caption when the
        // setting is empty and the two cases have to be told apart.
        return SettingsPages::placeholderValue(static_cast<QLineEdit *>(p.ovladac)->text(), p.vzor());
    }
    return {};
}

// Puts a stored value into the row's control. For an immediate row, a control that really changes
// sends its signal, and the value then travels back into Nastaveni through hodnotaPole.
void TFormNastaveniProgramu::zobrazitPole(const PoleNastaveni &p, const QVariant &v)
{
    switch (p.druh) {
    case DruhPole::Zaskrtnuti: static_cast<QCheckBox *>(p.ovladac)->setChecked(v.toBool()); break;
    case DruhPole::Cislo: static_cast<QSpinBox *>(p.ovladac)->setValue(v.toInt()); break;
    // Empty or non-numeric text becomes 0, which setValue then limits to the box's range.
    case DruhPole::CisloText: static_cast<QSpinBox *>(p.ovladac)->setValue(v.toString().toInt()); break;
    case DruhPole::Text: static_cast<QLineEdit *>(p.ovladac)->setText(v.toString()); break;
    case DruhPole::TextKomba: static_cast<QComboBox *>(p.ovladac)->setCurrentText(v.toString()); break;
    case DruhPole::IndexKomba: {
        auto *c = static_cast<QComboBox *>(p.ovladac);
        // Rows with `polozky` rebuild their items on each showing, which is how a combo gets the
        // texts of the current language.
        if (p.polozky) {
            naplnitKombo(c, p.polozky(), v.toInt());
        } else {
            const int i = v.toInt();
            // A stored index that no longer fits selects nothing: with 5 items, 4 selects the last
            // one and 7 or -1 leaves the combo without a selection.
            c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
        }
        break;
    }
    case DruhPole::Barva: static_cast<ColorEdit *>(p.ovladac)->setSelectedColor(v.value<QColor>()); break;
    case DruhPole::Zastupny: {
        const QString text = v.toString();
        static_cast<QLineEdit *>(p.ovladac)->setText(text.isEmpty() ? p.vzor() : text);
        break;
    }
    }
}

void TFormNastaveniProgramu::propojitZmeny()
{
    // A change of a control whose setting takes effect at once goes to the program's values.
    for (size_t i = 0; i < m_pole.size(); ++i) {
        const PoleNastaveni &p = m_pole[i];
        if (!p.hned)
            continue;
        // Keeps the row's index, not a reference to it, and looks the row up again at each change.
        // Rows must therefore not be removed or reordered after this point.
        auto zmena = [this, i] {
            const PoleNastaveni &p = m_pole[i];
            // A combo emptied while its items are rebuilt has no index: that changes no value.
            if (p.druh == DruhPole::IndexKomba && static_cast<QComboBox *>(p.ovladac)->currentIndex() < 0)
                return;
            // Changes only the values in memory; the file is written at Save.
            NastavitHodnotu(Nastaveni, p.klic, hodnotaPole(p));
        };
        switch (p.druh) {
        case DruhPole::Zaskrtnuti: connect(static_cast<QCheckBox *>(p.ovladac), &QCheckBox::toggled, this, zmena); break;
        case DruhPole::Cislo:
        case DruhPole::CisloText:
            connect(static_cast<QSpinBox *>(p.ovladac), &QSpinBox::valueChanged, this, zmena);
            break;
        case DruhPole::Text:
        case DruhPole::Zastupny:
            // textChanged fires on each keystroke and also after setText, so a value shown by the
            // program passes through the same action as a typed one.
            connect(static_cast<QLineEdit *>(p.ovladac), &QLineEdit::textChanged, this, zmena);
            break;
        case DruhPole::TextKomba:
            connect(static_cast<QComboBox *>(p.ovladac), &QComboBox::currentTextChanged, this, zmena);
            break;
        case DruhPole::IndexKomba:
            connect(static_cast<QComboBox *>(p.ovladac), &QComboBox::currentIndexChanged, this, zmena);
            break;
        case DruhPole::Barva:
            connect(static_cast<ColorEdit *>(p.ovladac), &ColorEdit::selectedColorChanged, this, zmena);
            break;
        }
    }

    // What follows some of those changes.
    connect(ComboBoxVMiniaturachZobrazit, &QComboBox::currentIndexChanged, this, [](int i) {
        // Index -1 is only the moment when the combo is being emptied, so the thumbnails are not
        // marked for renewal then.
        if (i >= 0)
            Databaze::ObnovitMiniatury = true;
    });
    // The samples read the colours from Nastaveni, not from the controls. Slots run in the order
    // they were connected, so these connections must stay below the loop above, which stores the
    // new colour first.
    for (const char *stav : Stavy) {
        const QString s = QLatin1String(stav);
        for (bool pozadi : {false, true})
            connect((pozadi ? ColorEditStavuPozadi : ColorEditStavu).value(s), &ColorEdit::selectedColorChanged, this,
                    [this, s] { obnovitUkazku(s); });
    }

    // Theme lists.
    for (QListWidget *l : {ListBoxVzhled, ListBoxVzhledKnihy, ListBoxVzhledPosta, ListBoxVzhledPostaKnihy})
        connect(l, &QListWidget::itemClicked, this, [this, l] { vybratVzhled(l); });

    // `activated` is sent only when the user chooses an item, so selecting the current language
    // while filling the form does not start a language change.
    connect(ComboBoxJazykovaMutace, &QComboBox::activated, this, &TFormNastaveniProgramu::ComboBoxJazykovaMutaceChange);
    connect(SpeedButtonZjistitUserAgent, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::SpeedButtonZjistitUserAgentClick);
    connect(EditAdresarObrazky, &QLineEdit::textChanged, this, &TFormNastaveniProgramu::EditAdresarObrazkyChange);
    connect(EditAdresarObrazkyButton, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::EditAdresarObrazkySubEditButton0Click);
    connect(EditUniverzalniObal, &QLineEdit::textChanged, this, &TFormNastaveniProgramu::EditUniverzalniObalChange);
    connect(EditUniverzalniObalKnihy, &QLineEdit::textChanged, this,
            &TFormNastaveniProgramu::EditUniverzalniObalKnihyChange);
    // The handlers above run on every keystroke; this one runs once the entry is complete, on
    // Enter or when the field loses focus.
    for (QLineEdit *pole : {EditUniverzalniObal, EditUniverzalniObalKnihy})
        connect(pole, &QLineEdit::editingFinished, this, [this, pole] { dokoncitUniverzalniObal(pole); });

    // The loan price list is the main window's command.
    if (TmainForm *h = hlavni(); h && h->aPujcovne) {
        // The button triggers the main window's action but copies its enabled state just once,
        // when the dialog is built.
        QAction *a = h->aPujcovne;
        ButtonNastavitCenuPujceni->setEnabled(a->isEnabled());
        connect(ButtonNastavitCenuPujceni, &QPushButton::clicked, a, &QAction::trigger);
    } else {
        ButtonNastavitCenuPujceni->setEnabled(false);
    }
}

// Paints the sample of one state with its stored colours. barvaStavu returns a pointer to a
// member, which is applied to Nastaveni, so a new colour has to be stored before this is called. A
// state without a sample field is skipped.
void TFormNastaveniProgramu::obnovitUkazku(const QString &stav)
{
    QLineEdit *e = EditUkazka.value(stav);
    if (!e)
        return;
    const QColor pozadi = Nastaveni.*barvaStavu(stav, true);
    const QColor text = Nastaveni.*barvaStavu(stav, false);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, pozadi);
    pal.setColor(QPalette::Text, text);
    e->setPalette(pal);
}

// Filters the keys typed into the price field. Returning true swallows the key press, and a single
// character that is not accepted drops the whole press. Keys that carry no text, such as the
// arrows, never enter the loop and go on to the normal handling.
bool TFormNastaveniProgramu::eventFilter(QObject *o, QEvent *e)
{
    if (o == EditCenaMedia && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        const QChar sep = DateHelper::decimalSeparator();
        for (QChar c : t)
            if (!SettingsPages::priceKeyAccepted(c, sep))
                return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---- Texts --------------------------------------------------------------------------

void TFormNastaveniProgramu::naplnitKombo(QComboBox *combo, const QStringList &items, int value)
{
    {
        // Signals are held back only while the items are replaced; the block ends before the
        // selection so that the selection is announced.
        const QSignalBlocker b(combo);
        combo->clear();
        combo->addItems(items);
        // Adding items to an empty combo selects the first one. Without this reset, choosing a
        // stored value of 0 would be no change and its action would not run.
        combo->setCurrentIndex(-1);
    }
    // Selecting the stored item runs its change action as a user's choice would.
    if (value >= 0 && value < items.size())
        combo->setCurrentIndex(value);
}

// Sets all texts of the dialog in the current language and can run again after a language change.
// At the end it shows some rows again from Nastaveni: combos with `polozky` and placeholder rows,
// so an empty custom caption turns into the new language's wording. All of those rows apply at
// once, so nothing typed is lost; a deferred row of these kinds would lose its unsaved entry here.
void TFormNastaveniProgramu::Preloz()
{
    setWindowTitle(Texty::text(Sekce, QStringLiteral("FormNastaveniProgramu")));
    QHash<QString, std::pair<QString, QString>> jine;
    for (const JinyText &j : JineTexty)
        jine.insert(QLatin1String(j.prvek), {QLatin1String(j.sekce), QLatin1String(j.klic)});
    for (auto it = m_texty.cbegin(); it != m_texty.cend(); ++it) {
        // A control's own name is its text key in the dialog's section, unless JineTexty names
        // another section and key for it.
        const auto j = jine.value(it.key(), {Sekce, it.key()});
        const QString text = Texty::text(j.first, j.second);
        QObject *o = it.value();
        // Labels and buttons are widgets too, so they must be tested before the general QWidget
        // branch, which would treat them as sheets of a tab strip.
        if (auto *l = qobject_cast<QLabel *>(o))
            NastaveniDialog::nastavitPopisek(l, text);
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->setText(text);
        else if (auto *w = qobject_cast<QWidget *>(o)) {
            // A sheet of a tab strip: its tab's caption.
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                    // The nearest tab strip above the widget is the one that holds its tab. The
                    // search stops there, so an outer strip's caption is not overwritten by an
                    // inner sheet.
                    tabs->setTabText(tabs->indexOf(w), text);
                    break;
                }
        }
    }
    // Replaces the text set by the loop above, so that the word "Language" is readable whatever
    // language is active.
    qobject_cast<QLabel *>(prvek(QStringLiteral("LabelJazykovaMutace")))
        ->setText(Texty::text(Sekce, QStringLiteral("LabelJazykovaMutace")) + QStringLiteral(" (Language)"));
    const QString univerzalni = Texty::text(Sekce, QStringLiteral("LabelUniverzalniObal"));
    ImageUniverzalniObal->setToolTip(univerzalni);
    LabelAutor->setText(Texty::Autor());
    for (int i = 0; i < SettingsPages::PageCount; ++i)
        TabControlNastaveni->setTabText(i, Texty::text(Sekce, QString::fromLatin1(KliceStranek[i])));

    // Page list: the pages' captions.
    for (int i = 0; i < SettingsPages::PageCount; ++i)
        ListBoxNastaveni->item(i)->setText(TabControlNastaveni->tabText(i));

    // Settings shown in the language's words: the combos' items, the placeholders of the
    // custom captions and prefixes.
    for (const PoleNastaveni &p : m_pole)
        if ((p.druh == DruhPole::IndexKomba && p.polozky) || p.druh == DruhPole::Zastupny)
            zobrazitPole(p, HodnotaNastaveni(Nastaveni, StavDotazu, p.klic));

    naplnitSloupce();
}

// ---- Pages -----------------------------------------------------------------------------

void TFormNastaveniProgramu::ZobrazitStranku(int index)
{
    // Also catches -1, which the page list reports when no row is current.
    if (index < 0 || index >= SettingsPages::PageCount)
        return;
    // If this changes the row, the list's signal starts the timer, which calls this method once
    // more with the same row. That second call changes no row, so the chain ends there.
    ListBoxNastaveni->setCurrentRow(index);
    for (int i = 0; i < TabControlNastaveni->count(); ++i)
        TabControlNastaveni->setTabVisible(i, false);
    // Only the chosen tab stays visible, leaving the page list as the way to move between pages.
    // Hiding tabs can shift the current one, so it is set explicitly afterwards.
    TabControlNastaveni->setTabVisible(index, true);
    TabControlNastaveni->setCurrentIndex(index);
}

void TFormNastaveniProgramu::ListBoxNastaveniClick()
{
    TimerNastaveni->start();
}

void TFormNastaveniProgramu::TimerNastaveniTimer()
{
    // Stopped before the page is switched, because the timer repeats and would otherwise call this
    // every 10 ms.
    TimerNastaveni->stop();
    ZobrazitStranku(ListBoxNastaveni->currentRow());
}

void TFormNastaveniProgramu::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_aktivovano)
        FormActivate();
}

void TFormNastaveniProgramu::FormActivate()
{
    // The pages are filled once: a later activation (after a picker closes) must not
    // overwrite what the user has typed since.
    if (m_aktivovano)
        return;
    // Set before the filling starts, so that an activation arriving in the middle of it, for
    // instance from the password warning at the end, does not begin again.
    m_aktivovano = true;
    // A reference to the live values, not a copy: immediate rows write into the same object while
    // their controls are being filled.
    const NastaveniProgramu &n = Nastaveni;

    // Lists whose items come from the program folder or the catalogue; the settings'
    // values are chosen in them below.
    {
        const QSignalBlocker b(ComboBoxJazykovaMutace);
        ComboBoxJazykovaMutace->clear();
        for (const SettingsPages::LanguageFile &f : SettingsPages::languageFiles(Paths::programDir() + QStringLiteral("Languages/")))
            ComboBoxJazykovaMutace->addItem(f.name);
        for (int i = 0; i < ComboBoxJazykovaMutace->count(); ++i)
            if (ComboBoxJazykovaMutace->itemText(i) == n.LanguageName)
                ComboBoxJazykovaMutace->setCurrentIndex(i);
    }
    EditAdresarObrazky->setText(Databaze::AdresarObrazku);   // the folder test runs
    // Fills a combo without signals. Its rows apply at once, so an announced clear() would store
    // an empty text over the setting before that setting has been shown.
    auto polozky = [](QComboBox *c, const QStringList &items) {
        const QSignalBlocker b(c);
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(-1);
    };
    {
        polozky(ComboBoxDatabazeImport, DefiniceWebu::list(QStringLiteral("film"), Program::VerzeProgramu));
        polozky(ComboBoxDatabazeImportKnihy, DefiniceWebu::list(QStringLiteral("knihy"), Program::VerzeProgramu));
        const QStringList obrazky = DefiniceWebu::list(QStringLiteral("picture"), {});
        polozky(ComboBoxNajdiObal, obrazky);
        polozky(ComboBoxNajdiObalKnihy, obrazky);
    }
    {
        QStringList agenti;
        // The user agents are read from the open catalogue. Without one the list stays empty; with
        // one whose stored list is empty or cannot be read, the built-in agents are offered.
        if (!Databaze::CestaDatabaze.isEmpty() && DM && DM->ADOQueryNastaveni.Active()) {
            QString ulozene;
            try {
                DM->ADOQueryNastaveni.First();
                if (!DM->ADOQueryNastaveni.IsEmpty())
                    ulozene = DM->ADOQueryNastaveni.FieldByName(QStringLiteral("User_Agent_List")).AsString();
            } catch (const std::exception &) {
                ulozene.clear();
            }
            agenti = ulozene.isEmpty() ? SettingsPages::defaultUserAgents() : SettingsPages::splitUserAgents(ulozene);
        }
        polozky(ComboBoxUserAgent, agenti);
    }

    // Every control that shows a setting.
    for (const PoleNastaveni &p : m_pole)
        zobrazitPole(p, HodnotaNastaveni(n, StavDotazu, p.klic));
    // Refreshed by hand because a colour equal to the one already held sends no signal, and its
    // sample would keep the default look.
    for (const char *stav : Stavy)
        obnovitUkazku(QLatin1String(stav));

    // Themes, the universal cover and the theme's files.
    naplnitVzhledy(ListBoxVzhled, ImageNahled, slozkaVzhledu(false), n.Vzhled);
    naplnitVzhledy(ListBoxVzhledPosta, ImageNahledPosta, slozkaVzhledu(false), n.VzhledPosta);
    naplnitVzhledy(ListBoxVzhledKnihy, ImageNahledKnihy, slozkaVzhledu(true), n.VzhledKnihy);
    naplnitVzhledy(ListBoxVzhledPostaKnihy, ImageNahledPostaKnihy, slozkaVzhledu(true), n.VzhledPostaKnihy);
    nastavitUniverzalniObal(n.UniverzalniObal, true);
    for (bool knihy : {false, true}) {
        QListWidget *l = knihy ? ListBoxVzhledKnihy : ListBoxVzhled;
        // Depends on the theme lists filled above, since the chosen item gives the folder: the
        // theme folder, the item's text and "/style.css" together make the first path. With no
        // theme selected, the four fields are left empty.
        const QString zaklad = l->currentItem() ? slozkaVzhledu(knihy) + l->currentItem()->text() : QString();
        QLineEdit *pole[] = {knihy ? EditCSSKnihy : EditCSS, knihy ? EditFooterKnihy : EditFooter,
                             knihy ? EditMainKnihy : EditMain, knihy ? EditHeaderKnihy : EditHeader};
        // The order must match that of `pole`: style, footer, main, header.
        const char *const soubory[] = {"/style.css", "/footer.txt", "/main.txt", "/header.txt"};
        for (int i = 0; i < 4; ++i)
            pole[i]->setText(zaklad.isEmpty() ? QString() : zaklad + QLatin1String(soubory[i]));
    }

    // The e-mail password, opened from its stored form.
    const SmtpPassword::Opened heslo = SmtpPassword::open(n.Heslo);
    EditHeslo->setText(heslo.password);
    // Raised after the rest of the form has been filled, so the dialog behind the message is
    // complete.
    if (heslo.kind == SmtpPassword::Kind::Windows || heslo.kind == SmtpPassword::Kind::Unreadable)
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sHesloNelzePrecist"));
}

// ---- Save and cancel -------------------------------------------------------------------------

bool TFormNastaveniProgramu::ulozitDoKatalogu(QString *error)
{
    // Stores the combo's user agents in the first record of the settings query. The caller has
    // already checked that a catalogue is chosen and DM exists; `error` must not be null, as a
    // failure writes its message there.
    db::Query &q = DM->ADOQueryNastaveni;
    QStringList polozky;
    for (int i = 0; i < ComboBoxUserAgent->count(); ++i)
        polozky.append(ComboBoxUserAgent->itemText(i));
    try {
        if (!q.Active())
            q.Open();
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("User_Agent_List")).setAsString(SettingsPages::joinUserAgents(polozky));
        q.Post();
    } catch (const std::exception &e) {
        // A failure after Edit leaves the query in an editing state; cancelling returns it to
        // browsing, so a later attempt can start afresh.
        if (q.Active() && q.State() != db::DataSetState::dsBrowse)
            q.Cancel();
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void TFormNastaveniProgramu::ButtonUlozitClick()
{
    // The values taken at Save become program-wide only once the file holds them.
    NastaveniProgramu nova = Nastaveni;
    // Immediate rows are already in the copy, because it was taken from Nastaveni; only the
    // deferred ones have to be read from their controls.
    for (const PoleNastaveni &p : m_pole)
        if (!p.hned)
            NastavitHodnotu(nova, p.klic, hodnotaPole(p));

    QString chyba;
    // The sealed password goes into the copy. If sealing fails, neither the file nor Nastaveni has
    // been touched by this Save, and the dialog stays open for another try.
    if (!SmtpPassword::seal(EditHeslo->text(), nova.Heslo, &chyba)) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::str(u"sHesloNelzeUlozit") + QLatin1Char(' ') + chyba);
        return;
    }
    if (!SettingsPages::saveToFile(Program::SouborNastaveni, nova, &chyba)) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::NastaveniNelzeUlozit(Program::SouborNastaveni, chyba));
        return;
    }
    Nastaveni = nova;

    // Comes after the file has been written and the values adopted, so a failure here keeps the
    // dialog open with both already holding the new settings. Pressing Save again repeats all the
    // steps. With no catalogue chosen this step is skipped.
    if (!Databaze::CestaDatabaze.isEmpty() && DM && !ulozitDoKatalogu(&chyba)) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
        return;
    }
    aktualizovatHlavniOkno();
    accept();
}

// Carries the saved settings over to the open main window. It reads Nastaveni and the column lists
// of this dialog, so it has to run after the values are adopted and before the dialog goes away.
// Without a main window there is nothing to do.
void TFormNastaveniProgramu::aktualizovatHlavniOkno()
{
    TmainForm *h = hlavni();
    if (!h)
        return;
    // Grid look, fixed and locked columns, hiding by dragging and row height.
    h->Views->PouzitNastaveniMrizek();
    h->nastavitVelikostIkon(Nastaveni.VelikostIkon);

    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        ListGrid *grid = mrizka(h, cp.grid);
        if (!grid)
            continue;
        QListWidget *list = CheckListBox.value(cp.page);
        QList<SettingsPages::ColumnItem> polozky;
        for (int i = 0; i < list->count(); ++i)
            polozky.append({list->item(i)->text(), list->item(i)->checkState() == Qt::Checked});
        // Titles and visibility are collected in column order, so position i in both lists is
        // column i of the grid.
        QStringList tituly;
        QList<bool> viditelne;
        for (int i = 0; i < grid->pocetSloupcu(); ++i) {
            tituly.append(grid->sloupec(i).titulek);
            viditelne.append(grid->jeViditelny(i));
        }
        // A list item carries only its caption and check state, no column number, so the titles
        // must still be those the lists were filled with. That is why the renaming waits until
        // after this loop. Only columns whose visibility differs are then touched: {shown, shown}
        // against {shown, hidden} changes just column 1.
        const QList<bool> nove = SettingsPages::applyColumnItems(tituly, viditelne, polozky);
        for (int i = 0; i < nove.size(); ++i)
            if (nove[i] != viditelne[i])
                grid->setViditelny(i, nove[i]);
    }

    // Column titles follow the custom captions.
    h->PrelozitSloupce();
}

// Closes without writing the file, and what was entered in deferred fields is dropped. Values that
// took effect at once are already in Nastaveni and are left as they are.
void TFormNastaveniProgramu::ButtonStornoClick()
{
    reject();
}
