/*
 * Builds the detail, mail and custom value pages and keeps the chosen themes and the universal
 * cover in Nastaveni. naplnitVzhledy fills a theme list; vybratVzhled takes the selection from one
 * of the four lists, records it and, for the detail lists, fills the file fields. Detail and mail
 * themes come from the same folders, given by slozkaVzhledu. One universal cover serves films and
 * books: both fields pass through nastavitUniverzalniObal, which mirrors the path and raises
 * m_obal so that the change handlers do not answer its own writes.
 */
#include "settings/uNastaveni.h"
#include "settings/uNastaveniCasti.h"

// The detail, e-mail and custom-value pages: the themes and the universal cover.

using namespace NastaveniDialog;

// One loop body builds the films tab and then the books tab. In the grid, row 5 holds the cover
// headings, rows 6 to 8 the sizes and margins, rows 9 to 12 the theme files and row 13 the
// universal cover.
void TFormNastaveniProgramu::vytvoritDetail()
{
    QWidget *p = vytvoritStranku(TabItemNastaveniDetailu, "TabItemNastaveniDetailu");
    auto *l = new QVBoxLayout(p);
    auto *tabs = pojmenovat(new QTabWidget, "TabControlNastaveniDetailu");
    l->addWidget(tabs);
    for (bool knihy : {false, true}) {
        // Suffix for the book widgets whose names simply end in Knihy; names that follow another
        // pattern are written out below.
        const QString k = knihy ? QStringLiteral("Knihy") : QString();
        const auto [g, list, nahled] =
            vytvoritListVzhledu(tabs, QStringLiteral("ListBoxVzhled") + k, QStringLiteral("ImageNahled") + k,
                                QStringLiteral("LabelVzhled") + k, 2);
        // The grid layout is installed on the page of the tab, so its parent widget is that page.
        pojmenovat(g->parentWidget(), knihy ? "TabSheetNastaveniDetailuKnihy" : "TabSheetNastaveniDetailuFilmy", true);
        // qPrintable points into a temporary string that lives only to the end of the statement,
        // so its result cannot be stored first and used later.
        g->addWidget(popisek(qPrintable(QStringLiteral("LabelMaximalniSirka") + k)), 6, 0);
        g->addWidget(popisek(qPrintable(QStringLiteral("LabelMaximalniVyska") + k)), 7, 0);
        g->addWidget(popisek(qPrintable(QStringLiteral("LabelOkraj") + k)), 8, 0);
        for (int n = 0; n < 3; ++n) {
            // Column 0 holds the row labels, so cover n goes to column n + 1. The names count from
            // 1 as well: n = 0 gives LabelObal1 or LabelObal1Knihy.
            g->addWidget(popisek(qPrintable(QStringLiteral("LabelObal%1").arg(n + 1) + k)), 5, n + 1);
            const QString suf = QString::number(n + 1);
            // In these names Knihy stands before Obal: n = 0 gives EditSirkaKnihyObal1 for books
            // and EditSirkaObal1 for films.
            QSpinBox *s = pojmenovat(spin(), qPrintable((knihy ? QStringLiteral("EditSirkaKnihyObal") : QStringLiteral("EditSirkaObal")) + suf));
            QSpinBox *v = pojmenovat(spin(), qPrintable((knihy ? QStringLiteral("EditVyskaKnihyObal") : QStringLiteral("EditVyskaObal")) + suf));
            QSpinBox *o = pojmenovat(spin(), qPrintable((knihy ? QStringLiteral("EditOkrajKnihyObal") : QStringLiteral("EditOkrajObal")) + suf));
            (knihy ? EditSirkaKnihyObal : EditSirkaObal)[n] = s;
            (knihy ? EditVyskaKnihyObal : EditVyskaObal)[n] = v;
            (knihy ? EditOkrajKnihyObal : EditOkrajObal)[n] = o;
            g->addWidget(s, 6, n + 1);
            g->addWidget(v, 7, n + 1);
            g->addWidget(o, 8, n + 1);
        }
        int r = 9;
        // Addresses of the members that the loop below assigns. Their order has to match druhy:
        // CSS, Header, Footer, Main.
        QLineEdit **soubory[4];
        if (knihy) {
            soubory[0] = &EditCSSKnihy; soubory[1] = &EditHeaderKnihy; soubory[2] = &EditFooterKnihy; soubory[3] = &EditMainKnihy;
        } else {
            soubory[0] = &EditCSS; soubory[1] = &EditHeader; soubory[2] = &EditFooter; soubory[3] = &EditMain;
        }
        const char *const druhy[] = {"CSS", "Header", "Footer", "Main"};
        for (int n = 0; n < 4; ++n) {
            const QString d = QLatin1String(druhy[n]);
            // The label names differ in pattern as well: LabelCSSKnihy for books, LabelFilmyCSS
            // for films.
            QLabel *lab = popisek(qPrintable(knihy ? QStringLiteral("Label") + d + QStringLiteral("Knihy")
                                                   : QStringLiteral("LabelFilmy") + d));
            auto *e = pojmenovat(new QLineEdit, qPrintable(QStringLiteral("Edit") + d + k));
            // The fields name files of the chosen theme only; they are not typed into.
            e->setReadOnly(true);
            QAction *a = e->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
            a->setObjectName(QStringLiteral("Edit") + d + k + QStringLiteral("SubEditButton0"));
            // The text is read at the click, so the action opens a file of the theme chosen at
            // that moment. The lambda captures no this, which works because OtevritKUprave is a
            // static member.
            connect(a, &QAction::triggered, this, [e] { OtevritKUprave(e->text()); });
            *soubory[n] = e;
            g->addWidget(lab, r, 0);
            // r grows at its last use in the row, so label and field share one. After four passes
            // it is 13, the row of the universal cover.
            g->addWidget(e, r++, 1, 1, 3);
        }
        auto *obal = pojmenovat(new QLineEdit, knihy ? "EditUniverzalniObalKnihy" : "EditUniverzalniObal");
        QAction *a = obal->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
        a->setObjectName(obal->objectName() + QStringLiteral("SubEditButton0"));
        // Both tabs use the same handler. It can read the films field alone, because the two
        // fields are kept equal.
        connect(a, &QAction::triggered, this, &TFormNastaveniProgramu::EditUniverzalniObalSubEditButton0Click);
        auto *obrazek = pojmenovat(new QLabel, knihy ? "ImageUniverzalniObalKnihy" : "ImageUniverzalniObal");
        obrazek->setFixedSize(60, 80);
        g->addWidget(popisek(knihy ? "LabelUniverzalniObalKnihy" : "LabelUniverzalniObal"), r, 0);
        g->addWidget(obal, r, 1, 1, 2);
        g->addWidget(obrazek, r, 3);
        (knihy ? ListBoxVzhledKnihy : ListBoxVzhled) = list;
        (knihy ? ImageNahledKnihy : ImageNahled) = nahled;
        (knihy ? EditUniverzalniObalKnihy : EditUniverzalniObal) = obal;
        (knihy ? ImageUniverzalniObalKnihy : ImageUniverzalniObal) = obrazek;
    }
}

void TFormNastaveniProgramu::vytvoritPostu()
{
    QWidget *p = vytvoritStranku(TabItemNastaveniPosty, "TabItemNastaveniPosty");
    auto *l = new QVBoxLayout(p);
    auto *f = new QFormLayout;
    l->addLayout(f);
    EditEmail = pojmenovat(new QLineEdit, "EditEmail");
    f->addRow(popisek("LebelEmail"), EditEmail);
    EditSMTPServer = pojmenovat(new QLineEdit, "EditSMTPServer");
    f->addRow(popisek("LabelSMTPServer"), EditSMTPServer);
    EditPort = pojmenovat(spin(), "EditPort");
    f->addRow(popisek("LabelPort"), EditPort);
    EditUzivatelskeJmeno = pojmenovat(new QLineEdit, "EditUzivatelskeJmeno");
    f->addRow(popisek("LabelUzivatelskeJmeno"), EditUzivatelskeJmeno);
    EditHeslo = pojmenovat(new QLineEdit, "EditHeslo");
    EditHeslo->setEchoMode(QLineEdit::Password);
    f->addRow(popisek("LabelHeslo"), EditHeslo);

    TabControlNastaveniPostyVzhled = pojmenovat(new QTabWidget, "TabControlNastaveniPostyVzhled");
    l->addWidget(TabControlNastaveniPostyVzhled);
    // Films come first, so the books sheet has index 1; the call that hides it after the loop
    // depends on that.
    for (bool knihy : {false, true}) {
        const QString k = knihy ? QStringLiteral("Knihy") : QString();
        const auto [g, list, nahled] = vytvoritListVzhledu(
            TabControlNastaveniPostyVzhled, QStringLiteral("ListBoxVzhledPosta") + k,
            QStringLiteral("ImageNahledPosta") + k, QStringLiteral("LabelVzhledPosta") + k, 1);
        pojmenovat(g->parentWidget(), knihy ? "TabSheetNastaveniPostyVzhledKnihy" : "TabSheetNastaveniPostyVzhledFilmy", true);
        int r = 1;
        // soubor points to a string literal, which outlives the loop, so the lambda below can keep
        // the bare pointer until the click.
        for (const char *soubor : {"CSS", "Header", "Footer", "Main"}) {
            // Here the films carry a word too: SpeedButtonPostaFilmyCSS against
            // SpeedButtonPostaKnihyCSS.
            const QString name = QStringLiteral("SpeedButtonPosta") + (knihy ? QStringLiteral("Knihy") : QStringLiteral("Filmy")) +
                                 QLatin1String(soubor);
            auto *b = pojmenovat(new QToolButton, qPrintable(name));
            b->setText(QLatin1String(soubor));
            g->addWidget(b, r++, 2);
            // The four names are also the keys in otevritSouborVzhleduPosty, so a renamed one has
            // to change in both places.
            connect(b, &QToolButton::clicked, this, [this, knihy, soubor] { otevritSouborVzhleduPosty(knihy, soubor); });
        }
        (knihy ? ListBoxVzhledPostaKnihy : ListBoxVzhledPosta) = list;
        (knihy ? ImageNahledPostaKnihy : ImageNahledPosta) = nahled;
    }
    // The books sheet is shown only when an opener selects it.
    TabControlNastaveniPostyVzhled->setTabVisible(1, false);
}

void TFormNastaveniProgramu::vytvoritVlastniHodnoty()
{
    QWidget *p = vytvoritStranku(TabItemVlastniHodnoty, "TabItemVlastniHodnoty");
    auto *l = new QVBoxLayout(p);
    auto *tabs = pojmenovat(new QTabWidget, "TabControlVlastniHodnoty");
    l->addWidget(tabs);
    auto *filmy = pojmenovat(new QWidget, "TabSheetVlastniHodnotyFilmy", true);
    auto *knihy = pojmenovat(new QWidget, "TabSheetVlastniHodnotyKnihy", true);
    tabs->addTab(filmy, QString());
    tabs->addTab(knihy, QString());
    auto *f = new QFormLayout(filmy);
    f->addRow(popisek("LabelNastaveniNazvuVlastnichPolozek"));
    EditVlastniPole1 = pojmenovat(new QLineEdit, "EditVlastniPole1");
    EditVlastniPole2 = pojmenovat(new QLineEdit, "EditVlastniPole2");
    EditVlastniPole3 = pojmenovat(new QLineEdit, "EditVlastniPole3");
    EditVlastniCheckBox = pojmenovat(new QLineEdit, "EditVlastniCheckBox");
    f->addRow(popisek("LabelVlastniPole1"), EditVlastniPole1);
    f->addRow(popisek("LabelVlastniPole2"), EditVlastniPole2);
    f->addRow(popisek("LabelVlastniPole3"), EditVlastniPole3);
    f->addRow(popisek("LabelVlastniCheckBox"), EditVlastniCheckBox);
    auto *k = new QFormLayout(knihy);
    k->addRow(popisek("LabelNastaveniNazvuVlastnichPolozekKnihy"));
    // Index i holds the field numbered i + 1, so EditVlastniPoleKnihy[0] is EditVlastniPole1Knihy.
    for (int i = 0; i < 6; ++i) {
        EditVlastniPoleKnihy[i] = pojmenovat(new QLineEdit, qPrintable(QStringLiteral("EditVlastniPole%1Knihy").arg(i + 1)));
        k->addRow(popisek(qPrintable(QStringLiteral("LabelVlastniPole%1Knihy").arg(i + 1))), EditVlastniPoleKnihy[i]);
    }
    EditVlastniCheckBoxKnihy = pojmenovat(new QLineEdit, "EditVlastniCheckBoxKnihy");
    k->addRow(popisek("LabelVlastniCheckBoxKnihy"), EditVlastniCheckBoxKnihy);
}

// Lists the themes of a folder and selects the given one. The folder has to end in a separator,
// because the theme name is appended to it directly. A theme that is not in the list leaves
// nothing selected and loads no preview.
void TFormNastaveniProgramu::naplnitVzhledy(QListWidget *list, QLabel *preview, const QString &folder,
                                            const QString &theme)
{
    list->clear();
    list->addItems(SettingsPages::themes(folder));
    // The match is exact and case-sensitive because the same text goes on to form the preview's
    // path.
    const QList<QListWidgetItem *> found = list->findItems(theme, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return;
    list->setCurrentItem(found.first());
    nacistObrazek(preview, folder + theme + QStringLiteral("/preview.png"));
}

// Records the theme selected in a list and shows its preview. The list is recognised by its
// pointer, and the last branches take whatever is left as ListBoxVzhledPostaKnihy, so only the
// four theme lists may be passed in.
void TFormNastaveniProgramu::vybratVzhled(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const bool knihy = list == ListBoxVzhledKnihy || list == ListBoxVzhledPostaKnihy;
    // No separator is added between folder and theme, so slozkaVzhledu has to supply it.
    const QString slozka = slozkaVzhledu(knihy) + item->text();
    QLabel *nahled = list == ListBoxVzhled       ? ImageNahled
                     : list == ListBoxVzhledKnihy ? ImageNahledKnihy
                     : list == ListBoxVzhledPosta ? ImageNahledPosta
                                                  : ImageNahledPostaKnihy;
    // A theme without a readable preview can still be chosen; clearing the label keeps the
    // previous theme's picture from staying there.
    if (!nacistObrazek(nahled, slozka + QStringLiteral("/preview.png")))
        nahled->clear();
    if (list == ListBoxVzhled)
        Nastaveni.Vzhled = item->text();
    else if (list == ListBoxVzhledKnihy)
        Nastaveni.VzhledKnihy = item->text();
    else if (list == ListBoxVzhledPosta)
        Nastaveni.VzhledPosta = item->text();
    else
        Nastaveni.VzhledPostaKnihy = item->text();
    // The mail themes have no path fields; their buttons put the path together in
    // otevritSouborVzhleduPosty.
    if (list == ListBoxVzhled || list == ListBoxVzhledKnihy) {
        (knihy ? EditCSSKnihy : EditCSS)->setText(slozka + QStringLiteral("/style.css"));
        (knihy ? EditHeaderKnihy : EditHeader)->setText(slozka + QStringLiteral("/header.txt"));
        (knihy ? EditMainKnihy : EditMain)->setText(slozka + QStringLiteral("/main.txt"));
        (knihy ? EditFooterKnihy : EditFooter)->setText(slozka + QStringLiteral("/footer.txt"));
    }
}

void TFormNastaveniProgramu::otevritSouborVzhleduPosty(bool knihy, const char *file)
{
    // Without a selected theme there is no path to build, so the click does nothing.
    QListWidget *l = knihy ? ListBoxVzhledPostaKnihy : ListBoxVzhledPosta;
    if (!l->currentItem())
        return;
    // Built once, at the first call. A name outside the table would give an empty string, and the
    // path would then end at the theme's folder.
    static const QHash<QString, QString> soubory = {{"CSS", "/style.css"}, {"Footer", "/footer.txt"},
                                                    {"Header", "/header.txt"}, {"Main", "/main.txt"}};
    OtevritKUprave(slozkaVzhledu(knihy) + l->currentItem()->text() + soubory.value(QLatin1String(file)));
}

bool TFormNastaveniProgramu::OtevritKUprave(const QString &path)
{
    return OtevritSoubor(path);
}

// Puts the path in both fields and stores it only if both pictures load. An empty path is valid
// and clears the pictures and the setting. With a path that does not load, the fields show the new
// text while the setting keeps the old one; callers compare the two to learn the outcome.
void TFormNastaveniProgramu::nastavitUniverzalniObal(const QString &path, bool varovat)
{
    // While this is set, both change handlers return at once. Otherwise a setText below could
    // start this method again from inside itself.
    m_obal = true;
    // setText moves the cursor to the end even when the text is equal, so the comparison protects
    // the field the user is typing in.
    if (EditUniverzalniObal->text() != path)
        EditUniverzalniObal->setText(path);
    if (EditUniverzalniObalKnihy->text() != path)
        EditUniverzalniObalKnihy->setText(path);
    m_obal = false;
    if (path.isEmpty()) {
        ImageUniverzalniObal->clear();
        ImageUniverzalniObalKnihy->clear();
        Nastaveni.UniverzalniObal.clear();
        return;
    }
    // The second picture is tried only after the first has loaded. If either fails, both are
    // cleared below, so the tabs never show different covers.
    if (nacistObrazek(ImageUniverzalniObal, path) && nacistObrazek(ImageUniverzalniObalKnihy, path)) {
        Nastaveni.UniverzalniObal = path;
        return;
    }
    // A path being typed or a file out of reach for now: the setting keeps its value.
    ImageUniverzalniObal->clear();
    ImageUniverzalniObalKnihy->clear();
    if (varovat)
        varovani(this, u"sUniverzalniObalNelzeNacist", path);
}

// Closes an edit of the cover path. With a.jpg stored and b.jp typed, the first call warns and
// leaves the setting at a.jpg; the comparison then finds a difference, and the second call puts
// a.jpg back in both fields.
void TFormNastaveniProgramu::dokoncitUniverzalniObal(QLineEdit *pole)
{
    const QString text = pole->text();
    // An empty text has no picture to test, and a text equal to the setting is already in force.
    if (text.isEmpty() || text == Nastaveni.UniverzalniObal)
        return;
    nastavitUniverzalniObal(text, true);
    if (Nastaveni.UniverzalniObal != text)
        nastavitUniverzalniObal(Nastaveni.UniverzalniObal, false);
}

void TFormNastaveniProgramu::EditUniverzalniObalChange()
{
    if (m_obal)
        return;
    // Called without a warning, since a path typed by hand does not load until it is complete.
    nastavitUniverzalniObal(EditUniverzalniObal->text(), false);
}

void TFormNastaveniProgramu::EditUniverzalniObalKnihyChange()
{
    if (m_obal)
        return;
    // The same route from the books side: here the films field is the one that follows.
    nastavitUniverzalniObal(EditUniverzalniObalKnihy->text(), false);
}

void TFormNastaveniProgramu::EditUniverzalniObalSubEditButton0Click()
{
    // The file dialog opens in the folder of the present cover.
    const QString soubor = VybratObrazek(QFileInfo(EditUniverzalniObal->text()).absolutePath());
    if (soubor.isEmpty())
        return;
    // Unlike typing, a picked file that fails to load is reported; the fields then go back to the
    // stored path.
    nastavitUniverzalniObal(soubor, true);
    if (Nastaveni.UniverzalniObal != soubor)
        nastavitUniverzalniObal(Nastaveni.UniverzalniObal, false);
}
