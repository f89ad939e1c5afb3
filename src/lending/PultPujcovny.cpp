/*
 * Runs a lending desk dialog: a film tab and a book tab tie typed numbers to titles and contacts,
 * and a panel beside them shows the contact's details and the total. The queries it works on are
 * those of DM, shared with the rest of the program. FormShow opens and holds them, prefill and
 * NaplnitNabidky read them into the fields and pick lists, and each later lookup narrows one of
 * them to the matching rows. Typing starts a timer whose handler does the lookup. FormClose must
 * run once after FormShow, because it restores the full lists and releases the holds.
 */
#include "lending/PultPujcovny.h"

#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/Penize.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/PricinaZdroje.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using DialogHelpers::named;
namespace lr = LoanRecords;

namespace {

QString s(const char *t) { return QString::fromLatin1(t); }

// Paints a pick list's entries in the colour of their marks (the last known mark wins).
class ZnackyDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the mark list, not a copy, so the owner can refill that list in place;
    // the colours follow at the next obnovit.
    ZnackyDelegate(QObject *parent, const SeznamZnacek *znacky) : QStyledItemDelegate(parent), m_znacky(znacky) {}
    // Colours by entry index, rebuilt from the mark list when it changed.
    void obnovit()
    {
        // A film in row 3 marked first "pujceno" and then "shlednuto" ends with clShlednuto in
        // m_barvy[3], because the later pair overwrites the earlier one. Rows without a mark below
        // the highest marked one stay as invalid colours.
        m_barvy.clear();
        for (const auto &z : *m_znacky) {
            bool ok = false;
            const int i = z.first.toInt(&ok);
            const QColor c = barva(z.second);
            // A mark with an unknown word is dropped before the assignment, so it can't wipe out
            // the colour an earlier mark gave the same entry.
            if (!ok || i < 0 || !c.isValid()) continue;
            if (i >= m_barvy.size()) m_barvy.resize(i + 1);
            m_barvy[i] = c;
        }
    }
    static QColor barva(const QString &znacka)
    {
        // A lent item and a blocked contact share one colour. An unknown word returns an invalid
        // colour, which the callers take as "no colour of its own".
        if (znacka == u"pujceno" || znacka == u"blokovat") return Nastaveni.clPujcene;
        if (znacka == u"vyrazeno") return Nastaveni.clVyrazeno;
        if (znacka == u"shlednuto" || znacka == u"precteno") return Nastaveni.clShlednuto;
        return {};
    }
    // The list ends at the highest marked entry and is empty until the first obnovit, so rows past
    // its end are normal and get the invalid colour.
    QColor barvaPolozky(int i) const { return i >= 0 && i < m_barvy.size() ? m_barvy[i] : QColor(); }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        const QColor c = barvaPolozky(index.row());
        if (c.isValid()) {
            o->palette.setColor(QPalette::Text, c);
            // The selected row needs its own palette entry; without it the mark's colour would
            // vanish while the row is highlighted.
            o->palette.setColor(QPalette::HighlightedText, c);
        }
    }

private:
    const SeznamZnacek *m_znacky;
    QList<QColor> m_barvy;
};

// A pick list whose drop-down is sized and coloured when it opens: a list of every film is
// filled each time the window opens and rarely dropped down.
class PickList : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Only notes that the entries or marks changed. The costly measuring and colouring waits for
    // showPopup, so several refills in a row cost one pass.
    void zastarat() { m_zastarale = true; }
    void showPopup() override;

private:
    bool m_zastarale = false;
};

// Boxes built here are a PickList with a ZnackyDelegate, and both naplnit and delegat cast to
// these types without a check. A combo box made in another way must not be passed to them.
QComboBox *pickList(QWidget *parent, const char *name, const SeznamZnacek *znacky)
{
    auto *box = named<PickList>(parent, name);
    box->setEditable(false);
    box->setMaxVisibleItems(20);
    auto *view = new QListView(box);
    view->setUniformItemSizes(true);   // a list of every film stays fast
    box->setView(view);
    // The combo box hands the delegate on to its current view, so this has to follow setView; set
    // earlier, it would stay with the replaced view.
    box->setItemDelegate(new ZnackyDelegate(box, znacky));
    return box;
}

ZnackyDelegate *delegat(QComboBox *box) { return static_cast<ZnackyDelegate *>(box->itemDelegate()); }

// The drop-down as wide as its longest entry, its entries in their marks' colours.
void PickList::showPopup()
{
    // The flag is lowered before the work, so reopening an unchanged list goes straight to the
    // base class.
    if (m_zastarale) {
        m_zastarale = false;
        const auto *seznam = qobject_cast<QStringListModel *>(model());
        const QStringList polozky = seznam ? seznam->stringList() : QStringList();
        // Only the longest texts can be the widest.
        qsizetype nejdelsi = 0;
        for (const QString &p : polozky) nejdelsi = qMax(nejdelsi, p.size());
        const QFontMetrics fm(font());
        int sirka = 0;
        // Measuring pixels is the slow part, so only texts at least four fifths as long as the
        // longest are measured. With a longest text of 50 characters, one of 40 still counts (200
        // >= 200) and one of 39 does not (195 < 200).
        for (const QString &p : polozky)
            if (p.size() * 5 >= nejdelsi * 4) sirka = qMax(sirka, fm.horizontalAdvance(p));
        view()->setMinimumWidth(sirka + 30);
        // The colours have to be rebuilt before the base class opens the list, since painting
        // reads them by row.
        delegat(this)->obnovit();
    }
    QComboBox::showPopup();
}

// A pick list filled at once (a list model: a combo box's own items are slow by the
// hundred thousand); the drop-down follows when it opens.
void naplnit(QComboBox *box, const QStringList &polozky)
{
    box->blockSignals(true);
    box->setModel(new QStringListModel(polozky, box));   // the box frees the model it had
    // A new model makes a combo box select its first entry; -1 undoes that, so nothing looks
    // picked until vybrat or the user chooses.
    box->setCurrentIndex(-1);
    box->blockSignals(false);
    static_cast<PickList *>(box)->zastarat();
}

// Gives "Jmeno Prijmeni, (12)" for a row counted from 0. vybrat compares whole texts and
// CisloZTextuKontaktu gets this text to find the number, so a change of the format must be made in
// prefill's texts too.
QString kontaktText(db::Query &q, int row)
{
    auto col = [&](const char *n) { return q.FieldByName(s(n)).Index(); };
    return q.displayText(row, col("Jmeno")) + u' ' + q.displayText(row, col("Prijmeni")) + QStringLiteral(", (") +
           q.displayText(row, col("Cislo")) + u')';
}

bool aktivniRadek(db::Query &q) { return q.Active() && !q.IsEmpty(); }
// A closed or empty query gives an empty text, which lets callers fill fields without testing the
// query first.
QString pole(db::Query &q, const char *n) { return aktivniRadek(q) ? q.FieldByName(s(n)).AsString() : QString(); }

} // namespace

// Follows the same rule as the delegate: the whole list is walked and the last mark with a valid
// colour wins. The index is compared as text because the marks store it that way.
QColor TPultPujcovny::BarvaZnacek(const SeznamZnacek &znacky, int index)
{
    QColor c;
    const QString i = QString::number(index);
    for (const auto &z : znacky)
        if (z.first == i && ZnackyDelegate::barva(z.second).isValid()) c = ZnackyDelegate::barva(z.second);
    return c;
}

TPultPujcovny::TPultPujcovny(QWidget *owner, std::optional<Seznam> aktivni, const char *sekce)
    : QDialog(owner), m_aktivni(aktivni), m_sekce(s(sekce))
{
    // Builds widgets only. No query is touched before the first show event, so a window that was
    // never shown has nothing to give back.
    postavit();
}

TPultPujcovny::~TPultPujcovny()
{
    // Covers a window deleted without passing through done. The two flags make sure the lists are
    // restored only if FormShow ran, and not a second time.
    if (m_zobrazeno && !m_zavreno) FormClose();
}

db::Query &TPultPujcovny::dotaz(Druh d) { return d == Druh::Film ? DM->ADOQueryDatabaze : DM->ADOQueryDatabazeKnihy; }

TPultPujcovny::Druh TPultPujcovny::aktivniDruh() const
{
    // Whatever is current other than the book page counts as film, including no page at all.
    return SpTBXTabControl1->currentWidget() == Knihy.TabSheet ? Druh::Kniha : Druh::Film;
}

void TPultPujcovny::postavit()
{
    setObjectName(QStringLiteral("FormPujcovny"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // One validator serves all four number fields. It accepts an empty text, which is needed
    // because clicks and failed lookups clear these fields.
    auto *cisla = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);

    SpTBXTabControl1 = named<QTabWidget>(this, "SpTBXTabControl1");
    SpTBXTabControl1->setGeometry(8, 5, 448, 340);
    ButtonVice = named<QToolButton>(SpTBXTabControl1, "ButtonVice");
    ButtonVice->setAutoRaise(true);
    SpTBXTabControl1->setCornerWidget(ButtonVice, Qt::TopRightCorner);

    // Builds one tab for either kind. The object names differ by kind on purpose: Preloz uses them
    // as the keys of the translated texts.
    auto stavitKartu = [&](Karta &k, Druh d) {
        const bool f = d == Druh::Film;
        k.TabSheet = DialogHelpers::addPage(SpTBXTabControl1, f ? "TabSheetFilmy" : "TabSheetKnihy");
        auto *g = new QGridLayout(k.TabSheet);
        k.LabelCislo = named<QLabel>(k.TabSheet, f ? "LabelCisloDisku" : "LabelCisloKnihy");
        k.EditCislo = named<QLineEdit>(k.TabSheet, f ? "EditCisloDisku" : "EditCisloKnihy");
        k.LabelNazev = named<QLabel>(k.TabSheet, f ? "LabelNazevFilmu" : "LabelNazevKnihy");
        k.EditNazev = pickList(k.TabSheet, f ? "EditNazevFilmu" : "EditNazevKnihy", f ? &ZnackyFilmu : &ZnackyKnih);
        k.LabelNazevText = named<QLabel>(k.TabSheet, f ? "LabelNazevFilmuText" : "LabelNazevKnihyText");
        k.LabelCisloKontaktu = named<QLabel>(k.TabSheet, f ? "LabelCisloKontaktu" : "LabelCisloKontaktuKnihy");
        k.EditCisloKontaktu = named<QLineEdit>(k.TabSheet, f ? "EditCisloKontaktu" : "EditCisloKontaktuKnihy");
        k.LabelJmeno = named<QLabel>(k.TabSheet, f ? "LabelJmeno" : "LabelJmenoKnihy");
        // Both tabs draw contacts from the one list ZnackyKontaktu, whereas titles have a mark
        // list for each kind. A change of the contact marks therefore concerns both boxes.
        k.EditJmeno = pickList(k.TabSheet, f ? "EditJmeno" : "EditJmenoKnihy", &ZnackyKontaktu);
        k.LabelJmenoText = named<QLabel>(k.TabSheet, f ? "LabelJmenoText" : "LabelJmenoKnihyText");
        k.SpTBXSpeedButton = named<QToolButton>(k.TabSheet, f ? "SpTBXSpeedButton1" : "SpTBXSpeedButton2");
        k.SpTBXSpeedButton->setText(QStringLiteral("+"));
        k.SpTBXSpeedButton->setAutoRaise(true);
        k.LabelDatum = named<QLabel>(k.TabSheet, "LabelDatum");
        k.MonthCalendar = named<QCalendarWidget>(k.TabSheet, f ? "MonthCalendar1" : "MonthCalendar2");
        k.MonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        k.MonthCalendar->setLocale(Texty::LocaleJazyka());
        k.MonthCalendar->setMinimumDate(lr::Dnes());   // no loan or reservation starts in the past
        for (QLineEdit *e : {k.EditCislo, k.EditCisloKontaktu}) {
            e->setValidator(cisla);
            // The filter is how key releases, clicks and focus losses in the number fields reach
            // EditCisloKeyUp, EditCisloExit and their contact counterparts.
            e->installEventFilter(this);
        }
        k.Timer = named<QTimer>(this, f ? "TimerDatabaze" : "TimerDatabazeKnihy");
        k.Timer->setSingleShot(true);
        k.Timer->setInterval(2000);
        g->addWidget(k.LabelCislo, 0, 0);
        g->addWidget(k.EditCislo, 0, 1);
        g->addWidget(k.LabelNazev, 1, 0);
        g->addWidget(k.EditNazev, 1, 1, 1, 2);
        // Shares its grid cell with the pick list above, as LabelJmenoText does with EditJmeno.
        // FormShow shows one of each pair, depending on the numbers-only setting.
        g->addWidget(k.LabelNazevText, 1, 1, 1, 2);
        g->addWidget(k.LabelCisloKontaktu, 2, 0);
        g->addWidget(k.EditCisloKontaktu, 2, 1);
        g->addWidget(k.LabelJmeno, 3, 0);
        g->addWidget(k.EditJmeno, 3, 1);
        g->addWidget(k.LabelJmenoText, 3, 1);
        g->addWidget(k.SpTBXSpeedButton, 3, 2);
        g->addWidget(k.LabelDatum, 5, 0, 1, 3);
        g->addWidget(k.MonthCalendar, 6, 0, 1, 3);
        g->setColumnStretch(1, 1);
        g->setRowStretch(6, 1);
        g->setContentsMargins(6, 4, 6, 4);
        g->setVerticalSpacing(2);

        connect(k.Timer, &QTimer::timeout, this, [this, d] { TimerDatabazeTimer(d); });
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so a
        // lookup that selects an entry does not start another lookup here.
        connect(k.EditNazev, &QComboBox::activated, this, [this, d] { EditNazevChange(d); });
        connect(k.EditJmeno, &QComboBox::activated, this, [this, d] { EditJmenoChange(d); });
        connect(k.SpTBXSpeedButton, &QToolButton::clicked, this, [this, d] { SpTBXSpeedButtonClick(d); });
    };
    stavitKartu(Filmy, Druh::Film);
    stavitKartu(Knihy, Druh::Kniha);
    // The helper gave both date labels the same name; each gets its own here so that Preloz finds
    // a separate text for films and books.
    Filmy.LabelDatum->setObjectName(QStringLiteral("LabelDatumVraceni"));
    Knihy.LabelDatum->setObjectName(QStringLiteral("LabelDatumVraceniKnihy"));

    // One timer serves the contact fields of both tabs, and its handler works on whichever tab is
    // current when it fires.
    TimerKontakty = named<QTimer>(this, "TimerKontakty");
    TimerKontakty->setSingleShot(true);
    TimerKontakty->setInterval(2000);
    connect(TimerKontakty, &QTimer::timeout, this, &TPultPujcovny::TimerKontaktyTimer);

    SpTBXTabControl2 = named<QTabWidget>(this, "SpTBXTabControl2");
    SpTBXTabControl2->setGeometry(463, 5, 189, 340);
    TabSheetPujcovna = DialogHelpers::addPage(SpTBXTabControl2, "TabSheetPujcovna");
    auto *p = new QGridLayout(TabSheetPujcovna);
    PanelPoplatku = new QWidget(TabSheetPujcovna);
    p->addWidget(PanelPoplatku, 0, 0, 1, 3);
    LabelCelkem = named<QLabel>(TabSheetPujcovna, "LabelCelkem");
    EditCelkem = named<QLineEdit>(TabSheetPujcovna, "EditCelkem");
    EditCelkem->setReadOnly(true);
    EditCelkem->setText(QStringLiteral("0"));
    LabelMena1 = named<QLabel>(TabSheetPujcovna, "LabelMena1");
    LabelMena2 = named<QLabel>(TabSheetPujcovna, "LabelMena2");
    LabelKontakt = named<QLabel>(TabSheetPujcovna, "LabelKontakt");
    LabelSleva = named<QLabel>(TabSheetPujcovna, "LabelSleva");
    EditSleva = named<QLineEdit>(TabSheetPujcovna, "EditSleva");
    // Only a number: a price run never stops on a discount typed with a sign or a word.
    EditSleva->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]*)?")), this));
    LabelHeslo = named<QLabel>(TabSheetPujcovna, "LabelHeslo");
    EditHeslo = named<QLineEdit>(TabSheetPujcovna, "EditHeslo");
    EditHeslo->setEchoMode(QLineEdit::Password);
    QAction *ukazat = EditHeslo->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    ukazat->setObjectName(QStringLiteral("aZobrazitHeslo"));
    ukazat->setCheckable(true);
    connect(ukazat, &QAction::toggled, this,
            [this](bool on) { EditHeslo->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    LabelPoznamka = named<QLabel>(TabSheetPujcovna, "LabelPoznamka");
    MemoPoznamka = named<QPlainTextEdit>(TabSheetPujcovna, "MemoPoznamka");
    MemoPoznamka->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LabelVlastniPocitadlo = named<QLabel>(TabSheetPujcovna, "LabelVlastniPocitadlo");
    LabelPujcenoCelkem = named<QLabel>(TabSheetPujcovna, "LabelPujcenoCelkem");
    p->addWidget(LabelCelkem, 1, 0);
    p->addWidget(EditCelkem, 1, 1);
    p->addWidget(LabelMena2, 1, 2);
    p->addWidget(LabelKontakt, 2, 0, 1, 3);
    p->addWidget(LabelSleva, 3, 0);
    p->addWidget(EditSleva, 3, 1);
    p->addWidget(new QLabel(QStringLiteral("%"), TabSheetPujcovna), 3, 2);
    p->addWidget(LabelHeslo, 4, 0);
    p->addWidget(EditHeslo, 4, 1, 1, 2);
    p->addWidget(LabelPoznamka, 5, 0, 1, 3);
    p->addWidget(MemoPoznamka, 6, 0, 1, 3);
    p->addWidget(LabelVlastniPocitadlo, 7, 0, 1, 3);
    p->addWidget(LabelPujcenoCelkem, 8, 0, 1, 3);
    p->setRowStretch(6, 1);

    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    connect(ButtonStorno, &QPushButton::clicked, this, &TPultPujcovny::ButtonStornoClick);
    connect(ButtonVice, &QToolButton::clicked, this, &TPultPujcovny::ButtonViceClick);
    // Connected after both pages are in place, because adding the first page already changes the
    // current tab.
    connect(SpTBXTabControl1, &QTabWidget::currentChanged, this, &TPultPujcovny::SpTBXTabControl1ActiveTabChange);
    setFixedHeight(406);
}

void TPultPujcovny::Preloz()
{
    const QString sek = m_sekce;
    // The object name is the text key, so renaming a widget also changes which text it gets.
    // Widgets that are neither labels nor buttons are left alone.
    auto t = [&](QWidget *w) {
        if (auto *l = qobject_cast<QLabel *>(w)) l->setText(Texty::text(sek, w->objectName()));
        else if (auto *b = qobject_cast<QAbstractButton *>(w)) b->setText(Texty::text(sek, w->objectName()));
    };
    for (Karta *k : {&Filmy, &Knihy}) {
        SpTBXTabControl1->setTabText(SpTBXTabControl1->indexOf(k->TabSheet), Texty::text(sek, k->TabSheet->objectName()));
        for (QWidget *w : {static_cast<QWidget *>(k->LabelCislo), static_cast<QWidget *>(k->LabelNazev),
                           static_cast<QWidget *>(k->LabelCisloKontaktu), static_cast<QWidget *>(k->LabelJmeno),
                           static_cast<QWidget *>(k->LabelDatum)})
            t(w);
    }
    SpTBXTabControl2->setTabText(0, Texty::text(sek, u"TabSheetPujcovna"));
    for (QWidget *w : {static_cast<QWidget *>(LabelCelkem), static_cast<QWidget *>(LabelKontakt),
                       static_cast<QWidget *>(LabelSleva), static_cast<QWidget *>(LabelHeslo),
                       static_cast<QWidget *>(LabelPoznamka), static_cast<QWidget *>(LabelVlastniPocitadlo),
                       static_cast<QWidget *>(LabelPujcenoCelkem), static_cast<QWidget *>(ButtonStorno)})
        t(w);
    EditHeslo->actions().value(0)->setToolTip(Texty::str(u"sZobrazitHeslo"));
}

// ---- opening ----

void TPultPujcovny::showEvent(QShowEvent *e)
{
    // The lists are loaded on the first show only, while the tab choice in FormActivate is
    // repeated on each one.
    if (!m_zobrazeno) FormShow();
    QDialog::showEvent(e);
    FormActivate();
}

void TPultPujcovny::changeEvent(QEvent *e)
{
    // A window the desk opened (the contact card, the picker) activates it again when it closes;
    // a question or message box does not (it is no window of its own there).
    if (e->type() == QEvent::ActivationChange && m_zobrazeno && !m_zavreno) {
        // On losing activation, the flag records whether a message box took it. On regaining it,
        // std::exchange reads and resets the flag, so one message box suppresses one FormActivate
        // and the user's tab stays as it was.
        if (!isActiveWindow()) m_zpravaAktivni = qobject_cast<QMessageBox *>(QApplication::activeWindow()) != nullptr;
        else if (!std::exchange(m_zpravaAktivni, false)) FormActivate();
    }
    QDialog::changeEvent(e);
}

void TPultPujcovny::FormShow()
{
    // Raised before any list is opened. From here on, tab changes do lookups and closing has lists
    // to restore, even if a later step fails.
    m_zobrazeno = true;
    // The pick lists are filled from these lists, which may not have been shown yet.
    for (SeznamDM s : {SeznamDM::Filmy, SeznamDM::Knihy, SeznamDM::Kontakty}) {
        // Each list has its own try block, so one that cannot be opened does not keep the other
        // two from loading.
        try {
            OtevritSeznam(s);
        } catch (const std::exception &) {
            // A list that cannot be read offers nothing to pick, as a closed one did.
        }
    }
    // These holds last as long as the window does. FormClose pairs each with an EnableControls,
    // and m_drzeno tells it that they are outstanding.
    for (db::Query *q : {&DM->ADOQueryDatabaze, &DM->ADOQueryDatabazeKnihy, &DM->ADOQueryKontakty})
        q->DisableControls();
    m_drzeno = 1;
    LabelMena1->setText(DM->LMDSysInfo1.CurrencySymbol());
    LabelMena2->setText(DM->LMDSysInfo1.CurrencySymbol());
    NastavitSirku(Nastaveni.Pujcovna);
    // Without a database the window still gets its currency signs and size, but no field is filled
    // and no list is read.
    if (Databaze::CestaDatabaze.isEmpty()) return;
    const bool cisla = Nastaveni.VDialoguPujceniVraceniPouzivatPouzeCisla;
    for (Karta *k : {&Filmy, &Knihy}) {
        k->EditNazev->setVisible(!cisla);
        k->EditJmeno->setVisible(!cisla);
        k->LabelNazevText->setVisible(cisla);
        k->LabelJmenoText->setVisible(cisla);
        naplnit(k->EditNazev, {});
        naplnit(k->EditJmeno, {});
    }
    EditCelkem->setText(QStringLiteral("0"));
    // The button is usable only where a handler for creating a contact has been set.
    for (Karta *k : {&Filmy, &Knihy}) k->SpTBXSpeedButton->setEnabled(bool(OtevritNovyKontakt));
    // NaplnitNabidky appends to the film and book marks without clearing them, so they must be
    // empty before prefill or old row numbers would colour the wrong titles.
    ZnackyFilmu.clear();
    ZnackyKnih.clear();
    ZnackyKontaktu.clear();
    prefill();
    NastavitKalendare();
}

void TPultPujcovny::prefill()
{
    if (!m_aktivni) return;
    db::Query &filmy = DM->ADOQueryDatabaze, &knihy = DM->ADOQueryDatabazeKnihy, &kontakty = DM->ADOQueryKontakty;
    // Taken before anything below does a lookup: a lookup reopens these same queries on other
    // rows, and the rows the user stood on would be lost.
    const QString film = pole(filmy, "Cislo_disku"), kniha = pole(knihy, "Cislo_knihy"),
                  kontakt = pole(kontakty, "Cislo");
    const bool cisla = Nastaveni.VDialoguPujceniVraceniPouzivatPouzeCisla;
    auto kontaktSeznamu = [&] {
        // RecNo counts from 1 and the row argument from 0, so record 1 is row 0.
        return aktivniRadek(kontakty) ? kontaktText(kontakty, kontakty.RecNo() - 1) : QString();
    };
    auto pujcenoKomu = [&](db::Query &q) {
        return pole(q, "Pujceno_komu") + QStringLiteral(", (") + pole(q, "Kontakt_cislo") + u')';
    };
    auto pujceno = [&](db::Query &q) { return aktivniRadek(q) && q.FieldByName(QStringLiteral("Pujceno")).AsBoolean(); };
    const Seznam a = *m_aktivni;
    if (a == Seznam::Filmy || a == Seznam::Knihy || a == Seznam::Kontakty || a == Seznam::Herci || a == Seznam::Autori) {
        // The actor list is treated like the film list and the author list like the book list.
        // From the contact list both flags are false, so both tabs take the contact it stands on.
        const bool f = a == Seznam::Filmy || a == Seznam::Herci, b = a == Seznam::Knihy || a == Seznam::Autori;
        Filmy.EditCislo->setText(film);
        Knihy.EditCislo->setText(kniha);
        // A lent item brings its borrower instead of the current contact. Opened from the film
        // list on a film lent to contact 12, with the contact list on 5, the film tab shows 12 and
        // the book tab 5.
        Filmy.EditCisloKontaktu->setText(f && pujceno(filmy) ? pole(filmy, "Kontakt_cislo") : kontakt);
        Knihy.EditCisloKontaktu->setText(b && pujceno(knihy) ? pole(knihy, "Kontakt_cislo") : kontakt);
        // In numbers-only mode the pick lists stay empty, so the labels are set and the contact is
        // looked up here. Otherwise NaplnitNabidky does both the selecting and the lookup.
        if (cisla) {
            Filmy.LabelNazevText->setText(pole(filmy, "Nazev_filmu"));
            Knihy.LabelNazevText->setText(pole(knihy, "Nazev_knihy"));
            Filmy.LabelJmenoText->setText(f && pujceno(filmy) ? pujcenoKomu(filmy) : kontaktSeznamu());
            Knihy.LabelJmenoText->setText(b && pujceno(knihy) ? pujcenoKomu(knihy) : kontaktSeznamu());
            if (HledatKontakt(karta(aktivniDruh()).EditCisloKontaktu->text())) ZobrazitKontakt("FORMREZERVACE");
            else VymazatKontakt();
        } else {
            NaplnitNabidky(RezimNabidek(std::nullopt), pole(filmy, "Nazev_filmu"), pole(knihy, "Nazev_knihy"));
        }
        return;
    }
    if (a != Seznam::Pujceni && a != Seznam::Rezervace) return;
    db::Query &radek = a == Seznam::Pujceni ? DM->ADOQueryPujceni : DM->ADOQueryRezervace;
    if (!aktivniRadek(radek)) return;
    db::Field &tab = radek.FieldByName(QStringLiteral("Tabulka"));
    if (tab.IsNull()) return;   // a row of no kind prefills nothing
    const QString tabulka = tab.AsString();
    const bool kniha_ = tabulka == u"knihy";
    // "knihy" means a book, while "film" and an empty text both mean a film. A row with any other
    // word prefills nothing.
    if (!kniha_ && !tabulka.isEmpty() && tabulka != u"film") return;
    // In a loan or reservation row "Cislo" is the contact's number; the item's own number is in
    // "Cislo_media".
    const QString cisloMedia = pole(radek, "Cislo_media"), cisloRadku = pole(radek, "Cislo"),
                  nazev = pole(radek, "Nazev"),
                  jmeno = pole(radek, "Jmeno") + u' ' + pole(radek, "Prijmeni") + QStringLiteral(", (") + cisloRadku + u')';
    // The tab of the row's kind takes its data from the row itself. The other tab takes the
    // current item and contact of the main lists, so switching to it still offers something.
    Karta &vlastni = kniha_ ? Knihy : Filmy, &druha = kniha_ ? Filmy : Knihy;
    vlastni.EditCislo->setText(cisloMedia);
    vlastni.EditCisloKontaktu->setText(cisloRadku);
    druha.EditCislo->setText(kniha_ ? film : kniha);
    druha.EditCisloKontaktu->setText(kontakt);
    if (cisla) {
        vlastni.LabelNazevText->setText(nazev);
        vlastni.LabelJmenoText->setText(jmeno);
        druha.LabelNazevText->setText(pole(kniha_ ? filmy : knihy, kniha_ ? "Nazev_filmu" : "Nazev_knihy"));
        druha.LabelJmenoText->setText(kontaktSeznamu());
    }
    SpTBXTabControl1->setCurrentWidget(vlastni.TabSheet);   // the tab change looks the row's contact up
    if (!cisla)
        NaplnitNabidky(RezimNabidek(a), kniha_ ? pole(filmy, "Nazev_filmu") : nazev,
                       kniha_ ? nazev : pole(knihy, "Nazev_knihy"));
    // A tab that was already current sends no change signal, so for a film row on the film tab
    // this is the lookup that fills the contact panel.
    if (HledatKontakt(karta(aktivniDruh()).EditCisloKontaktu->text())) ZobrazitKontakt("FORMREZERVACE");
    else VymazatKontakt();
}

QString TPultPujcovny::RezimNabidek(std::optional<Seznam> zdroj) const
{
    // An empty optional equals no list, so every source but the reservations, including none,
    // gives "pujceni".
    return zdroj == Seznam::Rezervace ? QStringLiteral("Rezervace") : QStringLiteral("pujceni");
}

void TPultPujcovny::NaplnitNabidky(const QString &rezim, const QString &nazevFilmu, const QString &nazevKnihy)
{
    // The rows are read in place: no list moves, so no scroll handler runs for them.
    for (Druh d : {Druh::Film, Druh::Kniha}) {
        QString &mod = d == Druh::Film ? Editace::RezimEditaceFilmu : Editace::RezimEditaceKnihy;
        // Set for the time the rows are read and emptied afterwards. The lookups differ: they put
        // back the value they found.
        mod = rezim;
        const lr::PopisDruhu &p = lr::Popis(d);
        SeznamZnacek &z = d == Druh::Film ? ZnackyFilmu : ZnackyKnih;
        QStringList nazvy;
        // The open list's rows in its order, only the four columns the pick list needs.
        db::Query &q = dotaz(d);
        if (q.Active()) {
            // The order here is the order of v in the callback below: title, lent, discarded,
            // seen. Change both together.
            const QList<int> sloupce{q.FieldByName(s(p.nazev)).Index(), q.FieldByName(QStringLiteral("Pujceno")).Index(),
                                     q.FieldByName(QStringLiteral("Vyrazeno")).Index(), q.FieldByName(s(p.videno)).Index()};
            nazvy.reserve(q.RecordCount());
            const QString videno = d == Druh::Film ? QStringLiteral("shlednuto") : QStringLiteral("precteno");
            // The list hands titles out as texts and flags as booleans: taken as they are, a
            // conversion for each of every film's four values costs more than the reading.
            auto ano = [](const QVariant &v) {
                if (v.typeId() == QMetaType::Bool) return *static_cast<const bool *>(v.constData());
                // An invalid value counts as no, and any number other than 0 as yes.
                return v.isValid() && v.toLongLong() != 0;
            };
            auto text = [](const QVariant &v) {
                return v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) : v.toString();
            };
            q.ReadColumns(sloupce, [&](int r, const QVariantList &v) {
                const bool pujceno = ano(v[1]), vyrazeno = ano(v[2]), videl = ano(v[3]);
                if (pujceno || vyrazeno || videl) {
                    const QString i = QString::number(r);
                    // The order of these three decides the colour, since the last mark wins: a
                    // film in row 7 that is lent and also seen is drawn as seen.
                    if (pujceno) z.append({i, QStringLiteral("pujceno")});
                    if (vyrazeno) z.append({i, QStringLiteral("vyrazeno")});
                    if (videl) z.append({i, videno});
                }
                // Each row adds exactly one entry, even with an empty title. That keeps entry
                // numbers equal to the row numbers stored in the marks.
                nazvy << text(v[0]);
            });
        }
        mod.clear();
        naplnit(karta(d).EditNazev, nazvy);
        if (!nazvy.isEmpty()) vybrat(karta(d).EditNazev, d == Druh::Film ? nazevFilmu : nazevKnihy);
    }
    // All contacts have to be read before the loop below, whose lookups narrow the contact query
    // to a single number.
    NaplnitKontakty(Druh::Film, true);
    for (Druh d : {Druh::Film, Druh::Kniha}) {
        if (!HledatKontakt(karta(d).EditCisloKontaktu->text())) continue;
        // Both tabs get their contact selected, but the panel has room for one, so it shows the
        // contact of the current tab.
        if (aktivniDruh() == d) ZobrazitKontakt("FORMREZERVACE");
        // The lookup has just reopened the query on the matching rows, so the contact found is row
        // 0.
        vybrat(karta(d).EditJmeno, kontaktText(DM->ADOQueryKontakty, 0));
    }
}

void TPultPujcovny::NaplnitKontakty(Druh jen, bool obe)
{
    db::Query &q = DM->ADOQueryKontakty;
    // Marks refer to rows of the query as it is now, so they are rebuilt from nothing together
    // with the texts.
    ZnackyKontaktu.clear();
    QStringList texty;
    if (q.Active()) {
        const int n = q.RecordCount(), cb = q.FieldByName(QStringLiteral("Blokovat_kartu")).Index();
        for (int r = 0; r < n; ++r) {
            const QVariant v = q.rowValue(r, cb);
            if (v.isValid() && v.toLongLong() != 0) ZnackyKontaktu.append({QString::number(r), QStringLiteral("blokovat")});
            texty << kontaktText(q, r);
        }
    }
    // With `obe` unset only the tab `jen` gets new entries, and the selection in the other tab's
    // box is kept.
    for (Druh d : {Druh::Film, Druh::Kniha})
        if (obe || d == jen) naplnit(karta(d).EditJmeno, texty);
    // Both draw the contacts' marks, which changed for both.
    static_cast<PickList *>(Filmy.EditJmeno)->zastarat();
    static_cast<PickList *>(Knihy.EditJmeno)->zastarat();
}

void TPultPujcovny::vybrat(QComboBox *box, const QString &text)
{
    // every equal entry is selected in turn; the last one stays
    const auto *seznam = qobject_cast<QStringListModel *>(box->model());
    const int posledni = seznam ? int(seznam->stringList().lastIndexOf(text)) : -1;
    // A text that is not in the list leaves the present selection as it is; callers that want none
    // must set -1 themselves.
    if (posledni < 0) return;
    box->blockSignals(true);
    box->setCurrentIndex(posledni);
    box->blockSignals(false);
}

void TPultPujcovny::FormActivate()
{
    // Opened from loans or reservations, the window keeps the tab that prefill chose from the
    // row's kind.
    if (m_aktivni == Seznam::Filmy) SpTBXTabControl1->setCurrentWidget(Filmy.TabSheet);
    else if (m_aktivni == Seznam::Knihy) SpTBXTabControl1->setCurrentWidget(Knihy.TabSheet);
    else if (m_aktivni == Seznam::Kontakty) SpTBXTabControl1->setCurrentWidget(Filmy.TabSheet);
}

void TPultPujcovny::SpTBXTabControl1ActiveTabChange()
{
    // Tab changes before the first show or after closing must not do a lookup, because it would
    // reopen shared lists this window does not hold at that time.
    if (!m_zobrazeno || m_zavreno) return;
    if (HledatKontakt(karta(aktivniDruh()).EditCisloKontaktu->text())) ZobrazitKontakt("FORMREZERVACE");
    else VymazatKontakt();
    SpocitatTerminACenu();
}

// ---- messages and the shared steps of the actions ----

db::Connection &TPultPujcovny::spojeni() { return DM->ADOConnectionPujceni; }

// "Yes" is button 100 and "No" is 101, and "No" is the default. The check box appears only when
// `overeni` is given, and then it starts checked.
int TPultPujcovny::otazka(const QString &text, const QString &obsah, bool *overeni, const QString &textOvereni)
{
    TaskDialogRequest r;
    r.title = Texty::str(u"sDotaz");
    r.text = obsah.isEmpty() ? text : text + QStringLiteral("\n\n") + obsah;
    r.icon = TaskIcon::Question;
    r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}}};
    r.defaultButton = 101;
    if (overeni) {
        r.verificationText = textOvereni;
        r.verificationChecked = true;
    }
    return TaskDialog(this, r, overeni);
}

void TPultPujcovny::varovani(const QString &text) { TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), text); }

void TPultPujcovny::chyba(const QString &text, const QString &obsah)
{
    TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), obsah.isEmpty() ? text : text + u'\n' + obsah);
}

QString TPultPujcovny::nazevSCislem(const lr::Polozka &p)
{
    return p.nazev + QStringLiteral(" (") + Texty::str(u"sCislo") + u' ' + QString::number(p.cislo) + u')';
}

QString TPultPujcovny::kontaktSCislem(const QString &jmeno, const QString &prijmeni, const QString &cislo)
{
    return jmeno + u' ' + prijmeni + QStringLiteral(" (") + Texty::str(u"sCislo") + u' ' + cislo + u')';
}

QString TPultPujcovny::otazkaKomu(const QString &uvod, const lr::Polozka &p, const lr::Kontakt &k)
{
    return uvod + u'\n' + nazevSCislem(p) + u'\n' + Texty::str(u"sKomu") + u' ' +
           kontaktSCislem(k.jmeno, k.prijmeni, k.cislo) + QStringLiteral(" ?");
}

std::optional<lr::Polozka> TPultPujcovny::jedinaPolozka(Druh d, const QString &cislo, bool hlasitChybejici)
{
    // Two separate reads: this one moves the shared list, the next fetches the records that
    // decide. Only exactly one record is returned. Duplicates always bring a warning, a missing
    // item only if the caller asks for it.
    HledatPolozku(d, cislo);   // the main window's list shows the item the window acts on
    const auto v = lr::NajitPolozky(spojeni(), d, cislo);
    if (v.size() > 1) varovani(Texty::str(u"sCisloNeniJednoznacne") + u'\n' + cislo);
    if (v.empty() && hlasitChybejici) varovani(Texty::str(u"sCisloNeodpovidaZadnePolozce") + u'\n' + cislo);
    if (v.size() != 1) return std::nullopt;
    return v.front();
}

std::optional<lr::Kontakt> TPultPujcovny::jedinyKontakt(const QString &cislo, bool hlasit, bool hlasitChybejici)
{
    // Works like jedinaPolozka, except that the warning about duplicates is optional here too. A
    // caller that silences both still has to handle the empty result.
    HledatKontakt(cislo);
    const auto v = lr::NajitKontakty(spojeni(), cislo);
    if (v.size() > 1 && hlasit) varovani(Texty::str(u"sCisloNeniJednoznacne") + u'\n' + cislo);
    if (v.empty() && hlasitChybejici) varovani(Texty::str(u"sCisloNeodpovidaZadnemuKontaktu") + u'\n' + cislo);
    if (v.size() != 1) return std::nullopt;
    return v.front();
}

void TPultPujcovny::filtrovatCastku(QWidget *e)
{
    // An editable combo box holds the focus and hands its keys to its line edit itself, past
    // any filter there: the keys are filtered where they arrive.
    e->installEventFilter(this);
    m_castky.append(e);
}

// The running total is kept in the text of EditCelkem: it is parsed, added to and written back. A
// text that gives no number counts as 0.
void TPultPujcovny::pridatDoCelkem(double castka)
{
    // Exact, and past the range one amount may hold: a total is no stored amount.
    const Penize::Desetitisiciny celkem = Penize::PrecistCislo(EditCelkem->text()).value_or(0);
    EditCelkem->setText(Penize::Text(celkem + Penize::NaDesetitisiciny(castka)));
}

void TPultPujcovny::ObnovitSeznam(db::Query &q, Seznam s, qint64 id)
{
    q.DisableControls();
    try {
        q.Close();
        q.setSQL(SestavitDotaz(s));
        q.Open();
        // When the row with this id is no longer in the list, the cursor goes to the last row
        // instead.
        if (!q.Locate(QStringLiteral("Id_radku"), id)) q.Last();
    } catch (...) {
        // The hold must be released on the failing path too, before the error goes on to the
        // caller; otherwise the list would stay held.
        q.EnableControls();
        throw;
    }
    q.EnableControls();
}

// ---- the contact panel ----

void TPultPujcovny::ZobrazitKontakt(const char *sekce)
{
    // Shows the current row of the contact query, so a lookup must have placed it there first.
    // `sekce` only chooses the text section for the two counter labels.
    db::Query &q = DM->ADOQueryKontakty;
    if (!aktivniRadek(q)) return VymazatKontakt();
    MemoPoznamka->setPlainText(pole(q, "Poznamka"));
    EditSleva->setText(pole(q, "Sleva"));
    EditHeslo->setText(pole(q, "Heslo"));
    const QString sek = s(sekce);
    LabelVlastniPocitadlo->setText(Texty::text(sek, u"LabelVlastniPocitadlo") + u' ' + pole(q, "Vlastni_pocitadlo"));
    LabelPujcenoCelkem->setText(Texty::text(sek, u"LabelPujcenoCelkem") + u' ' + pole(q, "Pujceno_celkem"));
}

// The counter labels lose their captions as well; ZobrazitKontakt writes caption and number anew
// each time.
void TPultPujcovny::VymazatKontakt()
{
    MemoPoznamka->clear();
    EditSleva->clear();
    EditHeslo->clear();
    LabelVlastniPocitadlo->clear();
    LabelPujcenoCelkem->clear();
}

// ---- lookups ----

namespace {
// Reopens a list of DM on the rows of `podminka` with one parameter.
bool zuzit(db::Query &q, const QString &tabulka, const QString &podminka, const QVariant &hodnota)
{
    // The condition must name the parameter `h`. The searched value is bound to it and never
    // becomes part of the SQL text. The query stays open on the result, even an empty one.
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM ") + tabulka + QStringLiteral(" WHERE ") + podminka);
    q.ParamByName(QStringLiteral("h")).Value = hodnota;
    q.Open();
    q.First();
    return !q.IsEmpty();
}
}

bool TPultPujcovny::HledatPolozku(Druh d, const QString &cislo)
{
    const lr::PopisDruhu &p = lr::Popis(d);
    // A text that is no number still runs the query, with -1, so the list does not keep its former
    // rows. The result is then false whatever the query found.
    const auto n = lr::Cislo(cislo);
    QString &mod = d == Druh::Film ? Editace::RezimEditaceFilmu : Editace::RezimEditaceKnihy;
    const QString byl = mod;
    // The mode is set only while the list is reopened, and the former value is put back right
    // after.
    mod = QStringLiteral("pujceni");
    const bool nalezeno = zuzit(dotaz(d), s(p.tabulka), s(p.cislo) + QStringLiteral(" = :h"),
                                n ? QVariant(*n) : QVariant(qint64(-1)));
    mod = byl;
    return n && nalezeno;
}

bool TPultPujcovny::HledatPolozkuPodleNazvu(Druh d, const QString &nazev)
{
    // Several items may carry the same title. The query then holds them all and stands on the
    // first, whose number EditNazevChange takes.
    const lr::PopisDruhu &p = lr::Popis(d);
    QString &mod = d == Druh::Film ? Editace::RezimEditaceFilmu : Editace::RezimEditaceKnihy;
    const QString byl = mod;
    mod = QStringLiteral("pujceni");
    const bool nalezeno = zuzit(dotaz(d), s(p.tabulka), s(p.nazev) + QStringLiteral(" = :h"), nazev);
    mod = byl;
    return nalezeno;
}

bool TPultPujcovny::HledatKontakt(const QString &cislo)
{
    const auto n = lr::Cislo(cislo);
    return zuzit(DM->ADOQueryKontakty, QStringLiteral("Kontakty"), QStringLiteral("Cislo = :h"),
                 n ? QVariant(*n) : QVariant(qint64(-1))) && n;
}

std::optional<LoanRecords::Kontakt> TPultPujcovny::kontakt(Druh d)
{
    // A number shared by two contacts is treated like an unknown one: neither gives a contact.
    const auto v = lr::NajitKontakty(DM->ADOConnectionKontakty, karta(d).EditCisloKontaktu->text());
    if (v.size() != 1) return std::nullopt;
    return v.front();
}

bool TPultPujcovny::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && m_castky.contains(o)) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        const QChar z = t.isEmpty() ? QChar() : t[0];
        // Swallows printable characters other than digits and the decimal separator. Keys without
        // text, such as arrows, and control codes below 32, such as Backspace, pass: "a" is
        // stopped, "5" is not.
        if (!t.isEmpty() && z.unicode() >= 32 && !(z >= u'0' && z <= u'9') && z != DateHelper::decimalSeparator())
            return true;
    }
    for (Druh d : {Druh::Film, Druh::Kniha}) {
        Karta &k = karta(d);
        if (o != k.EditCislo && o != k.EditCisloKontaktu) continue;
        // The release is used rather than the press, because by then the field already contains
        // the typed character.
        if (e->type() == QEvent::KeyRelease) {
            if (o == k.EditCislo) EditCisloKeyUp(d);
            else EditCisloKontaktuKeyUp();
        } else if (e->type() == QEvent::MouseButtonPress) {
            static_cast<QLineEdit *>(o)->clear();   // a click starts a new number
        } else if (e->type() == QEvent::FocusOut) {
            if (o == k.EditCislo) EditCisloExit(d);
            else EditCisloKontaktuExit(d);
        }
    }
    // The number fields' events are only observed, not consumed, so the line edit still handles
    // the click or key as usual.
    return QDialog::eventFilter(o, e);
}

void TPultPujcovny::EditCisloKeyUp(Druh d)
{
    // a running timer is not restarted: the lookup runs 2000 ms after the first key of a burst
    if (!Databaze::CestaDatabaze.isEmpty() && !karta(d).Timer->isActive()) karta(d).Timer->start();
}

void TPultPujcovny::EditCisloKontaktuKeyUp()
{
    if (!Databaze::CestaDatabaze.isEmpty() && !TimerKontakty->isActive()) TimerKontakty->start();
}

// Does pending lookups at once instead of waiting for their timers, so that an action can rely on
// the fields matching the numbers just typed. The handlers stop their own timers, so nothing runs
// twice.
void TPultPujcovny::DokoncitHledani()
{
    for (Druh d : {Druh::Film, Druh::Kniha})
        if (karta(d).Timer->isActive()) TimerDatabazeTimer(d);
    if (TimerKontakty->isActive()) TimerKontaktyTimer();
}

void TPultPujcovny::TimerDatabazeTimer(Druh d)
{
    Karta &k = karta(d);
    // The handler may be called directly by DokoncitHledani while the timer is still running;
    // without the stop the same lookup would follow again.
    k.Timer->stop();
    k.Timer->setInterval(2000);
    if (HledatPolozku(d, k.EditCislo->text())) {
        db::Query &q = dotaz(d);
        const QString nazev = pole(q, lr::Popis(d).nazev);
        if (Nastaveni.VDialoguPujceniVraceniPouzivatPouzeCisla) {
            k.LabelNazevText->setText(nazev);
            // The typed number is replaced by the one stored with the item.
            k.EditCislo->setText(pole(q, lr::Popis(d).cislo));
        } else {
            vybrat(k.EditNazev, nazev);
        }
        PoNalezeniPolozky(d);
    } else {
        // Number and title are cleared together, so a rejected number never stays beside the title
        // of an earlier item.
        k.EditCislo->clear();
        k.EditNazev->setCurrentIndex(-1);
        k.LabelNazevText->clear();
    }
}

void TPultPujcovny::TimerKontaktyTimer()
{
    TimerKontakty->stop();
    // Puts back the normal delay after SpTBXSpeedButtonClick has shortened it to 10 ms.
    TimerKontakty->setInterval(2000);
    Karta &k = karta(aktivniDruh());
    const bool nalezeno = HledatKontakt(k.EditCisloKontaktu->text());
    if (nalezeno) {
        const QString text = kontaktText(DM->ADOQueryKontakty, 0);
        ZobrazitKontakt("FORMPUJCENIVRACENI");
        if (Nastaveni.VDialoguPujceniVraceniPouzivatPouzeCisla) {
            k.LabelJmenoText->setText(text);
            k.EditCisloKontaktu->setText(pole(DM->ADOQueryKontakty, "Cislo"));
        } else {
            vybrat(k.EditJmeno, text);
        }
    }
    // Called whether or not a contact was found, and before the fields are cleared, so on a failed
    // lookup the typed number is still in its field during the call.
    PoHledaniKontaktu();
    if (!nalezeno) {
        k.EditCisloKontaktu->clear();
        k.EditJmeno->setCurrentIndex(-1);
        k.LabelJmenoText->clear();
    }
}

void TPultPujcovny::EditCisloExit(Druh d)
{
    Karta &k = karta(d);
    // A click empties the number field. If the user leaves it empty while a title is still
    // selected, the number is restored from that title; with several equal titles the first record
    // is used.
    if (!k.EditCislo->text().isEmpty() || k.EditNazev->currentIndex() < 0) return;
    const auto v = lr::NajitPolozkyPodleNazvu(DM->ADOConnectionDatabaze, d, k.EditNazev->currentText());
    if (!v.empty()) k.EditCislo->setText(QString::number(v.front().cislo));
}

void TPultPujcovny::EditCisloKontaktuExit(Druh d)
{
    Karta &k = karta(d);
    if (!k.EditCisloKontaktu->text().isEmpty() || k.EditJmeno->currentIndex() < 0) return;
    // Here the number comes from the entry's own text, and the lookup also moves the contact
    // query, so the panel can be refreshed from it.
    if (HledatKontakt(CisloZTextuKontaktu(k.EditJmeno->currentText()))) {
        k.EditCisloKontaktu->setText(pole(DM->ADOQueryKontakty, "Cislo"));
        ZobrazitKontakt("FORMPUJCENIVRACENI");
    }
}

void TPultPujcovny::EditNazevChange(Druh d)
{
    Karta &k = karta(d);
    if (HledatPolozkuPodleNazvu(d, k.EditNazev->currentText())) {
        k.EditCislo->setText(pole(dotaz(d), lr::Popis(d).cislo));
        PoNalezeniPolozky(d);
    } else {
        k.EditCislo->clear();
        // Drops the selection too, so the box does not show a title that the database no longer
        // has.
        k.EditNazev->setCurrentIndex(-1);
    }
}

void TPultPujcovny::EditJmenoChange(Druh d)
{
    Karta &k = karta(d);
    const bool nalezeno = HledatKontakt(CisloZTextuKontaktu(k.EditJmeno->currentText()));
    if (nalezeno) {
        k.EditCisloKontaktu->setText(pole(DM->ADOQueryKontakty, "Cislo"));
        ZobrazitKontakt("FORMPUJCENIVRACENI");
    }
    // The same order as in TimerKontaktyTimer: the hook runs first, then a failed choice is
    // cleared.
    PoHledaniKontaktu();
    if (!nalezeno) {
        k.EditCisloKontaktu->clear();
        k.EditJmeno->setCurrentIndex(-1);
    }
}

void TPultPujcovny::SpTBXSpeedButtonClick(Druh d)
{
    if (Databaze::CestaDatabaze.isEmpty() || !OtevritNovyKontakt) return;
    QString cislo;
    try {
        cislo = OtevritNovyKontakt(this);
    } catch (const std::exception &e) {
        // After an error the method goes on with an empty number: the contact list is refilled and
        // the number already in the field is looked up again.
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
    Karta &k = karta(d);
    NaplnitKontakty(d, false);
    // An empty result leaves the former number in place.
    if (!cislo.isEmpty()) k.EditCisloKontaktu->setText(cislo);
    // The short delay sends the new number through the usual timer handler almost at once, which
    // selects the contact and fills the panel.
    TimerKontakty->setInterval(10);
    TimerKontakty->start();
}

// ---- width, Escape, closing ----

void TPultPujcovny::NastavitSirku(bool siroka)
{
    setFixedWidth(siroka ? SirokaSirka : UzkaSirka);
    SpTBXTabControl2->setVisible(siroka);
    // Comes before the buttons are placed, because it sets m_radekTlacitek, the position of their
    // row.
    prizpusobitVysku();
    RozmistitTlacitka(siroka);
    // The caption is also the state: ButtonViceClick reads ">>>" as "narrow now, widen next". A
    // change of either text has to be made in both places.
    ButtonVice->setText(siroka ? QStringLiteral("<<<") : QStringLiteral(">>>"));
}

void TPultPujcovny::prizpusobitVysku()
{
    // The pages' layouts know what the calendar and the rows above it need in the language
    // in use; the tabs are never lower than the window was drawn for.
    int vyska = 340;
    for (QTabWidget *t : {SpTBXTabControl1, SpTBXTabControl2}) {
        for (int i = 0; i < t->count(); ++i)
            if (QLayout *l = t->widget(i)->layout())
                l->activate();
        // The layouts are activated first, so that the size hints reflect texts and visibility
        // changed just before.
        vyska = std::max(vyska, t->minimumSizeHint().height());
    }
    vyska = std::max(vyska, SpTBXTabControl1->sizeHint().height());
    for (QTabWidget *t : {SpTBXTabControl1, SpTBXTabControl2})
        t->resize(t->width(), vyska);
    // With tabs starting at 5 and the lowest height of 340, the row is at 365 and the window 406
    // high, the same height postavit starts with.
    m_radekTlacitek = SpTBXTabControl1->y() + vyska + 20;
    setFixedHeight(m_radekTlacitek + 41);
}

void TPultPujcovny::ButtonViceClick()
{
    const bool siroka = ButtonVice->text() == u">>>";
    // Stored in the settings, so the next window opens in the same width through FormShow.
    Nastaveni.Pujcovna = siroka;
    NastavitSirku(siroka);
}

void TPultPujcovny::ButtonStornoClick() { reject(); }

void TPultPujcovny::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        ButtonStornoClick();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;   // no default button
    QDialog::keyPressEvent(e);
}

void TPultPujcovny::done(int r)
{
    // Accepting and rejecting both end here, so the lists are restored before the dialog reports
    // its result, whichever way it was closed.
    if (m_zobrazeno && !m_zavreno) FormClose();
    QDialog::done(r);
}

void TPultPujcovny::FormClose()
{
    // Raised first, so that tab changes and activations during the rest of the closing do no more
    // lookups, and the destructor does not close again.
    m_zavreno = true;
    // A lookup firing after this point would narrow the lists again just after they were restored.
    for (Karta *k : {&Filmy, &Knihy}) k->Timer->stop();
    TimerKontakty->stop();
    ZnackyFilmu.clear();
    ZnackyKnih.clear();
    ZnackyKontaktu.clear();
    // The lists go back to the main window's query state, and every hold is released even when
    // a list cannot be reopened.
    struct Uvolnit {
        // Refers to the window's own counter, so setting it to 0 in the destructor also clears the
        // member. The destructor runs on every way out, including the early return without a
        // database.
        int &drzeno;
        ~Uvolnit()
        {
            Editace::RezimEditaceFilmu.clear();
            Editace::RezimEditaceKnihy.clear();
            if (drzeno) {
                for (db::Query *q : {&DM->ADOQueryDatabaze, &DM->ADOQueryDatabazeKnihy, &DM->ADOQueryKontakty})
                    q->EnableControls();
                drzeno = 0;
            }
        }
    } uvolnit{m_drzeno};
    if (Databaze::CestaDatabaze.isEmpty()) return;
    Editace::RezimEditaceFilmu = QStringLiteral("pujceni");
    Editace::RezimEditaceKnihy = QStringLiteral("pujceni");
    QString chyba;
    for (auto [seznam, q] : {std::pair{Seznam::Filmy, &DM->ADOQueryDatabaze}, {Seznam::Kontakty, &DM->ADOQueryKontakty},
                             {Seznam::Knihy, &DM->ADOQueryDatabazeKnihy}}) {
        // A list that fails does not stop the others from being reopened.
        try {
            q->Close();
            q->setSQL(SestavitDotaz(seznam));
            q->Open();
        } catch (const std::exception &e) {
            // Only the first cause is kept, and it is shown once after the loop, so a lost
            // connection does not bring three messages in a row.
            if (chyba.isEmpty()) chyba = Texty::PricinaChyby(e);
        }
    }
    if (!chyba.isEmpty()) TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
}
