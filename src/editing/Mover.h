#pragma once
// Design mode of the editing windows: the registered controls are selected, moved and sized
// with the mouse while the window's mover is active.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace Editace {
// The film (book) editing window is in design mode.
inline bool RezimNavrhuFilmu = false;
inline bool RezimNavrhuKnihy = false;

// What the designer panel shows of the selected control.
struct TVybranyPrvek {
    int Top = -1, Left = -1, Width = -1, Height = -1;
    int TabOrder = -1;
    bool Visible = true;
    QString Hint, Rodic;
};
inline TVybranyPrvek VybranyPrvek;
// False while the designer writes into the panel, so the panel's handlers ignore those writes.
inline bool PovolitZmeny = true;
} // namespace Editace

// Geometry of design mode, apart from any widget.
namespace Navrh {

constexpr int kUzlu = 8;
constexpr int kVelikostUzlu = 5;

// Top-left corner of handle `uzel` (0..7) around bounds `r` in the parent's coordinates.
QPoint PoziceUzlu(int uzel, const QRect &r);
Qt::CursorShape KurzorUzlu(int uzel);
// Bounds after dragging handle `uzel` to `mys` (parent coordinates): the handle's edges follow
// the mouse, but the control keeps at least one pixel each way so the mouse can still pick it.
QRect TahUzlem(int uzel, const QRect &r, const QPoint &mys);
// Size after a Shift drag to `mys` in the control's own coordinates: a coordinate above 20 sets
// that dimension, so mouse sizing never makes a control smaller than 21 pixels.
QSize VelikostTahem(const QSize &s, const QPoint &mys);

// A label kept beside its control when the control is moved or sized.
struct DoprovodnyStitek {
    const char *ovladac;
    const char *stitek;
    int posunVrchu;   // label top = control top + this
    int mezera;       // label left = control right + this
};
const std::vector<DoprovodnyStitek> &DoprovodneStitky(bool film);
QPoint PoziceStitku(const QRect &ovladac, const DoprovodnyStitek &s, int posunVrchu);

// Tab order of a control among its siblings (kept as the widget's "TabOrder" property; a
// control never given one counts by its place among its siblings).
int PoradiTab(const QWidget *w);
// Puts the control at place `poradi` among its siblings and chains their focus in that order.
void NastavitPoradiTab(QWidget *w, int poradi);

} // namespace Navrh

class TMover : public QObject {
    Q_OBJECT
public:
    // `form`: the window whose controls are designed; `film` picks its companion labels and
    // the controls whose visibility the mouse must not change.
    TMover(QWidget *form, bool film);
    ~TMover() override;

    void AddControl(QWidget *w);
    void VymazatOvladace();
    const QList<QPointer<QWidget>> &Ovladace() const { return m_ovladace; }
    const QStringList &Napovedy() const { return m_napovedy; }

    bool Active() const { return m_active; }
    void SetActive(bool on);
    void SelectControl(QWidget *w);
    void ShowNodes(bool on);
    QWidget *Vybrany() const { return m_vybrany; }
    QWidget *Uzel(int i) const { return m_uzly[size_t(i)]; }
    // Places the companion label of `w`, if it has one (`posunVrchu` replaces the table's offset).
    void UmistitStitek(QWidget *w, std::optional<int> posunVrchu = {});

    // Handles' mouse steps (global positions).
    void NodeMouseDown(int uzel, const QPoint &globalni);
    void NodeMouseMove(int uzel, const QPoint &globalni);
    void NodeMouseUp();

Q_SIGNALS:
    // A control was selected (`vyber`: with visibility and list selection) or moved / sized.
    void Publikovat(QWidget *w, bool vyber);
    // The mouse selected a control: the panel's visibility box is locked for the required ones.
    void ZamekViditelnosti(bool zamceno);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    enum class Cesta { Zadna, Vlastni, Nahrada, Formular };
    // The control a mouse event on `w` stands for and by which path.
    QWidget *cil(QWidget *w, Cesta &cesta) const;
    bool jeRegistrovany(const QWidget *w) const;
    void zacitTah(QWidget *w, const QPoint &globalni);
    void tah(const QPoint &globalni, Qt::KeyboardModifiers mod);
    void konecTahu();
    void kurzor(Qt::CursorShape tvar);
    void obnovitKurzor();

    QWidget *m_form;
    bool m_film;
    bool m_active = false;
    bool m_moving = false;
    bool m_resizing = false;
    bool m_kurzor = false;
    Cesta m_cesta = Cesta::Zadna;
    QPoint m_posledni;
    std::vector<QPointer<QWidget>> m_uzly;
    QPointer<QWidget> m_vybrany;
    QPointer<QWidget> m_tazeny;
    QList<QPointer<QWidget>> m_ovladace;
    QStringList m_napovedy;
};
