/*
 * Lets the user pick values from one code list table and hands them back as one comma-separated
 * text. VybratZCiselniku puts the text and the list's name into the shared Ciselnik state, and the
 * form opens the table through DM's code list query. FormActivate splits the text into
 * SeznamVybranych, clicks and commands change that list, and aOKExecute joins it back before
 * closing. The list's name must be set before the table is opened, since table and column are both
 * derived from it. Edits, bulk commands, searching and sorting all work on that one query and its
 * current row.
 */
#include "editing/uCiselnik.h"

#include "database/Databaze.h"
#include "database/uDM.h"
#include "database/Editace.h"
#include "import/DoplnitCiselnik.h"
#include "mainwindow/GridPainting.h"
#include "settings/Nastaveni.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uStatus.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "platform/db/QueryModel.h"
#include "texts/PricinaZdroje.h"
#include "texts/Texty.h"
#include "widgets/RadkyMrizky.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

TFormCiselnik *FormCiselnik = nullptr;

namespace {

// While empty, VybratZCiselniku runs the dialog modally; when set, the hook gets the prepared form
// instead and no event loop is entered.
CodeListTest::Hook g_hook;

QString text(const char16_t *key) { return Texty::text(u"FORMCISELNIK", key); }

// Keeps the window responsive during long walks without letting the user start another
// command in the middle of one.
void zpracovatZpravy() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The same name serves as the column inside the table: with NazevCiselniku "Zanr" the table is
// Ciselnik_Zanr and its values are read from the field Zanr. The name goes into the SQL as plain
// text, because an identifier cannot be bound as a parameter.
QString tabulka() { return QStringLiteral("Ciselnik_") + Ciselnik::NazevCiselniku; }

// Suspends the controls bound to a query for the length of a scope.
struct Pozastavit {
    // Held by reference, so the query has to outlive the guard. The destructor also runs when an
    // exception leaves the scope, so a failed open or save does not leave the controls suspended.
    // Guards can nest, as when aUlozitExecute calls OtevriCiselnik.
    db::Query &q;
    explicit Pozastavit(db::Query &query) : q(query) { q.DisableControls(); }
    ~Pozastavit() { q.EnableControls(); }
};

} // namespace

void CodeListTest::setHook(Hook hook) { g_hook = std::move(hook); }
void CodeListTest::clearHook() { g_hook = nullptr; }

// Returns the picked values joined by ", ", or the text it was given when the dialog is cancelled,
// fails with an exception or ends with nothing picked. An empty result therefore never replaces
// the caller's text.
QString VybratZCiselniku(QWidget *owner, const QString &nazev, bool jedinaHodnota, const QString &titulek,
                         const QString &text)
{
    // Set before the form exists because FormActivate takes the initial picks from here. Only
    // aOKExecute overwrites it, so cancelling leaves the caller's text in place.
    Ciselnik::VybraneHodnoty = text;
    auto *form = new TFormCiselnik(owner);
    FormCiselnik = form;
    try {
        form->Preloz();
        // OtevriCiselnik builds the table name from this and jeVybrana reads JedinaHodnota, so
        // both are assigned before the query is opened and the grid paints.
        Ciselnik::NazevCiselniku = nazev;
        Ciselnik::JedinaHodnota = jedinaHodnota;
        form->NastavitTitulekSloupce(titulek);
        form->OtevriCiselnik();
        if (g_hook) {
            // The form is not shown at this point, so showEvent has not run and the activation has
            // to be called by hand. If the hook shows the form later, m_vybranoZPole keeps the
            // picks from being taken a second time.
            form->FormActivate();
            g_hook(*form);
            form->reject();   // nothing happens when the hook closed it
        } else {
            form->exec();
        }
    } catch (const std::exception &e) {
        Ciselnik::VybraneHodnoty = text;
        TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
    FormCiselnik = nullptr;
    // The form was made with new and exec() does not delete it. Its destructor also gives DM back
    // the form that was registered before.
    delete form;
    return Ciselnik::VybraneHodnoty.isEmpty() ? text : Ciselnik::VybraneHodnoty;
}

// ---------------------------------------------------------------- header and cells

CodeListHeader::CodeListHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

// Draws the section itself rather than calling the base class, which would show the model's header
// text. Shading and arrow are added on top, so the style's header has to be drawn first.
void CodeListHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The caption is the caller's, not the field's name.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.text = caption;
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();

    const Ciselnik::Razeni &r = Ciselnik::RazeniCiselniku;
    // The remembered sort outlives the dialog and may belong to another code list; its marks are
    // drawn only when its column is the one shown now.
    if (r.sloupec.isEmpty() || r.sloupec.compare(Ciselnik::NazevCiselniku, Qt::CaseInsensitive) != 0)
        return;
    if (Nastaveni.ZvyraznitSloupceDleRazeni && !r.smer.isEmpty())
        painter->fillRect(rect.adjusted(0, 0, -1, -1), QColor(0, 0, 0, 24));
    painter->save();
    if (r.smer == QLatin1String("ASC"))
        KresliSipkuNahoru(painter, rect, 0);
    else if (r.smer == QLatin1String("DESC"))
        KresliSipkuDolu(painter, rect, 0);
    painter->restore();
}

CodeListDelegate::CodeListDelegate(TFormCiselnik *form) : QStyledItemDelegate(form), m_form(form) {}

// Picks the background in rising priority: row stripe, then the picked colour. A selected row that
// is not picked gets no fill of its own and keeps the style's highlight.
void CodeListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    // The fill command's walk skips the colouring.
    if (Editace::RezimEditaceFilmu == QLatin1String("import") && Editace::RezimEditaceKnihy == QLatin1String("import"))
        return QStyledItemDelegate::paint(painter, o, index);
    const bool vybrana = o.state.testFlag(QStyle::State_Selected);
    std::optional<QColor> barva;
    if (!vybrana) {
        // Rows count from 0, so the first line on screen is row 0 and takes clLicheRadky, the
        // second is row 1 and takes clSudeRadky. Each stripe has its own switch.
        if (index.row() % 2 == 0 && Nastaveni.PouzitLicheRadky)
            barva = Nastaveni.clLicheRadky;
        else if (index.row() % 2 == 1 && Nastaveni.PouzitSudeRadky)
            barva = Nastaveni.clSudeRadky;
    }
    if (m_form->jeVybrana(index.data().toString())) {
        barva = Nastaveni.clVyber;
        o.state.setFlag(QStyle::State_Selected, false);   // the picked colour shows on the selected row too
        // With the selected state removed, bold type is what still tells the current row from
        // other picked rows.
        if (vybrana)
            o.font.setBold(true);
    }
    // Filled before the base class paints, so the text lands on top of the colour.
    if (barva)
        painter->fillRect(o.rect, *barva);
    QStyledItemDelegate::paint(painter, o, index);
}

// ---------------------------------------------------------------- the form

TFormCiselnik::TFormCiselnik(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCiselnik"));
    Plocha = new QMainWindow(nullptr);
    Plocha->setObjectName(QStringLiteral("PlochaCiselnik"));
    // A main window is a top-level window by default; the plain widget flag lets it sit inside the
    // dialog's layout and lend it toolbars and a status bar.
    Plocha->setWindowFlags(Qt::Widget);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Plocha);

    DBGridCiselnik = new QTableView(Plocha);
    DBGridCiselnik->setObjectName(QStringLiteral("DBGridCiselnik"));
    HeaderCiselnik = new CodeListHeader(DBGridCiselnik);
    DBGridCiselnik->setHorizontalHeader(HeaderCiselnik);
    DBGridCiselnik->verticalHeader()->hide();
    DBGridCiselnik->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridCiselnik->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridCiselnik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridCiselnik->setItemDelegate(new CodeListDelegate(this));
    // Two filters are needed: key presses arrive at the table itself, mouse presses at its
    // viewport.
    DBGridCiselnik->installEventFilter(this);
    DBGridCiselnik->viewport()->installEventFilter(this);
    Plocha->setCentralWidget(DBGridCiselnik);

    m_model = new db::QueryModel(&DM->DataSourceCiselnik, this);
    DBGridCiselnik->setModel(m_model);
    // Must follow setModel, which gives the view a new selection model; one fetched earlier would
    // no longer be the view's.
    m_model->attachSelection(DBGridCiselnik->selectionModel());
    // Reopening the query can reset the model, so which columns are hidden and how wide the value
    // column is are worked out again each time.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormCiselnik::zobrazitSloupce);

    vytvoritAkce();
    vytvoritListy();

    auto *status = Plocha->statusBar();
    PocetUdaju = new QLabel(status);
    PocetUdaju->setObjectName(QStringLiteral("PocetUdaju"));
    Vybrano = new QLabel(status);
    Vybrano->setObjectName(QStringLiteral("Vybrano"));
    LabelItemNalezeno = new QLabel(status);
    LabelItemNalezeno->setObjectName(QStringLiteral("LabelItemNalezeno"));
    status->addWidget(PocetUdaju, 1);
    status->addWidget(Vybrano, 1);
    status->addWidget(LabelItemNalezeno, 1);
    status->setSizeGripEnabled(false);

    connect(DBGridCiselnik, &QTableView::clicked, this, &TFormCiselnik::DBGridCiselnikCellClick);
    connect(DBGridCiselnik, &QTableView::doubleClicked, this, &TFormCiselnik::DBGridCiselnikDblClick);
    connect(HeaderCiselnik, &QHeaderView::sectionClicked, this, &TFormCiselnik::DBGridCiselnikHeaderClick);
    connect(EditHodnota, &QLineEdit::textChanged, this, &TFormCiselnik::EditHodnotaChange);
    connect(EditHledej, &QLineEdit::textChanged, this, &TFormCiselnik::EditHledejChange);
    connect(EditHledej, &QLineEdit::returnPressed, this, &TFormCiselnik::aHledejExecute);

    setFixedSize(394, 462);
    if (owner) {
        const QWidget *w = owner->window();
        // Centres the dialog on the owner's window. For a size of 394 x 462 rect().center() is
        // (196, 230), so an owner centred at (600, 500) puts the top left corner at (404, 270).
        move(w->geometry().center() - rect().center());
    }
    // The form registered so far is kept and put back by the destructor, so a dialog opened over
    // another one does not lose the outer registration.
    m_predchozi = DM->FormularCiselniku;
    DM->FormularCiselniku = this;
}

TFormCiselnik::~TFormCiselnik()
{
    // The earlier form is restored only while this one is still registered; a registration made
    // since then is left alone. DM itself may already be gone at shutdown.
    if (DM && DM->FormularCiselniku == this)
        DM->FormularCiselniku = m_predchozi;
}

void TFormCiselnik::vytvoritAkce()
{
    // Creates one action and stores it in the given member. The object name is also the key Preloz
    // uses to look up the caption, so renaming an action means changing its text key too.
    // SP_CustomBase stands for "no icon" and a null slot for "no command".
    auto akce = [this](QAction *&a, const char *name, void (TFormCiselnik::*slot)(), QStyle::StandardPixmap icon) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
    };
    const auto bez = QStyle::SP_CustomBase;
    akce(aOK, "aOK", &TFormCiselnik::aOKExecute, QStyle::SP_DialogOkButton);
    akce(aVybratVse, "aVybratVse", &TFormCiselnik::aVybratVseExecute, QStyle::SP_DialogYesButton);
    akce(aVyraditVsechny, "aVyraditVsechny", &TFormCiselnik::aVyraditVsechnyExecute, QStyle::SP_DialogNoButton);
    akce(aMalaPismena, "aMalaPismena", &TFormCiselnik::aMalaPismenaExecute, bez);
    akce(aPrvniVelkePismeno, "aPrvniVelkePismeno", &TFormCiselnik::aPrvniVelkePismenoExecute, bez);
    akce(aVelkaPismenaNaZacatkuSlov, "aVelkaPismenaNaZacatkuSlov", &TFormCiselnik::aVelkaPismenaNaZacatkuSlovExecute, bez);
    akce(aVelkaPismena, "aVelkaPismena", &TFormCiselnik::aVelkaPismenaExecute, bez);
    akce(aVseSmazat, "aVseSmazat", &TFormCiselnik::aVseSmazatExecute, QStyle::SP_DialogDiscardButton);
    akce(aNaplnitCiselnikZDatabaze, "aNaplnitCiselnikZDatabaze", &TFormCiselnik::aNaplnitCiselnikZDatabazeExecute,
         QStyle::SP_BrowserReload);
    akce(aObrazek, "aObrazek", nullptr, bez);
    akce(aNovy, "aNovy", &TFormCiselnik::aNovyExecute, QStyle::SP_FileIcon);
    akce(aUlozit, "aUlozit", &TFormCiselnik::aUlozitExecute, QStyle::SP_DialogSaveButton);
    akce(aSmazat, "aSmazat", &TFormCiselnik::aSmazatExecute, QStyle::SP_TrashIcon);
    akce(aHledej, "aHledej", &TFormCiselnik::aHledejExecute, QStyle::SP_FileDialogContentsView);
    akce(aHledejDalsi, "aHledejDalsi", &TFormCiselnik::aHledejDalsiExecute, QStyle::SP_ArrowForward);
    akce(aStorno, "aStorno", &TFormCiselnik::aStornoExecute, bez);
    aObrazek->setEnabled(false);   // it has no command
    aObrazek->setVisible(false);
}

void TFormCiselnik::vytvoritListy()
{
    auto lista = [this](QToolBar *&tb, const char *name) {
        tb = new QToolBar(Plocha);
        // QMainWindow::saveState and restoreState recognise toolbars by object name, so these
        // names are part of the saved layout. Changing one makes its toolbar lose its stored
        // position.
        tb->setObjectName(QString::fromLatin1(name));
        tb->setIconSize(QSize(16, 16));
    };
    lista(tbFormCiselnik, "tbFormCiselnik");
    EditHodnota = new QLineEdit(tbFormCiselnik);
    EditHodnota->setObjectName(QStringLiteral("EditHodnota"));
    EditHodnota->setMinimumWidth(170);
    tbFormCiselnik->addWidget(EditHodnota);
    tbFormCiselnik->addAction(aNovy);
    tbFormCiselnik->addAction(aUlozit);
    tbFormCiselnik->addAction(aSmazat);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mUpravy"));
    menu->addActions({aMalaPismena, aPrvniVelkePismeno, aVelkaPismenaNaZacatkuSlov, aVelkaPismena});
    menu->addSeparator();
    menu->addAction(aVseSmazat);
    menu->addSeparator();
    menu->addAction(aNaplnitCiselnikZDatabaze);
    tbUpravy = new QToolButton(tbFormCiselnik);
    tbUpravy->setObjectName(QStringLiteral("tbUpravy"));
    tbUpravy->setMenu(menu);
    tbUpravy->setPopupMode(QToolButton::InstantPopup);
    tbUpravy->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    tbFormCiselnik->addWidget(tbUpravy);
    tbFormCiselnik->addAction(aObrazek);

    lista(tbFormCiselniHledej, "tbFormCiselniHledej");
    EditHledej = new QLineEdit(tbFormCiselniHledej);
    EditHledej->setObjectName(QStringLiteral("EditHledej"));
    EditHledej->setMinimumWidth(170);
    tbFormCiselniHledej->addWidget(EditHledej);
    tbFormCiselniHledej->addAction(aHledej);
    tbFormCiselniHledej->addAction(aHledejDalsi);

    lista(tbFormCiselnikVyber, "tbFormCiselnikVyber");
    tbFormCiselnikVyber->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbFormCiselnikVyber->addAction(aVybratVse);
    tbFormCiselnikVyber->addAction(aVyraditVsechny);
    lista(tbFormCiselnikVlozit, "tbFormCiselnikVlozit");
    tbFormCiselnikVlozit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbFormCiselnikVlozit->addAction(aOK);

    Plocha->addToolBar(Qt::TopToolBarArea, tbFormCiselnik);
    Plocha->addToolBarBreak(Qt::TopToolBarArea);
    Plocha->addToolBar(Qt::TopToolBarArea, tbFormCiselniHledej);
    Plocha->addToolBar(Qt::BottomToolBarArea, tbFormCiselnikVyber);
    Plocha->addToolBar(Qt::BottomToolBarArea, tbFormCiselnikVlozit);
}

// Sets the captions from the language texts, then refreshes both counters because their labels
// contain translated words as well. It can run before the table is open; the record count then
// shows 0 for an inactive query.
void TFormCiselnik::Preloz()
{
    setWindowTitle(text(u"FormCiselnik"));
    for (QAction *a : {aOK, aVybratVse, aVyraditVsechny, aMalaPismena, aPrvniVelkePismeno, aVelkaPismenaNaZacatkuSlov,
                       aVelkaPismena, aVseSmazat, aNaplnitCiselnikZDatabaze, aObrazek, aNovy, aUlozit, aSmazat,
                       aHledej, aHledejDalsi})
        a->setText(Texty::text(u"FORMCISELNIK", a->objectName()));
    tbUpravy->setToolTip(text(u"tbFormCiselnik"));
    tbFormCiselnik->setWindowTitle(text(u"tbFormCiselnik"));
    tbFormCiselnikVlozit->setWindowTitle(text(u"tbFormCiselnikVlozit"));
    tbFormCiselniHledej->setWindowTitle(text(u"tbFormCiselnikHledej"));
    tbFormCiselnikVyber->setWindowTitle(text(u"tbformCiselnikVyber"));
    obnovitPocet();
    obnovitVybrano();
}

void TFormCiselnik::NastavitTitulekSloupce(const QString &titulek)
{
    HeaderCiselnik->caption = titulek;
    HeaderCiselnik->viewport()->update();
}

db::Query &TFormCiselnik::query() const { return DM->ADOQueryCiselnik; }

// Opens the whole table in its own order, without ORDER BY; sorting is left to seraditPodleHodnoty
// and the header click. Exceptions pass through to the caller, with painting and controls restored
// on the way out.
void TFormCiselnik::OtevriCiselnik()
{
    db::Query &q = query();
    DBGridCiselnik->setUpdatesEnabled(false);
    struct Obnovit {
        QTableView *grid;
        // Declared before the Pozastavit guard and so destroyed after it: the controls are bound
        // again first, and only then may the grid repaint.
        ~Obnovit() { grid->setUpdatesEnabled(true); }
    } obnovit{DBGridCiselnik};
    Pozastavit pozastavit(q);
    DM->DataSourceCiselnik.setDataSet(&q);
    // Each open in this form follows the same order: close, codeListConnection, new SQL, open.
    q.Close();
    codeListConnection();
    q.setSQL(QStringLiteral("SELECT * FROM ") + tabulka());
    q.Open();
    zobrazitSloupce();
    DBGridCiselnik->setFocus();
}

// Shows only the column named like the code list. When the query is closed or has no such field,
// every column is hidden rather than a wrong one shown.
void TFormCiselnik::zobrazitSloupce()
{
    db::Query &q = query();
    const db::Field *f = q.Active() ? q.FindField(Ciselnik::NazevCiselniku) : nullptr;
    for (int c = 0; c < m_model->columnCount(); ++c)
        DBGridCiselnik->setColumnHidden(c, !f || c != f->Index());
    if (f)
        DBGridCiselnik->setColumnWidth(f->Index(), frameGeometry().width() - 24);
}

// ---------------------------------------------------------------- activation and closing

void TFormCiselnik::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first activation of an opening takes the picks; the commands whose progress
    // window takes the focus refresh the list themselves.
    if (!m_vybranoZPole && !m_zavreno)
        FormActivate();
}

// Applies the grid settings each time it is called, but takes the picks from the text only once.
// The bulk commands call it again after their work to re-sort the list and refresh the counters
// without losing the picks made meanwhile.
void TFormCiselnik::FormActivate()
{
    RadkyMrizky::nastavit(DBGridCiselnik, QApplication::font(DBGridCiselnik), Nastaveni.VyskaRadkuVTabulce);
    DBGridCiselnik->setUpdatesEnabled(false);
    HeaderCiselnik->setSectionsMovable(Nastaveni.PovolitPretazeniSloupcu);
    DBGridCiselnik->setShowGrid(Nastaveni.ZobrazitMrizku);
    QPalette p = DBGridCiselnik->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, Nastaveni.clNeaktivniVyber);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    DBGridCiselnik->setPalette(p);
    DBGridCiselnik->setUpdatesEnabled(true);

    Ciselnik::CiselnikOtevren = true;
    if (!m_vybranoZPole) {
        // Set before the work below, so a second call cannot split the caller's text again and
        // overwrite what the user has picked.
        m_vybranoZPole = true;
        nacistRozlozeni();
        SeznamVybranych = splitValues(Ciselnik::VybraneHodnoty);
        if (Nastaveni.PriEditaciUdaju == 0) {
            // The picks themselves are rewritten, not a copy, so the values handed to
            // addCodeListValues are the same ones jeVybrana later compares by exact text.
            for (QString &v : SeznamVybranych)
                v = NahraditUvozovky(v);
            try {
                Pozastavit pozastavit(query());
                addCodeListValues(Ciselnik::NazevCiselniku, SeznamVybranych);
            } catch (const std::exception &e) {
                chyba(e);
            }
        }
    }
    // Comes after the values were added, because it rereads the table and so brings the new rows
    // into the grid. In the other editing modes the list keeps the order it was opened with.
    if (Nastaveni.PriEditaciUdaju == 0)
        seraditPodleHodnoty();
    obnovitPocet();
    obnovitVybrano();
}

// Reopens the list sorted upwards by its value column and makes that the remembered sort,
// replacing whatever a header click had chosen.
void TFormCiselnik::seraditPodleHodnoty()
{
    db::Query &q = query();
    try {
        Pozastavit pozastavit(q);
        const db::Field *f = q.Active() ? q.FindField(Ciselnik::NazevCiselniku) : nullptr;
        // The name is copied while the query is still open; the field pointer is not used after
        // Close.
        const QString sloupec = f ? f->FieldName() : Ciselnik::NazevCiselniku;
        Ciselnik::RazeniCiselniku = {sloupec, QStringLiteral("ASC"), QStringLiteral(" ORDER BY ") + sloupec + QStringLiteral(" ASC")};
        q.Close();
        codeListConnection();
        q.setSQL(QStringLiteral("SELECT * FROM ") + tabulka() + Ciselnik::RazeniCiselniku.klauzule);
        q.Open();
    } catch (const std::exception &e) {
        chyba(e);
    }
    HeaderCiselnik->viewport()->update();
}

// QDialog's accept and reject both end here, so the clean-up runs whichever way the dialog is
// closed.
void TFormCiselnik::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFormCiselnik::FormClose()
{
    if (m_zavreno)
        return;
    // Set before the clean-up, which makes a second close harmless: VybratZCiselniku may call
    // reject on a form the hook has closed already.
    m_zavreno = true;
    try {
        DM->ADOConnectionCiselnik.Close();
    } catch (const std::exception &) {
        // closing a connection that is gone already changes nothing
    }
    // The picks are gone from here on, which is why aOKExecute stores the joined text before it
    // calls accept.
    SeznamVybranych.clear();
    ulozitRozlozeni();
    Ciselnik::CiselnikOtevren = false;
}

void TFormCiselnik::aStornoExecute() { reject(); }

void TFormCiselnik::nacistRozlozeni()
{
    if (Program::SouborNastaveni.isEmpty())
        return;
    const IniFile ini(Program::SouborNastaveni);
    // The layout is binary, so the ini file keeps it as Base64 text. A missing entry reads as
    // empty and leaves the toolbars where vytvoritListy put them.
    const QByteArray state = QByteArray::fromBase64(
        ini.ReadString(QStringLiteral("FormCiselnik"), QStringLiteral("State"), {}).toLatin1());
    if (!state.isEmpty())
        Plocha->restoreState(state);
}

void TFormCiselnik::ulozitRozlozeni()
{
    if (Program::SouborNastaveni.isEmpty())
        return;
    IniFile ini(Program::SouborNastaveni);
    ini.WriteString(QStringLiteral("FormCiselnik"), QStringLiteral("State"),
                    QString::fromLatin1(Plocha->saveState().toBase64()));
    ini.UpdateFile();   // a layout that cannot be kept is not worth a message
}

bool TFormCiselnik::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == DBGridCiselnik && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        // Returning true keeps the key from the table. The line edits have no such filter, so
        // Delete pressed there still removes characters.
        aSmazatExecute();
        return true;
    }
    // The second press of a double click arrives as a separate event type, so this clears the flag
    // only when a new click starts.
    if (watched == DBGridCiselnik->viewport() && e->type() == QEvent::MouseButtonPress)
        m_poDvojkliku = false;
    return QDialog::eventFilter(watched, e);
}

void TFormCiselnik::chyba(const std::exception &e)
{
    TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
}

// ---------------------------------------------------------------- IFormularCiselniku

bool TFormCiselnik::CiselnikAktivni() const { return Ciselnik::CiselnikOtevren; }
QString TFormCiselnik::RezimCiselniku() const { return Ciselnik::RezimCiselniku; }
QString TFormCiselnik::SloupecCiselniku() const { return Ciselnik::NazevCiselniku; }
// Changing the text fires EditHodnotaChange, so the mode turns to "edit" unless a new value is
// being entered.
void TFormCiselnik::NastavitEditHodnota(const QString &text) { EditHodnota->setText(text); }

// ---------------------------------------------------------------- status

void TFormCiselnik::obnovitPocet()
{
    db::Query &q = query();
    const int n = q.Active() ? q.RecordCount() : 0;
    PocetUdaju->setText(text(u"PocetUdajuVDB") + QLatin1Char(' ') + QString::number(n));
}

void TFormCiselnik::obnovitVybrano()
{
    Vybrano->setText(text(u"Vybrano") + QLatin1Char(' ') + QString::number(SeznamVybranych.size()));
}

// Compares whole values with case significant. An empty value never counts as picked, and in
// single-value mode only the first pick does.
bool TFormCiselnik::jeVybrana(const QString &text) const
{
    if (text.isEmpty() || SeznamVybranych.isEmpty())
        return false;
    return Ciselnik::JedinaHodnota ? SeznamVybranych.first() == text : SeznamVybranych.contains(text);
}

// ---------------------------------------------------------------- picking

void TFormCiselnik::DBGridCiselnikDblClick()
{
    db::Query &q = query();
    if (!q.Active() || q.RecordCount() == 0)
        return;
    const QString v = q.FieldByName(Ciselnik::NazevCiselniku).AsString();
    // A double click has already decided about the row, so OK must not add it again, above all
    // when it was just removed. m_poDvojkliku makes DBGridCiselnikCellClick ignore the click
    // signal that follows.
    m_kliknuto = false;
    m_poDvojkliku = true;
    if (Ciselnik::JedinaHodnota) {
        SeznamVybranych = {v};
    } else {
        const int i = SeznamVybranych.indexOf(v);
        if (i >= 0)
            SeznamVybranych.removeAt(i);
        else
            SeznamVybranych.append(v);
    }
    EditHodnota->setFocus();
    DBGridCiselnik->setFocus();
    DBGridCiselnik->viewport()->update();
    obnovitVybrano();
}

// Starts from an empty list, so values picked before are not doubled, and takes the rows in their
// current order. If reading fails half way, the values collected so far stay picked.
void TFormCiselnik::aVybratVseExecute()
{
    db::Query &q = query();
    SeznamVybranych.clear();
    m_kliknuto = false;
    if (q.Active()) {
        try {
            for (q.First(); !q.Eof(); q.Next())
                SeznamVybranych.append(q.FieldByName(Ciselnik::NazevCiselniku).AsString());
        } catch (const std::exception &e) {
            chyba(e);
        }
    }
    DBGridCiselnik->viewport()->update();
    obnovitVybrano();
}

void TFormCiselnik::aVyraditVsechnyExecute()
{
    SeznamVybranych.clear();
    // Forgets the last single click too; otherwise OK would pick that row after everything was
    // meant to be dropped.
    m_kliknuto = false;
    DBGridCiselnik->viewport()->update();
    obnovitVybrano();
}

void TFormCiselnik::aOKExecute()
{
    // A row clicked once and not picked is what the user means: it is taken as a double click would.
    db::Query &q = query();
    if (m_kliknuto && q.Active() && q.RecordCount() > 0) {
        const QString v = q.FieldByName(Ciselnik::NazevCiselniku).AsString();
        if (!v.isEmpty() && !jeVybrana(v)) {
            if (Ciselnik::JedinaHodnota)
                SeznamVybranych = {v};
            else
                SeznamVybranych.append(v);
        }
    }
    // Has to precede accept, which reaches FormClose and empties the list.
    Ciselnik::VybraneHodnoty = SeznamVybranych.join(QStringLiteral(", "));
    accept();
}

void TFormCiselnik::DBGridCiselnikCellClick()
{
    LabelItemNalezeno->clear();
    // A plain click sets m_kliknuto. In a double click the first release sets it,
    // DBGridCiselnikDblClick clears it and raises m_poDvojkliku, and the click after that gives
    // !true, so it stays false.
    m_kliknuto = !m_poDvojkliku;
    m_poDvojkliku = false;
}

// ---------------------------------------------------------------- the value edit

void TFormCiselnik::aNovyExecute()
{
    EditHodnota->clear();
    EditHodnota->setFocus();
    // Assigned last, because clearing a filled edit fires EditHodnotaChange, which may just have
    // set "edit".
    Ciselnik::RezimCiselniku = QStringLiteral("novy");
}

// Typing means changing the current row unless a new value was started; "novy" holds until a save
// or delete clears the mode. In an open but empty list there is no row to change, so any text
// counts as new.
void TFormCiselnik::EditHodnotaChange()
{
    if (Ciselnik::RezimCiselniku != QLatin1String("novy"))
        Ciselnik::RezimCiselniku = QStringLiteral("edit");
    const db::Query &q = query();
    if (q.Active() && q.RecordCount() == 0)
        Ciselnik::RezimCiselniku = QStringLiteral("novy");
}

// Writes the edit's text to the current row or to an appended one, depending on the mode. An empty
// text is ignored, and so is a save with the mode cleared, as it is after a successful save until
// the text changes again.
void TFormCiselnik::aUlozitExecute()
{
    const QString hodnota = EditHodnota->text();
    if (hodnota.isEmpty())
        return;
    db::Query &q = query();
    Pozastavit pozastavit(q);
    try {
        const bool novy = Ciselnik::RezimCiselniku == QLatin1String("novy");
        if (novy || Ciselnik::RezimCiselniku == QLatin1String("edit")) {
            if (!q.Active())
                OtevriCiselnik();
            novy ? q.Append() : q.Edit();
            q.FieldByName(Ciselnik::NazevCiselniku).setAsString(hodnota);
            q.Post();
            q.Refresh();
            Ciselnik::RezimCiselniku.clear();
        }
    } catch (const std::exception &e) {
        // A failed Post can leave the row in edit or insert state; it is cancelled so that the
        // query can be moved and used again.
        if (q.State() == db::DataSetState::dsEdit || q.State() == db::DataSetState::dsInsert)
            q.Cancel();
        chyba(e);
    }
    obnovitPocet();
}

void TFormCiselnik::aSmazatExecute()
{
    db::Query &q = query();
    if (!q.Active() || q.RecordCount() == 0)
        return;
    try {
        // Read before Delete, since afterwards the query's current row is a different one; the
        // value is needed to take it out of the picks.
        const QString v = q.FieldByName(Ciselnik::NazevCiselniku).AsString();
        q.Delete();
        const int i = SeznamVybranych.indexOf(v);
        if (i >= 0)
            SeznamVybranych.removeAt(i);
        Ciselnik::RezimCiselniku.clear();
        const QString dalsi = q.RecordCount() > 0 ? q.FieldByName(Ciselnik::NazevCiselniku).AsString() : QString();
        {
            // The signal is blocked and the handler called once by hand below. That way the mode
            // is also set when the next value equals the text already shown, a case in which
            // textChanged would stay silent.
            const QSignalBlocker ticho(EditHodnota);
            EditHodnota->setText(dalsi);
        }
        EditHodnotaChange();
    } catch (const std::exception &e) {
        chyba(e);
    }
    DBGridCiselnik->viewport()->update();
    obnovitPocet();
    obnovitVybrano();
}

// ---------------------------------------------------------------- list commands

void TFormCiselnik::aVseSmazatExecute()
{
    // Only the answer 100 goes on; any other way of leaving the question keeps the list.
    if (TaskQuestion(this, Texty::str(u"sDotaz"), Texty::str(u"sOpravduChceteSmazatVsechnyUdaje"), Texty::str(u"sAno"),
                     Texty::str(u"sNe"), 101) != 100)
        return;
    db::Query &q = query();
    if (!q.Active())
        return;
    TFormStatus status(this);
    status.Preloz();
    status.show();
    zpracovatZpravy();
    db::Connection &c = *q.connection();
    {
        Pozastavit pozastavit(q);
        // Counted once, because RecordCount shrinks with each deletion and a loop reading it anew
        // would stop half way.
        const int n = q.RecordCount();
        // A progress bar whose range is 0 to 0 shows a busy indicator, so an empty list still gets
        // a maximum of 1.
        status.ProgressBarStatus->setMaximum(std::max(n, 1));
        status.LabelStatus->clear();
        c.BeginTrans();
        try {
            q.First();
            for (int i = 0; i < n; ++i) {
                status.ProgressBarStatus->setValue(i + 1);
                zpracovatZpravy();
                // There is no Next here: after a delete the query stands on the following row.
                q.Delete();
            }
            c.CommitTrans();
        } catch (const std::exception &e) {
            // Either all rows go or none. The rollback restores the table but not the rows the
            // query has dropped, hence the Requery; its own failure is swallowed so that the first
            // error is the one shown.
            c.RollbackTrans();
            try {
                q.Requery();
            } catch (const std::exception &) {
            }
            chyba(e);
        }
        SeznamVybranych.clear();
    }
    status.hide();
    // Called after the inner scope has released the controls. It refreshes the counters and, in
    // mode 0, reopens the sorted list; the picks are not taken from the caller's text again.
    FormActivate();
}

// Lowers the whole text, then raises the first character and each one that follows a separator:
// "SCI-FI a drama" becomes "Sci-Fi A Drama". An apostrophe is not a separator, so "o'neil" becomes
// "O'neil".
QString TFormCiselnik::VelkaPismenaSlov(const QString &text)
{
    static const QString oddelovace = QStringLiteral(" !\"#$&()+,-./:<=>?[]`{}|");
    if (text.isEmpty())
        return text;
    const QLocale l = DateHelper::locale();
    QString out = l.toLower(text);
    QString vysledek;
    vysledek.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Looks back in the lowered text, not in the result, because raising one character can
        // give two (ß becomes SS) and the positions would drift apart.
        const bool velke = i == 0 || oddelovace.contains(out[i - 1]);
        vysledek += velke ? l.toUpper(QString(out[i])) : QString(out[i]);
    }
    return vysledek;
}

QString TFormCiselnik::zmenitVelikost(const QString &text, Velikost v)
{
    const QLocale l = DateHelper::locale();
    switch (v) {
    case Velikost::Mala:
        return l.toLower(text);
    case Velikost::Velka:
        return l.toUpper(text);
    case Velikost::PrvniVelke:
        // Only the very first character is raised and the rest lowered, so "SCI-FI" becomes
        // "Sci-fi".
        return text.isEmpty() ? text : l.toUpper(text.left(1)) + l.toLower(text.mid(1));
    case Velikost::VelkaSlov:
        return VelkaPismenaSlov(text);
    }
    return text;
}

// Rewrites the column row by row in one transaction, so an error leaves no list with half its
// values changed. The cursor ends on the first row after success.
void TFormCiselnik::zmenitVelikostVsech(Velikost v)
{
    db::Query &q = query();
    if (!q.Active())
        return;
    db::Connection &c = *q.connection();
    Pozastavit pozastavit(q);
    c.BeginTrans();
    try {
        db::Field &f = q.FieldByName(Ciselnik::NazevCiselniku);
        q.First();
        const int n = q.RecordCount();
        for (int i = 0; i < n; ++i) {
            const QString nova = zmenitVelikost(f.AsString(), v);
            // Rows that already have the wanted case are not written at all.
            if (nova != f.AsString()) {
                q.Edit();
                f.setAsString(nova);
                q.Post();
            }
            q.Next();
        }
        c.CommitTrans();
        q.First();
    } catch (const std::exception &e) {
        // The open edit is dropped before the rollback; Requery then reads the restored values, as
        // the query still holds the rewritten ones.
        if (q.State() == db::DataSetState::dsEdit)
            q.Cancel();
        c.RollbackTrans();
        try {
            q.Requery();
        } catch (const std::exception &) {
        }
        chyba(e);
    }
}

// Collects the code list's values from the film or book list on display and adds them to the
// table. The list is chosen by the visible tabs: films need their main tab and one of its views,
// else books are tried the same way. With neither visible, or the list closed, the code list is
// merely reopened.
void TFormCiselnik::aNaplnitCiselnikZDatabazeExecute()
{
    TFormStatus status(this);
    status.Preloz();
    status.show();
    zpracovatZpravy();

    const IHlavniOkno *okno = DM->HlavniOkno;
    auto zobrazena = [okno](Zalozka z) { return okno && okno->JeZalozkaZobrazena(z); };
    db::Query *seznam = nullptr;
    QString nazev;
    if (zobrazena(Zalozka::Filmy)
        && (zobrazena(Zalozka::Databaze) || zobrazena(Zalozka::Detail) || zobrazena(Zalozka::PrezentaceFilmu))) {
        seznam = &DM->ADOQueryDatabaze;
        nazev = QStringLiteral("Nazev_filmu");
    } else if (zobrazena(Zalozka::Knihy)
               && (zobrazena(Zalozka::DatabazeKnihy) || zobrazena(Zalozka::DetailKnihy)
                   || zobrazena(Zalozka::PrezentaceKnihy))) {
        seznam = &DM->ADOQueryDatabazeKnihy;
        nazev = QStringLiteral("Nazev_knihy");
    }

    // Both modes together tell CodeListDelegate::paint to skip its colouring while messages are
    // processed during the walk. They are cleared on the success path and in the catch block, or
    // the grid would stay uncoloured.
    Editace::RezimEditaceFilmu = QStringLiteral("import");
    Editace::RezimEditaceKnihy = QStringLiteral("import");
    try {
        Pozastavit ciselnik(query());
        if (seznam && seznam->Active()) {
            Pozastavit pozastavitSeznam(*seznam);
            const QString popisek = Texty::text(u"FORMSTATUS", u"LabelStatus");
            status.LabelStatus->setText(popisek);
            const int n = seznam->RecordCount();
            status.ProgressBarStatus->setMaximum(std::max(n, 1));
            QStringList hodnoty;
            seznam->First();
            for (int i = 0; i < n; ++i) {
                // One record's cell may hold several values, so it is split first. Everything is
                // gathered in memory and passed to addCodeListValues in a single call after the
                // walk.
                hodnoty += splitValues(seznam->FieldByName(Ciselnik::NazevCiselniku).AsString());
                status.ProgressBarStatus->setValue(i + 1);
                status.LabelStatus->setText(popisek + QLatin1Char(' ') + seznam->FieldByName(nazev).AsString());
                zpracovatZpravy();
                seznam->Next();
            }
            addCodeListValues(Ciselnik::NazevCiselniku, hodnoty);
        }
        // Cleared before the reopening, so the refreshed grid is painted with its normal colours.
        Editace::RezimEditaceFilmu.clear();
        Editace::RezimEditaceKnihy.clear();
        OtevriCiselnik();
    } catch (const std::exception &e) {
        Editace::RezimEditaceFilmu.clear();
        Editace::RezimEditaceKnihy.clear();
        status.hide();
        chyba(e);
    }
    status.hide();
    FormActivate();
}

// ---------------------------------------------------------------- search and sort

void TFormCiselnik::EditHledejChange() { Ciselnik::StavHledani = 2; }

// Looks for the typed text anywhere in a value, ignoring case, and leaves the query on the row
// found. StavHledani carries the search between calls: 2 is a new text, 1 a match, 0 a continued
// walk that has found nothing yet and, if it stays so, shows the end-of-search text.
void TFormCiselnik::hledat(bool dalsi)
{
    db::Query &q = query();
    Ciselnik::HledanyText = EditHledej->text();
    if (!q.Active() || q.RecordCount() == 0)
        return;
    // Every letter's case is folded, accented ones too.
    const QString hledany = Ciselnik::HledanyText.toLower();
    int &stav = Ciselnik::StavHledani;
    try {
        db::Field &f = q.FieldByName(Ciselnik::NazevCiselniku);
        if (f.AsString() == hledany) {
            stav = 1;
            LabelItemNalezeno->setText(Texty::str(u"sNalezeno"));
        } else {
            Pozastavit pozastavit(q);
            if (!dalsi && stav == 2)
                q.First();
            if (stav != 2) {
                // Steps off the current row when continuing, otherwise the previous match would be
                // found again.
                q.Next();
                stav = 0;
            }
            if (q.RecNo() == q.RecordCount())
                q.First();
            for (; !q.Eof(); q.Next()) {
                // Without the emptiness test a blank search would match the first row visited,
                // since every string contains the empty one.
                if (!hledany.isEmpty() && f.AsString().toLower().contains(hledany)) {
                    stav = 1;
                    LabelItemNalezeno->setText(Texty::str(u"sNalezeno"));
                    break;
                }
            }
        }
    } catch (const std::exception &e) {
        chyba(e);
    }
    if (stav == 0)
        LabelItemNalezeno->setText(Texty::str(u"sKonecHledani"));
}

// Sorts by the value column whichever section was clicked, as it is the only one shown. A click on
// the column already sorted flips the direction: ASC gives "ORDER BY Zanr DESC", the next click
// ASC again. If the remembered sort belongs to another column, its direction is carried over.
void TFormCiselnik::DBGridCiselnikHeaderClick(int)
{
    if (Databaze::CestaDatabaze.isEmpty())
        return;
    db::Query &q = query();
    Ciselnik::Razeni &r = Ciselnik::RazeniCiselniku;
    try {
        Pozastavit pozastavit(q);
        const db::Field *f = q.Active() ? q.FindField(Ciselnik::NazevCiselniku) : nullptr;
        const QString sloupec = f ? f->FieldName() : Ciselnik::NazevCiselniku;
        if (!r.sloupec.isEmpty() && r.sloupec.compare(sloupec, Qt::CaseInsensitive) == 0)
            r.smer = r.smer == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
        r.sloupec = sloupec;
        r.klauzule = QStringLiteral(" ORDER BY ") + sloupec + QLatin1Char(' ') + r.smer;
        q.Close();
        codeListConnection();
        q.setSQL(QStringLiteral("SELECT * FROM ") + tabulka() + r.klauzule);
        q.Open();
    } catch (const std::exception &e) {
        chyba(e);
    }
    // The arrow and shading are drawn from the remembered sort, so the header needs a repaint of
    // its own.
    HeaderCiselnik->viewport()->update();
}
