// The film and book windows as tables: their fields on the pages, the designer's list,
// the hints and captions that do not follow the common rule.
#include "editing/FormEditaceZaznamu.h"

using Rozvrzeni::Prvek;

namespace {
// The combo case of pole() in RozvrzeniEditace.cpp splits this at each '|' into ten entries, 10 to
// 100. That combo is editable and starts with no entry chosen, so the list offers values without
// limiting what can be typed.
constexpr const char *kHodnoceni = "10|20|30|40|50|60|70|80|90|100";

// The lending and reservation block closes the last page of both windows.
void pridatPujceni(PopisOkna &p)
{
    // The rows go in behind those already in p.prvky. Postavit keeps a running height for each
    // column, so the block starts right below whatever the window has put in column 1 of page 2.
    // The film window has one separator line there, so the first row lands at 8 + 12 = 20. The
    // book window has seven rows and a separator, which gives 8 + 7 * 26 + 12 = 202.
    p.prvky.insert(p.prvky.end(), {
        {2, 1, "LabelPujcenoKomu", "EditPujcenoKomu", Prvek::Kontakt},
        {2, 1, "LabelDatumPujceni", "EditDatumPujceni", Prvek::Datum},
        {2, 1, "LabelDatumVraceni", "EditDatumVraceni", Prvek::Datum},
        {2, 1, nullptr, "CheckBoxPujceno", Prvek::Check},
        {2, 1, nullptr, "LabelPocetPujceni", Prvek::Stitek},
        {2, 1, nullptr, "LabelVlastniPocitadlo", Prvek::Stitek},
        {2, 1, "LabelRezervace", "EditRezervace", Prvek::Kontakt},
        {2, 1, "LabelDatumRezervace", "EditDatumRezervace", Prvek::Datum},
        {2, 1, nullptr, "CheckBoxRezervace", Prvek::Check},
    });
}

// The three cover slots' storage labels take the settings dialog's caption.
void pridatTitulkyUkladani(PopisOkna &p)
{
    // An entry names the control, the section, the key within it and a fourth value left null
    // here. The entries are appended, so p.titulky must have its own content before this runs: a
    // later assignment would drop these three. The suffixes "", "2" and "3" are those stranaObalu
    // gives to the controls of the three cover pages.
    for (const char *stitek : {"LabelUkladatObrazky", "LabelUkladatObrazky2", "LabelUkladatObrazky3"})
        p.titulky.push_back({stitek, "FORMNASTAVENIPROGRAMU", "LabelUkladatObrazky", nullptr});
}

// Fills the film window's description. The lists are tied together by control names held as plain
// strings, which the compiler does not check, so a control renamed in p.prvky must be renamed in
// the other lists that mention it, and in the helper if the name comes from pridatPujceni. The
// order of steps matters too: p.prvky and p.titulky are assigned first, and the helpers then
// append to them.
PopisOkna film()
{
    PopisOkna p;
    p.druh = Zaznam::Druh::Film;
    p.klicFormulare = "FormEditace";
    p.sekce = "FORMEDITACE";
    // Must be the name in the Memo row below. pole() derives the name of the memo's panel from it
    // by replacing the first four letters, so the other lists can speak of PanelPopis although no
    // row mentions that name.
    p.memo = "MemoPopis";
    // The label has no row in p.prvky. The control named on the next line does: it is the combo
    // filled from kHodnoceni, not the star combo ComboBoxVlastniHodnoceni that follows it.
    p.zpusobHodnoceni = "LabelZpusobHodnoceni";
    p.ovladacHodnoceni = "ComboBoxHodnoceni";
    // The order here gives the page numbers used in the rows. Postavit makes page 0,
    // TabSheetHlavniUdaje, by itself and numbers the names it is given from 1, so
    // TabSheetUdajeFilm is page 1 and TabSheetUdajeDisk is page 2. Swapping the two names would
    // swap the contents of the tabs.
    p.dolniStranky = {QStringLiteral("TabSheetUdajeFilm"), QStringLiteral("TabSheetUdajeDisk")};
    // A row holds page, column, label, control and kind, then optionally the height in rows (1 if
    // left out), the combo entries and the name of a button beside the field. Rows of one page and
    // column are stacked in the order written, which also sets Qt's default Tab order. On page 1
    // the left column has seven single rows and a memo of five, so it ends at 8 + 12 * 26 = 320,
    // level with the twelve rows on the right.
    p.prvky = {
        {0, 0, "LabelNazevFilmu", "EditNazevFilmu", Prvek::Edit},
        {0, 0, "LabelPuvodniNazevFilmu", "EditPuvodniNazevFilmu", Prvek::Edit},
        {0, 0, "LabelCisloDisku", "EditCisloDisku", Prvek::Spin},
        {0, 0, "LabelVlastniCisloDisku", "EditVlastniCisloDisku", Prvek::Edit},
        {0, 0, "LabelTypMedia", "EditTypMedia", Prvek::Edit},
        {0, 0, "LabelPocetDisku", "EditPocetDisku", Prvek::Spin},
        {0, 0, "LabelDatumVlozeni", "EditDatumVlozeni", Prvek::Datum},
        {0, 0, "LabelHodnoceni", "ComboBoxHodnoceni", Prvek::Combo, 1, kHodnoceni},
        {0, 0, "LabelVlastniHodnoceni", "ComboBoxVlastniHodnoceni", Prvek::Hodnoceni},

        {1, 0, "LabelZanr", "EditZanr", Prvek::Edit},
        {1, 0, "LabelZvuk", "EditZvuk", Prvek::Edit},
        {1, 0, "LabelTitulky", "EditTitulky", Prvek::Edit},
        {1, 0, "LabelDelkaFilmu", "EditDelkaFilmu", Prvek::Cislice},
        {1, 0, "LabelVydavatelstvi", "EditVydavatelstvi", Prvek::Edit},
        {1, 0, "LabelRokVydani", "EditRokVydani", Prvek::Cislice},
        {1, 0, "LabelZeme", "EditZeme", Prvek::Edit},
        {1, 0, "LabelPopis", "MemoPopis", Prvek::Memo, 5},
        {1, 1, "LabelRezie", "EditRezie", Prvek::Edit},
        {1, 1, "LabelProducent", "EditProducent", Prvek::Edit},
        {1, 1, nullptr, "CheckBoxShlednuto", Prvek::Check},
        {1, 1, "LabelHlavniRole", "EditHlavniRole", Prvek::Edit, 1, nullptr, "SpeedButtonHlavniRole"},
        {1, 1, "LabelNamet", "EditNamet", Prvek::Edit},
        {1, 1, "LabelScenar", "EditScenar", Prvek::Edit},
        {1, 1, "LabelHudba", "EditHudba", Prvek::Edit},
        {1, 1, "LabelKamera", "EditKamera", Prvek::Edit},
        {1, 1, "LabelPoznamkaFilm", "EditPoznamkaFilm", Prvek::Edit},
        {1, 1, "LabelURL", "EditURL", Prvek::Edit},
        {1, 1, "LabelOceneni", "EditOceneni", Prvek::Edit},
        {1, 1, "LabelFormatVidea", "EditFormatVidea", Prvek::Edit},

        {2, 0, "LabelDatumPorizeni", "EditDatumPorizeni", Prvek::Datum},
        {2, 0, "LabelCenaMedia", "EditCenaMedia", Prvek::Edit},
        {2, 0, "LabelUmisteni", "EditUmisteni", Prvek::Edit},
        {2, 0, "LabelRegion", "ComboBoxRegion", Prvek::Combo, 1, "1|2|3|4|5|6|free"},
        {2, 0, "LabelBonusy", "EditBonusy", Prvek::Edit},
        {2, 0, "LabelPoznamkaDisk", "EditPoznamkaDisk", Prvek::Edit},
        {2, 0, nullptr, "CheckBoxFilmSmenu", Prvek::Check},
        {2, 0, nullptr, "CheckBoxVyrazeno", Prvek::Check},
        {2, 0, nullptr, "PanelBevel1", Prvek::Linka},
        {2, 0, "LabelVlastniPole1", "EditVlastniPole1", Prvek::Edit},
        {2, 0, "LabelVlastniPole2", "EditVlastniPole2", Prvek::Edit},
        {2, 0, nullptr, "CheckBoxVlastniCheckBox", Prvek::Check},
        {2, 0, "LabelVlastniPole3", "EditVlastniPole3", Prvek::Edit},
        {2, 1, nullptr, "PanelBevel2", Prvek::Linka},
    };
    // Must follow the assignment above, which replaces the whole list. The separator PanelBevel2
    // is the last row written for column 1 of page 2, so it ends up directly above the lending
    // block.
    pridatPujceni(p);
    // The designer's list holds names, not widgets. Most come from the rows above. The tab
    // controls and Panel are made by Postavit itself, and PanelPopis by pole(), which wraps the
    // memo in it. The list has the panel and not MemoPopis, because the memo just fills its panel
    // and has no place of its own to move. ButtonNactiUdaje, PanelImageNahled, LabelZmeneno and
    // LabelZmenenoKym have no row, so changing p.prvky does not affect them.
    p.registrace = {
        "Panel", "TabControl1", "LabelNazevFilmu", "EditNazevFilmu", "LabelPuvodniNazevFilmu", "EditPuvodniNazevFilmu",
        "LabelCisloDisku", "EditCisloDisku", "LabelVlastniCisloDisku", "EditVlastniCisloDisku", "LabelTypMedia",
        "EditTypMedia", "LabelPocetDisku", "EditPocetDisku", "LabelDatumVlozeni", "EditDatumVlozeni", "LabelHodnoceni",
        "ComboBoxHodnoceni", "LabelVlastniHodnoceni", "ComboBoxVlastniHodnoceni", "ButtonNactiUdaje",
        "PanelImageNahled", "TabControl2", "LabelZanr", "EditZanr", "LabelZvuk", "EditZvuk", "LabelTitulky",
        "EditTitulky", "LabelDelkaFilmu", "EditDelkaFilmu", "LabelVydavatelstvi", "EditVydavatelstvi",
        "LabelRokVydani", "EditRokVydani", "LabelZeme", "EditZeme", "LabelPopis", "PanelPopis", "LabelRezie",
        "EditRezie", "LabelProducent", "EditProducent", "CheckBoxShlednuto", "LabelHlavniRole", "EditHlavniRole",
        "SpeedButtonHlavniRole", "LabelNamet", "EditNamet", "LabelScenar", "EditScenar", "LabelHudba", "EditHudba",
        "LabelKamera", "EditKamera", "LabelPoznamkaFilm", "EditPoznamkaFilm", "LabelURL", "EditURL", "LabelOceneni",
        "EditOceneni", "LabelFormatVidea", "EditFormatVidea", "LabelDatumPorizeni", "EditDatumPorizeni",
        "LabelCenaMedia", "EditCenaMedia", "LabelUmisteni", "EditUmisteni", "LabelRegion", "ComboBoxRegion",
        "LabelBonusy", "EditBonusy", "LabelPoznamkaDisk", "EditPoznamkaDisk", "CheckBoxFilmSmenu", "CheckBoxVyrazeno",
        "PanelBevel1", "LabelVlastniPole1", "EditVlastniPole1", "LabelVlastniPole2", "EditVlastniPole2",
        "CheckBoxVlastniCheckBox", "LabelVlastniPole3", "EditVlastniPole3", "PanelBevel2", "LabelPujcenoKomu",
        "EditPujcenoKomu", "LabelDatumPujceni", "EditDatumPujceni", "LabelDatumVraceni", "EditDatumVraceni",
        "CheckBoxPujceno", "LabelPocetPujceni", "LabelVlastniPocitadlo", "LabelZmeneno", "LabelZmenenoKym",
    };
    // An entry holds the control, a section or null, the text's key and a suffix with the kind of
    // control. It is needed where the key cannot be read off the control's name: PanelPopis takes
    // the text of LabelPopis, and the button beside the field takes that of LabelHlavniRole.
    // PanelImageNahled is the one entry that names a section, because its text belongs to the
    // grid's Obal column.
    p.napovedy = {
        {"Panel", nullptr, "FormEditace", " (Panel)"},
        {"TabControl1", nullptr, "TabSheetHlavniUdaje", " (TabSheet)"},
        {"TabControl2", nullptr, "TabSheetUdajeFilm", " (TabSheet)"},
        {"PanelImageNahled", "DBGRIDDATABAZE", "Obal", " (Image)"},
        {"PanelPopis", nullptr, "LabelPopis", " (Memo)"},
        {"ButtonNactiUdaje", nullptr, "ButtonNactiUdaje", " (Button)"},
        {"SpeedButtonHlavniRole", nullptr, "LabelHlavniRole", " (Button)"},
        {"PanelBevel1", nullptr, "EditaceLinka1", " (Bevel)"},
        {"PanelBevel2", nullptr, "EditaceLinka2", " (Bevel)"},
    };
    // The find buttons of the cover pages are called ButtonNajdiObal, ButtonNajdiObal2 and
    // ButtonNajdiObal3, while their texts are stored under ButtonNajdi, ButtonNajdi2 and
    // ButtonNajdi3. These entries bridge the two spellings.
    p.titulky = {
        {"ButtonNajdiObal", nullptr, "ButtonNajdi", nullptr},
        {"ButtonNajdiObal2", nullptr, "ButtonNajdi2", nullptr},
        {"ButtonNajdiObal3", nullptr, "ButtonNajdi3", nullptr},
    };
    // Appends to the three entries above, so the film window ends with six. Called before the
    // assignment, its entries would be lost.
    pridatTitulkyUkladani(p);
    // Pairs a control with the key of its caption. Three captions belong to labels, but the check
    // box carries its own text and has no label, so it is the check box itself that is named.
    p.vlastniTitulky = {{"LabelVlastniPole1", "VlastniPole1"},
                        {"LabelVlastniPole2", "VlastniPole2"},
                        {"LabelVlastniPole3", "VlastniPole3"},
                        {"CheckBoxVlastniCheckBox", "VlastniCheckBox"}};
    // Enter in one of these controls starts the web import. None of the fields on page 1 is
    // listed, and neither is the memo, where Enter has to make a new line.
    p.enterOvladace = {"EditNazevFilmu", "EditPuvodniNazevFilmu", "EditDatumVlozeni", "EditTypMedia",
                       "EditVlastniCisloDisku", "EditPocetDisku", "EditPujcenoKomu", "EditDatumPujceni",
                       "EditDatumVraceni", "EditRezervace", "EditDatumRezervace", "EditVlastniPole1"};
    // The same five controls that have a Datum row: two in the film's own rows and three from
    // pridatPujceni. A date field added to or removed from the rows has to be changed here as
    // well.
    p.datumy = {"EditDatumVlozeni", "EditDatumPorizeni", "EditDatumPujceni", "EditDatumVraceni", "EditDatumRezervace"};
    // The two windows differ here: the book window sets false, although it gets the same
    // reservation controls from pridatPujceni.
    p.barvitRezervace = true;
    // These four values belong together. The button is the one named at the end of the
    // EditHlavniRole row, and poleKarty is the field of that same row. If the row gets another
    // button name, this one must follow, or the lookup by name no longer finds the button.
    p.tlacitkoKarty = "SpeedButtonHlavniRole";
    p.poleKarty = "EditHlavniRole";
    p.sloupecKarty = "Hlavni_role";
    p.zalozkaKarty = "TabSheetHerci";
    // The default layout's entries, in the order they are applied.
    p.vychozi = {
        "ScrollBox", "Panel", "TabControl1", "TabSheetHlavniUdaje", "LabelNazevFilmu", "EditNazevFilmu",
        "LabelPuvodniNazevFilmu", "EditPuvodniNazevFilmu", "LabelCisloDisku", "LabelDatumVlozeni", "LabelTypMedia",
        "LabelPocetDisku", "EditDatumVlozeni", "ComboBoxHodnoceni", "LabelHodnoceni", "ComboBoxVlastniHodnoceni",
        "LabelVlastniHodnoceni", "ButtonNactiUdaje", "EditTypMedia", "LabelVlastniCisloDisku",
        "EditVlastniCisloDisku", "EditCisloDisku", "EditPocetDisku", "PanelImageNahled", "TabControl2",
        "TabSheetUdajeDisk", "EditUmisteni", "LabelUmisteni", "ComboBoxRegion", "LabelRegion", "LabelVlastniPole3",
        "EditVlastniPole3", "LabelVlastniPole1", "EditVlastniPole2", "LabelVlastniPole2", "EditBonusy",
        "LabelBonusy", "EditCenaMedia", "LabelCenaMedia", "LabelDatumPorizeni", "EditDatumPorizeni",
        "CheckBoxVyrazeno", "CheckBoxFilmSmenu", "CheckBoxVlastniCheckBox", "EditPoznamkaDisk", "LabelPoznamkaDisk",
        "LabelPujcenoKomu", "LabelDatumPujceni", "EditPujcenoKomu", "EditDatumPujceni", "LabelDatumVraceni",
        "EditDatumVraceni", "LabelZmenenoKym", "LabelZmeneno", "LabelPocetPujceni", "LabelVlastniPocitadlo",
        "LabelRezervace", "LabelDatumRezervace", "EditRezervace", "EditDatumRezervace", "CheckBoxRezervace",
        "EditVlastniPole1", "CheckBoxPujceno", "PanelBevel1", "PanelBevel2", "TabSheetUdajeFilm", "EditZanr",
        "EditDelkaFilmu", "LabelDelkaFilmu", "EditVydavatelstvi", "LabelVydavatelstvi", "EditRokVydani",
        "LabelRokVydani", "EditZeme", "LabelZeme", "LabelProducent", "LabelRezie", "LabelZanr", "LabelHlavniRole",
        "LabelPopis", "EditPoznamkaFilm", "LabelPoznamkaFilm", "LabelFormatVidea", "PanelPopis", "MemoPopis",
        "LabelNamet", "LabelScenar", "LabelHudba", "LabelKamera", "EditOceneni", "LabelOceneni", "EditURL",
        "LabelURL", "EditZvuk", "LabelZvuk", "EditTitulky", "LabelTitulky", "CheckBoxShlednuto", "EditFormatVidea",
        "EditRezie", "EditProducent", "EditHlavniRole", "EditNamet", "EditScenar", "EditHudba", "EditKamera",
        "SpeedButtonHlavniRole",
    };
    // Pairs a control with a label that has neither a row in p.prvky nor an entry of its own in
    // p.vychozi. The pair is what ties such a label to a control: LabelMin to EditDelkaFilmu, for
    // example, or LabelMena to EditCenaMedia.
    p.vychoziStitky = {{"EditNazevFilmu", "LabelPovinne"},          {"ComboBoxHodnoceni", "LabelZpusobHodnoceni"},
                       {"EditCisloDisku", "LabelPovinne2"},         {"EditCenaMedia", "LabelMena"},
                       {"EditPujcenoKomu", "LabelPovinne3"},        {"EditDatumVraceni", "LabelPovinne4"},
                       {"EditDelkaFilmu", "LabelMin"}};
    // Both controls are on page 0, the page above the tabs of details. The names must match their
    // rows exactly.
    p.zamekViditelnosti = {"EditNazevFilmu", "EditCisloDisku"};
    return p;
}

// Fills the book window's description by the same steps as film(), again with the helpers called
// after the lists they append to. Many control names, such as EditTypMedia, EditZanr and
// EditVlastniPole1, occur in both windows. Changing one here does not change the film window,
// except for the names that the two shared helpers add.
PopisOkna kniha()
{
    PopisOkna p;
    p.druh = Zaznam::Druh::Kniha;
    p.klicFormulare = "FormEditaceKnihy";
    p.sekce = "FORMEDITACEKNIHY";
    // The panel's name follows from this one: MemoObsah gives PanelObsah, which is the name used
    // in p.registrace, p.napovedy and p.vychozi.
    p.memo = "MemoObsah";
    p.zpusobHodnoceni = "LabelZpusobHodnoceniKnihy";
    // Must name the row filled from kHodnoceni. Unlike the film window's, this combo and its
    // labels carry the ending Knihy, so the names cannot be copied from one window to the other.
    p.ovladacHodnoceni = "ComboBoxHodnoceniKnihy";
    // Page 1 and page 2 of the rows below, in this order.
    p.dolniStranky = {QStringLiteral("TabSheetUdajeKniha"), QStringLiteral("TabSheetUdajeKniha2")};
    // The columns of a row are those of the film table. On page 1 both columns end at 8 + 13 * 26
    // = 346, the left one with a memo of four rows. Column 1 of page 2 is the tallest once the
    // lending block is added: 8 + 7 * 26 + 12 + 9 * 26 = 436, and that height decides the size of
    // the lower tab control. The Seznam row also makes two buttons with fixed names, so a window
    // can have just one such row.
    p.prvky = {
        {0, 0, "LabelNazevKnihy", "EditNazevKnihy", Prvek::Edit},
        {0, 0, "LabelOriginalniNazevKnihy", "EditOriginalniNazevKnihy", Prvek::Edit},
        {0, 0, "LabelCisloKnihy", "EditCisloKnihy", Prvek::Spin},
        {0, 0, "LabelInventarniCislo", "EditInventarniCislo", Prvek::Edit},
        {0, 0, "LabelPocetVytisku", "EditPocetVytisku", Prvek::Spin},
        {0, 0, "LabelTypMedia", "EditTypMedia", Prvek::Edit},
        {0, 0, "LabelISBN", "EditISBN", Prvek::Edit},
        {0, 0, "LabelDatumVlozeni", "EditDatumVlozeni", Prvek::Datum},
        {0, 0, "LabelHodnoceniKnihy", "ComboBoxHodnoceniKnihy", Prvek::Combo, 1, kHodnoceni},
        {0, 0, "LabelVlastniHodnoceni", "ComboBoxVlastniHodnoceni", Prvek::Hodnoceni},

        {1, 0, "LabelAutor", "EditAutor", Prvek::Edit, 1, nullptr, "ButtonAutori"},
        {1, 0, "LabelPrekladatel", "EditPrekladatel", Prvek::Edit},
        {1, 0, "LabelIlustrace", "EditIlustrace", Prvek::Edit},
        {1, 0, "LabelAutorObalky", "EditAutorObalky", Prvek::Edit},
        {1, 0, "LabelZanr", "EditZanr", Prvek::Edit},
        {1, 0, "LabelPodzanr", "EditPodzanr", Prvek::Edit},
        {1, 0, "LabelObsah", "MemoObsah", Prvek::Memo, 4},
        {1, 0, "LabelEdice", "EditEdice", Prvek::Edit},
        {1, 0, "LabelTypPublikace", "EditTypPublikace", Prvek::Edit},
        {1, 0, nullptr, "CheckBoxPrecteno", Prvek::Check},
        {1, 1, "LabelSerie", "EditSerie", Prvek::Edit},
        {1, 1, "LabelPoradiVSerii", "EditPoradiVSerii", Prvek::Edit},
        {1, 1, "LabelVydani", "EditVydani", Prvek::Edit},
        {1, 1, "LabelVazba", "EditVazba", Prvek::Edit},
        {1, 1, "LabelRokVydani", "EditRokVydani", Prvek::Cislice},
        {1, 1, "LabelRokVydaniOriginalu", "EditRokVydaniOriginalu", Prvek::Edit},
        {1, 1, "LabelJazyk", "EditJazyk", Prvek::Edit},
        {1, 1, "LabelJazykOriginalu", "EditJazykOriginalu", Prvek::Edit},
        {1, 1, "LabelHlavniHrdina", "EditHlavniHrdina", Prvek::Edit},
        {1, 1, "LabelPoznamka", "EditPoznamka", Prvek::Edit},
        {1, 1, "LabelURL", "EditURL", Prvek::Edit},
        {1, 1, "LabelOceneni", "EditOceneni", Prvek::Edit},
        {1, 1, "LabelNakladatelstvi", "EditNakladatelstvi", Prvek::Edit},

        {2, 0, "LabelDatumPorizeni", "EditDatumPorizeni", Prvek::Datum},
        {2, 0, "LabelCenaMedia", "EditCenaMedia", Prvek::Edit},
        {2, 0, "LabelUmisteni", "EditUmisteni", Prvek::Edit},
        {2, 0, "LabelPocetStran", "EditPocetStran", Prvek::Spin},
        {2, 0, "LabelNakladVytisku", "EditNakladVytisku", Prvek::Spin},
        {2, 0, "LabelStav", "EditStav", Prvek::Edit},
        {2, 0, "LabelKnizniFond", "EditKnizniFond", Prvek::Edit},
        {2, 0, nullptr, "CheckBoxVyrazeno", Prvek::Check},
        {2, 0, "LabelZacatekCteni", "EditZacatekCteni", Prvek::Datum},
        {2, 0, "LabelDocteno", "EditDocteno", Prvek::Datum},
        {2, 0, "LabelElektronickaVerze", "ListBoxElektronickaVerze", Prvek::Seznam, 3},
        {2, 1, "LabelVlastniPole1", "EditVlastniPole1", Prvek::Edit},
        {2, 1, "LabelVlastniPole2", "EditVlastniPole2", Prvek::Edit},
        {2, 1, nullptr, "CheckBoxVlastniCheckBox", Prvek::Check},
        {2, 1, "LabelVlastniPole3", "EditVlastniPole3", Prvek::Edit},
        {2, 1, "LabelVlastniPole4", "EditVlastniPole4", Prvek::Edit},
        {2, 1, "LabelVlastniPole5", "EditVlastniPole5", Prvek::Edit},
        {2, 1, "LabelVlastniPole6", "EditVlastniPole6", Prvek::Edit},
        {2, 1, nullptr, "PanelBevel1", Prvek::Linka},
    };
    // Adds nine rows below PanelBevel1, which is the last row written for column 1 of page 2 and
    // therefore separates the window's own fields from lending.
    pridatPujceni(p);
    // SpeedButtonVlozit and SpeedButtonSmazat appear in no row: Postavit makes them together with
    // the ListBoxElektronickaVerze row. As in the film window, the memo is represented by its
    // panel, here PanelObsah.
    p.registrace = {
        "Panel", "TabControl1", "LabelNazevKnihy", "EditNazevKnihy", "LabelOriginalniNazevKnihy",
        "EditOriginalniNazevKnihy", "LabelCisloKnihy", "EditCisloKnihy", "LabelInventarniCislo", "EditInventarniCislo",
        "LabelPocetVytisku", "EditPocetVytisku", "LabelTypMedia", "EditTypMedia", "LabelISBN", "EditISBN",
        "LabelDatumVlozeni", "EditDatumVlozeni", "LabelHodnoceniKnihy", "ComboBoxHodnoceniKnihy",
        "LabelVlastniHodnoceni", "ComboBoxVlastniHodnoceni", "ButtonNactiUdaje", "PanelImageNahled", "TabControl2",
        "LabelAutor", "EditAutor", "ButtonAutori", "LabelPrekladatel", "EditPrekladatel", "LabelIlustrace",
        "EditIlustrace", "LabelAutorObalky", "EditAutorObalky", "LabelZanr", "EditZanr", "LabelPodzanr", "EditPodzanr",
        "LabelObsah", "PanelObsah", "LabelEdice", "EditEdice", "LabelTypPublikace", "EditTypPublikace",
        "CheckBoxPrecteno", "LabelSerie", "EditSerie", "LabelPoradiVSerii", "EditPoradiVSerii", "LabelVydani",
        "EditVydani", "LabelVazba", "EditVazba", "LabelRokVydani", "EditRokVydani", "LabelRokVydaniOriginalu",
        "EditRokVydaniOriginalu", "LabelJazyk", "EditJazyk", "LabelJazykOriginalu", "EditJazykOriginalu",
        "LabelHlavniHrdina", "EditHlavniHrdina", "LabelPoznamka", "EditPoznamka", "LabelURL", "EditURL",
        "LabelOceneni", "EditOceneni", "LabelNakladatelstvi", "EditNakladatelstvi", "LabelDatumPorizeni",
        "EditDatumPorizeni", "LabelCenaMedia", "EditCenaMedia", "LabelUmisteni", "EditUmisteni", "LabelPocetStran",
        "EditPocetStran", "LabelNakladVytisku", "EditNakladVytisku", "LabelStav", "EditStav", "LabelKnizniFond",
        "EditKnizniFond", "CheckBoxVyrazeno", "LabelZacatekCteni", "EditZacatekCteni", "LabelDocteno", "EditDocteno",
        "LabelElektronickaVerze", "ListBoxElektronickaVerze", "SpeedButtonVlozit", "SpeedButtonSmazat",
        "LabelVlastniPole1", "EditVlastniPole1", "LabelVlastniPole2", "EditVlastniPole2", "CheckBoxVlastniCheckBox",
        "LabelVlastniPole3", "EditVlastniPole3", "LabelVlastniPole4", "EditVlastniPole4", "LabelVlastniPole5",
        "EditVlastniPole5", "LabelVlastniPole6", "EditVlastniPole6", "PanelBevel1", "LabelPujcenoKomu",
        "EditPujcenoKomu", "LabelDatumPujceni", "EditDatumPujceni", "LabelDatumVraceni", "EditDatumVraceni",
        "CheckBoxPujceno", "LabelPocetPujceni", "LabelVlastniPocitadlo", "LabelZmeneno", "LabelZmenenoKym",
    };
    // Same layout as the film's hints. ButtonAutori borrows the text of the label in its row,
    // LabelAutor, and the cover preview takes its text from the book grid's section, under
    // Knihy_Obal. The separator's key is Linka1 here but EditaceLinka1 in the film window,
    // although the control is called PanelBevel1 in both.
    p.napovedy = {
        {"Panel", nullptr, "FormEditaceKnihy", " (Panel)"},
        {"TabControl1", nullptr, "TabSheetHlavniUdaje", " (TabSheet)"},
        {"TabControl2", nullptr, "TabSheetUdajeKniha", " (TabSheet)"},
        {"PanelImageNahled", "DBGRIDDATABAZEKNIHY", "Knihy_Obal", " (Image)"},
        {"ButtonNactiUdaje", nullptr, "ButtonNactiUdaje", " (Button)"},
        {"ButtonAutori", nullptr, "LabelAutor", " (Button)"},
        {"PanelObsah", nullptr, "LabelObsah", " (Memo)"},
        {"ListBoxElektronickaVerze", nullptr, "LabelElektronickaVerze", " (ListBox)"},
        {"SpeedButtonVlozit", nullptr, "SpeedButtonVlozit", " (Button)"},
        {"SpeedButtonSmazat", nullptr, "SpeedButtonSmazat", " (Button)"},
        {"PanelBevel1", nullptr, "Linka1", " (Bevel)"},
    };
    // The book window has no caption exceptions of its own, so the three storage labels added by
    // the next call are its whole list.
    p.titulky = {
    };
    pridatTitulkyUkladani(p);
    // The keys end in Knihy because the control names alone do not tell the windows apart:
    // LabelVlastniPole1 exists in both, with the captions VlastniPole1 and VlastniPole1Knihy.
    // There are six fields here against three in the film window.
    p.vlastniTitulky = {{"LabelVlastniPole1", "VlastniPole1Knihy"}, {"LabelVlastniPole2", "VlastniPole2Knihy"},
                        {"LabelVlastniPole3", "VlastniPole3Knihy"}, {"LabelVlastniPole4", "VlastniPole4Knihy"},
                        {"LabelVlastniPole5", "VlastniPole5Knihy"}, {"LabelVlastniPole6", "VlastniPole6Knihy"},
                        {"CheckBoxVlastniCheckBox", "VlastniCheckBoxKnihy"}};
    // The content memo takes Enter as a new line, not as the web import.
    p.enterOvladace = {
        "EditNazevKnihy", "EditOriginalniNazevKnihy", "EditDatumVlozeni", "ComboBoxVlastniHodnoceni", "EditTypMedia",
        "EditInventarniCislo", "EditPocetVytisku", "EditISBN", "EditUmisteni", "EditVlastniPole3", "EditVlastniPole2",
        "EditStav", "EditCenaMedia", "EditDatumPorizeni", "EditPujcenoKomu", "EditDatumPujceni", "EditDatumVraceni",
        "EditRezervace", "EditDatumRezervace", "EditVlastniPole1", "EditKnizniFond", "ListBoxElektronickaVerze",
        "EditVlastniPole4", "EditVlastniPole5", "EditVlastniPole6", "EditPocetStran", "EditZacatekCteni",
        "EditDocteno", "EditAutor", "EditRokVydani", "EditEdice", "EditPoznamka", "EditOceneni", "EditURL",
        "EditZanr", "EditPodzanr", "EditTypPublikace", "EditPrekladatel", "EditIlustrace", "EditSerie",
        "EditPoradiVSerii", "EditVydani", "EditAutorObalky", "EditRokVydaniOriginalu", "EditJazyk",
        "EditNakladatelstvi", "EditVazba", "EditJazykOriginalu", "EditHlavniHrdina"};
    // The seven controls with a Datum row: the five that the film window has too, and the two
    // reading dates from column 0 of page 2.
    p.datumy = {"EditDatumVlozeni", "EditDatumPorizeni", "EditDatumPujceni", "EditDatumVraceni",
                "EditDatumRezervace", "EditZacatekCteni", "EditDocteno"};
    p.barvitRezervace = false;
    // Same rule as in the film window: the button and the field must be those of one row, here the
    // EditAutor row that names ButtonAutori at its end.
    p.tlacitkoKarty = "ButtonAutori";
    p.poleKarty = "EditAutor";
    p.sloupecKarty = "Autor";
    p.zalozkaKarty = "TabSheetAutori";
    // Applied in the order written, like the film's. Containers stand before the controls they
    // hold: ScrollBox, Panel, a tab control, then a page and its fields. PanelObsah is listed
    // without its memo, whereas the film's list has both PanelPopis and MemoPopis. Several labels
    // that the film window ties to a control through p.vychoziStitky, such as LabelPovinne2 and
    // LabelMena, have entries of their own here.
    p.vychozi = {
        "ScrollBox", "Panel", "TabControl1", "TabSheetHlavniUdaje", "LabelNazevKnihy", "EditNazevKnihy",
        "LabelOriginalniNazevKnihy", "EditOriginalniNazevKnihy", "LabelCisloKnihy", "LabelDatumVlozeni",
        "LabelTypMedia", "LabelPocetVytisku", "EditDatumVlozeni", "ComboBoxVlastniHodnoceni",
        "LabelVlastniHodnoceni", "ButtonNactiUdaje", "EditTypMedia", "LabelInventarniCislo", "EditInventarniCislo",
        "LabelPovinne2", "EditPocetVytisku", "LabelISBN", "EditISBN", "EditCisloKnihy", "ComboBoxHodnoceniKnihy",
        "LabelHodnoceniKnihy", "LabelZpusobHodnoceniKnihy", "PanelImageNahled", "TabControl2", "TabSheetUdajeKniha",
        "EditAutor", "EditRokVydani", "LabelRokVydani", "EditEdice", "LabelEdice", "LabelPrekladatel", "LabelAutor",
        "LabelIlustrace", "LabelObsah", "EditPoznamka", "LabelPoznamka", "LabelTypPublikace", "PanelObsah",
        "LabelSerie", "LabelPoradiVSerii", "EditOceneni", "LabelOceneni", "EditURL", "LabelURL", "EditZanr",
        "LabelZanr", "EditPodzanr", "LabelPodzanr", "CheckBoxPrecteno", "EditTypPublikace", "EditPrekladatel",
        "EditIlustrace", "EditSerie", "EditPoradiVSerii", "LabelVydani", "LabelAutorObalky", "EditVydani",
        "EditAutorObalky", "EditRokVydaniOriginalu", "LabelRokVydaniOriginalu", "LabelJazyk", "EditJazyk",
        "LabelHlavniHrdina", "EditNakladatelstvi", "LabelNakladatelstvi", "LabelVazba", "EditVazba",
        "LabelJazykOriginalu", "EditJazykOriginalu", "EditHlavniHrdina", "ButtonAutori", "TabSheetUdajeKniha2",
        "EditUmisteni", "LabelUmisteni", "LabelVlastniPole3", "EditVlastniPole3", "LabelVlastniPole1",
        "EditVlastniPole2", "LabelVlastniPole2", "EditStav", "LabelStav", "EditCenaMedia", "LabelCenaMedia",
        "LabelDatumPorizeni", "EditDatumPorizeni", "CheckBoxVyrazeno", "CheckBoxVlastniCheckBox",
        "LabelPujcenoKomu", "LabelDatumPujceni", "EditPujcenoKomu", "EditDatumPujceni", "LabelDatumVraceni",
        "EditDatumVraceni", "LabelRezervace", "LabelDatumRezervace", "EditRezervace", "EditDatumRezervace",
        "CheckBoxRezervace", "EditVlastniPole1", "CheckBoxPujceno", "LabelPovinne3", "LabelPovinne4", "LabelMena",
        "LabelKnizniFond", "EditKnizniFond", "LabelPocetStran", "LabelElektronickaVerze", "LabelNakladVytisku",
        "ListBoxElektronickaVerze", "SpeedButtonVlozit", "SpeedButtonSmazat", "LabelZmenenoKym", "LabelZmeneno",
        "LabelPocetPujceni", "LabelVlastniPocitadlo", "EditVlastniPole4", "LabelVlastniPole4", "EditVlastniPole5",
        "LabelVlastniPole5", "EditVlastniPole6", "LabelVlastniPole6", "EditPocetStran", "EditNakladVytisku",
        "LabelZacatekCteni", "EditZacatekCteni", "LabelDocteno", "EditDocteno", "PanelBevel1",
    };
    // One pair is enough, because LabelPovinne is the one label of this sort that p.vychozi above
    // does not list.
    p.vychoziStitky = {{"EditNazevKnihy", "LabelPovinne"}};
    p.zamekViditelnosti = {"EditNazevKnihy", "EditCisloKnihy"};
    return p;
}
} // namespace

// The description is built on the first call and kept, so later calls return the same object. The
// reference stays usable while the program runs, and callers can hold on to it without copying the
// lists. C++ guarantees that the building happens once even if two threads make the first call
// together.
const PopisOkna &PopisOknaFilmu()
{
    static const PopisOkna p = film();
    return p;
}

// Kept in a static of its own, so opening a film window does not build the book's lists, and the
// other way round.
const PopisOkna &PopisOknaKnihy()
{
    static const PopisOkna p = kniha();
    return p;
}
