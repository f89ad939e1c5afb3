/*
 * Builds the widgets of an editing window from a table of rows and places them at fixed pixel
 * positions. Postavit makes the scroll area, the panel, two tab controls and their pages, then
 * walks the rows: pole() makes the control of each, and a running height per column places it.
 * Controls are stored in Ramec under their object names, which is how other code reaches them.
 * PoziceDleVysky places the scroll area and the bottom buttons, and must run after Postavit, whose
 * pointers it uses.
 */
#include "editing/RozvrzeniEditace.h"
#include "widgets/MemoEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace Rozvrzeni {

namespace {

// Distance between rows: a control 22 pixels high and a gap of 4.
constexpr int kRadek = 26;
constexpr int kSirkaStitku = 118;
constexpr int kSirkaPole = 214;
// In the left column a label covers 8 to 126 and its field 130 to 344, which leaves 8 pixels
// before the right column.
constexpr int kSloupecX[2] = {8, 352};
constexpr int kSirkaObsahuObalu = 392;   // from x 280 to 12 pixels before the page's edge

// A number field whose text may be empty; Up and Down step it.
class SpinEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Text that is not a number, such as an empty field or a lone minus, counts as 0, so Up gives
    // 1 and Down gives -1. Both keys end here and are not passed on to the line edit.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            bool ok = false;
            const int v = text().toInt(&ok);
            setText(QString::number((ok ? v : 0) + (e->key() == Qt::Key_Up ? 1 : -1)));
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

// Makes the control for one row and registers it by name. The result is the widget to place, which
// for a memo is its panel. A new kind needs its own case, because w is used after the switch.
QWidget *pole(QWidget *stranka, const PrvekOkna &p, Ramec &r)
{
    const QString nazev = QString::fromLatin1(p.ovladac);
    QWidget *w = nullptr;
    switch (p.typ) {
    case Prvek::Edit: w = new QLineEdit(stranka); break;
    case Prvek::Cislice: {
        auto *e = new QLineEdit(stranka);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
        w = e;
        break;
    }
    case Prvek::Spin: {
        auto *e = new SpinEdit(stranka);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), e));
        w = e;
        break;
    }
    case Prvek::Datum: {
        auto *e = new QLineEdit(stranka);
        e->setReadOnly(true);
        auto *a = e->addAction(QIcon::fromTheme(QStringLiteral("x-office-calendar")), QLineEdit::TrailingPosition);
        // Gives the action a name to be found by, such as EditDatumPujceniPopup.
        a->setObjectName(nazev + QStringLiteral("Popup"));
        // Without an icon theme a small calendar is drawn instead: a frame, a red header and three
        // rows of four dots.
        if (a->icon().isNull()) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter pa(&pm);
            pa.setPen(Qt::darkGray);
            pa.drawRect(1, 2, 13, 12);
            pa.fillRect(1, 2, 14, 3, Qt::darkRed);
            for (int y = 7; y < 14; y += 3)
                for (int x = 3; x < 14; x += 3) pa.drawPoint(x, y);
            a->setIcon(QIcon(pm));
        }
        w = e;
        break;
    }
    case Prvek::Combo: {
        auto *c = new QComboBox(stranka);
        c->setEditable(true);
        if (p.polozky) c->addItems(QString::fromLatin1(p.polozky).split(u'|'));
        // Adding the first item to an empty combo selects it, so the choice is cleared afterwards.
        // Otherwise a new field would show 10.
        c->setCurrentIndex(-1);
        c->setInsertPolicy(QComboBox::NoInsert);
        w = c;
        break;
    }
    case Prvek::Hodnoceni: {
        auto *c = new QComboBox(stranka);
        c->setIconSize(QSize(80, 16));
        // The index equals the number of gold stars. Index 0 is five grey stars, while -1 below
        // shows nothing chosen.
        for (int i = 0; i <= 5; ++i) c->addItem(QIcon(ObrazekHodnoceni(i)), QString());
        c->setCurrentIndex(-1);
        w = c;
        break;
    }
    case Prvek::Memo: {
        auto *panel = new QWidget(stranka);
        const QString panelName = QStringLiteral("Panel") + nazev.mid(4);   // MemoPopis -> PanelPopis
        panel->setObjectName(panelName);
        auto *m = new MemoEdit(panel);
        m->setObjectName(nazev);
        m->setTabChangesFocus(true);
        r.prvky.insert(nazev, m);
        r.prvky.insert(panelName, panel);
        // Returns early because both widgets are already registered. The code after the switch
        // would give the panel the memo's name.
        return panel;
    }
    case Prvek::Check: w = new QCheckBox(stranka); break;
    case Prvek::Kontakt: w = new QComboBox(stranka); break;
    case Prvek::Seznam: w = new QListWidget(stranka); break;
    case Prvek::Stitek: w = new QLabel(stranka); break;
    case Prvek::Linka: {
        auto *f = new QFrame(stranka);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        w = f;
        break;
    }
    }
    w->setObjectName(nazev);
    r.prvky.insert(nazev, w);
    return w;
}

QPushButton *tlacitko(QWidget *rodic, const QString &nazev, Ramec &r)
{
    auto *b = new QPushButton(rodic);
    b->setObjectName(nazev);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a field could
    // then press one.
    b->setAutoDefault(false);
    r.prvky.insert(nazev, b);
    return b;
}

QLabel *stitek(QWidget *rodic, const QString &nazev, Ramec &r)
{
    auto *l = new QLabel(rodic);
    l->setObjectName(nazev);
    r.prvky.insert(nazev, l);
    return l;
}

// Builds cover page n, 1 to 3. Names on the first page have no number, the others end in 2 or 3.
void stranaObalu(QWidget *s, int n, Ramec &r)
{
    const QString k = n == 1 ? QString() : QString::number(n);
    auto *obraz = stitek(s, QStringLiteral("ImageObal") + k, r);
    obraz->setGeometry(8, 8, 260, 330);
    obraz->setFrameShape(QFrame::StyledPanel);
    obraz->setAlignment(Qt::AlignCenter);
    int y = 8;
    const int x = 280;
    // Puts a label at the current height and an optional control to its right, then moves one row
    // down.
    auto radek = [&](const QString &l, QWidget *w, int sirka = 300) {
        stitek(s, l, r)->setGeometry(x, y, 130, 22);
        if (w) w->setGeometry(x + 132, y, sirka, 22);
        y += kRadek;
    };
    auto *cesta = new QLineEdit(s);
    cesta->setObjectName(QStringLiteral("EditCestaKObrazku") + k);
    cesta->setReadOnly(true);
    r.prvky.insert(cesta->objectName(), cesta);
    radek(QStringLiteral("LabelCestaKObrazku") + k, nullptr);
    // Within the page, whose frame the tab control takes from the panel's width.
    cesta->setGeometry(x, y, kSirkaObsahuObalu, 22);
    y += kRadek;
    auto *velikost = stitek(s, QStringLiteral("LabelVelikostObrazku") + k, r);
    velikost->setGeometry(x, y, kSirkaObsahuObalu, 22);
    y += kRadek;
    radek(QStringLiteral("LabelUmisteniObrazku") + k, nullptr);
    const QString obal = n == 1 ? QStringLiteral("Obal") : QStringLiteral("Obal") + k;
    auto *disk = stitek(s, QStringLiteral("UmisteniObrazku") + obal + QStringLiteral("Disk"), r);
    auto *db = stitek(s, QStringLiteral("UmisteniObrazku") + obal + QStringLiteral("Databaze"), r);
    // radek has already moved y on, so one row is taken back to stay level with the label: 112 -
    // 26 = 86.
    disk->setGeometry(x + 132, y - kRadek, 130, 22);
    db->setGeometry(x + 266, y - kRadek, 140, 22);
    disk->setEnabled(false);
    db->setEnabled(false);
    auto *combo = new QComboBox(s);
    combo->setObjectName(QStringLiteral("ComboBoxUkladatObrazky") + k);
    r.prvky.insert(combo->objectName(), combo);
    radek(QStringLiteral("LabelUkladatObrazky") + k, combo, 180);
    y += 8;
    // The buttons start at 146 and the last one ends at 292, above the picture's lower edge at
    // 338.
    for (const char *b : {"ButtonOtevrit", "ButtonVlozZeSchranky", "ButtonScannuj", "ButtonSmazat", "ButtonNajdiObal"}) {
        tlacitko(s, QString::fromLatin1(b) + k, r)->setGeometry(x, y, 200, 26);
        y += 30;
    }
}

} // namespace

// Draws five stars in a row, the first hvezd of them gold. A value below 0 gives five grey stars
// and one above 5 five gold ones.
QPixmap ObrazekHodnoceni(int hvezd)
{
    QPixmap pm(80, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        QPainterPath star;
        const QPointF c(8 + i * 16, 8.5);
        // Ten points 36 degrees apart, alternating between radius 7 and 3. The first is straight
        // up, since y grows downwards.
        for (int k = 0; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5;
            const double rad = k % 2 ? 3.0 : 7.0;
            const QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
            k ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(i < hvezd ? QColor(255, 200, 0) : QColor(235, 235, 235));
        p.drawPath(star);
    }
    return pm;
}

// Expects a fresh Ramec, because pages are appended to r.stranky and rows index it. Page and
// column numbers are used unchecked: a page must exist and a column must be 0 or 1.
void Postavit(QDialog *okno, Ramec &r, const QStringList &dolni, const std::vector<PrvekOkna> &prvky,
              bool obalyKnihy)
{
    Q_UNUSED(obalyKnihy);
    r.ScrollBox = new QScrollArea(okno);
    r.ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    r.ScrollBox->setFrameShape(QFrame::NoFrame);
    r.Panel = new QWidget;
    r.Panel->setObjectName(QStringLiteral("Panel"));
    r.prvky.insert(QStringLiteral("Panel"), r.Panel);

    r.TabControl1 = new QTabWidget(r.Panel);
    r.TabControl1->setObjectName(QStringLiteral("TabControl1"));
    r.prvky.insert(QStringLiteral("TabControl1"), r.TabControl1);
    auto *horni = new QWidget;
    horni->setObjectName(QStringLiteral("TabSheetHlavniUdaje"));
    r.TabControl1->addTab(horni, QString());
    r.stranky.push_back(horni);

    r.TabControl2 = new QTabWidget(r.Panel);
    r.TabControl2->setObjectName(QStringLiteral("TabControl2"));
    r.prvky.insert(QStringLiteral("TabControl2"), r.TabControl2);
    for (const QString &n : dolni) {
        auto *s = new QWidget;
        s->setObjectName(n);
        r.TabControl2->addTab(s, QString());
        r.stranky.push_back(s);
    }
    // Cover pages are not added to r.stranky, so no row can be placed on them.
    for (int n = 1; n <= 3; ++n) {
        auto *s = new QWidget;
        s->setObjectName(n == 1 ? QStringLiteral("TabSheetObal") : QStringLiteral("TabSheetObal%1").arg(n));
        r.TabControl2->addTab(s, QString());
        stranaObalu(s, n, r);
    }

    std::vector<std::array<int, 2>> y(r.stranky.size(), {8, 8});
    for (const PrvekOkna &p : prvky) {
        QWidget *s = r.stranky[size_t(p.stranka)];
        int &yy = y[size_t(p.stranka)][size_t(p.sloupec)];
        const int x = kSloupecX[p.sloupec];
        // One row gives 22 pixels, a memo of five rows 126.
        const int vyska = p.radku * kRadek - 4;
        int xPole = x + kSirkaStitku + 4;
        int sirka = kSirkaPole;
        if (p.stitek) {
            stitek(s, QString::fromLatin1(p.stitek), r)->setGeometry(x, yy, kSirkaStitku, 22);
            r.stitekOvladace.insert(QString::fromLatin1(p.ovladac), QString::fromLatin1(p.stitek));
        } else if (p.typ == Prvek::Check || p.typ == Prvek::Stitek || p.typ == Prvek::Linka) {
            // With no label, the control takes the label's space too: 118 + 4 + 214 = 336 pixels.
            xPole = x;
            sirka = kSirkaStitku + 4 + kSirkaPole;
        }
        if (p.tlacitko) {
            // Makes room for a 24-pixel button and a gap of 4, so the column's right edge stays
            // where it was.
            sirka -= 28;
            auto *b = new QToolButton(s);
            b->setObjectName(QString::fromLatin1(p.tlacitko));
            b->setText(QStringLiteral("…"));
            b->setGeometry(xPole + sirka + 4, yy, 24, 22);
            r.prvky.insert(b->objectName(), b);
        }
        QWidget *w = pole(s, p, r);
        if (p.typ == Prvek::Seznam) {
            // The list gives up the same 28 pixels for two stacked buttons. They reach down 48
            // pixels, so the row needs a height of at least two.
            w->setGeometry(xPole, yy, sirka - 28, vyska);
            for (int i = 0; i < 2; ++i) {
                auto *b = new QToolButton(s);
                b->setObjectName(i ? QStringLiteral("SpeedButtonSmazat") : QStringLiteral("SpeedButtonVlozit"));
                b->setText(i ? QStringLiteral("−") : QStringLiteral("+"));
                b->setGeometry(xPole + sirka - 24, yy + i * 26, 24, 22);
                r.prvky.insert(b->objectName(), b);
            }
        } else {
            w->setGeometry(xPole, yy, sirka, p.typ == Prvek::Linka ? 8 : vyska);
        }
        if (auto *panel = r.prvky.value(QString::fromLatin1(p.ovladac))->parentWidget(); panel && panel != s) {
            // A memo fills its panel.
            r.prvky.value(QString::fromLatin1(p.ovladac))->setGeometry(0, 0, sirka, vyska);
        }
        yy += p.typ == Prvek::Linka ? 12 : p.radku * kRadek;
    }

    int horniVyska = 0;
    for (int c = 0; c < 2; ++c) horniVyska = std::max(horniVyska, y[0][size_t(c)]);
    horniVyska = std::max(horniVyska, 304);
    // The minimum leaves room for the cover pages, which are not counted in y and whose picture
    // ends at 338.
    int dolniVyska = 345;
    for (size_t i = 1; i < y.size(); ++i)
        for (int c = 0; c < 2; ++c) dolniVyska = std::max(dolniVyska, y[i][size_t(c)]);
    const int sirkaPanelu = 700;
    // The extra 40 pixels are for the tab bar and frame. With heights of 304 and 345 the lower
    // control covers 352 to 737 in a panel 745 high.
    r.TabControl1->setGeometry(4, 4, sirkaPanelu - 8, horniVyska + 40);
    r.TabControl2->setGeometry(4, horniVyska + 48, sirkaPanelu - 8, dolniVyska + 40);
    r.Panel->resize(sirkaPanelu, horniVyska + dolniVyska + 96);
    // The panel was made without a parent; the scroll area takes ownership here. It keeps the size
    // just set and scrolls when the window is smaller.
    r.ScrollBox->setWidget(r.Panel);

    const char *nav[4] = {"dpNavigaceSpeedButtonFirst", "dpNavigaceSpeedButtonPrior", "dpNavigaceSpeedButtonNext",
                          "dpNavigaceSpeedButtonLast"};
    const char *ikony[4] = {"go-first", "go-previous", "go-next", "go-last"};
    const char *znaky[4] = {"|◀", "◀", "▶", "▶|"};
    for (int i = 0; i < 4; ++i) {
        // A child of the window, not of the panel, so it stays in place while the fields scroll.
        r.navigace[i] = tlacitko(okno, QString::fromLatin1(nav[i]), r);
        const QIcon ikona = QIcon::fromTheme(QString::fromLatin1(ikony[i]));
        if (ikona.isNull()) r.navigace[i]->setText(QString::fromUtf8(znaky[i]));
        else r.navigace[i]->setIcon(ikona);
    }
    r.ButtonUlozitNovy = tlacitko(okno, QStringLiteral("ButtonUlozitNovy"), r);
    r.ButtonUlozit = tlacitko(okno, QStringLiteral("ButtonUlozit"), r);
    r.ButtonStorno = tlacitko(okno, QStringLiteral("ButtonStorno"), r);
}

// Places the parts that depend on the window's size. For a height of 600 the scroll area ends at
// 540, the navigation buttons start at 547 and the others at 555.
void PoziceDleVysky(Ramec &r, int vyska, QWidget *navrhar)
{
    const int sirka = r.ScrollBox->parentWidget()->width();
    r.ScrollBox->setGeometry(0, 0, sirka, vyska - 98 + 38);
    for (int i = 0; i < 4; ++i) r.navigace[i]->setGeometry(8 + i * 34, vyska - 91 + 38, 32, 30);
    int x = sirka - 8;
    // Runs from right to left, so ButtonStorno is outermost. In a window 700 wide the buttons
    // start at 572, 452 and 332.
    for (QPushButton *b : {r.ButtonStorno, r.ButtonUlozit, r.ButtonUlozitNovy}) {
        x -= 120;
        b->setGeometry(x, vyska - 83 + 38, 116, 30);
    }
    // The designer's button is optional and goes right of the four navigation buttons, at 156.
    if (navrhar) navrhar->setGeometry(8 + 4 * 34 + 12, vyska - 83 + 38, 100, 30);
}

} // namespace Rozvrzeni
