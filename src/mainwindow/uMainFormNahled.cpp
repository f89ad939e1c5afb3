// The main window's preview dock, its cards and the wheel handling of the dock panels.
#include "mainwindow/uMainForm.h"
#include "mainwindow/SpusteniDialogu.h"
#include "settings/uSlideDesigner.h"

#include "database/uDM.h"
#include "mainwindow/CommandRegister.h"
#include "mainwindow/GridNahledu.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/NahledDoku.h"
#include "mainwindow/SekceRozlozeni.h"
#include "output/uNahled.h"
#include "settings/Nastaveni.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using VychoziRozlozeni::Strana;

// Sets up the preview once: a grid of films (knihy() false) and one of books (knihy() true) lie in
// the same panel, and the loop wires both alike, so that only the click handlers differ. The
// widgets of the dock itself must exist before this runs.
void TmainForm::vytvoritNahled()
{
    // The panel keeps the size the dock's side gives it; the box scrolls over it.
    ScrollBoxNahled->setWidgetResizable(false);
    ScrollBoxNahled->setFocusPolicy(Qt::StrongFocus);
    ScrollBoxNahled->setBackgroundRole(QPalette::Base);
    PanelNahled->resize(156, 802);
    GridNahled = new GridNahledu(false, PanelNahled);
    GridNahledKnihy = new GridNahledu(true, PanelNahled);
    PopupMenuNahled = new QMenu(this);
    PopupMenuNahled->setObjectName(QStringLiteral("PopupMenuNahled"));
    pMenuNahledSlideDesigner =
        polozkaNavrhare(PopupMenuNahled, "pMenuNahledSlideDesigner", &TmainForm::pMenuNahledSlideDesignerClick);
    for (GridNahledu *g : {GridNahled, GridNahledKnihy}) {
        PanelNahled->layout()->addWidget(g);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // The lambda holds g by value, because the position of the signal is relative to the grid
        // that sent it and must be mapped by that same grid.
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint &p) { PopupMenuNahled->popup(g->mapToGlobal(p)); });
        connect(g, &GridNahledu::klepnuti, this, g->knihy() ? &TmainForm::GridNahledKnihyClick : &TmainForm::GridNahledClick);
        connect(g, &GridNahledu::poklepani, this,
                g->knihy() ? &TmainForm::GridNahledKnihyCellDblClick : &TmainForm::GridNahledCellDblClick);
    }
    PanelNahled->layout()->setContentsMargins(0, 0, 0, 0);
    // Only to look at, save or print: the main window takes nothing back.
    OtevritProhlizecObalu = [this](const std::optional<ObrazekObalu> &obrazek) { OtevritNahled(this, obrazek); };
    // Views gets plain copies of the pointers, so this has to come after both grids are created.
    Views->ovladani.GridNahled = GridNahled;
    Views->ovladani.GridNahledKnihy = GridNahledKnihy;
    // Moving to another side and switching between docked and floating are separate signals, and
    // both change the space the cards have.
    connect(dpNahled, &QDockWidget::dockLocationChanged, this, &TmainForm::dpNahledDockChanged);
    connect(dpNahled, &QDockWidget::topLevelChanged, this, &TmainForm::dpNahledDockChanged);
    // A filter on the application sees wheel events before the widget under the pointer does. It
    // also means that eventFilter runs for events of other windows and must sort them out itself.
    qApp->installEventFilter(this);
}

void TmainForm::ZobrazitNahled(bool knihy, const QVariantList &bunky)
{
    // The row is that of the list's current record now; the list may move on later without it
    // (while a bulk run holds the preview), so the cover is looked up by this key.
    m_klicNahledu[knihy] = -1;
    // Without a database, or with a closed or empty list, the key stays -1 and a later double
    // click looks up no cover.
    if (DM) {
        db::Query &q = knihy ? DM->ADOQueryDatabazeKnihy : DM->ADOQueryDatabaze;
        if (q.Active() && !q.IsEmpty())
            m_klicNahledu[knihy] = q.GetBookmark().key;
    }
    (knihy ? GridNahledKnihy : GridNahled)->ZobrazitRadek(bunky);
}

// The key goes together with the cells, so a double click on a cleared card cannot reach the cover
// of the former record.
void TmainForm::VyprazdnitNahled(bool knihy)
{
    m_klicNahledu[knihy] = -1;
    (knihy ? GridNahledKnihy : GridNahled)->Vyprazdnit();
}

Strana TmainForm::StranaNahledu() const
{
    // This is asked first because a floating dock still has an area assigned in the main window,
    // and the switch would report that side.
    if (dpNahled->isFloating())
        return Strana::Plovouci;
    switch (dockWidgetArea(dpNahled)) {
    case Qt::BottomDockWidgetArea: return Strana::Dole;
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea: return Strana::Bok;
    // The top area, or no area, is laid out like a floating dock.
    default: return Strana::Plovouci;
    }
}

// Fits the cards and the panel to the dock's present side and size. The bottom side reads its card
// layout from the file in hpc, the other places from vpc.
void TmainForm::PrizpusobitNahledDoku()
{
    const Strana strana = StranaNahledu();
    const QString &soubor = strana == Strana::Dole ? Nastaveni.hpc : Nastaveni.vpc;
    const VychoziRozlozeni::RozmeryNahledu r =
        NahledDoku::rozlozit(strana, dpNahled->size(), soubor, *GridNahled, *GridNahledKnihy);
    // A floating dock is a window and can be resized directly, and a measure that was not returned
    // keeps its present value. The size of a docked one belongs to the main window's layout, so it
    // has to be asked for through resizeDocks.
    if (strana == Strana::Plovouci) {
        dpNahled->resize(r.sirkaDoku.value_or(dpNahled->width()), r.vyskaDoku.value_or(dpNahled->height()));
    } else {
        if (r.sirkaDoku)
            resizeDocks({dpNahled}, {*r.sirkaDoku}, Qt::Horizontal);
        if (r.vyskaDoku)
            resizeDocks({dpNahled}, {*r.vyskaDoku}, Qt::Vertical);
    }
    // The scroll area does not resize its panel (widgetResizable is false), so the panel gets its
    // size here.
    PanelNahled->resize(r.panel);
    GridNahled->update();
    GridNahledKnihy->update();
}

void TmainForm::NacistRozlozeniKaret()
{
    for (const bool knihy : {false, true}) {
        ListGrid *g = knihy ? Views->DBGridDatabazeKnihy : Views->DBGridDatabaze;
        const QString &soubor = knihy ? Nastaveni.bdc : Nastaveni.fdc;
        // No layout file is set for this list, so it takes the default layout and nothing is read.
        if (soubor.isEmpty()) {
            VychoziRozlozeni::pouzit(*g);
            continue;
        }
        const auto h = SekceRozlozeni::NacistRozlozeniSlidu(
            soubor, *g, knihy ? QStringLiteral("GridDatabazeKnihy.") : QStringLiteral("GridDatabaze."));
        // The default size stands in both when the layout could not be read and when the size in
        // it is 0.
        g->setVelikostSlidu(h && h->velikostSlidu != 0 ? h->velikostSlidu : VychoziRozlozeni::kVelikostSlidu);
    }
}

void TmainForm::dpNahledDockChanged()
{
    // The dock's new place is laid out after this signal: the sizes are taken from there.
    QTimer::singleShot(0, this, &TmainForm::PrizpusobitNahledDoku);
}

// The focus goes to the scroll box, since FormMouseWheel scrolls the preview only while the box or
// the film grid has it.
void TmainForm::GridNahledClick() { ScrollBoxNahled->setFocus(Qt::MouseFocusReason); }
void TmainForm::GridNahledKnihyClick() { ScrollBoxNahled->setFocus(Qt::MouseFocusReason); }

void TmainForm::GridNahledCellDblClick(int column) { poklepaniNahledu(false, column); }
void TmainForm::GridNahledKnihyCellDblClick(int column) { poklepaniNahledu(true, column); }

// Opens the cover of the previewed record in the viewer. The record is found by the key
// ZobrazitNahled stored, not by where the list stands now.
void TmainForm::poklepaniNahledu(bool knihy, int column)
{
    const GridNahledu &g = *(knihy ? GridNahledKnihy : GridNahled);
    // Only the card field named Obal reacts. The column is tested for a negative value before it
    // is used as an index.
    if (!DM || column < 0 || g.sloupec(column).pole != QLatin1String("Obal"))
        return;
    std::optional<ObrazekObalu> obrazek;
    const qint64 klic = m_klicNahledu[knihy];
    if (g.maRadek() && klic >= 0) {
        db::Query &seznam = knihy ? DM->ADOQueryDatabazeKnihy : DM->ADOQueryDatabaze;
        // While the list still stands on the previewed record, its own query serves. If the
        // preview holds key 12 and the list has moved to 15, record 12 is read by a query of its
        // own, which leaves the list where it is.
        if (seznam.Active() && !seznam.IsEmpty() && seznam.GetBookmark().key == klic) {
            obrazek = TDM::ObrazekProProhlizec(seznam);
        } else {
            db::Query zaznam(knihy ? &DM->ADOConnectionDatabazeKnihy : &DM->ADOConnectionDatabaze);
            // Only one of two fixed table names is put into the text; the key is passed as a
            // parameter.
            zaznam.setSQL(QStringLiteral("SELECT Obal_umisteni, Obal FROM %1 WHERE Id_radku = :id")
                              .arg(knihy ? QStringLiteral("SeznamKnih") : QStringLiteral("Seznam")));
            zaznam.ParamByName(QStringLiteral("id")).Value = klic;
            zaznam.Open();
            // A record deleted in the meantime returns no row. The viewer is then still called,
            // with an empty picture.
            if (!zaznam.IsEmpty())
                obrazek = TDM::ObrazekProProhlizec(zaznam);
        }
    }
    if (OtevritProhlizecObalu)
        OtevritProhlizecObalu(obrazek);
}

// Notes the visible preview grid for aSlideDesignerExecute, which reads it from MrizkaNavrhare. If
// both were visible, the later test would win and the books would be taken.
void TmainForm::pMenuNahledSlideDesignerClick()
{
    if (GridNahled->isVisible())
        MrizkaNavrhare = GridNahled;
    if (GridNahledKnihy->isVisible())
        MrizkaNavrhare = GridNahledKnihy;
    if (aSlideDesigner->isEnabled())
        aSlideDesigner->trigger();
}

void TmainForm::aSlideDesignerExecute()
{
    // From the menu, without a grid picked by a context menu: the grid of the films or books tab shown.
    KartovaMrizka *mrizka = MrizkaNavrhare;
    if (!mrizka)
        mrizka = Views->TabControlHlavni->currentWidget() == Views->TabItemKnihy
                     ? static_cast<KartovaMrizka *>(Views->DBGridDatabazeKnihy)
                     : static_cast<KartovaMrizka *>(Views->DBGridDatabaze);
    SpustitDialog<TFormSlideDesigner>(this, &FormSlideDesigner,
                                      [mrizka](TFormSlideDesigner &f) { f.setAssociate(mrizka); });
    // The choice holds for one opening only; the next one from the main menu goes by the shown tab
    // again. The lambda has its own copy of the pointer.
    MrizkaNavrhare = nullptr;
}

// The grid must be noted before the action is triggered, because the action carries no argument.
void TmainForm::pMenuDBGridDatabazeTabulkaNavrharClick()
{
    MrizkaNavrhare = Views->DBGridDatabaze;
    if (aSlideDesigner->isEnabled())
        aSlideDesigner->trigger();
}

void TmainForm::pMenuDBGridDatabazeKnihyTabulkaNavrharClick()
{
    MrizkaNavrhare = Views->DBGridDatabazeKnihy;
    if (aSlideDesigner->isEnabled())
        aSlideDesigner->trigger();
}

// Scrolls the preview or the statistics panel, whichever has the focus, wherever the pointer is.
// Returns true when the wheel was used up, and false leaves the event to the toolkit.
bool TmainForm::FormMouseWheel(int delta)
{
    const QWidget *aktivni = focusWidget();
    QScrollArea *box = nullptr;
    QWidget *panel = nullptr;
    if (aktivni && (aktivni == ScrollBoxNahled || aktivni == GridNahled)) {
        box = ScrollBoxNahled;
        panel = PanelNahled;
    } else if (aktivni && aktivni == ScrollBoxStatistika) {
        box = ScrollBoxStatistika;
        panel = PanelStatistiky;
    }
    if (!box || delta == 0)
        return false;
    // One step is a twentieth of the panel's height: 802 pixels give 802 / 20 = 40.
    const int krok = panel->contentsRect().height() / 20;
    QScrollBar *bar = box->verticalScrollBar();
    // Only the sign of delta counts, so 120 and 240 both move one step. A positive delta goes up,
    // and the scroll bar keeps the value within its range.
    bar->setValue(bar->value() + (delta > 0 ? -krok : krok));
    if (panel == PanelStatistiky && panel->layout())
        panel->layout()->activate();
    return true;
}

bool TmainForm::eventFilter(QObject *watched, QEvent *event)
{
    udalostPaneluStatistiky(watched, event);
    // The cast needs the isWidgetType test before it. Comparing the window leaves dialogs and
    // other top-level windows to their usual scrolling.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        // The box scrolls by its own step, not the one the toolkit would take as well.
        if (FormMouseWheel(static_cast<QWheelEvent *>(event)->angleDelta().y()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
