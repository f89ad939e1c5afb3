/*
 * Edits one actor or author in a modal card that works directly on the shared query behind the
 * list. The opener sets the mode, opens the list, fills or empties the controls and takes a
 * snapshot; later comparisons with that snapshot decide whether closing must ask about saving. A
 * save appends or edits a row according to the mode, posts it and reopens the list. Mode and
 * change state live outside the window and are reached through pointers in the descriptor, so they
 * outlast the card. Ending the card cancels a row still pending in the query.
 */
#include "editing/KartaOsoby.h"

#include "editing/uEditaceAutori.h"
#include "editing/uEditaceHerci.h"

#include "database/Databaze.h"
#include "database/uDM.h"
#include "editing/CodeListPickers.h"
#include "editing/BehOkna.h"
#include "editing/OtazkyEditace.h"
#include "settings/Nastaveni.h"
#include "mainwindow/uCalendar.h"
#include "platform/DateHelper.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "texts/PricinaZdroje.h"
#include "texts/Texty.h"
#include "widgets/MemoEdit.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Empty in normal running; the opener passes it to BehOkna with each card.
PersonCardTest::Hook g_hook;

// The descriptors hold the addresses of the program-wide mode and change state, not copies, so a
// write through popis is seen by everyone who reads the Editace variables.
const PopisKarty kHerec{DruhOsoby::Herec, "FormEditaceHerci", u"FORMEDITACEHERCI", "Ciselnik_Hlavni_role",
                        "Hlavni_role", "EditHerec", "LabelHerec", Seznam::Herci, QSize(464, 403),
                        &Editace::RezimEditaceHerce, &Editace::StavZmenHerce};
const PopisKarty kAutor{DruhOsoby::Autor, "FormEditaceAutori", u"FORMEDITACEAUTORI", "Ciselnik_Autor", "Autor",
                        "EditAutor", "LabelAutor", Seznam::Autori, QSize(461, 403),
                        &Editace::RezimEditaceAutora, &Editace::StavZmenAutora};

// The six columns in control order.
const char *const kSloupce[] = {nullptr, "Datum_narozeni", "Datum_umrti", "Misto_narozeni", "Oceneni", "Zivotopis"};

// Keeps the controls bound to the query quiet for the length of a scope. The destructor switches
// them on again even when an exception leaves the scope, so the query must outlive this object.
struct Pozastavit {
    db::Query &q;
    explicit Pozastavit(db::Query &query) : q(query) { q.DisableControls(); }
    ~Pozastavit() { q.EnableControls(); }
};

// True while the query holds an edited or inserted row not yet posted or cancelled.
bool jeRozpracovany(const db::Query &q)
{
    return q.State() == db::DataSetState::dsEdit || q.State() == db::DataSetState::dsInsert;
}

} // namespace

// DM is read at each call, because the constant descriptors are set up at program start and can't
// hold a reference to its queries.
db::Query &PopisKarty::dotaz() const { return druh == DruhOsoby::Herec ? DM->ADOQueryHerci : DM->ADOQueryAutori; }

const PopisKarty &popisKarty(DruhOsoby druh) { return druh == DruhOsoby::Herec ? kHerec : kAutor; }

void PersonCardTest::setHook(Hook hook) { g_hook = std::move(hook); }
void PersonCardTest::clearHook() { g_hook = nullptr; }

// Builds the controls without texts; Preloz supplies them later, with the object names as keys.
// Renaming a label or button here therefore also changes which text it gets.
TKartaOsoby::TKartaOsoby(DruhOsoby druh, QWidget *owner) : QDialog(owner), popis(popisKarty(druh))
{
    setObjectName(QString::fromLatin1(popis.formular));
    auto pojmenovat = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    TabControlHlavniUdaje = pojmenovat(new QTabWidget(this), "TabControlHlavniUdaje");
    TabSheetHlavniUdaje = pojmenovat(new QWidget, "TabSheetHlavniUdaje");
    TabControlHlavniUdaje->addTab(TabSheetHlavniUdaje, QString());

    LabelJmeno = pojmenovat(new QLabel, popis.labelJmeno);
    LabelPovinne2 = pojmenovat(new QLabel(QStringLiteral("*")), "LabelPovinne2");
    LabelDatumNarozeni = pojmenovat(new QLabel, "LabelDatumNarozeni");
    LabelDatumUmrti = pojmenovat(new QLabel, "LabelDatumUmrti");
    LabelMistoNarozeni = pojmenovat(new QLabel, "LabelMistoNarozeni");
    LabelOceneni = pojmenovat(new QLabel, "LabelOceneni");
    LabelZivotopis = pojmenovat(new QLabel, "LabelZivotopis");
    EditJmeno = pojmenovat(new QLineEdit, popis.editJmeno);
    EditDatumNarozeni = pojmenovat(new QLineEdit, "EditDatumNarozeni");
    EditDatumUmrti = pojmenovat(new QLineEdit, "EditDatumUmrti");
    EditMistoNarozeni = pojmenovat(new QLineEdit, "EditMistoNarozeni");
    EditOceneni = pojmenovat(new QLineEdit, "EditOceneni");
    MemoZivotopis = pojmenovat(new MemoEdit, "MemoZivotopis");
    MemoZivotopis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The dates are read-only and filled through the calendar action. The lambda copies the
    // pointer as e, since each action needs its own field after the loop has ended.
    for (auto [edit, name] : {std::pair{EditDatumNarozeni, "SpTBXFormPopupMenu1"}, {EditDatumUmrti, "SpTBXFormPopupMenu2"}}) {
        edit->setReadOnly(true);
        QAction *a = edit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, e = edit] { VybratDatum(e); });
    }
    QAction *oceneni = EditOceneni->addAction(style()->standardIcon(QStyle::SP_FileDialogListView),
                                              QLineEdit::TrailingPosition);
    oceneni->setObjectName(QStringLiteral("aCiselnikOceneni"));
    connect(oceneni, &QAction::triggered, this, &TKartaOsoby::aCiselnikOceneniExecute);

    auto *g = new QGridLayout(TabSheetHlavniUdaje);
    g->addWidget(LabelJmeno, 0, 0);
    g->addWidget(EditJmeno, 0, 1, 1, 3);
    g->addWidget(LabelPovinne2, 0, 4);
    g->addWidget(LabelDatumNarozeni, 1, 0);
    g->addWidget(EditDatumNarozeni, 1, 1);
    g->addWidget(LabelDatumUmrti, 1, 2);
    g->addWidget(EditDatumUmrti, 1, 3);
    g->addWidget(LabelMistoNarozeni, 2, 0);
    g->addWidget(EditMistoNarozeni, 2, 1, 1, 3);
    g->addWidget(LabelOceneni, 3, 0);
    g->addWidget(EditOceneni, 3, 1, 1, 3);
    g->addWidget(LabelZivotopis, 4, 0, 1, 4);
    g->addWidget(MemoZivotopis, 5, 0, 1, 4);
    g->setRowStretch(5, 1);

    ButtonUlozitNovy = pojmenovat(new QPushButton, "ButtonUlozitNovy");
    ButtonUlozit = pojmenovat(new QPushButton, "ButtonUlozit");
    ButtonStorno = pojmenovat(new QPushButton, "ButtonStorno");
    // QDialog would otherwise let Enter in a line edit press one of these buttons.
    for (QPushButton *b : {ButtonUlozitNovy, ButtonUlozit, ButtonStorno})
        b->setAutoDefault(false);
    auto *tlacitka = new QHBoxLayout;
    tlacitka->addStretch(1);
    tlacitka->addWidget(ButtonUlozitNovy);
    tlacitka->addWidget(ButtonUlozit);
    tlacitka->addWidget(ButtonStorno);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControlHlavniUdaje, 1);
    layout->addLayout(tlacitka);

    connect(ButtonUlozit, &QPushButton::clicked, this, &TKartaOsoby::ButtonUlozitClick);
    connect(ButtonUlozitNovy, &QPushButton::clicked, this, &TKartaOsoby::ButtonUlozitNovyClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TKartaOsoby::ButtonStornoClick);

    // The size must be fixed before the move, which centres the card by its own rectangle. For the
    // 464 by 403 card that centre is (231, 201), so an owner centred at (500, 400) puts it at
    // (269, 199).
    setFixedSize(popis.velikost);
    if (owner) {
        const QWidget *w = owner->window();
        move(w->geometry().center() - rect().center());
    }
}

TKartaOsoby::~TKartaOsoby() = default;

// The title key is the same for both kinds; the language section from the descriptor tells the
// cards apart.
void TKartaOsoby::Preloz()
{
    auto t = [this](const char *key) { return Texty::text(popis.sekce, QString::fromLatin1(key)); };
    setWindowTitle(t("FormEditaceAutori"));
    TabControlHlavniUdaje->setTabText(0, t("TabSheetHlavniUdaje"));
    for (QLabel *l : {LabelJmeno, LabelDatumNarozeni, LabelDatumUmrti, LabelMistoNarozeni, LabelOceneni, LabelZivotopis})
        l->setText(Texty::text(popis.sekce, l->objectName()));
    for (QPushButton *b : {ButtonUlozitNovy, ButtonUlozit, ButtonStorno})
        b->setText(Texty::text(popis.sekce, b->objectName()));
}

// ---------------------------------------------------------------- the record

QStringList TKartaOsoby::texty() const
{
    // The order is fixed: Uloz looks up the old dates in the snapshot at positions 1 and 2, which
    // match kSloupce.
    return {EditJmeno->text(), EditDatumNarozeni->text(), EditDatumUmrti->text(), EditMistoNarozeni->text(),
            EditOceneni->text(), MemoZivotopis->toPlainText()};
}

// Leaves the snapshot alone, so an emptied card counts as changed until Zapamatuj is called.
void TKartaOsoby::Vymaz()
{
    for (QLineEdit *e : {EditJmeno, EditDatumNarozeni, EditDatumUmrti, EditMistoNarozeni, EditOceneni})
        e->clear();
    MemoZivotopis->clear();
}

void TKartaOsoby::Zapamatuj() { m_snapshot = texty(); }

// Loads the row on which the query stands. The snapshot comes last and is taken from the controls,
// so what a widget does to a text on the way in isn't mistaken for a user's change.
void TKartaOsoby::Nacti()
{
    Vymaz();
    db::Query &q = popis.dotaz();
    auto datum = [&q](const char *sloupec) {
        const db::Field &f = q.FieldByName(QString::fromLatin1(sloupec));
        // The empty date by its value, whatever the locale writes for it.
        return f.IsNull() ? QString() : TFormCalendar::TextDatumu(f.AsDateTime().date());
    };
    EditJmeno->setText(q.FieldByName(QString::fromLatin1(popis.sloupec)).AsString());
    EditDatumNarozeni->setText(datum("Datum_narozeni"));
    EditDatumUmrti->setText(datum("Datum_umrti"));
    EditMistoNarozeni->setText(q.FieldByName(QStringLiteral("Misto_narozeni")).AsString());
    EditOceneni->setText(q.FieldByName(QStringLiteral("Oceneni")).AsString());
    MemoEdit::setText(MemoZivotopis, q.FieldByName(QStringLiteral("Zivotopis")).AsString());
    Zapamatuj();
}

// Only raises the state: once it is 1, typing the old text back doesn't lower it here.
void TKartaOsoby::ZkontrolujZmeny()
{
    if (texty() != m_snapshot)
        *popis.stavZmen = 1;
}

// Expects a filled-in name, which its callers check. Exceptions go up to them with the controls
// untouched, apart from cleared invalid dates.
void TKartaOsoby::Uloz()
{
    // An invalid date becomes an empty one first, so below it is handled as a date the user
    // removed.
    for (QLineEdit *e : {EditDatumNarozeni, EditDatumUmrti})
        if (!DateHelper::JePlatneDatum(e->text()))
            e->clear();
    db::Query &q = popis.dotaz();
    Pozastavit pozastavit(q);
    // An empty list is refreshed before use, but not while a row is pending, since that may be the
    // row whose post was refused.
    if (!q.Active())
        q.Open();
    else if (q.RecordCount() == 0 && !jeRozpracovany(q))
        q.Refresh();
    // With "novy" a row is appended and the mode emptied. If Post then fails, the next save
    // matches neither branch and fills that same row instead of appending a second one.
    if (*popis.rezim == QLatin1String("novy"))
        q.Append();
    else if (*popis.rezim == QLatin1String("edit"))
        q.Edit();
    // From here a failure leaves the row pending, and the next save writes into it again.
    popis.rezim->clear();

    auto text = [&q](const char *sloupec, const QString &hodnota) {
        q.FieldByName(QString::fromLatin1(sloupec)).setAsString(NahraditUvozovky(hodnota));
    };
    text(popis.sloupec, EditJmeno->text());
    const QLineEdit *data[] = {EditDatumNarozeni, EditDatumUmrti};
    // A date has three outcomes: a text is stored at midnight, a date that was there before is set
    // to null, and one empty all along leaves the field untouched. For i = 0 both the column and
    // the snapshot are taken at position 1.
    for (int i = 0; i < 2; ++i) {
        db::Field &f = q.FieldByName(QString::fromLatin1(kSloupce[i + 1]));
        const QString t = NahraditUvozovky(data[i]->text());
        if (!t.isEmpty())
            f.setAsDateTime(QDateTime(DateHelper::parseDate(t), QTime(0, 0)));
        else if (!m_snapshot.value(i + 1).isEmpty())
            f.Clear();   // the user emptied the date
    }
    text("Misto_narozeni", EditMistoNarozeni->text());
    text("Oceneni", EditOceneni->text());
    text("Zivotopis", MemoZivotopis->toPlainText());
    q.Post();
}

// The query text is built anew while the query is closed. With a negative id no row is sought and
// the position stays where Open leaves it.
void TKartaOsoby::ZnovuOtevrit(qint64 id)
{
    db::Query &q = popis.dotaz();
    Pozastavit pozastavit(q);
    q.Close();
    q.setSQL(SestavitDotaz(popis.seznam));
    q.Open();
    if (id >= 0 && !q.Locate(QStringLiteral("Id_radku"), id))
        q.Last();
}

// ---------------------------------------------------------------- commands

void TKartaOsoby::varovani() { OtazkyEditace::ChybiPovinne(this, {EditJmeno}); }

void TKartaOsoby::normalniBarva() { OtazkyEditace::ZrusitOznaceni({EditJmeno}); }

void TKartaOsoby::chyba(const std::exception &e)
{
    TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
}

// State 3 is set only after the post has succeeded; closing then no longer asks about changes.
void TKartaOsoby::ulozitAZavrit()
{
    Uloz();   // a refused post goes up: the card stays open, the row pending
    normalniBarva();
    *popis.stavZmen = 3;
    // The id must be read while the query still stands on the saved row, before the reopening
    // closes it.
    const qint64 id = popis.dotaz().FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    try {
        ZnovuOtevrit(id);
    } catch (const std::exception &e) {
        chyba(e);   // the person is saved; only the list could not be shown again
    }
    done(QDialog::Accepted);
}

void TKartaOsoby::ButtonUlozitClick()
{
    if (EditJmeno->text().isEmpty())
        return varovani();
    try {
        ulozitAZavrit();
    } catch (const std::exception &e) {
        chyba(e);
    }
}

// Saves and keeps the card open for another person. Uloz has emptied the mode, so it is set to
// "novy" again, and the snapshot is taken after the controls are cleared so that the blank card
// counts as unchanged.
void TKartaOsoby::ButtonUlozitNovyClick()
{
    if (EditJmeno->text().isEmpty())
        return varovani();
    try {
        Uloz();
    } catch (const std::exception &e) {
        return chyba(e);
    }
    normalniBarva();
    *popis.stavZmen = 0;
    *popis.rezim = QStringLiteral("novy");
    EditJmeno->setFocus();
    Vymaz();
    Zapamatuj();
    try {
        ZnovuOtevrit(-1);
    } catch (const std::exception &e) {
        chyba(e);
    }
}

// Unchanged cards close at once. Changed ones ask: 100 saves, 101 discards, and another answer
// keeps the card open unless the window is closing anyway.
void TKartaOsoby::zrusit(bool zavira)
{
    ZkontrolujZmeny();
    int &stav = *popis.stavZmen;
    if (stav == 1) {
        const int odpoved = OtazkyEditace::UlozitZmeny(this);
        if (odpoved == 100 && !EditJmeno->text().isEmpty()) {
            try {
                ulozitAZavrit();
                return;
            } catch (const std::exception &e) {
                // ulozitAZavrit may have set 3 before it failed, so the state goes back to changed
                // and the next attempt to close asks again.
                stav = 1;
                chyba(e);
            }
        } else if (odpoved == 100) {
            varovani();
        } else if (odpoved == 101) {
            // Set before done, so a close event that follows doesn't ask a second time.
            stav = 3;
            done(QDialog::Rejected);
            popis.rezim->clear();
            return;
        }
        // Reached after a failed save, a missing name or an answer that keeps the card: Escape and
        // the cancel button leave it open, a closing window ends it without saving.
        if (zavira)
            done(QDialog::Rejected);
        return;
    }
    if (stav == 0 || zavira) {
        done(QDialog::Rejected);
        popis.rezim->clear();
    }
}

// Each way of ending the card passes through here. The flag makes the clean-up run once; a
// repeated call goes straight to QDialog.
void TKartaOsoby::done(int result)
{
    if (!m_skoncila) {
        m_skoncila = true;
        // A row whose post was refused is not left pending in the shared list.
        db::Query &q = popis.dotaz();
        if (jeRozpracovany(q))
            q.Cancel();
    }
    QDialog::done(result);
}

// The base handler isn't called, since QDialog's own would go through reject and could keep the
// card open. A card not yet finished gets its question first, and is then ended in each case.
void TKartaOsoby::closeEvent(QCloseEvent *e)
{
    if (!m_skoncila && *popis.stavZmen != 3)
        zrusit(true);
    if (!m_skoncila)
        done(QDialog::Rejected);
    e->accept();
}

void TKartaOsoby::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Runs at each show. The state is shared by all cards of a kind, so a 3 left by the previous card
// must be reset, or closing this one would skip the question.
void TKartaOsoby::FormActivate()
{
    normalniBarva();
    *popis.stavZmen = 0;
}

// Borrows the picker registered for the film window and lets it work on this card's field; without
// such a picker nothing happens.
void TKartaOsoby::aCiselnikOceneniExecute()
{
    if (const CodeListPicker *p = findPicker(PickerWindow::Film, QStringLiteral("aCiselnikOceneni")))
        runPicker(this, *p, EditOceneni);
}

void TKartaOsoby::VybratDatum(QLineEdit *edit) { TFormCalendar::VybratDoPole(edit); }

// ---------------------------------------------------------------- opening

int OtevritKartuOsoby(QWidget *owner, DruhOsoby druh, const QString &rezim)
{
    // The global pointer of the kind is set for as long as the card exists, so other code can
    // reach the open card.
    TKartaOsoby *karta;
    if (druh == DruhOsoby::Herec)
        karta = FormEditaceHerci = new TFormEditaceHerci(owner);
    else
        karta = FormEditaceAutori = new TFormEditaceAutori(owner);
    const PopisKarty &popis = karta->popis;
    *popis.rezim = rezim;
    // Stays Rejected when an exception ends the opening before the card has run.
    int vysledek = QDialog::Rejected;
    try {
        // The card reads and writes through its list, which may not have been shown yet.
        OtevritSeznam(druh == DruhOsoby::Herec ? SeznamDM::Herci : SeznamDM::Autori);
        karta->EditJmeno->setFocus();
        karta->Preloz();
        // A new person touches no row yet; the append waits for the save. Any mode other than
        // "novy" loads the current row.
        if (rezim == QLatin1String("novy")) {
            karta->Vymaz();
            karta->Zapamatuj();
        } else {
            karta->Nacti();
        }
        vysledek = BehOkna(*karta, g_hook);
    } catch (const std::exception &e) {
        TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
    // The global pointer is emptied before the card is deleted, so it is never left pointing to a
    // freed window.
    if (druh == DruhOsoby::Herec)
        FormEditaceHerci = nullptr;
    else
        FormEditaceAutori = nullptr;
    // The owner would free the card only at its own end, and each opening would leave another
    // hidden card behind.
    delete karta;
    return vysledek;
}
