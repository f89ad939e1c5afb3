/*
 * Keeps the code-list pickers of three windows as rows of one constant table and turns those rows
 * into buttons. connectPickers walks the table for one kind of window, finds each row's field by
 * object name and adds a button to it; a click goes to runPicker, which hands the field's text to
 * the code-list form and writes back a changed result. The click handlers keep references to the
 * rows, which works because the table lives as long as the program.
 */
#include "editing/CodeListPickers.h"

#include "database/Databaze.h"
#include "editing/uCiselnik.h"
#include "texts/Texty.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace {

constexpr PickerWindow F = PickerWindow::Film, B = PickerWindow::Book, S = PickerWindow::Settings;
constexpr const char *Filmy = "DBGRIDDATABAZE", *Knihy = "DBGRIDDATABAZEKNIHY";

// A row is identified by window and action together, as names such as aCiselnikZanr occur for
// films and books alike. The list and the caption key can differ: the film list Vlastni_pole fills
// EditVlastniPole1 under the caption Vlastni_pole_1. The same list may also allow one value in one
// window and several in another, as Typ_media does for the book window and the book defaults. A
// misspelt target raises no error; its field just gets no button.
const CodeListPicker kPickers[] = {
    {F, "aCiselnikFormatVidea", "Format_videa", "EditFormatVidea", false, Filmy, "Format_videa"},
    {F, "aCiselnikHlavniRole", "Hlavni_role", "EditHlavniRole", false, Filmy, "Hlavni_role"},
    {F, "aCiselnikHudba", "Hudba", "EditHudba", false, Filmy, "Hudba"},
    {F, "aCiselnikKamera", "Kamera", "EditKamera", false, Filmy, "Kamera"},
    {F, "aCiselnikNamet", "Namet", "EditNamet", false, Filmy, "Namet"},
    {F, "aCiselnikOceneni", "Oceneni", "EditOceneni", false, Filmy, "Oceneni"},
    {F, "aCiselnikProducent", "Producent", "EditProducent", false, Filmy, "Producent"},
    {F, "aCiselnikRezie", "Rezie", "EditRezie", false, Filmy, "Rezie"},
    {F, "aCiselnikScenar", "Scenar", "EditScenar", false, Filmy, "Scenar"},
    {F, "aCiselnikTitulky", "Titulky", "EditTitulky", false, Filmy, "Titulky"},
    {F, "aCiselnikTypMedia", "Typ_media", "EditTypMedia", true, Filmy, "Typ_media"},
    {F, "aCiselnikUmisteni", "Umisteni", "EditUmisteni", false, Filmy, "Umisteni"},
    {F, "aCiselnikVlastniPole", "Vlastni_pole", "EditVlastniPole1", false, Filmy, "Vlastni_pole_1"},
    {F, "aCiselnikVydavatelstvi", "Vydavatelstvi", "EditVydavatelstvi", false, Filmy, "Vydavatelstvi"},
    {F, "aCiselnikZanr", "Zanr", "EditZanr", false, Filmy, "Zanr"},
    {F, "aCiselnikZeme", "Zeme", "EditZeme", false, Filmy, "Zeme"},
    {F, "aCiselnikZvuk", "Zvuk", "EditZvuk", false, Filmy, "Zvuk"},

    {B, "aCiselnikAutor", "Autor", "EditAutor", false, Knihy, "Knihy_Autor"},
    {B, "aCiselnikAutorObalky", "Autor_obalky", "EditAutorObalky", false, Knihy, "Knihy_Autor_obalky"},
    {B, "aCiselnikEdice", "Edice", "EditEdice", false, Knihy, "Knihy_Edice"},
    {B, "aCiselnikIlustrace", "Ilustrace", "EditIlustrace", false, Knihy, "Knihy_Ilustrace"},
    {B, "aCiselnikJazyk", "Jazyk", "EditJazyk", false, Knihy, "Knihy_Jazyk"},
    {B, "aCiselnikJazykOriginalu", "Jazyk_originalu", "EditJazykOriginalu", false, Knihy, "Knihy_Jazyk_originalu"},
    {B, "aCiselnikKnizniFond", "Knizni_fond", "EditKnizniFond", false, Knihy, "Knihy_Knizni_fond"},
    {B, "aCiselnikNakladatelstvi", "Nakladatelstvi", "EditNakladatelstvi", false, Knihy, "Knihy_Nakladatelstvi"},
    {B, "aCiselnikOceneni", "Oceneni", "EditOceneni", false, Knihy, "Knihy_Oceneni"},
    {B, "aCiselnikPodzanr", "Podzanr", "EditPodzanr", false, Knihy, "Knihy_Podzanr"},
    {B, "aCiselnikPoradiVSerii", "Poradi_v_serii", "EditPoradiVSerii", false, Knihy, "Knihy_Poradi_v_serii"},
    {B, "aCiselnikPrekladatel", "Prekladatel", "EditPrekladatel", false, Knihy, "Knihy_Prekladatel"},
    {B, "aCiselnikSerie", "Serie", "EditSerie", false, Knihy, "Knihy_Serie"},
    {B, "aCiselnikTypMedia", "Typ_media", "EditTypMedia", false, Knihy, "Knihy_Typ_media"},
    {B, "aCiselnikTypPublikace", "Typ_publikace", "EditTypPublikace", false, Knihy, "Knihy_Typ_publikace"},
    {B, "aCiselnikUmisteni", "Umisteni", "EditUmisteni", false, Knihy, "Knihy_Umisteni"},
    {B, "aCiselnikVazba", "Vazba", "EditVazba", false, Knihy, "Knihy_Vazba"},
    {B, "aCiselnikVlastniPole1", "Vlastni_pole_knihy", "EditVlastniPole1", false, Knihy, "Knihy_Vlastni_pole_1"},
    {B, "aCiselnikVydani", "Vydani", "EditVydani", false, Knihy, "Knihy_Vydani"},
    {B, "aCiselnikZanr", "Zanr", "EditZanr", false, Knihy, "Knihy_Zanr"},

    {S, "aCiselnikTypMedia", "Typ_media", "EditTypMedia", true, Filmy, "Typ_media"},
    {S, "aCiselnikZvuk", "Zvuk", "EditZvuk", false, Filmy, "Zvuk"},
    {S, "aCiselnikTitulky", "Titulky", "EditTitulky", false, Filmy, "Titulky"},
    {S, "aCiselnikVydavatelstvi", "Vydavatelstvi", "EditVydavatelstvi", false, Filmy, "Vydavatelstvi"},
    {S, "aCiselnikZeme", "Zeme", "EditZeme", false, Filmy, "Zeme"},
    {S, "aCiselnikUmisteni", "Umisteni", "EditUmisteni", false, Filmy, "Umisteni"},
    {S, "aCiselnikFormatVidea", "Format_videa", "EditFormatVidea", false, Filmy, "Format_videa"},
    {S, "aCiselnikTypMediaKnihy", "Typ_media", "EditTypMediaKnihy", true, Knihy, "Knihy_Typ_media"},
    {S, "aCiselnikVazbaKnihy", "Vazba", "EditVazbaKnihy", true, Knihy, "Knihy_Vazba"},
    {S, "aCiselnikUmisteniKnihy", "Umisteni", "EditUmisteniKnihy", true, Knihy, "Knihy_Umisteni"},
    {S, "aCiselnikKnizniFondKnihy", "Knizni_fond", "EditKnizniFondKnihy", true, Knihy, "Knihy_Knizni_fond"},
    {S, "aCiselnikJazykKnihy", "Jazyk", "EditJazykKnihy", true, Knihy, "Knihy_Jazyk"},
};

} // namespace

// The span views the static table itself, so it stays valid and nothing is copied.
std::span<const CodeListPicker> codeListPickers() { return kPickers; }

// Action names are compared with case. The first matching row wins, so a second row with the same
// window and action would never be found.
const CodeListPicker *findPicker(PickerWindow window, const QString &action)
{
    for (const CodeListPicker &p : kPickers)
        if (p.window == window && action == QLatin1String(p.action))
            return &p;
    return nullptr;
}

bool runPicker(QWidget *owner, const CodeListPicker &picker, QLineEdit *field)
{
    // The settings dialog can be used without a catalogue, and then there are no lists to pick
    // from. The editing windows are not tested here, so their callers must have a catalogue open.
    if (picker.window == PickerWindow::Settings && Databaze::CestaDatabaze.isEmpty())
        return false;
    const QString before = field->text();
    const QString after = VybratZCiselniku(
        owner, QString::fromLatin1(picker.list), picker.single,
        Texty::text(QString::fromLatin1(picker.captionSection), QString::fromLatin1(picker.captionKey)), before);
    // An unchanged text counts as nothing picked. The field is left alone, so it sends no
    // textChanged and the caller is told that there is nothing to save.
    if (after == before)
        return false;
    field->setText(after);
    return true;
}

// Call it once for a window: each call adds another button to every field it finds.
int connectPickers(QWidget *window, PickerWindow kind)
{
    int found = 0;
    for (const CodeListPicker &p : kPickers) {
        if (p.window != kind)
            continue;
        // A window need not have all the fields. Missing ones are skipped and not counted, so a
        // film window with 15 of the 17 fields returns 15, and a caller can compare that with the
        // number of rows.
        auto *field = window->findChild<QLineEdit *>(QString::fromLatin1(p.target));
        if (!field)
            continue;
        ++found;
        QAction *button = field->addAction(window->style()->standardIcon(QStyle::SP_FileDialogListView),
                                           QLineEdit::TrailingPosition);
        button->setObjectName(QString::fromLatin1(p.action));
        // The row is captured by reference into the static table, not into the loop. The window is
        // the context object, so the connection ends when the window is destroyed.
        QObject::connect(button, &QAction::triggered, window, [window, &p, field] { runPicker(window, p, field); });
    }
    return found;
}
