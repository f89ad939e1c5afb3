/*
 * Builds the import, database and column pages of the settings dialog and answers their buttons.
 * The vytvorit methods create the widgets and keep the ones needed later in members of the form;
 * naplnitSloupce and the click handlers read those members, so the pages have to be built first.
 * The three cover commands go through potvrditPrikazObalu, which looks for a database and asks the
 * user. Two of them then run under sPrubehem, which shows progress and turns an exception into a
 * message.
 */
#include "settings/uNastaveni.h"
#include "settings/uNastaveniCasti.h"

#include "output/WebPristup.h"
#include "texts/PricinaZdroje.h"

// The import, catalogue and column pages: the pictures folder, the cover storage
// commands and the lists of the grids' columns.

using namespace NastaveniDialog;

void TFormNastaveniProgramu::vytvoritImport()
{
    QWidget *p = vytvoritStranku(TabItemImport, "TabItemImport");
    auto *l = new QVBoxLayout(p);
    auto *tabs = pojmenovat(new QTabWidget, "TabControlImport");
    l->addWidget(tabs);
    // The lambda builds one tab, and the flag picks both the object names and the members that
    // receive the widgets. With knihy true the database box is named ComboBoxDatabazeImportKnihy
    // and lands in the member of that name; with false both lose the suffix.
    auto strana = [&](bool knihy) {
        auto *w = pojmenovat(new QWidget, knihy ? "TabSheetImportKnihy" : "TabSheetImportFilmy", true);
        tabs->addTab(w, QString());
        auto *f = new QFormLayout(w);
        auto *db = pojmenovat(new QComboBox, knihy ? "ComboBoxDatabazeImportKnihy" : "ComboBoxDatabazeImport");
        f->addRow(popisek(knihy ? "LabelVychoziDatabazeImportKnihy" : "LabelVychoziDatabazeImport"), db);
        // The picture search and its prefix are kept but never shown.
        auto *najdi = pojmenovat(new QComboBox, knihy ? "ComboBoxNajdiObalKnihy" : "ComboBoxNajdiObal");
        auto *prefix = pojmenovat(new QLineEdit, knihy ? "EditPrefixKnihy" : "EditPrefix");
        QLabel *ln = popisek(knihy ? "LabelVychoziNajdiObalKnihy" : "LabelVychoziNajdiObal");
        QLabel *lp = popisek(knihy ? "LabelPrefixKnihy" : "LabelPrefix");
        f->addRow(ln, najdi);
        f->addRow(lp, prefix);
        // The casts give the braced list one element type, which the loop needs. An explicit hide
        // also holds when the page is shown later, so these four stay out of sight.
        for (QWidget *h : {static_cast<QWidget *>(najdi), static_cast<QWidget *>(prefix), static_cast<QWidget *>(ln),
                           static_cast<QWidget *>(lp)})
            h->hide();
        (knihy ? ComboBoxDatabazeImportKnihy : ComboBoxDatabazeImport) = db;
        (knihy ? ComboBoxNajdiObalKnihy : ComboBoxNajdiObal) = najdi;
        (knihy ? EditPrefixKnihy : EditPrefix) = prefix;
    };
    // The call order fixes the tab order: films at index 0, books at index 1.
    strana(false);
    strana(true);
    auto *ua = new QLabel(QStringLiteral("User Agent"));
    ComboBoxUserAgent = pojmenovat(new QComboBox, "ComboBoxUserAgent");
    // SpeedButtonZjistitUserAgentClick writes with setEditText, which works only on an editable
    // box.
    ComboBoxUserAgent->setEditable(true);
    // Keeps a long user agent string from stretching the box, and the page with it, to the width
    // of the longest entry.
    ComboBoxUserAgent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SpeedButtonZjistitUserAgent = pojmenovat(new QToolButton, "SpeedButtonZjistitUserAgent");
    SpeedButtonZjistitUserAgent->setText(QStringLiteral("?"));
    auto *radekUa = new QHBoxLayout;
    radekUa->addWidget(ua);
    radekUa->addWidget(ComboBoxUserAgent, 1);
    radekUa->addWidget(SpeedButtonZjistitUserAgent);
    l->addLayout(radekUa);
    l->addStretch();
}

void TFormNastaveniProgramu::vytvoritDatabaze()
{
    QWidget *p = vytvoritStranku(TabItemDatabaze, "TabItemDatabaze");
    auto *f = new QFormLayout(p);
    ComboBoxUkladatObrazky = pojmenovat(new QComboBox, "ComboBoxUkladatObrazky");
    f->addRow(popisek("LabelUkladatObrazky"), ComboBoxUkladatObrazky);
    EditAdresarObrazky = pojmenovat(new QLineEdit, "EditAdresarObrazky");
    // Set by its button only, so the folder test runs on whole paths.
    EditAdresarObrazky->setReadOnly(true);
    EditAdresarObrazkyButton = pojmenovat(new QToolButton, "EditAdresarObrazkyButton", true);
    auto *slozka = new QWidget;
    auto *sl = new QHBoxLayout(slozka);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(EditAdresarObrazky, 1);
    sl->addWidget(EditAdresarObrazkyButton);
    f->addRow(popisek("LabelAdresarObrazky"), slozka);
    CheckBoxOptimalizovatDatabaziPriVypnutiProgramu =
        pojmenovat(new QCheckBox, "CheckBoxOptimalizovatDatabaziPriVypnutiProgramu", true);
    f->addRow(CheckBoxOptimalizovatDatabaziPriVypnutiProgramu);
    EditUpozornitNaZalohuStarsi = pojmenovat(spin(), "EditUpozornitNaZalohuStarsi");
    f->addRow(popisek("LabelUpozornitNaZalohuStarsi"), radek({EditUpozornitNaZalohuStarsi, jednotka(popisek("LabelDni2"), EditUpozornitNaZalohuStarsi)}));
    CheckBoxSpustitDialogZalohovani = pojmenovat(new QCheckBox, "CheckBoxSpustitDialogZalohovani", true);
    f->addRow(CheckBoxSpustitDialogZalohovani);
    // Each row pairs the address of a member with its object name, so one loop body can fill them
    // all. Only the first row spells out std::pair; the others take their type from it.
    for (auto [b, name] : {std::pair{&LabelUlozitVsechnyObrazkyDoDatabaze, "LabelUlozitVsechnyObrazkyDoDatabaze"},
                           {&LabelUlozitVsechnyObrazkyNaDisk, "LabelUlozitVsechnyObrazkyNaDisk"},
                           {&ButtonLabelZmenitCestuKObrazkumUVsechZaznamu, "ButtonLabelZmenitCestuKObrazkumUVsechZaznamu"}}) {
        *b = pojmenovat(new QToolButton, name, true);
        (*b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        f->addRow(*b);
    }
    // The connections have to follow the loop, since the members point to the buttons only from
    // then on.
    connect(LabelUlozitVsechnyObrazkyDoDatabaze, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyDoDatabazeClick);
    connect(LabelUlozitVsechnyObrazkyNaDisk, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyNaDiskClick);
    connect(ButtonLabelZmenitCestuKObrazkumUVsechZaznamu, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::ButtonLabelZmenitCestuKObrazkumUVsechZaznamuClick);
}

// Creates one page per entry of columnPages. The arrays below are matched to those entries by
// position alone, so they need the same order and a row for each entry; a new grid means a new row
// in each array.
void TFormNastaveniProgramu::vytvoritSloupce()
{
    // Items, lock boxes and fixed-column fields of the seven grids.
    static const std::pair<const char *, const char *> popisky[] = {
        {"LabelDatabaze", "Databaze"}, {"LabelDatabazeKnihy", "DatabazeKnihy"}, {"LabelKontakty", "Kontakty"},
        {"LabelPujceni", "Pujceni"}, {"LabelRezervace", "Rezervace"}, {"LabelHerci", "Herci"},
        {"LabelAutori", "Autori"}};
    // Not static like the other two: it holds addresses of members, which differ from one form
    // object to the next.
    QWidget **polozky[] = {&TabItemTabulkaDatabaze, &TabItemTabulkaDatabazeKnihy, &TabItemTabulkaKontakty,
                           &TabItemTabulkaPujceni, &TabItemTabulkaRezervace, &TabItemTabulkaHerci,
                           &TabItemTabulkaAutori};
    static const char *const nazvy[] = {"TabItemTabulkaDatabaze", "TabItemTabulkaDatabazeKnihy",
                                        "TabItemTabulkaKontakty", "TabItemTabulkaPujceni", "TabItemTabulkaRezervace",
                                        "TabItemTabulkaHerci", "TabItemTabulkaAutori"};
    int i = 0;
    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        QWidget *p = vytvoritStranku(*polozky[i], nazvy[i]);
        // Second half of the label names. For i = 1 it is DatabazeKnihy, which gives
        // LabelPrvniDatabazeKnihy and LabelSloupceZamknoutDatabazeKnihy around the number field.
        const QString seznam = QLatin1String(popisky[i].second);
        auto *l = new QVBoxLayout(p);
        l->addWidget(popisek(popisky[i].first));
        auto *list = pojmenovat(new QListWidget, cp.checkList);
        // Items run downwards and wrap into a new column at the bottom edge; Adjust repeats this
        // layout when the list is resized. At the minimum height of 200, with cells 20 high, a
        // column holds at most ten items.
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setGridSize(QSize(150, 20));
        list->setMinimumHeight(200);
        l->addWidget(list, 1);
        auto *pocet = pojmenovat(spin(), cp.fixedField);
        l->addWidget(radek({popisek(qPrintable(QStringLiteral("LabelPrvni") + seznam)), pocet,
                            popisek(qPrintable(QStringLiteral("LabelSloupceZamknout") + seznam))}));
        auto *zamek = pojmenovat(new QCheckBox, cp.lockBox, true);
        l->addWidget(zamek);
        // Keyed by page, so other methods can reach the widgets of a grid without knowing its
        // position in the arrays above.
        CheckListBox.insert(cp.page, list);
        CheckBoxZamezit.insert(cp.page, zamek);
        EditZamknoutSloupce.insert(cp.page, pocet);
        ++i;
    }
}

// Refills the column lists from the present state of the grids. vytvoritSloupce has to run first,
// because value() gives a null pointer for a page that was not registered there.
void TFormNastaveniProgramu::naplnitSloupce()
{
    TmainForm *h = hlavni();
    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        QListWidget *list = CheckListBox.value(cp.page);
        // The list is hidden while it is filled, so it is not redrawn for each item. Clearing it
        // keeps a second call from doubling the items.
        list->hide();
        list->clear();
        ListGrid *grid = mrizka(h, cp.grid);
        if (grid) {
            QStringList tituly;
            QList<bool> viditelne;
            // Both lists grow in the same pass, so position i in each describes grid column i.
            for (int i = 0; i < grid->pocetSloupcu(); ++i) {
                tituly.append(grid->sloupec(i).titulek);
                viditelne.append(grid->jeViditelny(i));
            }
            for (const SettingsPages::ColumnItem &item : SettingsPages::columnItems(tituly, viditelne)) {
                // Passing the list to the constructor adds the item to it and makes the list its
                // owner.
                auto *it = new QListWidgetItem(item.text, list);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                // A check box is drawn only once a check state is set, so an unticked item gets
                // Unchecked and is not left without a state.
                it->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
            }
        }
        // Also reached when the grid is missing; its list then appears empty.
        list->show();
    }
}

QString TFormNastaveniProgramu::UserAgentProgramu()
{
    // The identity the program's own browser sends, not that of the system's browser.
    WebModul *web = Web::Modul();
    return web ? web->userAgent() : QString();
}

void TFormNastaveniProgramu::SpeedButtonZjistitUserAgentClick()
{
    if (!WebProFunkci(this))
        return;
    // Replaces only the text being edited; the entries of the drop-down list stay as they are.
    ComboBoxUserAgent->setEditText(UserAgentProgramu());
    ComboBoxUserAgent->setFocus();
}

// ---- Pictures folder ---------------------------------------------------------------------------

void TFormNastaveniProgramu::EditAdresarObrazkyChange()
{
    // Only warns: the text stays in the field and nothing is saved here. isDir() is false for an
    // empty text, a missing path and a path that leads to a file.
    const QString text = EditAdresarObrazky->text();
    if (!QFileInfo(text).isDir())
        varovani(this, u"sNeplatnyNazevAdresare", text);
}

// Gives an empty string when the user cancels, which the caller has to test for.
QString TFormNastaveniProgramu::VybratAdresar()
{
    return QFileDialog::getExistingDirectory(this, Texty::str(u"sVyberAdresare"), QString(),
                                             QFileDialog::ShowDirsOnly);
}

// Gives an empty string on cancel. The first filter offers the five extensions together, the
// others one each; two semicolons separate the filters.
QString TFormNastaveniProgramu::VybratObrazek(const QString &startFolder)
{
    return QFileDialog::getOpenFileName(
        this, QString(), startFolder,
        QStringLiteral("(*.png *.gif *.jpg *.jpeg *.bmp);;(*.png);;(*.gif);;(*.jpg);;(*.jpeg);;(*.bmp)"));
}

// Puts the new folder in the global value, in the Ulozeni_obrazku field of the settings record and
// in the edit. The record is written through DM's query, hence the test for DM at the start.
void TFormNastaveniProgramu::EditAdresarObrazkySubEditButton0Click()
{
    if (Databaze::CestaDatabaze.isEmpty() || !DM)
        return;
    QString vybrana = VybratAdresar();
    // A cancelled browser changes nothing.
    if (vybrana.isEmpty())
        return;
    // Drops a closing slash, so /data/covers/ becomes /data/covers. The size test spares the root,
    // where removing the only character would leave an empty path.
    if (vybrana.endsWith(QLatin1Char('/')) && vybrana.size() > 1)
        vybrana.chop(1);
    const QString text = SettingsPages::picturesFolderText(vybrana);
    Databaze::AdresarObrazku = text;
    db::Query &q = DM->ADOQueryNastaveni;
    // Must be paired with EnableControls, so the error branch and the normal path both call it.
    q.DisableControls();
    try {
        if (!q.Active())
            q.Open();
        // Moves to the first record, wherever the query stood before; Edit opens that record for
        // changes and Post writes it.
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("Ulozeni_obrazku")).setAsString(text);
        q.Post();
    } catch (const std::exception &e) {
        // After a failure between Edit and Post the record is still being edited; Cancel drops the
        // unfinished change and returns the query to browsing.
        if (q.State() != db::DataSetState::dsBrowse && q.Active())
            q.Cancel();
        q.EnableControls();
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
        return;
    }
    q.EnableControls();
    EditAdresarObrazky->setText(text);
}

// ---- Cover storage ---------------------------------------------------------------------------

bool TFormNastaveniProgramu::potvrditPrikazObalu(const char16_t *otazka)
{
    // Callers dereference DM as soon as they get true, so a null DM has to be refused here.
    if (Databaze::CestaDatabaze.isEmpty() || !DM)
        return false;
    TaskDialogRequest r;
    r.title = Texty::str(u"sDotaz");
    r.text = Texty::str(otazka);
    r.icon = TaskIcon::Question;
    // The buttons are told apart by number, 100 for yes and 101 for no. No is the default, so
    // pressing Enter does not start the command, and a result other than 100 counts as a refusal.
    r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}}};
    r.defaultButton = 101;
    return TaskDialog(this, r) == 100;
}

namespace {

// Runs a long cover command with the progress window; an error is reported, and the
// command itself gives the lists their queries back.
void sPrubehem(QWidget *owner, const std::function<void(const CoverStorage::Progress &)> &work)
{
    // The unique_ptr destroys the window when the function ends, and Qt then takes it off its
    // parent, so the two owners do not delete it twice.
    std::unique_ptr<TFormStatus> status(new TFormStatus(owner));
    status->Preloz();
    status->LabelStatus->clear();
    status->ProgressBarStatus->setValue(0);
    status->ProgressBarStatus->setVisible(true);
    // The callbacks capture locals by reference: work may call them while it runs but must not
    // keep them.
    CoverStorage::Progress p;
    p.start = [&](int total) {
        // The window appears only when work reports its total, so a command that never calls start
        // shows none.
        status->ProgressBarStatus->setMaximum(total);
        status->show();
        // The command occupies this thread and the event loop has to wait, so repaint() draws at
        // once where update() would be put off.
        status->LabelStatus->repaint();
        status->ProgressBarStatus->repaint();
    };
    p.step = [&](const QString &title) {
        // Moves the bar by one item per call: with a total of 3 it goes to 1, 2 and 3.
        // QProgressBar ignores values beyond its maximum, so a surplus call changes only the
        // title.
        status->ProgressBarStatus->setValue(status->ProgressBarStatus->value() + 1);
        status->ProgressBarStatus->repaint();
        status->LabelStatus->setText(title);
        status->LabelStatus->repaint();
    };
    try {
        work(p);
    } catch (const std::exception &e) {
        // Hidden first, so the progress window does not stay on screen while the message waits for
        // an answer.
        status->hide();
        TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
    status->hide();
}

} // namespace

void TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyDoDatabazeClick()
{
    if (!potvrditPrikazObalu(u"sUlozitVsechnyObrazkyDoDatabaze"))
        return;
    sPrubehem(this, [](const CoverStorage::Progress &p) { CoverStorage::intoCatalogue(*DM, Databaze::AdresarObrazku, p); });
}

void TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyNaDiskClick()
{
    if (!potvrditPrikazObalu(u"sUlozitVsechnyObrazkyNaDisk"))
        return;
    sPrubehem(this, [](const CoverStorage::Progress &p) {
        // Takes the database path as well as the pictures folder, unlike the command for the
        // opposite direction.
        CoverStorage::toFiles(*DM, Databaze::AdresarObrazku, Databaze::CestaDatabaze, p);
    });
}

void TFormNastaveniProgramu::ButtonLabelZmenitCestuKObrazkumUVsechZaznamuClick()
{
    if (!potvrditPrikazObalu(u"sZmenitCestuKobrazkumUVsechPolozek"))
        return;
    // This command runs without sPrubehem, so it catches and reports errors itself.
    try {
        CoverStorage::repointPaths(*DM, EditAdresarObrazky->text());
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
}
