// The list grids' pop-up menus and the code-list menu of the main window.
#include "mainwindow/uMainForm.h"

#include <QAction>
#include <QMenu>

#include "database/Databaze.h"
#include "editing/CodeListPickers.h"
#include "editing/uCiselnik.h"
#include "mainwindow/CommandRegister.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "texts/Texty.h"

namespace {

// One grid's pop-up menu: its record commands, lending and reservations, its table submenu and the look.
struct MenuMrizky {
    // Both strings end up as object names: the pop-up's own and its table submenu's. The submenu
    // is also registered under its name in m_prvky.
    const char *menu, *tabulka;   // the pop-up and its table submenu
    // A pointer to a member of ListViews, so the constant table can name a grid before any form
    // exists; the grid itself is fetched through Views when the table is walked.
    ListGrid *ListViews::*mrizka;
    bool zaznamy;                 // new, edit, save as new and the counter reset
    bool priznaky;                // clearing the flags
    // A null name means no designer item. It has to be null together with navrharKlik, as the name
    // alone decides whether the handler is wired.
    const char *navrhar;          // the card designer's item, or none
    void (TmainForm::*navrharKlik)();
};

// Walked once to build the menus and once to hook up the right clicks, so a row added here gets
// both.
const MenuMrizky kMenuMrizek[] = {
    {"PopupMenuDBGridDatabaze", "pMenuDBGridDatabazeTabulka", &ListViews::DBGridDatabaze, true, true,
     "pMenuDBGridDatabazeTabulkaNavrhar", &TmainForm::pMenuDBGridDatabazeTabulkaNavrharClick},
    {"PopupMenuDBGridDatabazeKnihy", "pMenuDBGridKnihyTabulka", &ListViews::DBGridDatabazeKnihy, true, true,
     "pMenuDBGridDatabazeKnihyTabulkaNavrhar", &TmainForm::pMenuDBGridDatabazeKnihyTabulkaNavrharClick},
    {"PopupMenuDBGridKontakty", "pMenuDBGridKontaktyTabulka", &ListViews::DBGridKontakty, true, false, nullptr, nullptr},
    {"PopupMenuDBGridPujceni", "pMenuDBGridPujceniTabulka", &ListViews::DBGridPujceni, false, false, nullptr, nullptr},
    {"PopupMenuDBGridRezervace", "pMenuDBGridRezervaceTabulka", &ListViews::DBGridRezervace, false, false, nullptr,
     nullptr},
};

// The code-list menu items by the picker of the same list in the film or book editing window.
struct PolozkaCiselniku {
    // The menu item's name in m_prvky; okno and akce together are the search key for the picker.
    const char *polozka;
    PickerWindow okno;
    const char *akce;
};

// The two names are paired by hand because one does not always follow from the other:
// mVlastniPoleKnihy goes with aCiselnikVlastniPole1. A row where either name finds nothing is
// skipped without a message.
const PolozkaCiselniku kCiselniky[] = {
    {"mFormatVidea", PickerWindow::Film, "aCiselnikFormatVidea"},
    {"mHlavniRole", PickerWindow::Film, "aCiselnikHlavniRole"},
    {"mHudba", PickerWindow::Film, "aCiselnikHudba"},
    {"mKamera", PickerWindow::Film, "aCiselnikKamera"},
    {"mNamet", PickerWindow::Film, "aCiselnikNamet"},
    {"mOceneni", PickerWindow::Film, "aCiselnikOceneni"},
    {"mProducent", PickerWindow::Film, "aCiselnikProducent"},
    {"mRezie", PickerWindow::Film, "aCiselnikRezie"},
    {"mScenar", PickerWindow::Film, "aCiselnikScenar"},
    {"mTitulky", PickerWindow::Film, "aCiselnikTitulky"},
    {"mTypMedia", PickerWindow::Film, "aCiselnikTypMedia"},
    {"mUmisteni", PickerWindow::Film, "aCiselnikUmisteni"},
    {"mVydavatelstvi", PickerWindow::Film, "aCiselnikVydavatelstvi"},
    {"mZanr", PickerWindow::Film, "aCiselnikZanr"},
    {"mZeme", PickerWindow::Film, "aCiselnikZeme"},
    {"mZvuk", PickerWindow::Film, "aCiselnikZvuk"},
    {"mVlastniPole", PickerWindow::Film, "aCiselnikVlastniPole"},
    {"mAutor", PickerWindow::Book, "aCiselnikAutor"},
    {"mPrekladatel", PickerWindow::Book, "aCiselnikPrekladatel"},
    {"mIlustrace", PickerWindow::Book, "aCiselnikIlustrace"},
    {"mAutorObalky", PickerWindow::Book, "aCiselnikAutorObalky"},
    {"mPodzanr", PickerWindow::Book, "aCiselnikPodzanr"},
    {"mEdice", PickerWindow::Book, "aCiselnikEdice"},
    {"mTypPublikace", PickerWindow::Book, "aCiselnikTypPublikace"},
    {"mSerie", PickerWindow::Book, "aCiselnikSerie"},
    {"mPoradiVSerii", PickerWindow::Book, "aCiselnikPoradiVSerii"},
    {"mVydani", PickerWindow::Book, "aCiselnikVydani"},
    {"mVazba", PickerWindow::Book, "aCiselnikVazba"},
    {"mJazyk", PickerWindow::Book, "aCiselnikJazyk"},
    {"mJazykOriginalu", PickerWindow::Book, "aCiselnikJazykOriginalu"},
    {"mNakladatelstvi", PickerWindow::Book, "aCiselnikNakladatelstvi"},
    {"mKnizniFond", PickerWindow::Book, "aCiselnikKnizniFond"},
    {"mVlastniPoleKnihy", PickerWindow::Book, "aCiselnikVlastniPole1"},
};

} // namespace

// Adds a designer item with the caption of aSlideDesigner but a name and handler of its own, so
// films and books can each open their own designer.
QAction *TmainForm::polozkaNavrhare(QMenu *menu, const char *jmeno, void (TmainForm::*klik)())
{
    QAction *a = menu->addAction(aSlideDesigner->text());
    a->setObjectName(QLatin1String(jmeno));
    m_prvky.insert(a->objectName(), a);
    CommandRegister::Wire(a, this, klik);
    // The item only leads to the designer: it is as available as the designer's command.
    auto sledovat = [this, a] { a->setEnabled(aSlideDesigner->isEnabled()); };
    // QAction::changed reports a change of any property, so the handler copies the state instead
    // of toggling it. With the item as context, the connection ends when the item is destroyed.
    connect(aSlideDesigner, &QAction::changed, a, sledovat);
    // The signal tells of later changes only; this call sets the state the item starts with.
    sledovat();
    return a;
}

// Builds one pop-up per table row. The record and lending commands are the form's shared actions:
// a menu does not take ownership of them, so one action can stand in several menus and keeps one
// enabled state.
void TmainForm::vytvoritMenuMrizek()
{
    for (const MenuMrizky &m : kMenuMrizek) {
        ListGrid *grid = Views->*m.mrizka;
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(m.menu));
        if (m.zaznamy)
            menu->addActions({aNovaPolozka, aUpravitZaznam, aUlozitJakoNovouPolozku});
        // Deleting is outside the flags. With both flags false, as for DBGridPujceni, the menu is:
        // delete, separator, lending and reservation, separator, table submenu, look.
        menu->addAction(aSmazatZaznam);
        if (m.zaznamy)
            menu->addAction(aVynulovatVlastniPocitadlo);
        if (m.priznaky)
            menu->addAction(aSmazatPriznak);
        menu->addSeparator();
        menu->addActions({aPujcitVratit, aRezervace});
        menu->addSeparator();
        auto *tabulka = menu->addMenu(Texty::str(u"sTabulka"));
        tabulka->setObjectName(QLatin1String(m.tabulka));
        m_prvky.insert(tabulka->objectName(), tabulka);
        tabulka->addActions({aNastavitStejnouSirkuSloupcu, aZobrazitSkrytSloupce});
        if (m.navrhar)
            polozkaNavrhare(tabulka, m.navrhar, m.navrharKlik);
        menu->addAction(aZmenaVzhledu);
        // The right-click handler finds the menu by this key, the grid pointer.
        PopupMenuMrizek.insert(grid, menu);
    }
}

// Needs the grids but not the menus, so it can run before vytvoritMenuMrizek.
void TmainForm::pripojitMenuMrizek()
{
    for (const MenuMrizky &m : kMenuMrizek) {
        ListGrid *grid = Views->*m.mrizka;
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A right click before the menus were built builds them.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &p) {
            DokoncitStavbu();
            // Looked up at the click, after the building above, and not captured earlier when it
            // might not exist. The point is relative to the viewport, as Qt gives it for scrolling
            // views, hence the mapping from there.
            if (QMenu *menu = PopupMenuMrizek.value(grid))
                menu->popup(grid->viewport()->mapToGlobal(p));
        });
    }
}

// Wires the code-list items to the pickers of the editing windows, taking the list name, the
// single flag and the caption from the picker's entry. The items must already be in m_prvky, or
// they are passed over.
void TmainForm::propojitCiselniky()
{
    for (const PolozkaCiselniku &c : kCiselniky) {
        auto *polozka = qobject_cast<QAction *>(m_prvky.value(QLatin1String(c.polozka)));
        // The handler below keeps this pointer, so the picker's entry has to live as long as the
        // menu item.
        const CodeListPicker *p = findPicker(c.okno, QLatin1String(c.akce));
        if (!polozka || !p)
            continue;
        // The list is kept, not picked from: the form's contract with no field behind it.
        CommandRegister::Wire(polozka, this, [this, p] {
            // Tested at the click, since the catalogue may be opened or closed after the wiring.
            if (Databaze::CestaDatabaze.isEmpty())
                return;
            VybratZCiselniku(this, QLatin1String(p->list), p->single,
                             Texty::text(QString::fromLatin1(p->captionSection), QString::fromLatin1(p->captionKey)), QString());
        });
    }
}
