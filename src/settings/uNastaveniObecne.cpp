/*
 * Builds the general, default value and grid look pages and carries out a change of language. The
 * vytvorit methods lay out the widgets and keep pointers to them in members, or, for the colours
 * of the grid states, in maps keyed by the state's name. Of the drop-down lists, only the ratings,
 * the own ratings and the region get their entries here. ComboBoxJazykovaMutaceChange switches the
 * language first and then refreshes what depends on it: the form's texts, the translator's name
 * and the data folder.
 */
#include "settings/uNastaveni.h"
#include "settings/uNastaveniCasti.h"

// The general, defaults and grid-look pages, and the change of language.

using namespace NastaveniDialog;

// Rows appear in the order of the addRow calls, so moving a call moves the row on the page. The
// combo boxes are left empty here and need their entries before an index can be selected in them.
void TFormNastaveniProgramu::vytvoritObecne()
{
    QWidget *p = vytvoritStranku(TabItemObecnaNastaveni, "TabItemObecnaNastaveni");
    auto *f = new QFormLayout(p);
    // A field that does not fit beside its label moves to the line below, so long labels do not
    // force the page wider.
    f->setRowWrapPolicy(QFormLayout::WrapLongRows);
    ComboBoxJazykovaMutace = pojmenovat(new QComboBox, "ComboBoxJazykovaMutace");
    f->addRow(popisek("LabelJazykovaMutace"), ComboBoxJazykovaMutace);
    LabelAutor = pojmenovat(new QLabel, "LabelAutor");
    f->addRow(popisek("LabelAutorPrekladu"), LabelAutor);
    ComboBoxImportNahrazovatUdaje = pojmenovat(new QComboBox, "ComboBoxImportNahrazovatUdaje");
    f->addRow(popisek("LabelImportNahrazovatUdaje"), ComboBoxImportNahrazovatUdaje);
    ComboBoxPriImportu = pojmenovat(new QComboBox, "ComboBoxPriImportu");
    f->addRow(popisek("LabelPriImportu"), ComboBoxPriImportu);
    ComboBoxPriEditaciUdaju = pojmenovat(new QComboBox, "ComboBoxPriEditaciUdaju");
    f->addRow(popisek("LabelPriEditaciUdaju"), ComboBoxPriEditaciUdaju);
    CheckBoxPriUlozeniPrevadetZanrNaMalaPismena =
        pojmenovat(new QCheckBox, "CheckBoxPriUlozeniPrevadetZanrNaMalaPismena", true);
    CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena =
        pojmenovat(new QCheckBox, "CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena", true);
    CheckBoxPoVraceniMediaSmazatZaznam = pojmenovat(new QCheckBox, "CheckBoxPoVraceniMediaSmazatZaznam", true);
    f->addRow(CheckBoxPriUlozeniPrevadetZanrNaMalaPismena);
    f->addRow(CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena);
    f->addRow(CheckBoxPoVraceniMediaSmazatZaznam);
    EditVypujcitNa = pojmenovat(spin(), "EditVypujcitNa");
    // The field goes both into the row and to jednotka with its unit label, so the member has to
    // be assigned before this line.
    f->addRow(popisek("LabelVypujcitNa"), radek({EditVypujcitNa, jednotka(popisek("LabelDni"), EditVypujcitNa)}));
    EditNovinka = pojmenovat(spin(), "EditNovinka");
    f->addRow(popisek("LabelNovinka"), radek({EditNovinka, jednotka(popisek("LabelNovinkaDni"), EditNovinka)}));
    ComboBoxVelikostIkon = pojmenovat(new QComboBox, "ComboBoxVelikostIkon");
    f->addRow(popisek("LabelVelikostIkon"), ComboBoxVelikostIkon);
    CheckBoxPriUlozeniKontrolovatDuplicitu = pojmenovat(new QCheckBox, "CheckBoxPriUlozeniKontrolovatDuplicitu", true);
    CheckBoxKontrolovatAktualizace = pojmenovat(new QCheckBox, "CheckBoxKontrolovatAktualizace", true);
    f->addRow(CheckBoxPriUlozeniKontrolovatDuplicitu);
    f->addRow(CheckBoxKontrolovatAktualizace);
    ComboBoxPoklepanimNaPolozku = pojmenovat(new QComboBox, "ComboBoxPoklepanimNaPolozku");
    f->addRow(popisek("LabelPoklepanimNaPolozku"), ComboBoxPoklepanimNaPolozku);
    CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla =
        pojmenovat(new QCheckBox, "CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla", true);
    f->addRow(CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla);
    ButtonNastavitCenuPujceni = pojmenovat(new QPushButton, "ButtonNastavitCenuPujceni", true);
    // Push buttons in a dialog are auto-default, so Enter could press this one; switching that off
    // prevents it.
    ButtonNastavitCenuPujceni->setAutoDefault(false);
    f->addRow(radek({ButtonNastavitCenuPujceni}));
    CheckBoxPriHledaniIgnorovatDiakritiku = pojmenovat(new QCheckBox, "CheckBoxPriHledaniIgnorovatDiakritiku", true);
    f->addRow(CheckBoxPriHledaniIgnorovatDiakritiku);
}

// Creates the films tab and the books tab, each with its own widgets. What they share are the two
// lambdas that fill the rating boxes, so a change there shows on both tabs.
void TFormNastaveniProgramu::vytvoritVychozi()
{
    QWidget *p = vytvoritStranku(TabItemVychoziHodnoty, "TabItemVychoziHodnoty");
    auto *l = new QVBoxLayout(p);
    TabControlVychoziHodnoty = pojmenovat(new QTabWidget, "TabControlVychoziHodnoty");
    l->addWidget(TabControlVychoziHodnoty);
    TabItemFilmy = pojmenovat(new QWidget, "TabItemFilmy", true);
    TabItemKnihy = pojmenovat(new QWidget, "TabItemKnihy", true);
    // Films are added first and get index 0, books get index 1.
    TabControlVychoziHodnoty->addTab(TabItemFilmy, QString());
    TabControlVychoziHodnoty->addTab(TabItemKnihy, QString());

    // Offers ten entries, 10, 20 and so on up to 100, so 70 sits at index 6. The box is editable,
    // and code that reads it has to expect text that is not in the list.
    auto hodnoceni = [](QComboBox *c) {
        c->setEditable(true);
        for (int i = 10; i <= 100; i += 10)
            c->addItem(QString::number(i));
    };
    // The entries run from 0 to 5 in order, so index and value are the same: index 3 is the text
    // 3. An entry added in front would break that. The lambda captures this only to reach
    // ImageListHvezdy.
    auto vlastni = [this](const char *name) {
        auto *c = pojmenovat(new HvezdyComboBox(&ImageListHvezdy, nullptr), name);
        for (int i = 0; i <= 5; ++i)
            c->addItem(QString::number(i));
        c->setMinimumWidth(110);
        return static_cast<QComboBox *>(c);
    };

    auto *f = new QFormLayout(TabItemFilmy);
    EditTypMedia = pojmenovat(new QLineEdit, "EditTypMedia");
    f->addRow(popisek("LabelTypMedia"), EditTypMedia);
    EditPocetDisku = pojmenovat(spin(true), "EditPocetDisku");
    f->addRow(popisek("LabelPocetDisku"), EditPocetDisku);
    ComboBoxHodnoceni = pojmenovat(new QComboBox, "ComboBoxHodnoceni");
    hodnoceni(ComboBoxHodnoceni);
    EditZpusobHodnoceni = pojmenovat(new QLineEdit, "EditZpusobHodnoceni");
    f->addRow(popisek("LabelHodnoceni"), radek({ComboBoxHodnoceni, popisek("LabelZpusobHodnoceni"), EditZpusobHodnoceni}));
    ComboBoxVlastniHodnoceni = vlastni("ComboBoxVlastniHodnoceni");
    f->addRow(popisek("LabelVlastniHodnoceni"), ComboBoxVlastniHodnoceni);
    // Each row gives the address of a member, the object name and the label name, and the order of
    // rows is the order on the page. The first row names std::tuple and sets the type for the
    // rest, so the first element has to be the address of a QLineEdit pointer in each row.
    for (auto [edit, name, label] : {std::tuple{&EditVydavatelstvi, "EditVydavatelstvi", "LabelVydavatelstvi"},
                                     {&EditZeme, "EditZeme", "LabelZeme"}, {&EditZvuk, "EditZvuk", "LabelZvuk"},
                                     {&EditFormatVidea, "EditFormatVidea", "LabelFormatVidea"},
                                     {&EditTitulky, "EditTitulky", "LabelTitulky"},
                                     {&EditCenaMedia, "EditCenaMedia", "LabelCenaMedia"},
                                     {&EditUmisteni, "EditUmisteni", "LabelUmisteni"}}) {
        *edit = pojmenovat(new QLineEdit, name);
        f->addRow(popisek(label), *edit);
    }
    // Has to follow the loop, which creates the field. From here on the form's eventFilter sees
    // the events of this field before the field does.
    EditCenaMedia->installEventFilter(this);
    ComboBoxRegion = pojmenovat(new QComboBox, "ComboBoxRegion");
    ComboBoxRegion->setEditable(true);
    // Entries start at 1, so the index is one lower than the number: region 2 sits at index 1.
    // Other text can be typed, as the box is editable.
    for (int i = 1; i <= 10; ++i)
        ComboBoxRegion->addItem(QString::number(i));
    f->addRow(popisek("LabelRegion"), ComboBoxRegion);
    CheckBoxFilmSmenu = pojmenovat(new QCheckBox, "CheckBoxFilmSmenu", true);
    CheckBoxShlednuto = pojmenovat(new QCheckBox, "CheckBoxShlednuto", true);
    CheckBoxZasilatNovinky = pojmenovat(new QCheckBox, "CheckBoxZasilatNovinky", true);
    f->addRow(CheckBoxFilmSmenu);
    f->addRow(CheckBoxShlednuto);
    f->addRow(CheckBoxZasilatNovinky);

    auto *k = new QFormLayout(TabItemKnihy);
    ComboBoxHodnoceniKnihy = pojmenovat(new QComboBox, "ComboBoxHodnoceniKnihy");
    // The same entries as for films, so the two rating boxes offer equal steps.
    hodnoceni(ComboBoxHodnoceniKnihy);
    EditZpusobHodnoceniKnihy = pojmenovat(new QLineEdit, "EditZpusobHodnoceniKnihy");
    k->addRow(popisek("LabelHodnoceniKnihy"),
              radek({ComboBoxHodnoceniKnihy, popisek("LabelZpusobHodnoceniKnihy"), EditZpusobHodnoceniKnihy}));
    EditTypMediaKnihy = pojmenovat(new QLineEdit, "EditTypMediaKnihy");
    k->addRow(popisek("LabelTypMediaKnihy"), EditTypMediaKnihy);
    EditPocetVytiskuKnihy = pojmenovat(spin(true), "EditPocetVytiskuKnihy");
    k->addRow(popisek("LabelPocetVytiskuKnihy"), EditPocetVytiskuKnihy);
    // Works like the table for films: a further plain text field needs only its member and one
    // more row here.
    for (auto [edit, name, label] : {std::tuple{&EditVazbaKnihy, "EditVazbaKnihy", "LabelVazbaKnihy"},
                                     {&EditUmisteniKnihy, "EditUmisteniKnihy", "LabelUmisteniKnihy"},
                                     {&EditKnizniFondKnihy, "EditKnizniFondKnihy", "LabelKnizniFondKnihy"},
                                     {&EditJazykKnihy, "EditJazykKnihy", "LabelJazykKnihy"}}) {
        *edit = pojmenovat(new QLineEdit, name);
        k->addRow(popisek(label), *edit);
    }
    ComboBoxVlastniHodnoceniKnihy = vlastni("ComboBoxVlastniHodnoceniKnihy");
    k->addRow(popisek("LabelVlastniHodnoceniKnihy"), ComboBoxVlastniHodnoceniKnihy);
    CheckBoxPrectenoKnihy = pojmenovat(new QCheckBox, "CheckBoxPrectenoKnihy", true);
    k->addRow(CheckBoxPrectenoKnihy);
}

// Lays out a grid of four columns: label, text colour, background colour and sample. r is the next
// free row and is carried through the whole method, so rows can be added or removed without
// renumbering the ones below.
void TFormNastaveniProgramu::vytvoritVzhledTabulky()
{
    QWidget *p = vytvoritStranku(TabItemVzledTabulky, "TabItemVzledTabulky");
    auto *g = new QGridLayout(p);
    // The headings take row 0, over the background and sample columns; the states therefore start
    // at row 1.
    g->addWidget(popisek("LabelPozadi"), 0, 2);
    g->addWidget(popisek("LabelUkazka"), 0, 3);
    int r = 1;
    // One row per entry of Stavy. A state added there gets its row, its widgets and its map
    // entries here, and the rows below move down by one.
    for (const char *stav : Stavy) {
        const QString s = QLatin1String(stav);
        g->addWidget(popisek(qPrintable(QStringLiteral("clLabel") + s)), r, 0);
        // The object names are built around the state's name: for a state called X they are
        // ColorEditX, ColorEditXPozadi and EditXUkazka, and its label is clLabelX.
        auto *text = pojmenovat(new ColorEdit, qPrintable(QStringLiteral("ColorEdit") + s));
        auto *pozadi = pojmenovat(new ColorEdit, qPrintable(QStringLiteral("ColorEdit") + s + QStringLiteral("Pozadi")));
        auto *ukazka = pojmenovat(new QLineEdit, qPrintable(QStringLiteral("Edit") + s + QStringLiteral("Ukazka")));
        // The sample only shows how a row would look, so its text cannot be changed.
        ukazka->setReadOnly(true);
        ukazka->setText(QStringLiteral("Abc 123"));
        // The three maps get the same key, so code that knows a state's name can find its two
        // colours and its sample together.
        ColorEditStavu.insert(s, text);
        ColorEditStavuPozadi.insert(s, pozadi);
        EditUkazka.insert(s, ukazka);
        g->addWidget(text, r, 1);
        g->addWidget(pozadi, r, 2);
        g->addWidget(ukazka, r, 3);
        ++r;
    }
    ColorEditLicheRadky = pojmenovat(new ColorEdit, "ColorEditLicheRadky");
    CheckBoxLichePouzit = pojmenovat(new QCheckBox, "CheckBoxLichePouzit", true);
    // With five states, rows 1 to 5 are taken and this is row 6. r grows only in the last call for
    // a row; raising it earlier would part the label from its fields.
    g->addWidget(popisek("LabelLicheRadky"), r, 0);
    g->addWidget(ColorEditLicheRadky, r, 1);
    g->addWidget(CheckBoxLichePouzit, r++, 2);
    ColorEditSudeRadky = pojmenovat(new ColorEdit, "ColorEditSudeRadky");
    CheckBoxSudePouzit = pojmenovat(new QCheckBox, "CheckBoxSudePouzit", true);
    g->addWidget(popisek("LabelSudeRadky"), r, 0);
    g->addWidget(ColorEditSudeRadky, r, 1);
    g->addWidget(CheckBoxSudePouzit, r++, 2);
    ColorEditNeaktivniBarvaVyberu = pojmenovat(new ColorEdit, "ColorEditNeaktivniBarvaVyberu");
    // This row and the next have a single colour each, so the increment stands with the colour
    // field.
    g->addWidget(popisek("LabelNeaktivniBarvaVyberu"), r, 0);
    g->addWidget(ColorEditNeaktivniBarvaVyberu, r++, 1);
    ColorEditVyber = pojmenovat(new ColorEdit, "ColorEditVyber");
    g->addWidget(popisek("LabelVyber"), r, 0);
    g->addWidget(ColorEditVyber, r++, 1);
    CheckBoxZvyraznitSloupceDleRazeni = pojmenovat(new QCheckBox, "CheckBoxZvyraznitSloupceDleRazeni", true);
    // The check box carries its own text and has no label beside it, so it spans one row and all
    // four columns.
    g->addWidget(CheckBoxZvyraznitSloupceDleRazeni, r++, 0, 1, 4);
    ColorEditBarvaZvyrazneni = pojmenovat(new ColorEdit, "ColorEditBarvaZvyrazneni");
    g->addWidget(popisek("LabelBarvaZvyrazneni"), r, 0);
    g->addWidget(ColorEditBarvaZvyrazneni, r++, 1);
    CheckBoxPovolitPretazeniSloupcu = pojmenovat(new QCheckBox, "CheckBoxPovolitPretazeniSloupcu", true);
    g->addWidget(CheckBoxPovolitPretazeniSloupcu, r++, 0, 1, 4);
    CheckBoxZobrazitMrizku = pojmenovat(new QCheckBox, "CheckBoxZobrazitMrizku", true);
    g->addWidget(CheckBoxZobrazitMrizku, r++, 0, 1, 4);
    CheckBoxPovolitSkrytiSloupcuPretazenim = pojmenovat(new QCheckBox, "CheckBoxPovolitSkrytiSloupcuPretazenim", true);
    g->addWidget(CheckBoxPovolitSkrytiSloupcuPretazenim, r++, 0, 1, 4);
    EditVyskaRadkuVTabulce = pojmenovat(spin(), "EditVyskaRadkuVTabulce");
    g->addWidget(popisek("LabelVyskaRadkuVTabulce"), r, 0);
    g->addWidget(EditVyskaRadkuVTabulce, r++, 1);
    ComboBoxVMiniaturachZobrazit = pojmenovat(new QComboBox, "ComboBoxVMiniaturachZobrazit");
    g->addWidget(popisek("LabelVMiniaturachZobrazit"), r, 0);
    // Spans two columns, which gives the list more room than a colour field.
    g->addWidget(ComboBoxVMiniaturachZobrazit, r++, 1, 1, 2);
}

// ---- Language ----------------------------------------------------------------------------

void TFormNastaveniProgramu::ComboBoxJazykovaMutaceChange()
{
    // Has to come first: Preloz and Texty::str below look up texts, which should already be those
    // of the new language. The call also returns the name shown as the translation's author.
    const QString autor = PrepnoutJazyk(ComboBoxJazykovaMutace->currentText(), hlavni());
    Preloz();
    // Set after Preloz, so translating the form cannot overwrite the name.
    LabelAutor->setText(autor);
    // The folder's name is itself a translated text, so the path is put together again after each
    // switch. It ends in a slash, which lets file names be appended directly. Only the stored path
    // changes here; no files are moved.
    Program::AdresarDat = AdresarDokumentu() + QLatin1Char('/') + Texty::str(u"sVychoziAdresarProData") + QLatin1Char('/');
}
