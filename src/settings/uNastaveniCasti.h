/*
 * Holds the lookup tables that tie settings colours, page captions and control texts to plain
 * string names, and the inline helpers that build and paint the dialog's small controls. Star
 * ratings start as pixmaps from hvezdy(); the delegate paints them in the open list and the combo
 * box in its closed field, both reading one borrowed picture list by rating. Unit labels are bound
 * to a number box by jednotka() and get their text through nastavitPopisek(), which then runs
 * again on each value change. The template at the end registers a control under its name, the key
 * by which it is later found.
 */
#pragma once
// What the files of the settings dialog share: its text section, the row states, the
// placeholders of the custom captions and the small control builders.
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uStatus.h"
#include "platform/DateHelper.h"
#include "platform/Paths.h"
#include "platform/PictureLimits.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "settings/CoverStorage.h"
#include "settings/JazykProgramu.h"
#include "settings/Nastaveni.h"
#include "settings/SettingsPages.h"
#include "settings/SmtpPassword.h"
#include "texts/Pocty.h"
#include "texts/Texty.h"

namespace NastaveniDialog {

inline const QString Sekce = QStringLiteral("FORMNASTAVENIPROGRAMU");

// The six row states with a text and a background colour each.
inline const char *const Stavy[] = {"Pujcene", "Novinka", "Vyrazeno", "Rezervovano", "NalezenyZaznam", "Shlednuto"};

inline QColor NastaveniProgramu::*barvaStavu(const QString &stav, bool pozadi)
{
    using N = NastaveniProgramu;
    // Built once, at the first call. The keys have to match the names in Stavy.
    static const QHash<QString, std::pair<QColor N::*, QColor N::*>> m = {
        {"Pujcene", {&N::clPujcene, &N::clPujcenePozadi}},
        {"Novinka", {&N::clNovinka, &N::clNovinkaPozadi}},
        {"Vyrazeno", {&N::clVyrazeno, &N::clVyrazenoPozadi}},
        {"Rezervovano", {&N::clRezervovano, &N::clRezervovanoPozadi}},
        {"NalezenyZaznam", {&N::clNalezenyZaznam, &N::clNalezenyZaznamPozadi}},
        {"Shlednuto", {&N::clShlednuto, &N::clShlednutoPozadi}},
    };
    // The result points to a member, not to a colour, so one lookup serves both reading and
    // writing on whichever settings object it is applied to. An unknown state yields a null member
    // pointer, which must not be applied.
    const auto p = m.value(stav);
    return pozadi ? p.second : p.first;
}

// Caption keys of the pages, by index.
inline const char *const KliceStranek[SettingsPages::PageCount] = {
    "TabSheetobecnaNastaveni", "TabSheetVychoziHodnoty", "TabSheetVzhledTabulky", "TabSheetImport",
    "TabSheetDatabaze", "TabSheetTabulkaDatabaze", "TabSheetDatabazeKnihy", "TabSheetTabulkaKontakty",
    "TabSheetTabulkaPujceni", "TabSheetTabulkaRezervace", "TabSheetTabulkaHerci", "TabSheetTabulkaAutori",
    "TabSheetNastaveniDetailu", "TabSheetNastaveniPosty", "TabSheetVlastniHodnoty"};

// Controls whose text is not the key of their own name in the dialog's section.
struct JinyText {
    // The control's name, then the section and key its text is read from.
    const char *prvek, *sekce, *klic;
};
// Controls can share one text: LabelDni2 shows the text of LabelDni. They still need different
// names, because the dialog finds its controls by name.
inline const JinyText JineTexty[] = {
    {"LabelDni2", "FORMNASTAVENIPROGRAMU", "LabelDni"},
    {"LabelFilmyHeader", "FORMNASTAVENIPROGRAMU", "LabelHeader"},
    {"LabelFilmyCSS", "FORMNASTAVENIPROGRAMU", "LabelCSS"},
    {"LabelFilmyFooter", "FORMNASTAVENIPROGRAMU", "LabelFooter"},
    {"LabelFilmyMain", "FORMNASTAVENIPROGRAMU", "LabelMain"},
    {"EditAdresarObrazkyButton", "FORMNASTAVENIPROGRAMU", "EditAdresarDatabazeButton"},
    {"TabItemFilmy", "FORMNASTAVENIPROGRAMU", "TabSheetFilmy"},
    {"TabItemKnihy", "FORMNASTAVENIPROGRAMU", "TabSheetKnihy"},
    {"LabelTypMedia", "FORMEDITACE", "LabelTypMedia"},
    {"LabelPocetDisku", "FORMEDITACE", "LabelPocetDisku"},
    {"LabelHodnoceni", "FORMEDITACE", "LabelHodnoceni"},
    {"LabelVlastniHodnoceni", "FORMEDITACE", "LabelVlastniHodnoceni"},
    {"LabelVydavatelstvi", "FORMEDITACE", "LabelVydavatelstvi"},
    {"LabelZeme", "FORMEDITACE", "LabelZeme"},
    {"LabelZvuk", "FORMEDITACE", "LabelZvuk"},
    {"LabelFormatVidea", "FORMEDITACE", "LabelFormatVidea"},
    {"LabelTitulky", "FORMEDITACE", "LabelTitulky"},
    {"LabelCenaMedia", "FORMEDITACE", "LabelCenaMedia"},
    {"LabelUmisteni", "FORMEDITACE", "LabelUmisteni"},
    {"LabelRegion", "FORMEDITACE", "LabelRegion"},
    {"CheckBoxFilmSmenu", "FORMEDITACE", "CheckBoxFilmSmenu"},
    {"CheckBoxShlednuto", "FORMEDITACE", "CheckBoxShlednuto"},
    {"LabelHodnoceniKnihy", "FORMEDITACEKNIHY", "LabelHodnoceniKnihy"},
    {"LabelTypMediaKnihy", "FORMEDITACEKNIHY", "LabelTypMedia"},
    {"LabelPocetVytiskuKnihy", "FORMEDITACEKNIHY", "LabelPocetVytisku"},
    {"LabelVazbaKnihy", "FORMEDITACEKNIHY", "LabelVazba"},
    {"LabelUmisteniKnihy", "FORMEDITACEKNIHY", "LabelUmisteni"},
    {"CheckBoxPrectenoKnihy", "FORMEDITACEKNIHY", "CheckBoxPrecteno"},
    {"LabelVlastniHodnoceniKnihy", "FORMEDITACEKNIHY", "LabelVlastniHodnoceni"},
    {"LabelKnizniFondKnihy", "FORMEDITACEKNIHY", "LabelKnizniFond"},
    {"LabelJazykKnihy", "FORMEDITACEKNIHY", "LabelJazyk"},
};

// Placeholders of the custom-caption fields: the editing forms' captions.
inline QString zastupnyText(bool knihy, int pole)   // pole 1..6, 0 = the check box
{
    // The text is looked up on each call and not kept here. For a film, pole 3 reads
    // LabelVlastniPole3 in FORMEDITACE.
    const QString sekce = knihy ? QStringLiteral("FORMEDITACEKNIHY") : QStringLiteral("FORMEDITACE");
    return Texty::text(sekce, pole == 0 ? QStringLiteral("CheckBoxVlastniCheckBox")
                                        : QStringLiteral("LabelVlastniPole%1").arg(pole));
}

inline QPixmap hvezdy(int pocet)
{
    // Five cells of 16 pixels side by side. With pocet 3 the first three stars are gold and the
    // last two grey; 0 leaves all grey.
    QPixmap pm(80, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between radius 7 (tips) and 3 (notches) around the
    // cell centre (8, 8). The angle starts at -90 degrees, which is straight up because y grows
    // downwards, so the first tip is at (8, 1).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.0 : 7.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + r * std::cos(a), 8 + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    // Joins the last notch to the first tip; without it the outline would lack one edge.
    star.closeSubpath();
    for (int i = 0; i < 5; ++i) {
        p.setPen(QColor(150, 120, 0));
        p.setBrush(i < pocet ? QColor(255, 200, 0) : QColor(235, 235, 235));
        p.drawPath(star.translated(i * 16, 0));
    }
    return pm;
}

// Own-rating items are drawn as their star picture only.
class HvezdyDelegate : public QStyledItemDelegate {
public:
    // The list is borrowed, so it has to outlive the delegate. It is read at paint time and may be
    // filled after construction.
    HvezdyDelegate(const QList<QPixmap> *obrazky, QObject *parent) : QStyledItemDelegate(parent), m_obrazky(obrazky) {}
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QStyleOptionViewItem opt = o;
        initStyleOption(&opt, i);
        opt.text.clear();
        QStyle *s = opt.widget ? opt.widget->style() : nullptr;
        // Draws only the row's background, such as the selection. Without a widget there is no
        // style to ask and just the picture appears.
        if (s)
            s->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, opt.widget);
        // The row number is the rating, so items must stay in rating order. A row past the end of
        // the list gets no picture.
        if (i.row() >= 0 && i.row() < m_obrazky->size())
            p->drawPixmap(o.rect.topLeft(), m_obrazky->at(i.row()));
    }
    // Leaves a little room around the 80 by 16 picture.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {84, 18}; }

private:
    const QList<QPixmap> *m_obrazky;
};

class HvezdyComboBox : public QComboBox {
public:
    HvezdyComboBox(const QList<QPixmap> *obrazky, QWidget *parent) : QComboBox(parent), m_obrazky(obrazky)
    {
        // The combo box is the parent, so the delegate is freed with it.
        setItemDelegate(new HvezdyDelegate(obrazky, this));
    }

protected:
    // The delegate covers only the open list, so the closed box needs its own painting: the style
    // draws frame and arrow, then the picture goes into the edit field area.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        const int i = currentIndex();
        // An index of -1, nothing selected, leaves the field empty. The picture is centred
        // vertically: a field 22 high puts it 3 pixels down.
        if (i >= 0 && i < m_obrazky->size())
            p.drawPixmap(r.left(), r.top() + (r.height() - 16) / 2, m_obrazky->at(i));
    }

private:
    const QList<QPixmap> *m_obrazky;
};

// A label's text from the language file; a unit beside a number box (its buddy) takes the form
// for the box's number.
inline void nastavitPopisek(QLabel *l, const QString &text)
{
    // Keeps the text with all its forms, since the label itself shows only the form picked for one
    // number and could not supply the others later.
    l->setProperty("tvaryTextu", text);
    const auto *s = qobject_cast<const QSpinBox *>(l->buddy());
    l->setText(s ? Texty::Tvary(text, {{1, s->value()}}) : text);
}
inline QLabel *jednotka(QLabel *l, QSpinBox *s)
{
    l->setBuddy(s);
    // The label is the connection's context, so the link ends when either object is destroyed. No
    // text is set here; that takes a call to nastavitPopisek() after the buddy is in place.
    QObject::connect(s, &QSpinBox::valueChanged, l, [l] { nastavitPopisek(l, l->property("tvaryTextu").toString()); });
    return l;
}

inline QSpinBox *spin(bool seZnamenkem = false)
{
    auto *s = new QSpinBox;
    // Replaces Qt's default range of 0 to 99. Set the range before any value, because the box
    // clamps: -5 becomes 0 unless seZnamenkem is true.
    s->setRange(seZnamenkem ? -999999 : 0, 999999);
    return s;
}

inline QWidget *radek(std::initializer_list<QWidget *> prvky)
{
    // The row has no parent yet, so the caller must place it in a layout. The row itself becomes
    // the parent of the given widgets.
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *p : prvky)
        l->addWidget(p);
    // Takes up the spare width, which keeps the controls together at the left.
    l->addStretch();
    return w;
}

// A warning of the dialog naming the value it is about.
inline void varovani(QWidget *owner, const char16_t *key, const QString &value)
{
    TaskDialogRequest r;
    r.title = Texty::str(u"sVarovani");
    r.text = Texty::str(key);
    r.details = value;
    r.icon = TaskIcon::Warning;
    TaskDialog(owner, r);
}

inline bool nacistObrazek(QLabel *label, const QString &path)
{
    // On an empty path or a picture that cannot be read the result is false and the label keeps
    // what it showed.
    QImageReader reader(path);
    const QImage image = path.isEmpty() ? QImage() : PictureLimits::read(reader);
    if (image.isNull())
        return false;
    // Fits the picture to the label's size at this moment, so the label needs its final size
    // first. A 300 by 600 picture in a 100 by 100 label becomes 50 by 100.
    label->setPixmap(QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

inline ListGrid *mrizka(TmainForm *h, const char *name)
{
    // Null comes back without a main window and also when no grid has the name, so callers have to
    // check.
    if (!h)
        return nullptr;
    const ListViews &v = *h->Views;
    for (ListGrid *g : {v.DBGridDatabaze, v.DBGridDatabazeKnihy, v.DBGridKontakty, v.DBGridPujceni,
                        v.DBGridRezervace, v.DBGridHerci, v.DBGridAutori})
        if (g && g->objectName() == QLatin1String(name))
            return g;
    return nullptr;
}

inline QString slozkaVzhledu(bool knihy)
{
    // The path ends with a slash, so a theme or file name can be appended directly.
    return Paths::programDir() + (knihy ? QStringLiteral("Html/book/") : QStringLiteral("Html/movie/"));
}

} // namespace NastaveniDialog

template <class T> T *TFormNastaveniProgramu::pojmenovat(T *w, const char *name, bool text)
{
    // The name must be set first, as both tables take their key from it. A second control with the
    // same name would replace the first one in prvek().
    w->setObjectName(QLatin1String(name));
    m_prvky.insert(w->objectName(), w);
    if (text)
        m_texty.insert(w->objectName(), w);
    // Handing the control back, with its type, lets it be created, registered and stored in one
    // expression.
    return w;
}
