/*
 * Lets the user choose up to six sort columns, each with a direction, for one list of the
 * catalogue. When the dialog is shown, FormShow fills the rows from the pairs kept in StavDotazu
 * for the active list. The add and remove buttons and the default button change widgets only.
 * ButtonPouzitClick turns the rows back into pairs, stores them with their sort clause and reopens
 * the list if a catalogue is open. The main window and the database are reached through the
 * replaceable functions in RazeniSluzby, so the defaults work without a window. NaplnSmerRazeni
 * has to run before NaplnRazeni, because it resets directions and switches off the rows that
 * NaplnRazeni then switches on.
 */
#include "databasewindows/uRazeniDatabaze.h"
#include "mainwindow/SpusteniDialogu.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "database/Databaze.h"
#include "database/Razeni.h"
#include "database/uDM.h"
#include "mainwindow/ListViews.h"
#include "widgets/DialogHelpers.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

TFormRazeniDatabaze *FormRazeniDatabaze = nullptr;

namespace {

GridColors::Mrizka mrizka(Seznam s)
{
    // There is no default branch, so a compiler can warn when a new list has no case here. The
    // return after the switch covers values outside the enumeration.
    switch (s) {
    case Seznam::Filmy: return GridColors::Mrizka::Filmy;
    case Seznam::Herci: return GridColors::Mrizka::Herci;
    case Seznam::Kontakty: return GridColors::Mrizka::Kontakty;
    case Seznam::Pujceni: return GridColors::Mrizka::Pujceni;
    case Seznam::Rezervace: return GridColors::Mrizka::Rezervace;
    case Seznam::Knihy: return GridColors::Mrizka::Knihy;
    case Seznam::Autori: return GridColors::Mrizka::Autori;
    }
    return GridColors::Mrizka::Filmy;
}

QString text(const char *sekce, const char *klic)
{
    return Texty::text(QString::fromLatin1(sekce), QString::fromLatin1(klic));
}

// Gives a pointer into DM, which keeps ownership. It is null before the data module exists, and
// otevritVDM turns that into an error text.
db::Query *dotazSeznamu(Seznam s)
{
    if (!DM)
        return nullptr;
    switch (s) {
    case Seznam::Filmy: return &DM->ADOQueryDatabaze;
    case Seznam::Herci: return &DM->ADOQueryHerci;
    case Seznam::Kontakty: return &DM->ADOQueryKontakty;
    case Seznam::Pujceni: return &DM->ADOQueryPujceni;
    case Seznam::Rezervace: return &DM->ADOQueryRezervace;
    case Seznam::Knihy: return &DM->ADOQueryDatabazeKnihy;
    case Seznam::Autori: return &DM->ADOQueryAutori;
    }
    return nullptr;
}

QString otevritVDM(Seznam s, const QString &sql)
{
    db::Query *q = dotazSeznamu(s);
    if (!q)
        return Texty::str(u"sSQLKatalogNeniOtevren");
    // The guard turns the display back on however the function is left, including the return from
    // the catch block, so a failed Open cannot leave the controls suspended.
    struct Pozastaveni {
        db::Query &q;
        explicit Pozastaveni(db::Query &query) : q(query) { q.DisableControls(); }
        ~Pozastaveni() { q.EnableControls(); }
    } pozastaveni(*q);
    if (s == Seznam::Filmy)
        Databaze::ObnovitMiniatury = true;
    else if (s == Seznam::Knihy)
        Databaze::ObnovitMiniaturyKnihy = true;
    // The query is closed before its SQL is replaced. A standard exception becomes the returned
    // text, because callers take an empty string as success.
    try {
        q->Close();
        q->setSQL(sql);
        q->Open();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

SluzbyRazeni vychoziSluzby()
{
    SluzbyRazeni s;
    // With no window bound there is no active list: -1 makes FormShow leave the table unselected
    // and the column boxes empty.
    s.aktivniSeznam = [] { return -1; };
    s.sloupceMrizky = [](Seznam seznam) { return GridColumns::navrh(mrizka(seznam)); };
    s.katalogOtevren = [] { return DM && !Databaze::CestaDatabaze.isEmpty(); };
    s.otevritSeznam = otevritVDM;
    return s;
}

// Matches the whole name, ignoring case, so a field that merely begins with the same letters stays
// available for sorting.
bool jeObal(const QString &pole)
{
    return pole.compare(QLatin1String("Obal"), Qt::CaseInsensitive) == 0
        || pole.compare(QLatin1String("Obal2"), Qt::CaseInsensitive) == 0
        || pole.compare(QLatin1String("Obal3"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The one shared set of services, built from the defaults on first use. The reference is writable,
// so a replaced function applies to each later call from the dialog.
SluzbyRazeni &RazeniSluzby()
{
    static SluzbyRazeni s = vychoziSluzby();
    return s;
}

// Assigns into the existing object, so references already taken from RazeniSluzby stay valid. It
// also drops the view pointer captured by PripojitRazeniKOknu.
void ObnovitVychoziSluzbyRazeni()
{
    RazeniSluzby() = vychoziSluzby();
}

// Both functions keep the bare pointer, so the views must outlive their use or the services must
// be reset first. The two database services are left as they were.
void PripojitRazeniKOknu(const ListViews *views)
{
    // The list the window's tabs show (ListViews decides which one that is).
    RazeniSluzby().aktivniSeznam = [views] {
        const std::optional<Seznam> s = views->AktivniSeznamStranky();
        return s ? IndexSeznamu(*s) : -1;
    };
    RazeniSluzby().sloupceMrizky = [views](Seznam s) {
        // A list without a grid falls back to the designed columns, so its sort can still be
        // edited.
        const ListGrid *grid = views->Mrizka(s);
        return grid ? grid->sloupce() : GridColumns::navrh(mrizka(s));
    };
}

TFormRazeniDatabaze::TFormRazeniDatabaze(QWidget *owner) : QDialog(owner)
{
    using namespace DialogHelpers;
    setObjectName(QStringLiteral("FormRazeniDatabaze"));
    setFixedSize(529, 396);

    TabItemRazeniDatabaze = named<QTabWidget>(this, "TabItemRazeniDatabaze");
    TabSheetRazeniDatabaze = addPage(TabItemRazeniDatabaze, "TabSheetRazeniDatabaze");

    auto *grid = new QGridLayout(TabSheetRazeniDatabaze);
    LabelTabulka = named<QLabel>(TabSheetRazeniDatabaze, "LabelTabulka");
    ComboBoxRazeniTabulka1 = named<QComboBox>(TabSheetRazeniDatabaze, "ComboBoxRazeniTabulka1");
    grid->addWidget(LabelTabulka, 0, 0);
    grid->addWidget(ComboBoxRazeniTabulka1, 0, 1, 1, 2);

    // Names of the remove buttons by row index. The first is null because row 1 has no remove
    // button.
    const char *odebrat[] = {nullptr, "SpeedButton22", "SpeedButton33", "SpeedButton44",
                             "SpeedButton55", "SpeedButton66"};
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        LabelPole[i] = new QLabel(TabSheetRazeniDatabaze);
        LabelPole[i]->setObjectName(QStringLiteral("LabelPole") + n);
        ComboBoxRazeniSloupec[i] = new QComboBox(TabSheetRazeniDatabaze);
        ComboBoxRazeniSloupec[i]->setObjectName(QStringLiteral("ComboBoxRazeniSloupec") + n);
        ComboBoxRazeni[i] = new QComboBox(TabSheetRazeniDatabaze);
        ComboBoxRazeni[i]->setObjectName(QStringLiteral("ComboBoxRazeni") + n);
        ComboBoxRazeni[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        grid->addWidget(LabelPole[i], i + 1, 0);
        grid->addWidget(ComboBoxRazeniSloupec[i], i + 1, 1);
        grid->addWidget(ComboBoxRazeni[i], i + 1, 2);
        // The arrays have no initializers in the class, so the places without a button are set to
        // null here; NastavitRadek tests for that.
        SpeedButton[i] = nullptr;
        SpeedButtonOdebrat[i] = nullptr;
        // Row 6 is the last, so it gets no add button.
        if (i < 5) {
            SpeedButton[i] = new QToolButton(TabSheetRazeniDatabaze);
            SpeedButton[i]->setObjectName(QStringLiteral("SpeedButton") + n);
            SpeedButton[i]->setText(QStringLiteral("+"));
            grid->addWidget(SpeedButton[i], i + 1, 3);
        }
        if (i > 0) {
            SpeedButtonOdebrat[i] = new QToolButton(TabSheetRazeniDatabaze);
            SpeedButtonOdebrat[i]->setObjectName(QString::fromLatin1(odebrat[i]));
            SpeedButtonOdebrat[i]->setText(QStringLiteral("−"));
            grid->addWidget(SpeedButtonOdebrat[i], i + 1, 4);
        }
    }
    LabelNapoveda1 = named<QLabel>(TabSheetRazeniDatabaze, "LabelNapoveda1");
    LabelNapoveda1->setWordWrap(true);
    LabelNapoveda2 = named<QLabel>(TabSheetRazeniDatabaze, "LabelNapoveda2");
    LabelNapoveda2->setWordWrap(true);
    grid->addWidget(LabelNapoveda1, 7, 0, 1, 5);
    grid->addWidget(LabelNapoveda2, 8, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(9, 1);

    ButtonPuvodni = named<QPushButton>(this, "ButtonPuvodni");
    ButtonPouzit = named<QPushButton>(this, "ButtonPouzit");
    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    // Without this, Enter pressed in one of the boxes could trigger a button, since push buttons
    // in a QDialog are auto-default.
    for (QPushButton *b : {ButtonPuvodni, ButtonPouzit, ButtonStorno})
        b->setAutoDefault(false);
    layOut(this, TabItemRazeniDatabaze, ButtonPuvodni, {ButtonPouzit, ButtonStorno});

    // Rows 2 to 6 start off.
    for (int r = 2; r <= 6; ++r)
        NastavitRadek(r, false);

    // The activated signal comes only from a choice by the user. NaplnRazeni can therefore set the
    // current table itself without starting this slot again.
    connect(ComboBoxRazeniTabulka1, &QComboBox::activated, this,
            &TFormRazeniDatabaze::ComboBoxRazeniTabulka1Change);
    void (TFormRazeniDatabaze::*pridat[])() = {
        &TFormRazeniDatabaze::SpeedButton1Click, &TFormRazeniDatabaze::SpeedButton2Click,
        &TFormRazeniDatabaze::SpeedButton3Click, &TFormRazeniDatabaze::SpeedButton4Click,
        &TFormRazeniDatabaze::SpeedButton5Click};
    void (TFormRazeniDatabaze::*odebratClick[])() = {
        &TFormRazeniDatabaze::SpeedButton22Click, &TFormRazeniDatabaze::SpeedButton33Click,
        &TFormRazeniDatabaze::SpeedButton44Click, &TFormRazeniDatabaze::SpeedButton55Click,
        &TFormRazeniDatabaze::SpeedButton66Click};
    // Pairs each button with its slot. For i = 0, the add button of row 1 gets SpeedButton1Click,
    // which opens row 2, and the remove button at index 1 gets SpeedButton22Click, which removes
    // row 2.
    for (int i = 0; i < 5; ++i) {
        connect(SpeedButton[i], &QToolButton::clicked, this, pridat[i]);
        connect(SpeedButtonOdebrat[i + 1], &QToolButton::clicked, this, odebratClick[i]);
    }
    connect(ButtonPuvodni, &QPushButton::clicked, this, &TFormRazeniDatabaze::ButtonPuvodniClick);
    connect(ButtonPouzit, &QPushButton::clicked, this, &TFormRazeniDatabaze::ButtonPouzitClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormRazeniDatabaze::ButtonStornoClick);
}

void TFormRazeniDatabaze::Preloz()
{
    const char *s = "FORMRAZENIDATABAZE";
    setWindowTitle(text(s, "FormRazeniDatabaze"));
    TabItemRazeniDatabaze->setTabText(0, text(s, "TabSheetRazeniDatabaze"));
    LabelTabulka->setText(text(s, "LabelTabulka"));
    // The temporary byte array behind constData lives until the end of the full statement, so the
    // pointer is valid throughout the call.
    for (int i = 0; i < 6; ++i)
        LabelPole[i]->setText(text(s, QStringLiteral("LabelPole%1").arg(i + 1).toLatin1().constData()));
    LabelNapoveda1->setText(text(s, "LabelNapoveda1"));
    LabelNapoveda2->setText(text(s, "LabelNapoveda2"));
    ButtonPuvodni->setText(text(s, "ButtonPuvodni"));
    ButtonPouzit->setText(text(s, "ButtonPouzit"));
    ButtonStorno->setText(text(s, "ButtonStorno"));
}

// The enabled state of the column box is the record of whether a row is in use; no separate flag
// exists. ButtonPouzitClick makes the same test.
bool TFormRazeniDatabaze::RadekZapnut(int radek) const
{
    return ComboBoxRazeniSloupec[radek - 1]->isEnabled();
}

// Switches the widgets of a row on or off but keeps what is selected in them; callers that drop a
// row clear its column themselves. With vcetneNazvu false the row's label keeps its current state.
void TFormRazeniDatabaze::NastavitRadek(int radek, bool zapnout, bool vcetneNazvu)
{
    const int i = radek - 1;
    if (vcetneNazvu)
        LabelPole[i]->setEnabled(zapnout);
    ComboBoxRazeniSloupec[i]->setEnabled(zapnout);
    ComboBoxRazeni[i]->setEnabled(zapnout);
    if (SpeedButton[i])
        SpeedButton[i]->setEnabled(zapnout);
    if (SpeedButtonOdebrat[i])
        SpeedButtonOdebrat[i]->setEnabled(zapnout);
}

// Cover columns are taken out for lists whose description has priznaky set. Filling, applying and
// restoring the default all go through here, so they work on the same set of columns.
QList<SloupecMrizky> TFormRazeniDatabaze::sloupce(Seznam s) const
{
    QList<SloupecMrizky> l = RazeniSluzby().sloupceMrizky(s);
    if (Popis(s).priznaky)
        l.removeIf([](const SloupecMrizky &c) { return jeObal(c.pole); });
    return l;
}

void TFormRazeniDatabaze::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Refilling then would throw away choices not yet applied.
    if (!event->spontaneous())
        FormShow();
}

void TFormRazeniDatabaze::FormShow()
{
    ComboBoxRazeniTabulka1->clear();
    // Items are added in list index order, so the position in this box can be passed straight to
    // SeznamPodleIndexu.
    for (int i = 0; i < PocetSeznamu; ++i)
        ComboBoxRazeniTabulka1->addItem(text("MAINFORM", Popis(SeznamPodleIndexu(i)).zalozka));
    ComboBoxRazeniTabulka1->setCurrentIndex(-1);
    // Must come before NaplnRazeni, which overwrites the default directions and enables the rows
    // that have a stored pair.
    NaplnSmerRazeni();
    const int aktivni = RazeniSluzby().aktivniSeznam();
    if (aktivni >= 0 && aktivni < PocetSeznamu) {
        NaplnRazeni(SeznamPodleIndexu(aktivni));
    } else {
        for (QComboBox *c : ComboBoxRazeniSloupec)
            c->clear();
    }
}

void TFormRazeniDatabaze::ComboBoxRazeniTabulka1Change()
{
    NaplnSmerRazeni();
    const int i = ComboBoxRazeniTabulka1->currentIndex();
    if (i >= 0 && i < PocetSeznamu)
        NaplnRazeni(SeznamPodleIndexu(i));
}

// These slots refill the columns only. Directions and enabled rows left from another list stay
// unless NaplnSmerRazeni is called first.
void TFormRazeniDatabaze::NaplnRazeniFilmy() { NaplnRazeni(Seznam::Filmy); }
void TFormRazeniDatabaze::NaplnRazeniHerci() { NaplnRazeni(Seznam::Herci); }
void TFormRazeniDatabaze::NaplnRazeniKontakty() { NaplnRazeni(Seznam::Kontakty); }
void TFormRazeniDatabaze::NaplnRazeniPujceni() { NaplnRazeni(Seznam::Pujceni); }
void TFormRazeniDatabaze::NaplnRazeniRezervace() { NaplnRazeni(Seznam::Rezervace); }
void TFormRazeniDatabaze::NaplnRazeniKnihy() { NaplnRazeni(Seznam::Knihy); }
void TFormRazeniDatabaze::NaplnRazeniAutori() { NaplnRazeni(Seznam::Autori); }

void TFormRazeniDatabaze::NaplnRazeni(Seznam s)
{
    ComboBoxRazeniTabulka1->setCurrentIndex(IndexSeznamu(s));

    const QList<SloupecMrizky> cols = sloupce(s);
    for (QComboBox *c : ComboBoxRazeniSloupec) {
        c->clear();
        for (const SloupecMrizky &col : cols)
            c->addItem(col.titulek);
        // Qt selects the first item added to an empty box. Left like that, all six rows would show
        // the same column and ButtonPouzitClick would report a duplicate.
        c->setCurrentIndex(-1);
    }

    const QString prefix = QLatin1String(Popis(s).prefix);
    const PoleRazeniT &pary = StavDotazu[s].PoleRazeni;
    // Pair i belongs to row i + 1. An inactive pair leaves its row empty, so gaps between the
    // stored pairs keep their place.
    for (int i = 0; i < PocetPoliRazeni; ++i) {
        const PolozkaRazeni &p = pary[i];
        if (!p.aktivni())
            continue;
        const QString jmeno = prefix + p.pole;
        // Stays -1 when the stored field is not among the offered columns; the row then shows no
        // column.
        int polozka = -1;
        for (const SloupecMrizky &col : cols) {
            if (col.jmeno.compare(jmeno, Qt::CaseInsensitive) == 0) {
                // The last item equal to the caption, when captions repeat.
                for (int k = ComboBoxRazeniSloupec[i]->count() - 1; k >= 0; --k)
                    if (ComboBoxRazeniSloupec[i]->itemText(k) == col.titulek) {
                        polozka = k;
                        break;
                    }
                break;
            }
        }
        ComboBoxRazeniSloupec[i]->setCurrentIndex(polozka);
        if (p.smer == QLatin1String("ASC"))
            ComboBoxRazeni[i]->setCurrentIndex(0);
        else if (p.smer == QLatin1String("DESC"))
            ComboBoxRazeni[i]->setCurrentIndex(1);
        // Row 1 is skipped because it is never switched off.
        if (i > 0)
            NastavitRadek(i + 1, true);
    }
}

// Item order matters: index 0 is ascending and index 1 descending, and both NaplnRazeni and
// ButtonPouzitClick rely on these positions.
void TFormRazeniDatabaze::NaplnSmerRazeni()
{
    for (QComboBox *c : ComboBoxRazeni) {
        c->clear();
        c->addItem(text("STRINGS", "sVzestupne"));
        c->addItem(text("STRINGS", "sSestupne"));
        c->setCurrentIndex(0);
    }
    for (int r = 2; r <= 6; ++r)
        NastavitRadek(r, false, false);
}

void TFormRazeniDatabaze::PridatRadek(int radek)
{
    NastavitRadek(radek + 1, true);
}

// Clears the row and moves later filled rows up by one. With A, B, C, D in rows 1 to 4, removing
// row 2 moves C to row 2 and D to row 3, and leaves row 4 off and empty.
void TFormRazeniDatabaze::OdebratRadek(int radek)
{
    NastavitRadek(radek, false);
    ComboBoxRazeniSloupec[radek - 1]->setCurrentIndex(-1);
    for (int k = radek + 1; k <= 6; ++k) {
        QComboBox *sloupecK = ComboBoxRazeniSloupec[k - 1];
        if (sloupecK->currentIndex() < 0)
            continue;
        // Copying the index is enough because NaplnRazeni fills the six column boxes with the same
        // items in the same order.
        ComboBoxRazeniSloupec[k - 2]->setCurrentIndex(sloupecK->currentIndex());
        ComboBoxRazeni[k - 2]->setCurrentIndex(ComboBoxRazeni[k - 1]->currentIndex());
        NastavitRadek(k - 1, true);
        NastavitRadek(k, false);
        sloupecK->setCurrentIndex(-1);
    }
}

// The single digit is the row the add button stands in, and the row below it is opened. In the
// remove slots the doubled digit is the row to remove.
void TFormRazeniDatabaze::SpeedButton1Click() { PridatRadek(1); }
void TFormRazeniDatabaze::SpeedButton2Click() { PridatRadek(2); }
void TFormRazeniDatabaze::SpeedButton3Click() { PridatRadek(3); }
void TFormRazeniDatabaze::SpeedButton4Click() { PridatRadek(4); }
void TFormRazeniDatabaze::SpeedButton5Click() { PridatRadek(5); }
void TFormRazeniDatabaze::SpeedButton22Click() { OdebratRadek(2); }
void TFormRazeniDatabaze::SpeedButton33Click() { OdebratRadek(3); }
void TFormRazeniDatabaze::SpeedButton44Click() { OdebratRadek(4); }
void TFormRazeniDatabaze::SpeedButton55Click() { OdebratRadek(5); }
void TFormRazeniDatabaze::SpeedButton66Click() { OdebratRadek(6); }

void TFormRazeniDatabaze::ButtonPouzitClick()
{
    const int index = ComboBoxRazeniTabulka1->currentIndex();
    if (index < 0 || index >= PocetSeznamu)
        return;
    const Seznam s = SeznamPodleIndexu(index);

    // Compares captions pairwise before anything is stored. If rows 1 and 3 show the same one, the
    // check stops at a = 0, b = 2, warns and leaves the dialog open.
    for (int a = 0; a < 6; ++a) {
        const QString ta = ComboBoxRazeniSloupec[a]->currentText();
        if (ta.isEmpty())
            continue;
        for (int b = a + 1; b < 6; ++b) {
            if (ComboBoxRazeniSloupec[b]->currentText() == ta) {
                TaskMessage(this, TaskIcon::Warning, text("STRINGS", "sVarovani"),
                            text("STRINGS", "sStejnePoleNesmiBytPouzitoVicekrat"));
                return;
            }
        }
    }

    const QList<SloupecMrizky> cols = sloupce(s);
    PoleRazeniT pary;
    for (int i = 0; i < PocetPoliRazeni; ++i) {
        const QString titulek = ComboBoxRazeniSloupec[i]->currentText();
        if (!ComboBoxRazeniSloupec[i]->isEnabled() || titulek.isEmpty())
            continue;
        QString pole;
        for (const SloupecMrizky &col : cols)
            if (col.titulek == titulek)
                pole = col.pole;   // the last such column in grid order
        const int smer = ComboBoxRazeni[i]->currentIndex();
        if (pole.isEmpty() || smer < 0 || smer > 1)
            continue;
        // The pair keeps the position of its row: row 2 with direction index 1 becomes pary[1]
        // with DESC. Skipped rows leave the default pair in place.
        pary[i] = PolozkaRazeni{pole, smer == 0 ? QStringLiteral("ASC") : QStringLiteral("DESC")};
    }

    StavSeznamu &stav = StavDotazu[s];
    // SestavitDotaz below is given just the list, not the pairs, so the new order and its clause
    // are written to the shared state first.
    stav.PoleRazeni = pary;
    stav.KlauzuleRazeni = SestavitRazeni(pary);

    // With no catalogue open there is no list to reopen: the sort is stored and
    // takes effect when a catalogue is opened.
    if (RazeniSluzby().katalogOtevren()) {
        const QString chyba = RazeniSluzby().otevritSeznam(s, SestavitDotaz(s));
        // The dialog stays open after an error so the user can choose again; the new sort is
        // already stored at this point.
        if (!chyba.isEmpty()) {
            TaskMessage(this, TaskIcon::Error, text("STRINGS", "sChyba"), chyba);
            return;
        }
    }
    accept();
}

void TFormRazeniDatabaze::ButtonPuvodniClick()
{
    // Prepares the rows only: the list's default order, ascending, alone.
    // Nothing is stored until ButtonPouzit.
    const int index = ComboBoxRazeniTabulka1->currentIndex();
    if (index < 0 || index >= PocetSeznamu)
        return;
    const Seznam s = SeznamPodleIndexu(index);
    // Switches rows 2 to 6 off and sets the directions to ascending, so only row 1 is left to
    // carry the default order.
    NaplnSmerRazeni();
    for (QComboBox *c : ComboBoxRazeniSloupec)
        c->setCurrentIndex(-1);
    const QString jmeno = QLatin1String(Popis(s).prefix) + QLatin1String(Popis(s).vychoziRazeni);
    for (const SloupecMrizky &col : sloupce(s)) {
        if (col.jmeno.compare(jmeno, Qt::CaseInsensitive) == 0) {
            // If no column bears the default name, this is not reached and row 1 stays empty.
            ComboBoxRazeniSloupec[0]->setCurrentIndex(ComboBoxRazeniSloupec[0]->findText(col.titulek));
            break;
        }
    }
}

// Nothing has to be undone, since changes to the rows live only in the widgets until
// ButtonPouzitClick stores them.
void TFormRazeniDatabaze::ButtonStornoClick()
{
    reject();
}

void ZobrazitRazeniDatabaze(QWidget *owner)
{
    SpustitDialog<TFormRazeniDatabaze>(owner, &FormRazeniDatabaze);
}
