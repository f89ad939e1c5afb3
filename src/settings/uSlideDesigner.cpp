/*
 * Shows one card of a grid and lets its field rectangles be dragged, sized or typed in, writing
 * straight into the grid's own column list with no working copy. The canvas emits VyberSlidu and
 * Zmena, which fill the inspector; inspector edits go back through NextInspector1Change to the
 * grid, the panel and the canvas. m_updating breaks that loop while code fills the inspector.
 * setAssociate has to come before the window is shown, because FormActivate sizes the panel and
 * fills the list from the grid. druh() works out from the grid and the dock side which file kind
 * and remembered name the save, open and default actions use.
 */
#include "settings/uSlideDesigner.h"

#include "mainwindow/GridNahledu.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SekceRozlozeni.h"
#include "mainwindow/SlideCard.h"
#include "mainwindow/uMainForm.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "settings/VychoziRozlozeni.h"
#include "texts/Texty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using VychoziRozlozeni::Strana;

// ---- The card with its fields ----------------------------------------------------

NavrharSlidu::NavrharSlidu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SlidesDesigner"));
    // With this attribute Qt does not clear the background first, so paintEvent has to cover the
    // whole rectangle itself; its opening fillRect does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held, so that mouseMoveEvent can change the cursor over the
    // size handle.
    setMouseTracking(true);
}

// Drops the selection, since an index into the old grid's columns means nothing in the new one.
// VyberSlidu is not emitted here, so the window's m_slideSelected can still be true;
// NextInspector1Change therefore tests vybrany() as well.
void NavrharSlidu::setAssociate(KartovaMrizka *m)
{
    m_mrizka = m;
    m_vybrany = -1;
    update();
}

void NavrharSlidu::setMrizka(bool viditelna, int krok)
{
    m_mrizkaViditelna = viditelna;
    // A step of 1 means no snapping and no dots; zero and negative steps are raised to it.
    m_krok = std::max(1, krok);
    update();
}

// An index past the last column, or a call with no grid, becomes -1. The signal goes out last, and
// also when the selection stays the same, so a slot can already read the new vybrany().
void NavrharSlidu::vybrat(int sloupec)
{
    if (!m_mrizka || sloupec >= int(m_mrizka->sloupceKarty().size())) sloupec = -1;
    m_vybrany = sloupec;
    update();
    Q_EMIT VyberSlidu(sloupec);
}

// The square is centred on the field's last pixel, so half of it lies outside the field. A field
// at 8,8 sized 80x16 ends at pixel 87,23 and its handle covers 84..90 by 20..26. With nothing
// selected the rectangle is empty and contains no point, which callers rely on.
QRect NavrharSlidu::rohVelikosti() const
{
    if (!m_mrizka || m_vybrany < 0) return {};
    const QRect m = m_mrizka->sloupceKarty().at(m_vybrany).slide.meze;
    return {m.right() - 3, m.bottom() - 3, 7, 7};
}

// Rounds to the nearest multiple of the step, halves away from zero: with step 8, 11 gives 8, 12
// gives 16 and -4 gives -8. Callers clamp the negative results.
int NavrharSlidu::prichytit(int v) const
{
    return m_krok <= 1 ? v : int(std::lround(double(v) / m_krok)) * m_krok;
}

void NavrharSlidu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (m_mrizkaViditelna && m_krok > 1) {
        p.setPen(palette().mid().color());
        for (int y = 0; y < height(); y += m_krok)
            for (int x = 0; x < width(); x += m_krok) p.drawPoint(x, y);
    }
    if (!m_mrizka) return;
    const QFontMetrics fm(font());
    const QList<SloupecMrizky> &sloupce = m_mrizka->sloupceKarty();
    for (int i = 0; i < sloupce.size(); ++i) {
        const SloupecMrizky &s = sloupce.at(i);
        // A hidden column is skipped unless it is the selected one, which can happen through the
        // list; it then gets a dashed outline.
        if (!s.viditelny && i != m_vybrany) continue;
        const QRect m = s.slide.meze;
        const QRect t = SlideCard::mistoTitulku(s, fm);
        p.setPen(palette().text().color());
        p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, SlideCard::titulek(s));
        p.fillRect(m, i == m_vybrany ? palette().highlight().color().lighter(170) : palette().alternateBase().color());
        p.setPen(QPen(i == m_vybrany ? palette().highlight().color() : palette().mid().color(), 1,
                      s.viditelny ? Qt::SolidLine : Qt::DashLine));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the given rectangle,
        // so it is shrunk to keep the outline inside the field.
        p.drawRect(m.adjusted(0, 0, -1, -1));
        p.setPen(palette().placeholderText().color());
        p.drawText(m.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s.jmeno);
    }
    // Painted after the loop so that a field drawn later cannot cover the handle.
    if (m_vybrany >= 0) p.fillRect(rohVelikosti(), palette().highlight());
}

void NavrharSlidu::mousePressEvent(QMouseEvent *e)
{
    if (!m_mrizka || e->button() != Qt::LeftButton) return;
    const QPoint bod = e->position().toPoint();
    // The handle is tested before the fields because it sticks out of its own field and may lie
    // over a neighbour; the other order would select the neighbour instead of starting a resize.
    if (m_vybrany >= 0 && rohVelikosti().contains(bod)) {
        m_tah = Tah::Velikost;
    } else {
        const int s = SlideCard::sloupecNaBode(m_mrizka->sloupceKarty(), bod);
        // Pressing the field that is already selected starts a move without reporting the
        // selection again. Pressing an empty spot clears the selection and starts no drag.
        if (s != m_vybrany) vybrat(s);
        m_tah = s >= 0 ? Tah::Posun : Tah::Zadny;
    }
    // The rectangle at the press is the base for each later move and the value mouseReleaseEvent
    // compares with.
    if (m_vybrany >= 0) m_puvodni = m_mrizka->sloupceKarty().at(m_vybrany).slide.meze;
    m_start = bod;
}

void NavrharSlidu::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint bod = e->position().toPoint();
    if (m_tah == Tah::Zadny || m_vybrany < 0) {
        setCursor(rohVelikosti().contains(bod) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        return;
    }
    // This is a reference into the grid's own list, so the drag changes the real column at once;
    // kartyZmeneny() below tells the grid about it.
    QRect &m = m_mrizka->sloupceKarty()[m_vybrany].slide.meze;
    // The distance is taken from the press, not from the previous move. Otherwise small moves
    // would each be rounded back to the old position and the field would never leave its step.
    const QPoint d = bod - m_start;
    if (m_tah == Tah::Posun) {
        // The top left corner snaps, not the distance: a field at x 8 dragged by 5 gives 13 and
        // lands on 16. Fields cannot go left of or above the card's origin.
        m.moveTo(std::max(0, prichytit(m_puvodni.x() + d.x())), std::max(0, prichytit(m_puvodni.y() + d.y())));
    } else {
        // The right edge snaps and the width follows from it. A field at x 10, 80 wide, dragged by
        // 3 has its edge at 93, which snaps to 96, so the width becomes 86. At least one pixel
        // remains, so the field can still be seen.
        m.setWidth(std::max(1, prichytit(m_puvodni.x() + m_puvodni.width() + d.x()) - m.x()));
        m.setHeight(std::max(1, prichytit(m_puvodni.y() + m_puvodni.height() + d.y()) - m.y()));
    }
    m_mrizka->kartyZmeneny();
    update();
}

// Zmena goes out once per drag and just when the rectangle really differs, so a plain click
// reports nothing. During the drag the inspector keeps its old numbers; this signal brings them up
// to date.
void NavrharSlidu::mouseReleaseEvent(QMouseEvent *)
{
    if (m_tah == Tah::Zadny) return;
    const bool zmeneno = m_vybrany >= 0 && m_mrizka->sloupceKarty().at(m_vybrany).slide.meze != m_puvodni;
    m_tah = Tah::Zadny;
    if (zmeneno) Q_EMIT Zmena();
}

// ---- The window --------------------------------------------------------------------

namespace {
QString T(const char *k) { return Texty::text(u"FORMSLIDEDESIGNER", QString::fromLatin1(k)); }

QSpinBox *cislo(const char *nazev)
{
    auto *s = new QSpinBox;
    s->setObjectName(QLatin1String(nazev));
    // The lowest value stands for an empty item (no field selected).
    s->setRange(-1, 9999);
    // The text is a space because Qt treats an empty special text as none and would show -1.
    s->setSpecialValueText(QStringLiteral(" "));
    s->setValue(0);
    // Typed digits are reported when the entry is finished, so typing 120 does not first apply 1
    // and then 12 to the card.
    s->setKeyboardTracking(false);
    return s;
}

// The suffix and filter serve the file dialogs; the prefixes name the grid's entries inside the
// file. Preview kinds hold two grids in one file, the first prefix for GridNahled and the second
// for GridNahledKnihy. For the list kinds the second is null and must not be read.
struct PopisDruhu {
    const char *pripona;
    const char *filtr;
    const char *predpony[2];
};
// Druh::Zadny falls into the default and would get the films description, so callers rule it out
// before asking.
const PopisDruhu &popis(TFormSlideDesigner::Druh d)
{
    static const PopisDruhu fdc{"fdc", "Film database configuration (*.fdc)", {"GridDatabaze.", nullptr}};
    static const PopisDruhu bdc{"bdc", "Book database configuration (*.bdc)", {"GridDatabazeKnihy.", nullptr}};
    static const PopisDruhu hpc{"hpc", "Horizontal panel configuration (*.hpc)", {"GridNahledB.", "GridNahledKnihyB."}};
    static const PopisDruhu vpc{"vpc", "Vertical panel configuration (*.vpc)", {"GridNahledLR.", "GridNahledKnihyLR."}};
    switch (d) {
    case TFormSlideDesigner::Druh::Bdc: return bdc;
    case TFormSlideDesigner::Druh::Hpc: return hpc;
    case TFormSlideDesigner::Druh::Vpc: return vpc;
    default: return fdc;
    }
}
} // namespace

// Builds the widgets without captions; Preloz supplies them by object name. If the owner is not a
// TmainForm, m_main is null, druh() answers Zadny and the save and open actions do nothing.
TFormSlideDesigner::TFormSlideDesigner(QWidget *owner) : QDialog(owner), m_main(qobject_cast<TmainForm *>(owner))
{
    setObjectName(QStringLiteral("FormSlideDesigner"));
    setModal(true);
    resize(655, 498);

    ToolBarNavrhar = new QToolBar(this);
    ToolBarNavrhar->setObjectName(QStringLiteral("ToolBarNavrhar"));
    ToolBarNavrhar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto akce = [this](const char *nazev, QStyle::StandardPixmap ikona, void (TFormSlideDesigner::*slot)()) {
        auto *a = new QAction(style()->standardIcon(ikona), QString(), this);
        a->setObjectName(QLatin1String(nazev));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    aUlozit = akce("aUlozit", QStyle::SP_DialogSaveButton, &TFormSlideDesigner::aUlozitExecute);
    aUlozitJako = akce("aUlozitJako", QStyle::SP_DriveFDIcon, &TFormSlideDesigner::aUlozitJakoExecute);
    aOtevrit = akce("aOtevrit", QStyle::SP_DialogOpenButton, &TFormSlideDesigner::aOtevritExecute);
    aVychoziRozlozeni = akce("aVychoziRozlozeni", QStyle::SP_DialogResetButton, &TFormSlideDesigner::aVychoziRozlozeniExecute);
    ToolBarNavrhar->addActions({aUlozit, aUlozitJako, aOtevrit, aVychoziRozlozeni});

    ItemVyska = cislo("ItemVyska");
    ItemVlevo = cislo("ItemVlevo");
    ItemVrch = cislo("ItemVrch");
    ItemSirka = cislo("ItemSirka");
    ItemSirkaOkna = cislo("ItemSirkaOkna");
    ItemVyskaOkna = cislo("ItemVyskaOkna");
    ItemPoziceTitulku = new QComboBox;
    ItemPoziceTitulku->setObjectName(QStringLiteral("ItemPoziceTitulku"));
    // The two entries are placeholders whose order matters: index 0 is a caption at the left,
    // index 1 one at the top. Preloz sets their texts.
    ItemPoziceTitulku->addItems({QString(), QString()});
    ItemPoziceTitulku->setCurrentIndex(-1);
    CheckBoxZarovnat = new QCheckBox;
    CheckBoxZarovnat->setObjectName(QStringLiteral("CheckBoxZarovnat"));
    // Matches the canvas's own starting state of visible dots and step 8, so no setMrizka call is
    // needed here.
    CheckBoxZarovnat->setChecked(true);
    auto skupina = [](const char *nazev, std::initializer_list<std::pair<const char *, QWidget *>> polozky) {
        auto *g = new QGroupBox;
        g->setObjectName(QLatin1String(nazev));
        auto *f = new QFormLayout(g);
        f->setContentsMargins(4, 2, 4, 2);
        for (const auto &[klic, w] : polozky) {
            auto *l = new QLabel;
            // The suffix ties the label to its text key: Preloz finds labels ending in Popis and
            // cuts those five letters, so ItemVyskaPopis looks up ItemVyska.
            l->setObjectName(QLatin1String(klic) + QStringLiteral("Popis"));
            if (w == nullptr) continue;
            f->addRow(l, w);
        }
        return g;
    };
    ItemPozice = skupina("ItemPozice", {{"ItemVyska", ItemVyska}, {"ItemVlevo", ItemVlevo}, {"ItemVrch", ItemVrch},
                                        {"ItemSirka", ItemSirka}, {"ItemPoziceTitulku", ItemPoziceTitulku}});
    ItemMoznosti = new QGroupBox;
    ItemMoznosti->setObjectName(QStringLiteral("ItemMoznosti"));
    (new QVBoxLayout(ItemMoznosti))->addWidget(CheckBoxZarovnat);
    ItemOkno = skupina("ItemOkno", {{"ItemSirkaOkna", ItemSirkaOkna}, {"ItemVyskaOkna", ItemVyskaOkna}});
    NextInspector1 = new QWidget;
    NextInspector1->setObjectName(QStringLiteral("NextInspector1"));
    auto *inspektor = new QVBoxLayout(NextInspector1);
    inspektor->setContentsMargins(0, 0, 0, 0);
    for (QWidget *g : {ItemPozice, ItemMoznosti, ItemOkno}) inspektor->addWidget(g);
    ButtonVychozi = new QPushButton;
    ButtonVychozi->setObjectName(QStringLiteral("ButtonVychozi"));
    ButtonVychozi->setFlat(true);
    ListBox = new QListWidget;
    ListBox->setObjectName(QStringLiteral("ListBox"));
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(185);
    auto *levy = new QVBoxLayout(Panel1);
    levy->setContentsMargins(0, 0, 0, 0);
    levy->addWidget(NextInspector1);
    levy->addWidget(ButtonVychozi);
    levy->addWidget(ListBox, 1);

    ScrollBoxSlideDesigner = new QScrollArea;
    ScrollBoxSlideDesigner->setObjectName(QStringLiteral("ScrollBoxSlideDesigner"));
    PanelSlideDesigner = new QWidget;
    PanelSlideDesigner->setObjectName(QStringLiteral("PanelSlideDesigner"));
    SlidesDesigner = new NavrharSlidu(PanelSlideDesigner);
    (new QVBoxLayout(PanelSlideDesigner))->setContentsMargins(0, 0, 0, 0);
    PanelSlideDesigner->layout()->addWidget(SlidesDesigner);
    // The scroll area does not resize its widget by default, so the panel keeps the size given by
    // resize() and scrolls when larger; the panel's layout stretches the canvas to fill it.
    ScrollBoxSlideDesigner->setWidget(PanelSlideDesigner);

    SpTBXStatusBar1 = new QStatusBar;
    ItemStatusBar = new QLabel;
    ItemStatusBar->setObjectName(QStringLiteral("ItemStatusBar"));
    SpTBXStatusBar1->addWidget(ItemStatusBar, 1);
    SpTBXStatusBar1->setSizeGripEnabled(false);

    auto *stred = new QHBoxLayout;
    stred->addWidget(Panel1);
    stred->addWidget(ScrollBoxSlideDesigner, 1);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(ToolBarNavrhar);
    v->addLayout(stred, 1);
    v->addWidget(SpTBXStatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TFormSlideDesigner::Timer1Timer);
    connect(SlidesDesigner, &NavrharSlidu::VyberSlidu, this, &TFormSlideDesigner::SlidesDesignerSelectSlide);
    connect(SlidesDesigner, &NavrharSlidu::Zmena, this, &TFormSlideDesigner::SlidesDesignerChange);
    for (QSpinBox *s : {ItemVyska, ItemVlevo, ItemVrch, ItemSirka, ItemSirkaOkna, ItemVyskaOkna})
        connect(s, &QSpinBox::valueChanged, this, &TFormSlideDesigner::NextInspector1Change);
    connect(ItemPoziceTitulku, &QComboBox::currentIndexChanged, this, &TFormSlideDesigner::NextInspector1Change);
    // clicked reports user action alone, so setting the box from code does not change the canvas
    // step.
    connect(CheckBoxZarovnat, &QCheckBox::clicked, this, &TFormSlideDesigner::CheckBoxZarovnatToolButtonClick);
    connect(ListBox, &QListWidget::itemClicked, this, &TFormSlideDesigner::ListBoxClick);
    connect(ButtonVychozi, &QPushButton::clicked, this, &TFormSlideDesigner::ButtonVychoziClick);
    // Every inspector item starts out shown as a number; with no field, the field's items are empty.
    m_updating = true;
    ukazatSlide(-1);
    m_updating = false;
}

// Object names serve as text keys here, so renaming a widget or action also breaks its caption.
// Run it before the window is shown: the status bar borrows the text of aVychoziRozlozeni when no
// file is remembered.
void TFormSlideDesigner::Preloz()
{
    setWindowTitle(T("FormSlideDesigner"));
    ToolBarNavrhar->setWindowTitle(T("FormSlideDesigner"));
    for (QAction *a : {aUlozit, aOtevrit, aVychoziRozlozeni, aUlozitJako}) {
        a->setText(T(a->objectName().toLatin1().constData()));
        a->setToolTip(a->text());
    }
    for (QGroupBox *g : {ItemPozice, ItemMoznosti, ItemOkno}) g->setTitle(T(g->objectName().toLatin1().constData()));
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString n = l->objectName();
        if (n.endsWith(QLatin1String("Popis"))) l->setText(T(n.chopped(5).toLatin1().constData()));
    }
    CheckBoxZarovnat->setText(T("CheckBoxZarovnat"));
    ButtonVychozi->setText(T("ButtonVychozi"));
    // The earlier value is put back rather than false, so a call made while the inspector is being
    // filled does not lift the guard too soon.
    const bool updating = m_updating;
    m_updating = true;
    const int i = ItemPoziceTitulku->currentIndex();
    ItemPoziceTitulku->setItemText(0, T("clLeft"));
    ItemPoziceTitulku->setItemText(1, T("clTop"));
    ItemPoziceTitulku->setCurrentIndex(i);
    m_updating = updating;
}

// KartovaMrizka is not itself a QWidget, so this casts across to the widget side of the same
// object. The result is null with no grid or with one that is not a widget, and callers check for
// that.
QWidget *TFormSlideDesigner::widgetMrizky() const { return dynamic_cast<QWidget *>(Associate()); }

// Both sides are compared as KartovaMrizka pointers, because the same object can have a different
// address when seen through another base class.
bool TFormSlideDesigner::jeNahled() const
{
    return m_main && Associate() &&
           (Associate() == static_cast<KartovaMrizka *>(m_main->GridNahled) ||
            Associate() == static_cast<KartovaMrizka *>(m_main->GridNahledKnihy));
}

bool TFormSlideDesigner::plovouci() const { return jeNahled() && m_main->StranaNahledu() == Strana::Plovouci; }

// A preview that is not at the bottom counts as Vpc, and that includes a floating one. Saving and
// opening therefore test plovouci() separately.
TFormSlideDesigner::Druh TFormSlideDesigner::druh() const
{
    if (!m_main || !Associate()) return Druh::Zadny;
    if (Associate() == static_cast<KartovaMrizka *>(m_main->Views->DBGridDatabaze)) return Druh::Fdc;
    if (Associate() == static_cast<KartovaMrizka *>(m_main->Views->DBGridDatabazeKnihy)) return Druh::Bdc;
    if (jeNahled()) return m_main->StranaNahledu() == Strana::Dole ? Druh::Hpc : Druh::Vpc;
    return Druh::Zadny;
}

// Returns the address of the setting, so callers both read and replace the remembered name through
// it. It is null for Druh::Zadny, which has to be ruled out before dereferencing.
QString *TFormSlideDesigner::zapamatovany(Druh d) const
{
    switch (d) {
    case Druh::Fdc: return &Nastaveni.fdc;
    case Druh::Bdc: return &Nastaveni.bdc;
    case Druh::Hpc: return &Nastaveni.hpc;
    case Druh::Vpc: return &Nastaveni.vpc;
    default: return nullptr;
    }
}

void TFormSlideDesigner::ukazatStav()
{
    const QString *s = zapamatovany(druh());
    ItemStatusBar->setText(s && !s->isEmpty() ? *s : aVychoziRozlozeni->text());
}

// Call with m_updating set. Otherwise the new height would run NextInspector1Change while the
// width box still holds its old value, and a preview would be resized back to that width.
void TFormSlideDesigner::ukazatOkno()
{
    ItemVyskaOkna->setValue(PanelSlideDesigner->height());
    ItemSirkaOkna->setValue(PanelSlideDesigner->width());
}

// Call with m_updating set, or the first changed box would write the other boxes' old values into
// the field. A negative column sets the boxes to their minimum, which shows as blank.
void TFormSlideDesigner::ukazatSlide(int sloupec)
{
    if (sloupec < 0 || !Associate()) {
        for (QSpinBox *s : {ItemVyska, ItemVlevo, ItemVrch, ItemSirka}) s->setValue(s->minimum());
        ItemPoziceTitulku->setCurrentIndex(-1);
        return;
    }
    const SloupecMrizky &s = Associate()->sloupceKarty().at(sloupec);
    ItemVyska->setValue(s.slide.meze.height());
    ItemVlevo->setValue(s.slide.meze.left());
    ItemVrch->setValue(s.slide.meze.top());
    ItemSirka->setValue(s.slide.meze.width());
    ItemPoziceTitulku->setCurrentIndex(s.slide.titulekNahore ? 1 : 0);
}

void TFormSlideDesigner::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; skipping them keeps the list and the panel size as they are.
    if (!e->spontaneous()) FormActivate();
}

void TFormSlideDesigner::FormActivate()
{
    ukazatStav();
    PanelSlideDesigner->move(0, 0);
    if (KartovaMrizka *g = Associate()) {
        m_updating = true;
        const QWidget *w = widgetMrizky();
        PanelSlideDesigner->resize(w ? w->width() : PanelSlideDesigner->width(), g->velikostSlidu());
        ukazatOkno();
        // The width can be edited for previews alone, where it resizes the preview panel. For a
        // list grid NextInspector1Change takes the width from the grid's widget.
        ItemSirkaOkna->setReadOnly(!jeNahled());
        m_updating = false;
    }
    ListBox->hide();
    ListBox->clear();
    if (Associate())
        for (const SloupecMrizky &s : Associate()->sloupceKarty()) ListBox->addItem(s.titulek);
    ListBox->show();
}

// When the selection is cleared, the list keeps its current row. Marking a row from here does not
// emit itemClicked, so it does not come back through ListBoxClick. List rows and column indexes
// agree because FormActivate adds one item per column in order.
void TFormSlideDesigner::SlidesDesignerSelectSlide(int sloupec)
{
    m_updating = true;
    m_slideSelected = sloupec >= 0;
    ukazatSlide(sloupec);
    if (sloupec >= 0) {
        // The list marks the first column of that name.
        const QString jmeno = Associate()->sloupceKarty().at(sloupec).jmeno;
        const QList<SloupecMrizky> &s = Associate()->sloupceKarty();
        for (int i = 0; i < s.size(); ++i)
            if (s.at(i).jmeno == jmeno) {
                ListBox->setCurrentRow(i);
                break;
            }
    }
    m_updating = false;
}

void TFormSlideDesigner::SlidesDesignerChange()
{
    m_updating = true;
    ukazatSlide(SlidesDesigner->vybrany());
    m_updating = false;
}

// Writes the whole inspector, not just the box that changed, so the other boxes must already hold
// the field's current values. With no field selected only the window size is applied.
void TFormSlideDesigner::NextInspector1Change()
{
    KartovaMrizka *g = Associate();
    if (m_updating || !g) return;
    if (m_slideSelected && SlidesDesigner->vybrany() >= 0) {
        SloupecMrizky &s = g->sloupceKarty()[SlidesDesigner->vybrany()];
        // A blanked box holds -1 and counts as 0 here. The position uses moveLeft and moveTop
        // because setLeft and setTop would keep the opposite edge and change the size.
        s.slide.meze.setHeight(std::max(0, ItemVyska->value()));
        s.slide.meze.moveLeft(std::max(0, ItemVlevo->value()));
        s.slide.meze.moveTop(std::max(0, ItemVrch->value()));
        s.slide.meze.setWidth(std::max(0, ItemSirka->value()));
        // Neither entry (an emptied item) keeps the caption where it is.
        if (ItemPoziceTitulku->currentIndex() == 0) s.slide.titulekNahore = false;
        else if (ItemPoziceTitulku->currentIndex() == 1) s.slide.titulekNahore = true;
        SlidesDesigner->update();
    }
    const int vyska = std::max(1, ItemVyskaOkna->value());
    g->setVelikostSlidu(vyska);
    if (jeNahled()) m_main->PanelNahled->resize(std::max(1, ItemSirkaOkna->value()), vyska);
    const QWidget *w = widgetMrizky();
    // The canvas panel follows the sizes just applied: the typed width for a preview, the widget's
    // width for a list grid, and the height the grid now reports.
    PanelSlideDesigner->resize(jeNahled() ? std::max(1, ItemSirkaOkna->value()) : (w ? w->width() : PanelSlideDesigner->width()),
                               g->velikostSlidu());
    g->kartyZmeneny();
    SlidesDesigner->update();
}

// The selection is made a moment later from Timer1Timer, once the list has finished handling the
// click; a further click before that restarts the wait.
void TFormSlideDesigner::ListBoxClick() { Timer1->start(); }

void TFormSlideDesigner::Timer1Timer()
{
    Timer1->stop();
    const QListWidgetItem *i = ListBox->currentItem();
    // By the time the timer fires, the list may have no selected item or the grid may be gone;
    // nothing is selected then.
    if (!i || !i->isSelected() || !Associate()) return;
    // The first column of that caption wins.
    const QList<SloupecMrizky> &s = Associate()->sloupceKarty();
    for (int c = 0; c < s.size(); ++c)
        if (s.at(c).titulek == i->text()) {
            SlidesDesigner->vybrat(c);
            return;
        }
}

// The guard must be off, because each changed box reaches the field through NextInspector1Change.
// A field at 100,40 sized 50x20 gets height 16, then left 8, top 8 and width 80, and its caption
// goes to the left. With no field selected, the numbers stay in the inspector.
void TFormSlideDesigner::ButtonVychoziClick()
{
    m_updating = false;
    ItemVyska->setValue(16);
    ItemVlevo->setValue(8);
    ItemVrch->setValue(8);
    ItemSirka->setValue(80);
    ItemPoziceTitulku->setCurrentIndex(0);
    SlidesDesigner->update();
}

void TFormSlideDesigner::CheckBoxZarovnatToolButtonClick()
{
    const bool zarovnat = CheckBoxZarovnat->isChecked();
    // Without alignment the step becomes 1, at which prichytit returns positions unchanged.
    SlidesDesigner->setMrizka(zarovnat, zarovnat ? 8 : 1);
}

// Reports a failure to the user itself, so callers need just the result. A preview file takes both
// preview grids under their own prefixes with the same panel size; if the first write fails, the
// second is not tried.
bool TFormSlideDesigner::zapsat(const QString &soubor)
{
    const Druh d = druh();
    bool ok = true;
    if (d == Druh::Hpc || d == Druh::Vpc) {
        const QSize velikost = m_main->PanelNahled->size();
        ok = SekceRozlozeni::UlozitRozlozeniNahledu(soubor, *m_main->GridNahled, QLatin1String(popis(d).predpony[0]), velikost) &&
             SekceRozlozeni::UlozitRozlozeniNahledu(soubor, *m_main->GridNahledKnihy, QLatin1String(popis(d).predpony[1]), velikost);
    } else if (d != Druh::Zadny) {
        const QWidget *w = widgetMrizky();
        ok = SekceRozlozeni::UlozitRozlozeniSlidu(soubor, *Associate(), QLatin1String(popis(d).predpony[0]),
                                                  w ? w->size() : QSize());
    }
    if (!ok) TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sRozlozeniNelzeUlozit").arg(soubor));
    return ok;
}

void TFormSlideDesigner::aUlozitExecute()
{
    const Druh d = druh();
    if (d == Druh::Zadny || plovouci()) return;
    const QString soubor = *zapamatovany(d);
    // A layout with no remembered file has nowhere to go yet, so the user is asked for a name.
    if (soubor.isEmpty()) {
        aUlozitJakoExecute();
        return;
    }
    zapsat(soubor);
}

void TFormSlideDesigner::aUlozitJakoExecute()
{
    const Druh d = druh();
    if (d == Druh::Zadny || plovouci()) return;
    const PopisDruhu &p = popis(d);
    const QString filtr = QLatin1String(p.filtr), pripona = QLatin1String(p.pripona);
    QString soubor;
    if (VybratSoubor) {
        soubor = VybratSoubor(this, true, filtr, pripona, Program::KorenDat);
    } else {
        QFileDialog dlg(this, QString(), Program::KorenDat, filtr);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // Adds the kind's extension when the typed name has none.
        dlg.setDefaultSuffix(pripona);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) soubor = dlg.selectedFiles().first();
    }
    // The name is remembered only after a successful write, so a cancelled or failed save leaves
    // the former file in place.
    if (soubor.isEmpty() || !zapsat(soubor)) return;
    *zapamatovany(d) = soubor;
    ukazatStav();
}

void TFormSlideDesigner::aOtevritExecute()
{
    const Druh d = druh();
    if (d == Druh::Zadny || plovouci()) return;
    const PopisDruhu &p = popis(d);
    const QString filtr = QLatin1String(p.filtr), pripona = QLatin1String(p.pripona);
    const QString soubor = VybratSoubor ? VybratSoubor(this, false, filtr, pripona, Program::KorenDat)
                                        : QFileDialog::getOpenFileName(this, QString(), Program::KorenDat, filtr);
    if (soubor.isEmpty()) return;
    // Stays set until ukazatOkno is done, so that the boxes do not write sizes back into the
    // layout just loaded.
    m_updating = true;
    if (d == Druh::Hpc || d == Druh::Vpc) {
        // Both preview grids, the panel and the cards, as the main window lays out a side's file.
        *zapamatovany(d) = soubor;
        // The call takes no file name, so the name has to be stored in the settings before it.
        m_main->PrizpusobitNahledDoku();
        PanelSlideDesigner->resize(m_main->PanelNahled->size());
    } else {
        const auto h = SekceRozlozeni::NacistRozlozeniSlidu(soubor, *Associate(), QLatin1String(p.predpony[0]));
        // Sizes are taken over only when the file gives a positive card height. A width of 0 or
        // less keeps the panel's present width.
        if (h && h->velikostSlidu > 0) {
            Associate()->setVelikostSlidu(h->velikostSlidu);
            PanelSlideDesigner->resize(h->sirka > 0 ? h->sirka : PanelSlideDesigner->width(), h->velikostSlidu);
        }
    }
    *zapamatovany(d) = soubor;
    ukazatStav();
    ukazatOkno();
    m_updating = false;
    SlidesDesigner->update();
}

// The remembered name is emptied before the default is applied, so the preview is laid out without
// a file and a later save asks for a name. Unlike saving and opening, this also runs for a
// floating preview.
void TFormSlideDesigner::aVychoziRozlozeniExecute()
{
    KartovaMrizka *g = Associate();
    const Druh d = druh();
    if (!g || d == Druh::Zadny) {
        SlidesDesigner->update();
        return;
    }
    m_updating = true;
    *zapamatovany(d) = QString();
    if (jeNahled()) {
        // The dock, its panel and both preview cards take the default of the side.
        m_main->PrizpusobitNahledDoku();
        PanelSlideDesigner->resize(m_main->PanelNahled->size());
    } else {
        VychoziRozlozeni::pouzit(*g);
        PanelSlideDesigner->resize(PanelSlideDesigner->width(), g->velikostSlidu());
    }
    ukazatOkno();
    if (QWidget *w = widgetMrizky()) w->update();
    m_updating = false;
    ItemStatusBar->setText(aVychoziRozlozeni->text());
    // The default may have moved the selected field, so its numbers are read again.
    // SlidesDesignerChange sets and clears m_updating itself, which is why it comes after the
    // guarded part.
    if (SlidesDesigner->vybrany() >= 0) SlidesDesignerChange();
    SlidesDesigner->update();
}
