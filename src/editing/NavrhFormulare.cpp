// Design mode of the editing windows: the designer panel, the layout kept per control and the
// default layout of the window's design.
#include "editing/FormEditaceZaznamu.h"

#include "editing/Mover.h"
#include "editing/uStatusDesigner.h"
#include "mainwindow/ProgramValues.h"
#include "platform/IniFile.h"
#include "texts/Texty.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {
QString L(const char *t) { return QString::fromLatin1(t); }

RozlozeniPrvku rozlozeni(const QWidget *w)
{
    RozlozeniPrvku r;
    r.Top = w->y();
    r.Left = w->x();
    r.Width = w->width();
    r.Height = w->height();
    r.Visible = !w->isHidden();
    r.TabOrder = Navrh::PoradiTab(w);
    return r;
}

// Applied one value after another, as each may move the next one's meaning.
void pouzit(QWidget *w, const RozlozeniPrvku &r)
{
    w->move(w->x(), r.Top);
    w->move(r.Left, w->y());
    w->resize(r.Width, w->height());
    w->resize(w->width(), r.Height);
    w->setVisible(r.Visible);
    Navrh::NastavitPoradiTab(w, r.TabOrder);
}
} // namespace

// Returns a reference to the flag itself, so aNavrharExecute can switch the mode by writing
// through it. The flag is shared by the editing windows of the same kind, not kept per window.
bool &TFormEditaceZaznamu::RezimNavrhu() const
{
    return m_popis.druh == Zaznam::Druh::Film ? Editace::RezimNavrhuFilmu : Editace::RezimNavrhuKnihy;
}

// The controls whose layout is saved and loaded. The object name is their key in the file, so a
// control without a name is left out, and renaming one detaches it from its stored entry.
QList<QWidget *> TFormEditaceZaznamu::OvladaceRozlozeni() const
{
    QList<QWidget *> v;
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString n = w->objectName();
        // Names starting with qt_ belong to Qt's own inner widgets. The last two tests drop child
        // windows and whatever lies inside them.
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")) || w->isWindow() || w->window() != this) continue;
        // The tab row's scroll arrows and the designer's handles are no controls of the window.
        if (qobject_cast<QTabBar *>(w->parentWidget())) continue;
        bool uzel = false;
        // The loop ends at once when Mover is null, so the list can also be built without a mover.
        for (int i = 0; Mover && i < Navrh::kUzlu; ++i) uzel = uzel || Mover->Uzel(i) == w;
        if (uzel) continue;
        v << w;
    }
    return v;
}

void TFormEditaceZaznamu::UlozRozlozeni(const QString &soubor) const
{
    if (soubor.isEmpty()) return;
    IniFile ini(soubor);
    for (QWidget *w : OvladaceRozlozeni()) ZapsatRozlozeniPrvku(ini, L(m_popis.klicFormulare), w->objectName(), rozlozeni(w));
    ini.UpdateFile();
}

void TFormEditaceZaznamu::NactiRozlozeni(const QString &soubor)
{
    if (soubor.isEmpty()) return;
    const IniFile ini(soubor);
    for (QWidget *w : OvladaceRozlozeni())
        pouzit(w, NacistRozlozeniPrvku(ini, L(m_popis.klicFormulare), w->objectName(), rozlozeni(w)));
}

// With `vse` the name is ignored and each control listed in m_popis.vychozi is restored; otherwise
// just the listed one with that name, and an unlisted name changes nothing.
void TFormEditaceZaznamu::VychoziRozlozeni(const QString &ovladac, bool vse)
{
    // A name is skipped when the window has no such widget or m_navrh holds no layout for it.
    auto obnovit = [this](const QString &n) {
        if (QWidget *w = findChild<QWidget *>(n); w && m_navrh.contains(n)) pouzit(w, m_navrh.value(n));
    };
    for (const char *n : m_popis.vychozi) {
        if (!vse && ovladac != QLatin1String(n)) continue;
        obnovit(L(n));
        // Labels tied to the control go back with it, otherwise they would stay beside its former
        // place.
        for (const auto &[o, stitek] : m_popis.vychoziStitky)
            if (QLatin1String(o) == QLatin1String(n)) obnovit(L(stitek));
    }
}

// The row is used as an index into Mover->Ovladace(), so the list box must keep the order in which
// aNavrharExecute filled it. The result is also null when the registered widget has since been
// destroyed, hence the null test in each caller.
QWidget *TFormEditaceZaznamu::VybranyOvladac() const
{
    if (!FormStatusDesigner || !Mover) return nullptr;
    // By the row, so two controls with one hint can both be reached.
    const int radek = FormStatusDesigner->ListBox->currentRow();
    const QListWidgetItem *i = FormStatusDesigner->ListBox->currentItem();
    // clearSelection() in publikovat leaves the current row set, so the row alone does not prove a
    // selection; isSelected() does.
    if (radek < 0 || !i || !i->isSelected() || radek >= Mover->Ovladace().size()) return nullptr;
    return Mover->Ovladace().at(radek);
}

// Copies the control's state into the panel. `vyber` false refreshes just position, size and tab
// order, and leaves the visibility box and the list row alone.
void TFormEditaceZaznamu::publikovat(QWidget *w, bool vyber)
{
    TFormStatusDesigner *p = FormStatusDesigner;
    if (!p || !w) return;
    // Without this, filling the first box could run aMoverSizeExecute while the others still hold
    // the previous control's values, and the control would jump to that one's left edge and size.
    Editace::PovolitZmeny = false;
    p->ItemVrch->setValue(w->y());
    p->ItemVlevo->setValue(w->x());
    p->ItemVyska->setValue(w->height());
    p->ItemSirka->setValue(w->width());
    p->ItemPoradi->setValue(Navrh::PoradiTab(w));
    if (vyber) {
        p->CheckBoxZobrazit->setChecked(!w->isHidden());
        const qsizetype radek = Mover->Ovladace().indexOf(w);
        if (radek >= 0) p->ListBox->setCurrentRow(int(radek));
        else p->ListBox->clearSelection();
    }
    // Ends as true whatever it was on entry, so a caller that needs the handlers quiet for longer
    // must switch it off again afterwards.
    Editace::PovolitZmeny = true;
}

void TFormEditaceZaznamu::dokovatNavrhar()
{
    if (!FormStatusDesigner) return;
    // The frame geometry includes the title bar and borders, so the panel is placed against the
    // window's outer edge.
    const QRect f = frameGeometry();
    const QRect r = TFormStatusDesigner::Dok(f, FormStatusDesigner->width());
    FormStatusDesigner->move(r.topLeft());
    FormStatusDesigner->resize(r.width(), r.height());
}

// Switches design mode on or off. The panel exists just while the mode is on, and the layout is
// written to the settings file when the mode is left.
void TFormEditaceZaznamu::aNavrharExecute()
{
    bool &rezim = RezimNavrhu();
    rezim = !rezim;
    if (rezim) {
        ButtonNavrhar->setDown(true);
        Mover->SetActive(true);
        FormStatusDesigner = new TFormStatusDesigner(this);
        FormStatusDesigner->Preloz();
        FormStatusDesigner->resize(200, height());
        dokovatNavrhar();
        FormStatusDesigner->setWindowTitle(Texty::text(L(m_popis.sekce), L(m_popis.klicFormulare)));
        FormStatusDesigner->ListBox->hide();
        FormStatusDesigner->ListBox->addItems(Mover->Napovedy());
        FormStatusDesigner->ListBox->show();
        // Connected after the list is filled, so adding the rows triggers none of these actions.
        connect(FormStatusDesigner, &TFormStatusDesigner::ListKlik, aMoverClick, &QAction::trigger);
        connect(FormStatusDesigner, &TFormStatusDesigner::Zmena, aMoverSize, &QAction::trigger);
        connect(FormStatusDesigner, &TFormStatusDesigner::Viditelnost, aMoverVisible, &QAction::trigger);
        connect(FormStatusDesigner->ButtonVychozi, &QPushButton::clicked, aVychoziRozlozeniStatusDesigner,
                &QAction::trigger);
        connect(FormStatusDesigner->ButtonVychoziVse, &QPushButton::clicked, aVychoziRozlozeniVse, &QAction::trigger);
        FormStatusDesigner->show();
        return;
    }
    ButtonNavrhar->setDown(false);
    Mover->SetActive(false);
    delete FormStatusDesigner;
    // VybranyOvladac, publikovat and dokovatNavrhar test this pointer to learn whether the panel
    // exists.
    FormStatusDesigner = nullptr;
    TabControl2->setCurrentIndex(0);
    UlozRozlozeni(Program::SouborNastaveni);
}

void TFormEditaceZaznamu::aMoverClickExecute()
{
    QWidget *w = VybranyOvladac();
    if (!w) return;
    Editace::PovolitZmeny = false;
    Mover->SelectControl(w);
    publikovat(w, true);
    // publikovat has just allowed changes again; they stay blocked while the tab and the
    // visibility box are adjusted.
    Editace::PovolitZmeny = false;
    // Brings forward the page holding the control. This works for direct children of the first two
    // pages; a control nested deeper leaves the current tab as it is.
    for (int i = 0; i < 2 && i < TabControl2->count(); ++i)
        if (w->parentWidget() == TabControl2->widget(i)) TabControl2->setCurrentIndex(i);
    const bool zamek = std::any_of(m_popis.zamekViditelnosti.begin(), m_popis.zamekViditelnosti.end(),
                                   [w](const char *n) { return w->objectName() == QLatin1String(n); });
    FormStatusDesigner->CheckBoxZobrazit->setEnabled(!zamek);
    Editace::PovolitZmeny = true;
}

void TFormEditaceZaznamu::aMoverSizeExecute()
{
    QWidget *w = VybranyOvladac();
    // Stops values written by publikovat from coming back here as if the user had typed them.
    if (!Editace::PovolitZmeny || !w) return;
    const TFormStatusDesigner *p = FormStatusDesigner;
    w->move(w->x(), p->ItemVrch->value());
    w->move(p->ItemVlevo->value(), w->y());
    w->resize(p->ItemSirka->value(), w->height());
    w->resize(w->width(), p->ItemVyska->value());
    Navrh::NastavitPoradiTab(w, p->ItemPoradi->value());
    // Selected again after its bounds changed, then its companion label is placed by the new
    // bounds.
    Mover->SelectControl(w);
    Mover->UmistitStitek(w);
}

void TFormEditaceZaznamu::aMoverVisibleExecute()
{
    QWidget *w = VybranyOvladac();
    if (!Editace::PovolitZmeny || !w) return;
    w->setVisible(FormStatusDesigner->CheckBoxZobrazit->isChecked());
}

void TFormEditaceZaznamu::aVychoziRozlozeniVseExecute()
{
    VychoziRozlozeni(QString(), true);
    TabControl2->setCurrentIndex(0);
    // The selected control may just have moved, so the panel is filled again from it. publikovat
    // also allows changes again at its end.
    if (QWidget *w = VybranyOvladac()) {
        Editace::PovolitZmeny = false;
        Mover->SelectControl(w);
        publikovat(w, true);
    }
}

// Restores the selected control and its labels, then refreshes the panel. A control outside
// m_popis.vychozi keeps its layout.
void TFormEditaceZaznamu::aVychoziRozlozeniStatusDesignerExecute()
{
    QWidget *w = VybranyOvladac();
    if (!w) return;
    VychoziRozlozeni(w->objectName(), false);
    Editace::PovolitZmeny = false;
    Mover->SelectControl(w);
    publikovat(w, true);
}
