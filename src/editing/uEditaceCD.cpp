/*
 * Builds and shows a modal dialog of album, track and loan fields. A static table of controls is
 * laid out into the shared frame Ramec, which maps object names to widgets; the constructor then
 * adds the parts the table doesn't cover and adjusts single fields through ovladac. Preloz walks
 * the list of caption names and puts texts on the window, tabs and controls it finds by those
 * names, so it has to run after construction. OtevritHudbu performs these steps in order and
 * publishes the open window in a global pointer for as long as the dialog lives.
 */
#include "editing/uEditaceCD.h"

#include "mainwindow/ImageList.h"
#include "texts/Texty.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>

using Rozvrzeni::Prvek;

namespace {
// Gives the table that Postavit lays out. The names in it become lookup keys: the constructor and
// Preloz fetch controls by the same strings, so renaming an entry here means renaming it there
// too.
const std::vector<Rozvrzeni::PrvekOkna> &prvky()
{
    // Built once on the first call and then shared, so the returned reference stays valid. A null
    // label name marks a control that carries its own caption, such as a check box; Preloz sets
    // the text on the control itself.
    static const std::vector<Rozvrzeni::PrvekOkna> p = {
        {0, 0, "LabelInterpret", "EditInterpret", Prvek::Edit},
        {0, 0, "LabelAlbum", "EditAlbum", Prvek::Edit},
        {0, 0, "LabelCisloDisku", "EditCisloDisku", Prvek::Spin},
        {0, 0, "LabelVlastniCisloDisku", "EditVlastniCisloDisku", Prvek::Edit},
        {0, 0, "LabelTypMedia", "EditTypMedia", Prvek::Edit},
        {0, 0, "LabelPocetDisku", "EditPocetDisku", Prvek::Spin},
        {0, 0, "LabelDatumVlozeni", "EditDatumVlozeni", Prvek::Edit},
        {0, 0, "LabelHodnoceni", "ComboBoxHodnoceni", Prvek::Combo, 1, "10|20|30|40|50|60|70|80|90|100"},
        {0, 0, "LabelVlastniHodnoceni", "ComboBoxVlastniHodnoceni", Prvek::Combo, 1, "|||||"},

        {1, 0, "LabelZanr", "EditZanr", Prvek::Edit},
        {1, 0, "LabelCelkovaDelkaDisku", "EditCelkovaDelkaDisku", Prvek::Edit},
        {1, 0, "LabelVydavatelstvi", "EditVydavatelstvi", Prvek::Edit},
        {1, 0, "LabelRokVydani", "EditRokVydani", Prvek::Edit},
        {1, 0, "LabelZeme", "EditZeme", Prvek::Edit},
        {1, 1, "LabelPoznamkaCD", "EditPoznamkaCD", Prvek::Edit},
        {1, 1, "LabelOceneni", "EditOceneni", Prvek::Edit},
        {1, 1, "LabelURL", "EditURL", Prvek::Edit},
        {1, 1, "LabelZvuk", "EditZvuk", Prvek::Edit},
        {1, 1, "LabelObsazeni", "EditObsazeni", Prvek::Edit},

        {2, 0, "LabelDatumPorizeni", "EditDatumPorizeni", Prvek::Edit},
        {2, 0, "LabelCenaMedia", "EditCenaMedia", Prvek::Edit},
        {2, 0, "LabelUmisteni", "EditUmisteni", Prvek::Edit},
        {2, 0, "LabelVlastniPole1", "EditVlastniPole1", Prvek::Edit},
        {2, 0, "LabelVlastniPole2", "EditVlastniPole2", Prvek::Edit},
        {2, 0, "LabelVlastniPole3", "EditVlastniPole3", Prvek::Edit},
        {2, 0, nullptr, "CheckBoxVlastniCheckBox", Prvek::Check},
        {2, 0, nullptr, "CheckBoxVyrazeno", Prvek::Check},
        {2, 0, nullptr, "CheckBoxOriginal", Prvek::Check},
        {2, 1, "LabelPujcenoKomu", "EditPujcenoKomu", Prvek::Kontakt},
        {2, 1, "LabelDatumPujceni", "EditDatumPujceni", Prvek::Edit},
        {2, 1, "LabelDatumVraceni", "EditDatumVraceni", Prvek::Edit},
        {2, 1, nullptr, "CheckBoxPujceno", Prvek::Check},
        {2, 1, nullptr, "LabelPocetPujceni", Prvek::Stitek},
        {2, 1, nullptr, "LabelVlastniPocitadlo", Prvek::Stitek},
        {2, 1, "LabelRezervace", "EditRezervace", Prvek::Kontakt},
        {2, 1, "LabelDatumRezervace", "EditDatumRezervace", Prvek::Edit},
        {2, 1, nullptr, "CheckBoxRezervace", Prvek::Check},
    };
    return p;
}
} // namespace

// Names everything that gets a caption. Each entry serves both as an object name to look up and,
// through klic in Preloz, as the key of its text.
const QStringList &TFormEditaceHudba::Titulky()
{
    static const QStringList t = [] {
        QStringList l{QStringLiteral("FormEditaceHudba"), QStringLiteral("TabSheetHlavniUdaje"),
                      QStringLiteral("TabSheetUdajeCD"), QStringLiteral("TabSheetObal"), QStringLiteral("TabSheetObal2"),
                      QStringLiteral("TabSheetObal3"), QStringLiteral("TabSheetUdajeDisk")};
        for (const char *n : {"LabelInterpret", "LabelAlbum", "LabelCisloDisku", "LabelVlastniCisloDisku",
                              "LabelTypMedia", "LabelPocetDisku", "LabelHodnoceni", "LabelVlastniHodnoceni",
                              "LabelZanr", "LabelZvuk", "LabelRokVydani", "LabelVydavatelstvi", "LabelZeme",
                              "LabelCelkovaDelkaDisku", "LabelObsazeni", "LabelPoznamkaCD", "LabelURL", "LabelOceneni",
                              "LabelDatumPorizeni", "LabelCenaMedia", "LabelUmisteni", "LabelZmeneno", "LabelZmenenoKym",
                              "LabelVlastniPole1", "LabelVlastniPole2", "LabelVlastniPole3", "LabelPujcenoKomu",
                              "LabelDatumPujceni", "LabelDatumVraceni", "LabelPocetPujceni", "LabelVlastniPocitadlo",
                              "LabelRezervace", "LabelDatumRezervace"})
            l << QString::fromLatin1(n);
        // The first cover page has no suffix, the others add 2 and 3: LabelCestaKObrazku,
        // LabelCestaKObrazku2, LabelCestaKObrazku3.
        for (const QString k : {QString(), QStringLiteral("2"), QStringLiteral("3")})
            for (const char *n : {"LabelCestaKObrazku", "LabelVelikostObrazku", "LabelUmisteniObrazku"})
                l << QString::fromLatin1(n) + k;
        for (const char *n : {"CheckBoxOriginal", "CheckBoxVyrazeno", "CheckBoxVlastniCheckBox", "CheckBoxPujceno",
                              "CheckBoxRezervace", "ButtonNactiUdaje", "ButtonUlozitNovy", "ButtonUlozit",
                              "ButtonStorno"})
            l << QString::fromLatin1(n);
        for (const QString k : {QString(), QStringLiteral("2"), QStringLiteral("3")})
            for (const char *n : {"ButtonOtevrit", "ButtonVlozZeSchranky", "ButtonScannuj", "ButtonSmazat"})
                l << QString::fromLatin1(n) + k;
        // These four are the names whose text key differs from the object name; klic in Preloz
        // translates them.
        l << QStringLiteral("LabelDatumVlozeni") << QStringLiteral("ButtonNajdiObal") << QStringLiteral("ButtonNajdiObal2")
          << QStringLiteral("ButtonNajdiObal3");
        return l;
    }();
    return t;
}

TFormEditaceHudba::TFormEditaceHudba(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormEditaceHudba"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Must come before the rest of the constructor, which reads the pages in Ramec.stranky and
    // looks up controls in Ramec.prvky.
    Rozvrzeni::Postavit(this, Ramec, {QStringLiteral("TabSheetUdajeCD"), QStringLiteral("TabSheetUdajeDisk")}, prvky(),
                        false);
    // Buttons without an action are shown disabled; the cover storage combos have no items.
    auto *nacti = new QPushButton(Ramec.stranky[0]);
    nacti->setObjectName(QStringLiteral("ButtonNactiUdaje"));
    nacti->setGeometry(480, 228, 196, 26);
    // Controls made by hand are entered in the map as well; without this ovladac returns null for
    // the name and Preloz skips the caption.
    Ramec.prvky.insert(nacti->objectName(), nacti);
    for (auto [n, y] : {std::pair{"LabelZmeneno", 262}, std::pair{"LabelZmenenoKym", 282}}) {
        auto *l = new QLabel(Ramec.stranky[0]);
        l->setObjectName(QString::fromLatin1(n));
        l->setGeometry(352, y, 330, 20);
        Ramec.prvky.insert(l->objectName(), l);
    }
    auto *nahled = new QLabel(Ramec.stranky[0]);
    nahled->setObjectName(QStringLiteral("ImageNahled"));
    nahled->setFrameShape(QFrame::StyledPanel);
    nahled->setGeometry(480, 8, 196, 214);
    // Puts a star just right of each required field. The label shares the field's parent, so x and
    // y are in the same coordinates, and the field must already have its final width.
    for (auto [n, e] : {std::pair{"LabelPovinne", "EditInterpret"}, std::pair{"LabelPovinne2", "EditCisloDisku"}}) {
        QWidget *w = ovladac(QString::fromLatin1(e));
        auto *l = new QLabel(QStringLiteral("*"), w->parentWidget());
        l->setObjectName(QString::fromLatin1(n));
        l->setGeometry(w->x() + w->width() + 2, w->y(), 10, 22);
    }
    // ovladac gives null for an unknown name and the result is used unchecked, so each name listed
    // here has to exist in the table above.
    for (const char *n : {"EditDatumVlozeni", "EditDatumPorizeni", "EditDatumPujceni", "EditDatumVraceni",
                          "EditDatumRezervace"})
        qobject_cast<QLineEdit *>(ovladac(QString::fromLatin1(n)))->setReadOnly(true);
    // An explicit hide lasts when the dialog is shown. The controls stay in the map, so Preloz
    // still gives them their captions.
    for (const char *n : {"LabelRezervace", "EditRezervace", "LabelDatumRezervace", "EditDatumRezervace",
                          "CheckBoxRezervace"})
        ovladac(QString::fromLatin1(n))->setVisible(false);
    auto *cena = ovladac(QStringLiteral("EditCenaMedia"));
    // Frees 40 pixels on the right for the label below: a gap of 4 plus its width of 36 fills
    // exactly that space. The resize has to come first, because the label's x is computed from the
    // new width.
    cena->resize(cena->width() - 40, cena->height());
    auto *mena = new QLabel(cena->parentWidget());
    mena->setObjectName(QStringLiteral("LabelMena"));
    mena->setGeometry(cena->x() + cena->width() + 4, cena->y(), 36, 22);

    // Ten disc tabs under the album data; the first holds the track grid and its toolbar.
    QWidget *album = Ramec.stranky[1];
    SpTBXTabControl1 = new QTabWidget(album);
    SpTBXTabControl1->setObjectName(QStringLiteral("SpTBXTabControl1"));
    // The top is 8 + 5 * 26 + 4 = 142, below the five rows that the table gives each column of
    // this page. A sixth row there would need a larger factor.
    SpTBXTabControl1->setGeometry(8, 8 + 5 * 26 + 4, 676, 200);
    for (int i = 1; i <= 10; ++i) {
        // Created without a parent because addTab hands the page over to the tab widget.
        auto *s = new QWidget;
        s->setObjectName(QStringLiteral("TabItemDisk%1").arg(i));
        SpTBXTabControl1->addTab(s, ImageList_16x16.ikona(Obrazek::Hudba), QString());
        if (i == 1) {
            auto *lista = new QToolBar(s);
            lista->setGeometry(0, 0, 670, 28);
            for (auto [n, w] : {std::pair{"EditCislo", 50}, std::pair{"EditNazev", 380}, std::pair{"EditDelka", 80}}) {
                auto *e = new QLineEdit;
                e->setObjectName(QString::fromLatin1(n));
                e->setFixedWidth(w);
                lista->addWidget(e);
                Ramec.prvky.insert(e->objectName(), e);
            }
            auto *grid = new QTableWidget(0, 3, s);
            grid->setObjectName(QStringLiteral("DBGridSkladby"));
            grid->horizontalHeader()->setStretchLastSection(true);
            grid->setGeometry(0, 30, 670, 136);
            Ramec.prvky.insert(grid->objectName(), grid);
        }
    }
    // Runs after the last button is created, since it reaches just the children that exist now. It
    // covers the buttons built by Postavit as well as the one added above.
    for (QWidget *w : findChildren<QPushButton *>()) w->setEnabled(false);
    resize(722, 698);
}

// Resolves each name in turn as the window itself, then as a tab page, then as a control. A name
// that matches none of them is passed over silently.
void TFormEditaceHudba::Preloz()
{
    const QString sekce = QStringLiteral("FORMEDITACEHUDBA");
    // Maps an object name to its text key. The prefix ButtonNajdiObal is 15 characters long, so
    // mid(15) keeps just the suffix: ButtonNajdiObal2 becomes ButtonNajdi2, and ButtonNajdiObal
    // becomes ButtonNajdi.
    auto klic = [](const QString &n) {
        if (n == QLatin1String("LabelDatumVlozeni")) return QStringLiteral("LabelDatumvlozeni");
        if (n.startsWith(QLatin1String("ButtonNajdiObal"))) return QStringLiteral("ButtonNajdi") + n.mid(15);
        return n;
    };
    for (const QString &n : Titulky()) {
        const QString text = Texty::text(sekce, klic(n));
        if (n == QLatin1String("FormEditaceHudba")) {
            setWindowTitle(text);
            continue;
        }
        bool strana = false;
        // A tab's caption belongs to the tab widget, not to the page, so the page is searched for
        // by object name in both tab controls and the text is set by index.
        for (QTabWidget *t : {Ramec.TabControl1, Ramec.TabControl2})
            for (int i = 0; i < t->count(); ++i)
                if (t->widget(i)->objectName() == n) {
                    t->setTabText(i, text);
                    strana = true;
                }
        if (strana) continue;
        QWidget *w = ovladac(n);
        // The casts choose the setter by widget type. They yield null for a null pointer too, so
        // an unknown name falls through all three.
        if (auto *l = qobject_cast<QLabel *>(w)) l->setText(text);
        else if (auto *c = qobject_cast<QCheckBox *>(w)) c->setText(text);
        else if (auto *b = qobject_cast<QPushButton *>(w)) b->setText(text);
    }
}

// Accepting the keys here keeps them from QDialog, which would otherwise close the window on
// Escape and look for a default button on Enter. Other keys keep their normal handling.
void TFormEditaceHudba::keyPressEvent(QKeyEvent *e)
{
    // Escape and Enter go to buttons that have no action: nothing follows.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Arranges the controls again for the new height. It relies on Ramec being filled, which the
// constructor does before it sets the size.
void TFormEditaceHudba::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    Rozvrzeni::PoziceDleVysky(Ramec, height(), nullptr);
}

void OtevritHudbu(QWidget *owner)
{
    TFormEditaceHudba okno(owner);
    FormEditaceHudba = &okno;
    // Clears the global pointer on every way out, including an exception from exec. Declared after
    // okno, it is destroyed first, so the pointer is null before the window goes away.
    struct Uvolnit {
        ~Uvolnit() { FormEditaceHudba = nullptr; }
    } uvolnit;
    // The window isn't visible yet; Qt remembers this field and gives it the focus once the dialog
    // is activated.
    okno.ovladac(QStringLiteral("EditInterpret"))->setFocus();
    okno.Preloz();
    okno.exec();
}
