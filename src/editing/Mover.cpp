/*
 * Lets the user move and resize the controls of a form with the mouse while design mode is active.
 * An application-wide event filter catches the mouse, finds the control meant by the clicked
 * widget and runs the drag from press to release; the handles around the selected control take
 * their own events and resize it. Each step selects the control again, which copies its geometry
 * into the shared Editace::VybranyPrvek, moves the handles and is then published by a signal.
 * Controls have to be registered and the mover activated first. The Navrh functions do the
 * geometry and the tab order without any state of the mover.
 */
#include "editing/Mover.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace Navrh {

// Handles run clockwise from the top left corner: even numbers are corners, odd ones the middles
// of edges. The shift by 2 sets them across the edge, so for a rectangle at (10, 20) of 100 by 40,
// handle 4 lies at (108, 58).
QPoint PoziceUzlu(int uzel, const QRect &r)
{
    const int L = r.x(), T = r.y(), W = r.width(), H = r.height();
    switch (uzel) {
    case 0: return {L - 2, T - 2};
    case 1: return {L + W / 2 - 2, T - 2};
    case 2: return {L + W - 2, T - 2};
    case 3: return {L + W - 2, T + H / 2 - 2};
    case 4: return {L + W - 2, T + H - 2};
    case 5: return {L + W / 2 - 2, T + H - 2};
    case 6: return {L - 2, T + H - 2};
    default: return {L - 2, T + H / 2 - 2};
    }
}

// Opposite handles share a shape. An index outside the table is clamped to its first or last
// entry.
Qt::CursorShape KurzorUzlu(int uzel)
{
    static constexpr Qt::CursorShape k[kUzlu] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return k[std::clamp(uzel, 0, kUzlu - 1)];
}

// The edges named by the handle follow the mouse and the others stay. Right and bottom are counted
// one past the rectangle, unlike QRect::right(). A dragged edge stops one pixel before the
// opposite one: with x 10, width 50 and handle 7 pulled to 80, left becomes 59 and the width 1.
QRect TahUzlem(int uzel, const QRect &r, const QPoint &mys)
{
    int left = r.x(), top = r.y();
    int right = r.x() + r.width(), bottom = r.y() + r.height();
    const bool l = uzel == 0 || uzel == 6 || uzel == 7;
    const bool t = uzel == 0 || uzel == 1 || uzel == 2;
    const bool rr = uzel == 2 || uzel == 3 || uzel == 4;
    const bool b = uzel == 4 || uzel == 5 || uzel == 6;
    if (l) left = std::min(mys.x(), right - 1);
    if (rr) right = std::max(mys.x(), left + 1);
    if (t) top = std::min(mys.y(), bottom - 1);
    if (b) bottom = std::max(mys.y(), top + 1);
    return {left, top, right - left, bottom - top};
}

// The mouse is given in the control's own coordinates, so its position is the new size. An axis at
// 20 or less keeps its old size: 100 by 24 with the mouse at (150, 12) gives 150 by 24.
QSize VelikostTahem(const QSize &s, const QPoint &mys)
{
    return {mys.x() > 20 ? mys.x() : s.width(), mys.y() > 20 ? mys.y() : s.height()};
}

// Pairs a control with the label standing at its right edge, then the gap from that edge and the
// shift from the control's top. A negative gap lets the label overlap the control's area.
const std::vector<DoprovodnyStitek> &DoprovodneStitky(bool film)
{
    static const std::vector<DoprovodnyStitek> filmy = {
        {"EditNazevFilmu", "LabelPovinne", -4, 3},       {"EditCisloDisku", "LabelPovinne2", -4, 3},
        {"ComboBoxHodnoceni", "LabelZpusobHodnoceni", 0, 6}, {"EditDelkaFilmu", "LabelMin", -1, 6},
        {"EditCenaMedia", "LabelMena", -1, 6},          {"EditPujcenoKomu", "LabelPovinne3", -4, 3},
        {"EditDatumVraceni", "LabelPovinne4", -4, 3},
    };
    static const std::vector<DoprovodnyStitek> knihy = {
        {"EditNazevKnihy", "LabelPovinne", -4, 3},
        {"EditCisloKnihy", "LabelPovinne2", -4, 3},
        {"ComboBoxHodnoceniKnihy", "LabelZpusobHodnoceniKnihy", 0, 6},
        {"EditCenaMedia", "LabelMena", -1, 6},
        {"EditPujcenoKomu", "LabelPovinne3", -4, 3},
        {"EditDatumVraceni", "LabelPovinne4", -4, 3},
    };
    return film ? filmy : knihy;
}

// A control at (100, 50) that is 80 wide, with gap -4 and shift 3, puts its label at (176, 53).
QPoint PoziceStitku(const QRect &ovladac, const DoprovodnyStitek &s, int posunVrchu)
{
    return {ovladac.x() + ovladac.width() + s.mezera, ovladac.y() + posunVrchu};
}

namespace {
const char *const kPoradi = "TabOrder";

// Lists the named children of the same parent, the widget itself included, in child order. The
// handles are left out by their "Node" names, because selecting a control makes them children of
// that parent too.
QList<QWidget *> sourozenci(const QWidget *w)
{
    QList<QWidget *> v;
    if (!w->parentWidget()) return v;
    for (QObject *o : w->parentWidget()->children())
        if (auto *s = qobject_cast<QWidget *>(o); s && !s->isWindow() && !s->objectName().isEmpty() &&
                                                  !s->objectName().startsWith(QLatin1String("qt_")) &&
                                                  !s->objectName().startsWith(QLatin1String("Node")))
            v << s;
    return v;
}
} // namespace

// Until an order has been stored, the position among the siblings stands for it; a widget not in
// that list gives -1.
int PoradiTab(const QWidget *w)
{
    const QVariant v = w->property(kPoradi);
    if (v.isValid()) return v.toInt();
    return int(sourozenci(w).indexOf(const_cast<QWidget *>(w)));
}

// Puts the widget at the wanted place and renumbers all siblings from 0. With A, B, C at 0, 1, 2,
// moving C to 0 gives C, A, B.
void NastavitPoradiTab(QWidget *w, int poradi)
{
    QList<QWidget *> s = sourozenci(w);
    if (s.isEmpty()) {
        w->setProperty(kPoradi, poradi);
        return;
    }
    // The stable sort keeps child order between siblings with equal numbers.
    std::stable_sort(s.begin(), s.end(), [](QWidget *a, QWidget *b) { return PoradiTab(a) < PoradiTab(b); });
    // Taken out before the insertion, so the wanted place is counted among the others and too
    // large a number puts the widget last.
    s.removeAll(w);
    s.insert(std::clamp<qsizetype>(poradi, 0, s.size()), w);
    QWidget *predchozi = nullptr;
    for (qsizetype i = 0; i < s.size(); ++i) {
        s[i]->setProperty(kPoradi, int(i));
        // A sibling that Tab can't reach keeps its number but is left out of the focus chain.
        if (!(s[i]->focusPolicy() & Qt::TabFocus)) continue;
        if (predchozi) QWidget::setTabOrder(predchozi, s[i]);
        predchozi = s[i];
    }
}

} // namespace Navrh

namespace {
// One of the eight black handles.
class UzelNavrhu : public QWidget {
public:
    // A handle starts hidden and without a parent; selecting a control gives it one.
    UzelNavrhu(TMover *m, int i) : m_mover(m), m_i(i)
    {
        setObjectName(QStringLiteral("Node%1").arg(i));
        setFixedSize(Navrh::kVelikostUzlu, Navrh::kVelikostUzlu);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        setCursor(Navrh::KurzorUzlu(i));
        hide();
    }

protected:
    // Positions are passed on in global coordinates, because the handle itself moves under the
    // mouse during the resize. Qt keeps sending the moves to the pressed handle even outside its
    // small area.
    void mousePressEvent(QMouseEvent *e) override { m_mover->NodeMouseDown(m_i, e->globalPosition().toPoint()); }
    void mouseMoveEvent(QMouseEvent *e) override { m_mover->NodeMouseMove(m_i, e->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent *) override { m_mover->NodeMouseUp(); }

private:
    TMover *m_mover;
    int m_i;
};

bool jeMys(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease ||
           t == QEvent::MouseButtonDblClick;
}

// Parts of a composite control (a combo's edit, a view's viewport) carry no name of ours.
bool jeVnitrni(const QWidget *w)
{
    return w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"));
}

// A tab page sits in a stacked widget inside the tab control; for a widget placed otherwise the
// result is null.
QTabWidget *zalozkyStranky(const QWidget *w)
{
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}
} // namespace

// The filter sits on the application because a click on a child, or on an inner part of a
// composite control, is delivered to that widget and not to the form.
TMover::TMover(QWidget *form, bool film) : QObject(form), m_form(form), m_film(film)
{
    for (int i = 0; i < Navrh::kUzlu; ++i) m_uzly.push_back(new UzelNavrhu(this, i));
    Editace::VybranyPrvek = Editace::TVybranyPrvek();
    qApp->installEventFilter(this);
}

// The filter goes first, so no event reaches a half-destroyed mover. A handle may already have
// been deleted with its parent; its QPointer is then null and the delete does nothing.
TMover::~TMover()
{
    qApp->removeEventFilter(this);
    obnovitKurzor();
    for (const QPointer<QWidget> &u : m_uzly) delete u.data();
}

// The two lists run in parallel, the tool tip at the same index as its control, and have to be
// cleared together.
void TMover::AddControl(QWidget *w)
{
    m_ovladace << w;
    m_napovedy << w->toolTip();
}

void TMover::VymazatOvladace()
{
    m_ovladace.clear();
    m_napovedy.clear();
}

bool TMover::jeRegistrovany(const QWidget *w) const
{
    return std::any_of(m_ovladace.begin(), m_ovladace.end(), [w](const QPointer<QWidget> &p) { return p == w; });
}

// Switching off in the middle of a drag or resize ends it properly, which also takes back the
// override cursor.
void TMover::SetActive(bool on)
{
    if (on == m_active) return;
    m_active = on;
    if (!on) {
        konecTahu();
        NodeMouseUp();
        ShowNodes(false);
    }
}

// A handle without a parent must stay hidden, or it would appear as a window of its own. Raising
// keeps the handles above the controls.
void TMover::ShowNodes(bool on)
{
    for (QWidget *u : m_uzly) {
        if (!u) continue;
        u->setVisible(on && u->parentWidget());
        if (on) u->raise();
    }
}

// Also called at each step of a drag, so the shared record and the handles follow the control.
void TMover::SelectControl(QWidget *w)
{
    if (!w) return;
    Editace::TVybranyPrvek &v = Editace::VybranyPrvek;
    v.Top = w->y();
    v.Left = w->x();
    v.Width = w->width();
    v.Height = w->height();
    // isHidden tells the control's own setting; isVisible would also be false for a control on a
    // tab page not shown now.
    v.Visible = !w->isHidden();
    v.Hint = w->toolTip();
    v.TabOrder = Navrh::PoradiTab(w);
    v.Rodic = w->parentWidget() ? w->parentWidget()->objectName() : QString();
    for (int i = 0; i < Navrh::kUzlu; ++i) {
        QWidget *u = m_uzly[size_t(i)];
        if (!u) continue;
        // Geometry is relative to the parent, so the handles must share it. Changing the parent
        // hides a widget, which is why ShowNodes comes at the end.
        if (u->parentWidget() != w->parentWidget()) u->setParent(w->parentWidget());
        u->move(Navrh::PoziceUzlu(i, w->geometry()));
    }
    m_vybrany = w;
    ShowNodes(true);
}

// Does nothing for a control without a label in the table. A given shift replaces the one from the
// table; the label is placed in the control's coordinates, so both need the same parent.
void TMover::UmistitStitek(QWidget *w, std::optional<int> posunVrchu)
{
    if (!w) return;
    for (const Navrh::DoprovodnyStitek &s : Navrh::DoprovodneStitky(m_film)) {
        if (w->objectName() != QLatin1String(s.ovladac)) continue;
        if (auto *l = m_form->findChild<QWidget *>(QLatin1String(s.stitek)))
            l->move(Navrh::PoziceStitku(w->geometry(), s, posunVrchu.value_or(s.posunVrchu)));
        return;
    }
}

// Finds the control meant by the clicked widget. Substitutions are tried first and win over
// registration, so even a registered combo comes out as Nahrada. A null result means the form's
// own surface with Formular, or a widget of no concern with Zadna.
QWidget *TMover::cil(QWidget *w, Cesta &cesta) const
{
    cesta = Cesta::Zadna;
    QWidget *x = w;
    bool nahrada = false;
    // A picture stands for its panel.
    if (qobject_cast<QLabel *>(x) && x->objectName().startsWith(QLatin1String("Image")) && x->parentWidget()) {
        x = x->parentWidget();
        nahrada = true;
    }
    // A combo stands for itself, its edit part included.
    for (QWidget *c = x; c && c != m_form; c = c->parentWidget()) {
        if (qobject_cast<QComboBox *>(c)) {
            x = c;
            nahrada = true;
            break;
        }
        if (!jeVnitrni(c)) break;
    }
    // A line that is no designed control stands for its parent.
    if (auto *f = qobject_cast<QFrame *>(x); f && f->metaObject() == &QFrame::staticMetaObject &&
                                             (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine) &&
                                             !jeRegistrovany(x) && x->parentWidget()) {
        // The exact class test matters, since labels and many views derive from QFrame as well.
        x = x->parentWidget();
        nahrada = true;
    }
    // The tab row and the pages stand for the tab control.
    if (auto *bar = qobject_cast<QTabBar *>(x); bar && qobject_cast<QTabWidget *>(bar->parentWidget())) {
        x = bar->parentWidget();
        nahrada = true;
    }
    if (qobject_cast<QStackedWidget *>(x) && qobject_cast<QTabWidget *>(x->parentWidget())) {
        x = x->parentWidget();
        nahrada = true;
    } else if (QTabWidget *t = zalozkyStranky(x)) {
        x = t;
        nahrada = true;
    }
    // Tested after the substitutions, so a line lying directly on the form also ends here.
    if (x == m_form) {
        cesta = Cesta::Formular;
        return nullptr;
    }
    if (nahrada) {
        cesta = Cesta::Nahrada;
        return x;
    }
    // Climbs from unnamed inner parts to the registered control around them, and stops at the
    // first named widget that isn't registered.
    for (QWidget *c = x; c && c != m_form; c = c->parentWidget()) {
        if (jeRegistrovany(c)) {
            cesta = Cesta::Vlastni;
            return c;
        }
        if (!jeVnitrni(c)) break;
    }
    return nullptr;
}

// Qt keeps override cursors on a stack. Only the first call pushes one and later calls replace it,
// so a single restore is enough.
void TMover::kurzor(Qt::CursorShape tvar)
{
    if (m_kurzor) QGuiApplication::changeOverrideCursor(QCursor(tvar));
    else QGuiApplication::setOverrideCursor(QCursor(tvar));
    m_kurzor = true;
}

void TMover::obnovitKurzor()
{
    if (m_kurzor) QGuiApplication::restoreOverrideCursor();
    m_kurzor = false;
}

// PovolitZmeny is false while the selection and the two signals go out, and true again before the
// first movement.
void TMover::zacitTah(QWidget *w, const QPoint &globalni)
{
    m_moving = true;
    m_tazeny = w;
    m_posledni = globalni;
    Editace::PovolitZmeny = false;
    SelectControl(w);
    Q_EMIT Publikovat(w, true);
    {
        // The first index is m_film as a number: 0 picks the book names, 1 the film names. The
        // signal goes out for other controls too, with false, which lifts a lock set by an earlier
        // selection.
        static const char *const zamek[2][4] = {
            {"EditNazevKnihy", "EditCisloKnihy", "EditPujcenoKomu", "EditDatumVraceni"},
            {"EditNazevFilmu", "EditCisloDisku", "EditPujcenoKomu", "EditDatumVraceni"}};
        const bool zamceno = std::any_of(std::begin(zamek[m_film]), std::end(zamek[m_film]),
                                         [w](const char *n) { return w->objectName() == QLatin1String(n); });
        Q_EMIT ZamekViditelnosti(zamceno);
    }
    Editace::PovolitZmeny = true;
}

// Shift resizes, otherwise the control moves by the distance since the last event: from (300, 200)
// to (305, 198) takes a control at (40, 60) to (45, 58). Global positions are compared because the
// control moves along with the mouse.
void TMover::tah(const QPoint &globalni, Qt::KeyboardModifiers mod)
{
    QWidget *w = m_tazeny;
    if (!w) return;
    if (mod & Qt::ShiftModifier) {
        kurzor(Qt::SizeFDiagCursor);
        w->resize(Navrh::VelikostTahem(w->size(), w->mapFromGlobal(globalni)));
    } else {
        kurzor(Qt::SizeAllCursor);
        w->move(w->pos() + (globalni - m_posledni));
        m_posledni = globalni;
    }
    SelectControl(w);
    Q_EMIT Publikovat(w, false);
    if (m_cesta == Cesta::Vlastni) {
        UmistitStitek(w);
    } else {
        // Through a substitute only the rating combo takes its label along, one pixel higher.
        const char *hodnoceni = m_film ? "ComboBoxHodnoceni" : "ComboBoxHodnoceniKnihy";
        // Here -1 replaces the 6 from the table: for a combo at y 50 the label's top is at 49
        // instead of 56.
        if (w->objectName() == QLatin1String(hodnoceni)) UmistitStitek(w, -1);
    }
}

// The selection stays, so the handles remain for a resize after the drag.
void TMover::konecTahu()
{
    if (!m_moving) return;
    obnovitKurzor();
    m_tazeny = nullptr;
    m_moving = false;
    m_cesta = Cesta::Zadna;
}

// The handle's number isn't kept, as each move brings its own.
void TMover::NodeMouseDown(int, const QPoint &globalni)
{
    if (!m_active) return;
    m_resizing = true;
    m_posledni = globalni;
}

// The mouse is converted to the parent's coordinates, in which the control's geometry is given.
// Unlike a drag, a resize takes along the label of each control in the table.
void TMover::NodeMouseMove(int uzel, const QPoint &globalni)
{
    if (!m_resizing || !m_vybrany) return;
    QWidget *w = m_vybrany;
    kurzor(Qt::SizeFDiagCursor);
    const QPoint mys = w->parentWidget() ? w->parentWidget()->mapFromGlobal(globalni) : globalni;
    w->setGeometry(Navrh::TahUzlem(uzel, w->geometry(), mys));
    SelectControl(w);
    Q_EMIT Publikovat(w, false);
    UmistitStitek(w);
}

void TMover::NodeMouseUp()
{
    if (!m_resizing) return;
    obnovitKurzor();
    m_resizing = false;
}

// The filter sees each event of the application, so the cheap test of the type comes first and
// other windows pass untouched. Returning true keeps the event from the widget.
bool TMover::eventFilter(QObject *o, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::Wheel && !jeMys(t)) return false;
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || w->window() != m_form) return false;
    if (t == QEvent::Wheel)
        // In design mode the wheel would change the value of the field under the cursor.
        return m_film ? Editace::RezimNavrhuFilmu : Editace::RezimNavrhuKnihy;
    // The handles get their events undisturbed, as they report to the mover themselves.
    if (!m_active || std::find(m_uzly.begin(), m_uzly.end(), w) != m_uzly.end()) return false;
    auto *m = static_cast<QMouseEvent *>(e);
    const QPoint g = m->globalPosition().toPoint();
    // During a drag the mouse events of the whole form belong to the dragged control, whichever
    // widget they were sent to.
    if (m_moving) {
        if (t == QEvent::MouseMove) tah(g, m->modifiers());
        else if (t == QEvent::MouseButtonRelease) konecTahu();
        return true;
    }
    Cesta cesta;
    QWidget *c = cil(w, cesta);
    if (cesta == Cesta::Zadna) return false;
    // A registered control can be dragged with any button, a substitute only with the left one. A
    // press on the form itself has no control and is just swallowed.
    if (t == QEvent::MouseButtonPress && c && (cesta == Cesta::Vlastni || m->button() == Qt::LeftButton)) {
        m_cesta = cesta;
        zacitTah(c, g);
    }
    // Clicks of a designed control do nothing in design mode.
    return true;
}
