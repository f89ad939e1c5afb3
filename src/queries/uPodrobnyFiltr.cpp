/*
 * Builds one filter for a chosen list from up to six rows of column, operator and text, and hands
 * it to ListViews. FormShow picks the list, NaplnitSloupce loads its captions into the column
 * choices, and ButtonFiltrujClick reads the rows back, has SestavitPodrobnyFiltr join them and
 * stores the result through ZmenitSeznam. Captions and combo positions are the link between the
 * controls and the data, so the order of the two key tables matters.
 */
#include "queries/uPodrobnyFiltr.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include "database/FiltrPanelu.h"
#include "mainwindow/ListViews.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

using DialogHelpers::named;

namespace {
// The position in this table is the position in ComboBoxFiltrTabulka1, which SeznamPodleIndexu and
// IndexSeznamu turn into a Seznam and back. Reordering it alone would filter another list than the
// one named.
const char16_t *const kSeznamy[PocetSeznamu] = {u"TabSheetFilmy",     u"TabSheetHerci", u"TabSheetKontakty",
                                                u"TabSheetPujceni",   u"TabSheetRezervace", u"TabSheetKnihy",
                                                u"TabSheetAutori"};
// ButtonFiltrujClick passes the chosen position on as the row's podminka, so the order here is a
// code and not just a display order: sZacinana is sent as 1.
const char16_t *const kPodminky[PocetPodminekFiltru] = {u"sObsahuje",       u"sZacinana",   u"sKonciNa",
                                                        u"sRovnaSe",        u"sNeobsahujeText", u"sNerovnaSe",
                                                        u"sJeVetsi",        u"sJeMensi"};
// Numbers start at 1 while the arrays start at 0: row 0 gets LabelPole1. Preloz looks the labels'
// texts up by these names.
QString jmeno(const char *zaklad, int n) { return QLatin1String(zaklad) + QString::number(n); }
}

TFormPodrobnyFiltr::TFormPodrobnyFiltr(ListViews &views, QAction *tlacitko, QWidget *owner)
    : QDialog(owner), m_views(views), m_tlacitko(tlacitko)
{
    setObjectName(QStringLiteral("FormPodrobnyFiltr"));
    PageControl = named<QTabWidget>(this, "PageControl1");
    TabSheetPodrobnyFiltr = DialogHelpers::addPage(PageControl, "TabSheetPodrobnyFiltr");
    auto *grid = new QGridLayout(TabSheetPodrobnyFiltr);
    LabelTabulka = named<QLabel>(TabSheetPodrobnyFiltr, "LabelTabulka");
    ComboBoxFiltrTabulka1 = named<QComboBox>(TabSheetPodrobnyFiltr, "ComboBoxFiltrTabulka1");
    grid->addWidget(LabelTabulka, 0, 0);
    grid->addWidget(ComboBoxFiltrTabulka1, 0, 1, 1, 2);
    for (int i = 0; i < PocetRadku; ++i) {
        LabelPole[i] = new QLabel(TabSheetPodrobnyFiltr);
        LabelPole[i]->setObjectName(jmeno("LabelPole", i + 1));
        ComboBoxFiltrSloupec[i] = new QComboBox(TabSheetPodrobnyFiltr);
        ComboBoxFiltrSloupec[i]->setObjectName(jmeno("ComboBoxFiltrSloupec", i + 1));
        ComboBoxFiltrPodminka[i] = new QComboBox(TabSheetPodrobnyFiltr);
        ComboBoxFiltrPodminka[i]->setObjectName(jmeno("ComboBoxFiltrPodminka", i + 1));
        EditFiltrText[i] = new QLineEdit(TabSheetPodrobnyFiltr);
        EditFiltrText[i]->setObjectName(jmeno("EditFiltrText", i + 1));
        EditFiltrText[i]->setMinimumWidth(180);
        // Preloz fixes the window's size without filling the column choices, so their width has to
        // come from this minimum.
        ComboBoxFiltrSloupec[i]->setMinimumWidth(170);
        ComboBoxFiltrPodminka[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        grid->addWidget(LabelPole[i], i + 1, 0);
        grid->addWidget(ComboBoxFiltrSloupec[i], i + 1, 1);
        grid->addWidget(ComboBoxFiltrPodminka[i], i + 1, 2);
        grid->addWidget(EditFiltrText[i], i + 1, 3);
        if (i < PocetRadku - 1) {
            SpeedButton[i] = new QToolButton(TabSheetPodrobnyFiltr);
            SpeedButton[i]->setObjectName(jmeno("SpeedButton", i + 1));
            SpeedButton[i]->setText(QStringLiteral("+"));
            SpeedButton[i]->setAutoRaise(true);
            grid->addWidget(SpeedButton[i], i + 1, 4);
            connect(SpeedButton[i], &QToolButton::clicked, this, [this, i] { SpeedButtonClick(i + 1); });
        }
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(PocetRadku + 1, 1);
    ButtonPuvodni = named<QPushButton>(this, "ButtonPuvodni");
    ButtonFiltruj = named<QPushButton>(this, "ButtonFiltruj");
    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    ButtonFiltruj->setDefault(true);
    DialogHelpers::layOut(this, PageControl, ButtonPuvodni, {ButtonFiltruj, ButtonStorno});
    // Only the first row starts enabled; each button then opens the next row together with that
    // row's own button, if it has one.
    for (int r = 1; r < PocetRadku; ++r)
        povolitRadek(r, false);

    connect(ComboBoxFiltrTabulka1, &QComboBox::currentIndexChanged, this, &TFormPodrobnyFiltr::ComboBoxFiltrTabulka1Change);
    connect(ButtonPuvodni, &QPushButton::clicked, this, &TFormPodrobnyFiltr::ButtonPuvodniClick);
    connect(ButtonFiltruj, &QPushButton::clicked, this, &TFormPodrobnyFiltr::ButtonFiltrujClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormPodrobnyFiltr::ButtonStornoClick);
}

void TFormPodrobnyFiltr::Preloz()
{
    const QString sekce = QStringLiteral("FORMPODROBNYFILTR");
    auto t = [&sekce](const QString &key) { return Texty::text(sekce, key); };
    setWindowTitle(t(QStringLiteral("FormPodrobnyFiltr")));
    PageControl->setTabText(0, t(QStringLiteral("TabSheetPodrobnyFiltr")));
    LabelTabulka->setText(t(QStringLiteral("LabelTabulka")));
    // Labels and buttons use their object names as text keys, so renaming a control also changes
    // the text it asks for.
    for (QLabel *l : LabelPole)
        l->setText(t(l->objectName()));
    for (QPushButton *b : {ButtonPuvodni, ButtonFiltruj, ButtonStorno})
        b->setText(t(b->objectName()));
    // The operators are sized by their names: the fixed size is taken with them filled.
    NaplnitPodminky();
    setFixedSize(sizeHint());
}

// Typed texts and enabled rows are left as they were; only the choices are refilled. When no list
// is active the column choices keep their contents too.
void TFormPodrobnyFiltr::FormShow()
{
    {
        // Adding the first item to an empty combo box selects it; unblocked, that would run
        // ComboBoxFiltrTabulka1Change and load the columns of the first list.
        const QSignalBlocker ticho(ComboBoxFiltrTabulka1);
        ComboBoxFiltrTabulka1->clear();
        for (const char16_t *key : kSeznamy)
            ComboBoxFiltrTabulka1->addItem(Texty::text(u"MAINFORM", key));
        ComboBoxFiltrTabulka1->setCurrentIndex(-1);
    }
    // The films and books pages count whichever of their tabs shows; music chooses none.
    if (const std::optional<Seznam> s = m_views.AktivniSeznamStranky())
        NaplnitSloupce(*s);
    NaplnitPodminky();
}

void TFormPodrobnyFiltr::NaplnitSloupce(Seznam s)
{
    {
        // The change of index must not call this method again through ComboBoxFiltrTabulka1Change.
        const QSignalBlocker ticho(ComboBoxFiltrTabulka1);
        ComboBoxFiltrTabulka1->setCurrentIndex(IndexSeznamu(s));
    }
    const QStringList titulky = m_views.TitulkySloupcu(s);
    QString vychozi;
    const ListGrid *g = m_views.Mrizka(s);
    // The default column is known by its field name, but the choices hold captions, so it is
    // translated through the grid.
    const int i = g->indexPole(QLatin1String(Popis(s).vychoziSloupecFiltru));
    if (i >= 0)
        vychozi = g->sloupec(i).titulek;
    for (QComboBox *c : ComboBoxFiltrSloupec) {
        c->clear();
        c->addItems(titulky);
        // A caption not in the list gives -1 and leaves the choice empty; of equal captions the
        // last is taken, so in {A, B, A} the caption A selects 2.
        c->setCurrentIndex(int(titulky.lastIndexOf(vychozi)));
    }
    for (QComboBox *c : ComboBoxFiltrPodminka)
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

void TFormPodrobnyFiltr::NaplnitPodminky()
{
    for (QComboBox *c : ComboBoxFiltrPodminka) {
        c->clear();
        for (const char16_t *key : kPodminky)
            c->addItem(Texty::str(key));
        c->setCurrentIndex(0);
    }
}

void TFormPodrobnyFiltr::ComboBoxFiltrTabulka1Change(int index)
{
    if (index >= 0 && index < PocetSeznamu)
        NaplnitSloupce(SeznamPodleIndexu(index));
}

void TFormPodrobnyFiltr::povolitRadek(int radek, bool on)
{
    LabelPole[radek]->setEnabled(on);
    ComboBoxFiltrSloupec[radek]->setEnabled(on);
    ComboBoxFiltrPodminka[radek]->setEnabled(on);
    EditFiltrText[radek]->setEnabled(on);
    if (radek < PocetRadku - 1)
        SpeedButton[radek]->setEnabled(on);
}

void TFormPodrobnyFiltr::SpeedButtonClick(int n)
{
    // Button number n sits in row index n - 1, so n itself is the index of the next row: button 1
    // enables index 1, the second row.
    if (n >= 1 && n < PocetRadku)
        povolitRadek(n, true);
}

void TFormPodrobnyFiltr::ButtonPuvodniClick()
{
    // Disabling goes together with clearing the texts: ButtonFiltrujClick reads all six texts
    // without asking which rows are enabled.
    for (int r = 1; r < PocetRadku; ++r)
        povolitRadek(r, false);
    for (QLineEdit *e : EditFiltrText)
        e->clear();
    const int index = ComboBoxFiltrTabulka1->currentIndex();
    if (index >= 0 && index < PocetSeznamu)
        NaplnitSloupce(SeznamPodleIndexu(index));
    NaplnitPodminky();
}

void TFormPodrobnyFiltr::ButtonFiltrujClick()
{
    bool necoVyplneno = false;
    for (const QLineEdit *e : EditFiltrText)
        necoVyplneno = necoVyplneno || !e->text().isEmpty();
    if (!necoVyplneno)
        return;
    const int index = ComboBoxFiltrTabulka1->currentIndex();
    if (index < 0 || index >= PocetSeznamu) {
        accept();
        return;
    }
    const Seznam s = SeznamPodleIndexu(index);
    QList<RadekFiltru> radky;
    for (int i = 0; i < PocetRadku; ++i) {
        RadekFiltru r;
        r.text = EditFiltrText[i]->text();
        r.podminka = ComboBoxFiltrPodminka[i]->currentIndex();
        // The caption is resolved to a field and its kind only for rows with text; empty rows are
        // still passed on, with pole and druh at their defaults.
        if (!r.text.isEmpty()) {
            const ListViews::PoleFiltru p = m_views.PolePodleTitulku(s, ComboBoxFiltrSloupec[i]->currentText());
            r.pole = p.pole;
            r.druh = p.druh;
        }
        radky << r;
    }
    const KusFiltru k = SestavitPodrobnyFiltr(radky);
    // The error comes back as a text key; returning before ZmenitSeznam leaves the list's present
    // filter alone and the dialog open for a correction.
    if (!k.chybaKlic.isEmpty()) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(k.chybaKlic));
        return;
    }
    // A refused reopen puts the list back as it was and shows the error; the dialog stays.
    if (!m_views.ZmenitSeznam(s, [&k](StavSeznamu &st) { st.FiltrPodrobny = k.kus; }))
        return;
    if (m_tlacitko)
        m_tlacitko->setChecked(true);
    accept();
}

void TFormPodrobnyFiltr::ButtonStornoClick()
{
    reject();
}
