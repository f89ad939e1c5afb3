/*
 * Runs the main window's record and card commands on whichever list the visible tabs point to. A
 * table of tab tests turns the tabs and the command into a target list, that list's query supplies
 * the rows, and the command then opens an editing window or writes to the table. Bulk writes pass
 * through one helper that holds the transaction and reports a failure, while scope objects hold
 * the editing mode and the progress window. Card commands write rows to card files, or read them
 * back into an editing window or straight into the film and book tables.
 */
#include "queries/PrikazyZaznamu.h"

#include "database/Databaze.h"
#include "database/DenikObalu.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "editing/FormEditaceZaznamu.h"
#include "editing/KartaOsoby.h"
#include "editing/uEditaceCD.h"
#include "lending/uEditaceKontakty.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uStatus.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"
#include "queries/KartaZaznamu.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace {

using C = CilPrikazu;
using P = PrikazZaznamu;

// The tab tests: a list holds when its main tab shows and one of its inner tabs does
// (no inner tab: the main tab alone).
struct Test {
    // The list the command gets when this test holds.
    C cil;
    // A pointer to member, so the constants below can name tabs before any ListViews exists.
    QWidget *ListViews::*hlavni;
    // Copies of a Test share the array behind this list. That array lives as long as the Test it
    // was first written for, so the tests belong in constants like those below and not in local
    // variables that get copied out.
    std::initializer_list<QWidget *ListViews::*> vnitrni;
};

bool plati(const ListViews &v, const Test &t)
{
    if (!v.zobrazena(v.*t.hlavni))
        return false;
    if (t.vnitrni.size() == 0)
        return true;
    for (QWidget *ListViews::*i : t.vnitrni)
        if (v.zobrazena(v.*i))
            return true;
    return false;
}

using V = ListViews;
// Films and books have three tests each because commands differ in the inner tabs they accept: the
// list or the detail page for a new record, the list alone for editing and deleting, and the
// presentation page as well for renumbering and cards.
const Test kFilmyNovy{C::Filmy, &V::TabItemFilmy, {&V::TabItemDatabaze, &V::TabItemDetail}};
const Test kFilmySeznam{C::Filmy, &V::TabItemFilmy, {&V::TabItemDatabaze}};
const Test kFilmyVse{C::Filmy, &V::TabItemFilmy, {&V::TabItemDatabaze, &V::TabItemDetail, &V::TabItemPrezentaceFilmu}};
const Test kHerci{C::Herci, &V::TabItemFilmy, {&V::TabItemHerci}};
// Contacts, loans and reservations give no inner tabs, so their main tab decides alone.
const Test kKontakty{C::Kontakty, &V::TabItemKontakty, {}};
const Test kPujceni{C::Pujceni, &V::TabItemPujceni, {}};
const Test kRezervace{C::Rezervace, &V::TabItemRezervace, {}};
const Test kKnihyNovy{C::Knihy, &V::TabItemKnihy, {&V::TabItemDatabazeKnihy, &V::TabItemDetailKnihy}};
const Test kKnihySeznam{C::Knihy, &V::TabItemKnihy, {&V::TabItemDatabazeKnihy}};
const Test kKnihyVse{C::Knihy, &V::TabItemKnihy,
                     {&V::TabItemDatabazeKnihy, &V::TabItemDetailKnihy, &V::TabItemPrezentaceKnihy}};
const Test kAutori{C::Autori, &V::TabItemKnihy, {&V::TabItemAutori}};
const Test kHudba{C::Hudba, &V::TabItemHudba, {&V::TabItemDatabazeHudba, &V::TabItemDetailHudba}};

// A list left out of a row makes the command do nothing there. Loans and reservations appear for
// deleting only, and music for a new record only; otevrit and the card commands rely on these
// gaps.
std::vector<Test> testy(P p)
{
    switch (p) {
    case P::Novy: return {kFilmyNovy, kHerci, kKontakty, kKnihyNovy, kAutori, kHudba};
    case P::Upravit: return {kFilmySeznam, kHerci, kKontakty, kKnihySeznam, kAutori};
    case P::JakoNovy: return {kFilmyNovy, kKontakty, kKnihyNovy};
    case P::Smazat: return {kFilmySeznam, kHerci, kKontakty, kPujceni, kRezervace, kKnihySeznam, kAutori};
    case P::Precislovat: return {kFilmyVse, kKnihyVse};
    case P::Vynulovat: return {kFilmySeznam, kKontakty, kKnihySeznam};
    case P::Karta: return {kFilmyVse, kKnihyVse};
    }
    return {};
}

// Music maps to films merely to give each path a value. dotaz turns music away before it calls
// this, and the card commands get here with films or books.
Seznam seznam(C c)
{
    switch (c) {
    case C::Filmy: return Seznam::Filmy;
    case C::Herci: return Seznam::Herci;
    case C::Kontakty: return Seznam::Kontakty;
    case C::Pujceni: return Seznam::Pujceni;
    case C::Rezervace: return Seznam::Rezervace;
    case C::Knihy: return Seznam::Knihy;
    case C::Autori: return Seznam::Autori;
    case C::Hudba: break;
    }
    return Seznam::Filmy;
}

// The path alone decides; no connection is tried here.
bool katalogOtevren()
{
    return !Databaze::CestaDatabaze.isEmpty();
}

// Gives null for music, for a missing query and for a closed one, so a caller has just the pointer
// to check.
db::Query *dotaz(TmainForm &okno, C c)
{
    if (c == C::Hudba)
        return nullptr;
    db::Query *q = okno.Views->Dotaz(seznam(c));
    return q && q->Active() ? q : nullptr;
}

// Takes null, so the result of dotaz can be passed in unchecked.
bool maRadky(db::Query *q)
{
    return q && q->RecordCount() > 0;
}

QString t(const char16_t *key)
{
    return Texty::str(key);
}

// Only the answer 100 counts as yes, the number that the yes button also has in nabidnoutKatalog.
// Closing the dialog in some other way therefore never confirms a deletion.
bool otazka(TmainForm &okno, const char16_t *text)
{
    return TaskQuestion(&okno, t(u"sDotaz"), t(text), t(u"sAno"), t(u"sNe"), 101) == 100;
}

void varovani(TmainForm &okno, const char16_t *text)
{
    TaskMessage(&okno, TaskIcon::Warning, t(u"sVarovani"), t(text));
}

void chyba(TmainForm &okno, const QString &pricina)
{
    TaskMessage(&okno, TaskIcon::Error, t(u"sChyba"), pricina);
}

// New, edit and save as new with no catalogue open offer to open one.
bool nabidnoutKatalog(TmainForm &okno)
{
    // False lets the command go on.
    if (katalogOtevren())
        return false;
    TaskDialogRequest r;
    r.title = t(u"sVarovani");
    r.text = t(u"sNeniOtevrenaDatabaze");
    r.icon = TaskIcon::Warning;
    r.buttons = {{100, t(u"sAno"), {}}, {101, t(u"sNe"), {}}};
    r.defaultButton = 100;
    if (TaskDialog(&okno, r) == 100)
        okno.aOtevritDatabaziExecute();
    // True stops the caller even if the user has just opened a catalogue: the command is not
    // resumed and has to be given again.
    return true;
}

// The editing mode of a bulk write for its length: the data module's handlers then skip
// the detail page and the preview for every row.
class Rezim {
public:
    // The old value is copied before the body overwrites the string. The object keeps a reference
    // to that string, which must therefore outlive it.
    Rezim(QString &rezim, const QString &hodnota) : m_rezim(rezim), m_puvodni(rezim) { rezim = hodnota; }
    // Runs on an exception too, so a failed write cannot leave the mode switched on.
    ~Rezim() { m_rezim = m_puvodni; }

private:
    QString &m_rezim;
    QString m_puvodni;
};

// Lists other than books get the film mode. Callers working on contacts or persons pass the mode's
// present value to Rezim, which then changes nothing.
QString &rezimSeznamu(C c)
{
    return c == C::Knihy ? Editace::RezimEditaceKnihy : Editace::RezimEditaceFilmu;
}

// The progress window of a long command, hidden on every way out.
class Prubeh {
public:
    // With stitek false the text line is hidden and the bar shows alone.
    Prubeh(QWidget *owner, int maximum, bool stitek = true) : m_okno(new TFormStatus(owner))
    {
        m_okno->Preloz();
        m_okno->LabelStatus->clear();
        m_okno->LabelStatus->setVisible(stitek);
        // A negative count becomes 0, and Qt draws a bar with the range 0 to 0 as a busy
        // indicator.
        m_okno->ProgressBarStatus->setRange(0, std::max(maximum, 0));
        m_okno->ProgressBarStatus->setValue(0);
        m_okno->ProgressBarStatus->setVisible(true);
        m_okno->show();
        // The long work runs without going back to the event loop, so the window has to be painted
        // at once here and after each step.
        m_okno->repaint();
    }
    ~Prubeh()
    {
        // Hiding takes effect now, while deleteLater frees the window once the event loop runs
        // again.
        m_okno->hide();
        m_okno->LabelStatus->setVisible(true);
        m_okno->deleteLater();
    }
    void krok(const QString &text = QString())
    {
        // QProgressBar ignores a value above its maximum, so a step too many leaves the bar where
        // it is.
        m_okno->ProgressBarStatus->setValue(m_okno->ProgressBarStatus->value() + 1);
        m_okno->ProgressBarStatus->repaint();
        // A null text keeps the line as it was; an empty title that is not null clears it.
        if (!text.isNull()) {
            m_okno->LabelStatus->setText(text);
            m_okno->LabelStatus->repaint();
        }
    }
    TFormStatus *okno() const { return m_okno; }

private:
    TFormStatus *m_okno;
};

// ---- Deleting -----------------------------------------------------------------------

const char *const kCesty[3] = {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"};

// These two lists have cover paths and a Pujceno column in their rows, so this test also decides
// on the cover cleanup and the editing mode.
bool jeFilmNeboKniha(C c)
{
    return c == C::Filmy || c == C::Knihy;
}

// Whether the current row may go: a lent item, or a contact with items lent, stays.
bool jePujceno(db::Query &q, C c)
{
    // Films and books carry the lent state in the row itself.
    if (jeFilmNeboKniha(c))
        return q.FieldByName(QStringLiteral("Pujceno")).AsBoolean();
    // Persons, loans and reservations are never held back.
    if (c != C::Kontakty)
        return false;
    // A contact has no such column, so its loans are counted by its number. Without a number
    // nothing can refer to it, and it counts as free.
    const QString cislo = q.FieldByName(QStringLiteral("Cislo")).AsString().trimmed();
    if (cislo.isEmpty())
        return false;
    // Both tables are asked, since a contact may hold films, books or both; the first hit settles
    // it.
    for (const char *tabulka : {"Seznam", "SeznamKnih"}) {
        // A query of its own on the same connection leaves the list on its current row.
        db::Query k(q.connection());
        k.setSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Pujceno = True AND Kontakt_cislo = :c")
                     .arg(QLatin1String(tabulka)));
        k.ParamByName(QStringLiteral("c")).Value = cislo;
        k.Open();
        if (k.Fields(0).AsInteger() > 0)
            return true;
    }
    return false;
}

// Reads the current row, so it has to be called before that row is deleted. Empty paths are left
// out, and a row without covers gives an empty list.
QStringList cestyObalu(db::Query &q)
{
    QStringList cesty;
    for (const char *c : kCesty) {
        const QString p = q.FieldByName(QLatin1String(c)).AsString().trimmed();
        if (!p.isEmpty())
            cesty << p;
    }
    return cesty;
}

// Removes the cover files of deleted rows that lie in the catalogue's pictures folder and
// that no row of either table names any more.
void smazatObaly(db::Connection *spojeni, const QStringList &cesty)
{
    // The canonical path is empty when the folder does not exist; nothing is removed then.
    const QString slozka = QFileInfo(Databaze::AdresarObrazku).canonicalFilePath();
    if (slozka.isEmpty())
        return;
    for (const QString &cesta : cesty) {
        const QFileInfo info(cesta);
        // Missing files and links are skipped. A path that occurs twice in the list also stops
        // here the second time, once its file is gone.
        if (!info.isFile() || info.isSymLink())
            continue;
        // The canonical path resolves ".." and linked folders before the comparison. The added
        // slash keeps the match to whole folder names: with /k/Obr as the folder, /k/Obr2/a.jpg
        // does not pass.
        if (!info.canonicalFilePath().startsWith(slozka + QLatin1Char('/')))
            continue;
        bool pouzita = false;
        // Films and books can share a cover file. If two films name it and one is deleted, the
        // count is still 1 and the file stays. The count is right only after the deletion has been
        // committed.
        for (const char *tabulka : {"Seznam", "SeznamKnih"}) {
            db::Query k(spojeni);
            k.setSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Obal_umisteni = :p OR Obal2_umisteni = :p "
                                    "OR Obal3_umisteni = :p")
                         .arg(QLatin1String(tabulka)));
            k.ParamByName(QStringLiteral("p")).Value = cesta;
            k.Open();
            pouzita = pouzita || k.Fields(0).AsInteger() > 0;
        }
        if (!pouzita)
            QFile::remove(cesta);
    }
}

void oznacitMiniatury(C c)
{
    if (c == C::Filmy)
        Databaze::ObnovitMiniatury = true;
    else if (c == C::Knihy)
        Databaze::ObnovitMiniaturyKnihy = true;
}

// Reopens a list after a failed bulk write, so it shows what the table holds.
void znovuOtevrit(db::Query &q)
{
    // The caller is already passing on the error that undid the write. A second one thrown from
    // here would take its place, so it is dropped, and the list may then be left closed.
    try {
        q.Requery();
    } catch (const std::exception &) {
    }
}

// The list of the command when a catalogue is open and the list has rows; null otherwise.
db::Query *radkySeznamu(TmainForm &okno, P prikaz, C &cil)
{
    if (!katalogOtevren())
        return nullptr;
    // The tabs are read at the moment of the command, so nothing has to remember which list was
    // last in use.
    const std::optional<C> c = CilPodleZalozek(*okno.Views, prikaz);
    if (!c)
        return nullptr;
    // Callers declare cil without a value and may read it only after a result that is not null.
    cil = *c;
    db::Query *q = dotaz(okno, cil);
    return maRadky(q) ? q : nullptr;
}

// A bulk write in one transaction; an error undoes it, the list shows the table again and
// the error is reported. True when it was written.
bool hromadne(TmainForm &okno, db::Query &q, const std::function<void()> &prace)
{
    try {
        db::Connection *spojeni = q.connection();
        // Stands outside the inner try: if the transaction cannot start, the error is reported
        // without a rollback.
        spojeni->BeginTrans();
        try {
            prace();
            spojeni->CommitTrans();
        } catch (...) {
            // Errors of any type come here, a failed commit included. The rollback goes first so
            // that reopening the list reads the restored rows.
            spojeni->RollbackTrans();
            znovuOtevrit(q);
            // Passed on to the outer handler, which shows the text of a std::exception; other
            // types travel on to the caller.
            throw;
        }
        return true;
    } catch (const std::exception &e) {
        chyba(okno, QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- Cards --------------------------------------------------------------------------

QString vybratKartu(QWidget *owner, bool ulozit, const QString &navrh)
{
    // A hook that is set replaces the dialog entirely, and its empty answer is treated like a
    // cancel.
    if (PrikazyZaznamu::VybratKartu)
        return PrikazyZaznamu::VybratKartu(owner, ulozit, navrh);
    QFileDialog d(owner);
    d.setObjectName(ulozit ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    d.setAcceptMode(ulozit ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(ulozit ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setNameFilter(QLatin1String(Karta::Filtr));
    // Added by the dialog to a name typed without an extension.
    d.setDefaultSuffix(QLatin1String(Karta::Pripona));
    // A name is proposed for saving only; opening starts without a selection.
    if (ulozit)
        d.selectFile(navrh);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

QString vybratSlozku(QWidget *owner, bool novaSlozka)
{
    if (PrikazyZaznamu::VybratSlozku)
        return PrikazyZaznamu::VybratSlozku(owner, novaSlozka);
    QFileDialog d(owner, t(u"sVyberAdresare"));
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    // ReadOnly keeps the dialog from creating folders: saving may need a new one, loading needs
    // one that already exists.
    d.setOption(QFileDialog::ReadOnly, !novaSlozka);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

// The card tests name films and books only, so callers may treat a result that is not books as
// films.
std::optional<C> seznamKaret(TmainForm &okno)
{
    if (!katalogOtevren())
        return std::nullopt;
    return CilPodleZalozek(*okno.Views, P::Karta);
}

void chybaKarty(TmainForm &okno, const QString &pricina)
{
    chyba(okno, TextSPricinou(t(u"sKartaSeNezdarila"), pricina));
}

// The cards a run passed over, one line each ("file: why"), and what ended the run early.
void chybyKaret(TmainForm &okno, const char16_t *nadpis, const QStringList &karty, const QString &pricina)
{
    // The run's refused cards come first and the error that ended it last, all in one message.
    QStringList text;
    if (!karty.isEmpty()) {
        // A long list of the same failure says no more than its first lines and the count.
        constexpr qsizetype kRadku = 30;
        // The count is that of the whole list, even when the lines are cut: 45 refused cards give
        // the heading with 45, then 30 lines and "...".
        text << Texty::str(nadpis).arg(karty.size());
        // first() must not be asked for more than the list holds, hence the min. simplified()
        // turns line breaks inside a reason into spaces, which keeps each card on one line.
        for (const QString &k : karty.first(std::min(karty.size(), kRadku)))
            text << k.simplified();
        if (karty.size() > kRadku)
            text << QStringLiteral("...");
    }
    if (!pricina.isEmpty())
        text << TextSPricinou(t(u"sKartaSeNezdarila"), pricina);
    // With nothing to report no message appears, so callers need no check of their own.
    if (!text.isEmpty())
        chyba(okno, text.join(u'\n'));
}

// The card's values into the editing window's controls, as the window keeps them.
void naplnitOkno(TFormEditaceZaznamu &okno, const Karta::ZaznamKarty &z)
{
    using Zaznam::Typ;
    // The values are set in Editor.f after doFormulare and before zFormulare, which comes last,
    // once fields, flags and covers are all in place.
    okno.doFormulare();
    Zaznam::Formular &f = okno.Editor.f;
    for (const Zaznam::Pole &p : okno.Editor.popis().pole) {
        const QString klic = QLatin1String(p.sloupec);
        // The keys are looked up in lower case. A column missing from the card leaves the
        // control's present value alone.
        if (!z.hodnoty.contains(klic.toLower()))
            continue;
        const QString v = z.hodnota(klic);
        const QString ovladac = QLatin1String(p.ovladac);
        switch (p.typ) {
        case Typ::VlastniHodnoceni: {
            // Text that is not a whole number gives 0: " 7 " becomes 7, while "7.5" and an empty
            // value become 0.
            bool ok = false;
            const int n = v.trimmed().toInt(&ok);
            f.h[ovladac] = ok ? n : 0;
            break;
        }
        case Typ::Zaskrtnuti:
            f.h[ovladac] = Karta::CistAnoNe(v);
            break;
        case Typ::Radky: {
            QString text = v;
            // The pair is replaced before the single character. The other way round each "\r\n"
            // would turn into two breaks and add an empty line.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
            QStringList radky = text.split(u'\n');
            // A closing line break does not count as a line: "a\nb\n" splits into a, b and an
            // empty piece, which is dropped. An empty text ends as an empty list.
            if (!radky.isEmpty() && radky.last().isEmpty())
                radky.removeLast();
            f.h[ovladac] = radky;
            break;
        }
        default:
            f.h[ovladac] = v;
        }
    }
    // One character per flag, counted from the left: "101" sets flags 1 and 3 and clears 2 and 4
    // to 8. An empty value leaves all eight as they were.
    const QString priznak = z.hodnota(QStringLiteral("Priznak"));
    if (!priznak.isEmpty())
        for (int i = 1; i <= 8; ++i)
            f.h[QStringLiteral("Priznak%1").arg(i)] = priznak.size() >= i && priznak.at(i - 1) == u'1';
    // The slot is emptied before the card's picture is looked at, so a card without one does not
    // keep a cover the window already had.
    for (int n = 0; n < 3; ++n) {
        Zaznam::SlotObalu &slot = f.obaly[size_t(n)];
        slot = {};
        const std::optional<ObrazekObalu> obrazek = Karta::ObrazekKarty(z.obaly[size_t(n)], true);
        if (!obrazek)
            continue;
        slot.obrazek = obrazek;
        slot.umisteni = Zaznam::SlotObalu::Disk;
        slot.zmenen = true;
    }
    okno.zFormulare();
}

} // namespace

// The tests are tried in table order and the first that holds decides. With only the film detail
// page showing, Novy gives films, but Upravit accepts just the film list and finds no target.
std::optional<CilPrikazu> CilPodleZalozek(const ListViews &v, PrikazZaznamu prikaz)
{
    for (const Test &test : testy(prikaz))
        if (plati(v, test))
            return test.cil;
    return std::nullopt;
}

namespace PrikazyZaznamu {

bool MaPraci(CilPrikazu, PrikazZaznamu)
{
    return true;
}

// Both base folders are joined to the next name without a separator, so they must end in one. The
// temporary folder serves when no working folder is set.
QString ZakladKaret()
{
    const QString prace = Program::PracovniSlozka();
    return (prace.isEmpty() ? DocasnyAdresar() + QStringLiteral("Vemdo/") : prace) + QStringLiteral("Card/");
}

namespace {

// The common path of new, edit and save as new. The offer to open a catalogue comes first, before
// the tabs are read.
void otevrit(TmainForm &okno, PrikazZaznamu prikaz)
{
    if (nabidnoutKatalog(okno))
        return;
    const std::optional<C> cil = CilPodleZalozek(*okno.Views, prikaz);
    if (!cil || !MaPraci(*cil, prikaz))
        return;
    // Editing needs a current row; a new record can be started from an empty list.
    if (prikaz == P::Upravit && !maRadky(dotaz(okno, *cil)))
        return;
    switch (*cil) {
    case C::Filmy:
    case C::Knihy: {
        // Three commands lead here, so what is neither new nor edit is save as new.
        const Otevreni jak = prikaz == P::Novy ? Otevreni::Novy : prikaz == P::Upravit ? Otevreni::Editace
                                                                                        : Otevreni::JakoNovy;
        OtevritEditaci(*cil == C::Filmy ? Zaznam::Druh::Film : Zaznam::Druh::Kniha, jak, &okno);
        break;
    }
    case C::Herci:
    case C::Autori:
        // Save as new has no test for persons, so "edit" stands for the edit command alone.
        OtevritKartuOsoby(&okno, *cil == C::Herci ? DruhOsoby::Herec : DruhOsoby::Autor,
                          prikaz == P::Novy ? QStringLiteral("novy") : QStringLiteral("edit"));
        break;
    case C::Hudba:
        // Music is reached by the new command only, so no mode is passed.
        OtevritHudbu(&okno);
        break;
    case C::Kontakty:
        OtevritKartuKontaktu(&okno, prikaz == P::Novy      ? OtevreniKontaktu::Novy
                                    : prikaz == P::Upravit ? OtevreniKontaktu::Editace
                                                           : OtevreniKontaktu::JakoNovy);
        break;
    // Loans and reservations have no test under the three commands that lead here.
    default:
        break;
    }
}

} // namespace

void Novy(TmainForm &okno) { otevrit(okno, P::Novy); }
void Upravit(TmainForm &okno) { otevrit(okno, P::Upravit); }
void JakoNovy(TmainForm &okno) { otevrit(okno, P::JakoNovy); }

void Smazat(TmainForm &okno)
{
    C cil;
    db::Query *q = radkySeznamu(okno, P::Smazat, cil);
    if (!q)
        return;
    // The lent check precedes the question, so the user is not asked about a deletion that would
    // be refused.
    if (jePujceno(*q, cil)) {
        varovani(okno, cil == C::Kontakty ? u"sNelzeSmazatKontaktSPujckami" : u"sNelzeSmazatPujcenouPolozku");
        return;
    }
    if (!otazka(okno, u"sOpravduChceteSmazatPolozku"))
        return;
    const bool polozky = jeFilmNeboKniha(cil);
    // The paths are taken now because after Delete another row is current.
    const QStringList cesty = polozky ? cestyObalu(*q) : QStringList();
    // Files are touched only once the deletion is committed. Removing them earlier would leave a
    // row brought back by a rollback without its covers.
    if (hromadne(okno, *q, [q] { q->Delete(); }) && polozky) {
        smazatObaly(q->connection(), cesty);
        oznacitMiniatury(cil);
    }
}

void SmazatVse(TmainForm &okno)
{
    C cil;
    db::Query *q = radkySeznamu(okno, P::Smazat, cil);
    if (!q)
        return;
    {
        // The check has a block of its own, so drzet is released before the question is shown.
        db::ControlsHeld drzet(*q);
        bool pujceno = false;
        // A single lent row refuses the whole command, so the walk stops at the first one found.
        for (q->First(); !q->Eof() && !pujceno; q->Next())
            pujceno = jePujceno(*q, cil);
        q->First();
        if (pujceno) {
            varovani(okno, cil == C::Kontakty ? u"sNelzeSmazatKontaktSPujckami" : u"sNelzeSmazatPujcenePolozky");
            return;
        }
    }
    if (!otazka(okno, u"sOpravduChceteSmazatVsechnyPolozky"))
        return;
    const bool polozky = jeFilmNeboKniha(cil);
    // Lists other than films and books write back the mode they already have, which changes
    // nothing.
    Rezim rezim(rezimSeznamu(cil), polozky ? QStringLiteral("edit") : rezimSeznamu(cil));
    QStringList cesty;
    bool smazano;
    {
        db::ControlsHeld drzet(*q);
        smazano = hromadne(okno, *q, [&] {
            q->First();
            // Delete brings the next row forward, so the loop has no Next; it ends when the list's
            // query is empty. Rows that the query does not hold are not touched.
            while (q->RecordCount() > 0) {
                if (polozky)
                    cesty << cestyObalu(*q);
                q->Delete();
            }
        });
    }
    // After a rollback the collected paths are dropped, as the rows naming those files are back.
    if (smazano && polozky) {
        smazatObaly(q->connection(), cesty);
        oznacitMiniatury(cil);
    }
}

void Precislovat(TmainForm &okno)
{
    // The question comes before the checks here, so a list that is empty or has lent items is
    // turned away only after a yes.
    if (!otazka(okno, u"sPrecislovatDatabaziPodleAktualnihoRazeni"))
        return;
    C cil;
    db::Query *q = radkySeznamu(okno, P::Precislovat, cil);
    if (!q)
        return;
    const QString sloupec = cil == C::Knihy ? QStringLiteral("Cislo_knihy") : QStringLiteral("Cislo_disku");
    db::ControlsHeld drzet(*q);
    int pujcenych = 0;
    // The whole list is checked before the first write, so a refusal leaves each number as it was.
    for (q->First(); !q->Eof(); q->Next())
        pujcenych += q->FieldByName(QStringLiteral("Pujceno")).AsBoolean() ? 1 : 0;
    q->First();
    if (pujcenych > 0) {
        varovani(okno, u"sNelzePrecislovatPujcenePolozky");
        return;
    }
    // Taken once before writing; the loop runs by this count and not by the end of the list.
    const int n = q->RecordCount();
    {
        Rezim rezim(rezimSeznamu(cil), QStringLiteral("edit"));
        Prubeh prubeh(&okno, n, false);
        hromadne(okno, *q, [&] {
            // Numbers follow the order of the rows in the list: rows numbered 7, 3 and 9 from the
            // top become 1, 2 and 3.
            for (int i = 1; i <= n; ++i) {
                q->Edit();
                q->FieldByName(sloupec).setAsInteger(i);
                q->Post();
                prubeh.krok();
                q->Next();
            }
        });
    }
    // After a failure the list may not have reopened, and a closed query has no first row to go
    // to. The error itself has been reported by hromadne.
    if (q->Active())
        q->First();
}

void Vynulovat(TmainForm &okno)
{
    C cil;
    db::Query *q = radkySeznamu(okno, P::Vynulovat, cil);
    if (!q)
        return;
    if (!otazka(okno, u"sVynulovatVlastniPocitadlo"))
        return;
    const bool kontakty = cil == C::Kontakty;
    const int n = q->RecordCount();
    {
        // The contacts keep the present mode; films and books are written in the editing mode.
        Rezim rezim(rezimSeznamu(cil), kontakty ? rezimSeznamu(cil) : QStringLiteral("edit"));
        Prubeh prubeh(&okno, n);
        db::ControlsHeld drzet(*q);
        hromadne(okno, *q, [&] {
            q->First();
            for (int i = 0; i < n; ++i) {
                db::Field &f = q->FieldByName(QStringLiteral("Vlastni_pocitadlo"));
                // A counter that is null stays null and its row is not written at all.
                if (!f.IsNull()) {
                    q->Edit();
                    // An emptied counter is null for a contact but 0 for a film or book: a 5
                    // becomes null in the one and 0 in the other.
                    if (kontakty)
                        f.Clear();
                    else
                        f.setAsInteger(0);
                    q->Post();
                }
                q->Next();
                // Rows that were skipped count as well, so the bar reaches its end.
                prubeh.krok();
            }
        });
    }
    if (q->Active())
        q->First();
}

// ---- Record cards ---------------------------------------------------------------------

void KartaUlozitZaznam(TmainForm &okno)
{
    const std::optional<C> cil = seznamKaret(okno);
    db::Query *q = cil ? dotaz(okno, *cil) : nullptr;
    if (!q)
        return;
    const bool knihy = *cil == C::Knihy;
    // An empty list has no row to read a title from, so an empty title goes into the proposed
    // name.
    const QString nazev = q->IsEmpty() ? QString() : q->FieldByName(QLatin1String(Karta::Popis(knihy).sloupecNazvu)).AsString();
    const QString soubor = vybratKartu(&okno, true, Karta::OmezitJmeno(nazev, QStringLiteral(".vmc")));
    if (soubor.isEmpty())
        return;
    try {
        Karta::UlozitKartu(*q, knihy, Databaze::CestaDatabaze, ZakladKaret(), soubor);
    } catch (const std::exception &e) {
        chybaKarty(okno, QString::fromUtf8(e.what()));
    }
}

void KartaUlozitVse(TmainForm &okno)
{
    const std::optional<C> cil = seznamKaret(okno);
    db::Query *q = cil ? dotaz(okno, *cil) : nullptr;
    if (!q)
        return;
    // Asked before drzet and the progress window exist, so a cancel has nothing to undo.
    const QString slozka = vybratSlozku(&okno, true);
    if (slozka.isEmpty())
        return;
    const bool knihy = *cil == C::Knihy;
    const Seznam s = seznam(*cil);
    const QString sloupecNazvu = QLatin1String(Karta::Popis(knihy).sloupecNazvu);
    db::ControlsHeld drzet(*q);
    // Remembered because the walk below moves the current row; -1 marks a list without rows.
    const qint64 id = q->IsEmpty() ? -1 : q->FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    QString pricina;
    QStringList neulozene;
    {
        const int n = q->RecordCount();
        Prubeh prubeh(&okno, n);
        Karta::NazvySouboru nazvy;
        try {
            q->First();
            for (int i = 0; i < n; ++i) {
                const QString nazev = q->FieldByName(sloupecNazvu).AsString();
                // Stepping before the write shows the title of the card being worked on.
                prubeh.krok(nazev);
                const QString jmeno = nazvy.dalsi(nazev, q->FieldByName(QStringLiteral("Id_radku")).AsLargeInt());
                // One card that cannot be written does not keep the others from being written.
                try {
                    Karta::UlozitKartu(*q, knihy, Databaze::CestaDatabaze, ZakladKaret(), QDir(slozka).filePath(jmeno));
                } catch (const Karta::ChybaKarty &e) {
                    neulozene << jmeno + QStringLiteral(": ") + e.text();
                } catch (const std::exception &e) {
                    neulozene << jmeno + QStringLiteral(": ") + QString::fromUtf8(e.what());
                }
                // Outside the inner try, so a card that failed is still followed by the next row.
                // An error from here ends the run through the outer handler.
                q->Next();
            }
        } catch (const std::exception &e) {
            pricina = QString::fromUtf8(e.what());
        }
    }
    // The list reloaded with its filters and sort, back on the row that was current.
    try {
        q->Close();
        q->setSQL(SestavitDotaz(s));
        q->Open();
        // If the remembered row is no longer in the list, or there was none, the last row becomes
        // current.
        if (id < 0 || !q->Locate(QStringLiteral("Id_radku"), id))
            q->Last();
    } catch (const std::exception &e) {
        // An error that ended the run came first and is kept; this one is reported only when there
        // was no other.
        if (pricina.isEmpty())
            pricina = QString::fromUtf8(e.what());
    }
    // The progress window is already gone here, as its block has ended.
    chybyKaret(okno, u"sKartyNeulozeny", neulozene, pricina);
}

void KartaNacistZaznam(TmainForm &okno)
{
    // No tab is asked: the card itself says whether it holds a film or a book.
    if (!katalogOtevren())
        return;
    const QString soubor = vybratKartu(&okno, false, QString());
    if (soubor.isEmpty())
        return;
    // Declared outside the try because the records used below live inside the card, and the lambda
    // refers to one of them.
    std::unique_ptr<Karta::OtevrenaKarta> karta;
    try {
        karta = std::make_unique<Karta::OtevrenaKarta>(soubor, ZakladKaret());
    } catch (const Karta::ChybaKarty &e) {
        chybaKarty(okno, e.text());
        return;
    }
    // A card with both records opens two editing windows, the film's first. An error in the first
    // ends the command before the second.
    for (const auto *z : {&karta->film, &karta->kniha}) {
        if (!z->has_value())
            continue;
        const Karta::ZaznamKarty &zaznam = **z;
        try {
            OtevritEditaci(zaznam.knihy ? Zaznam::Druh::Kniha : Zaznam::Druh::Film, Otevreni::Karta, &okno,
                           [&zaznam](TFormEditaceZaznamu &w) { naplnitOkno(w, zaznam); });
        } catch (const std::exception &e) {
            chybaKarty(okno, QString::fromUtf8(e.what()));
            return;
        }
    }
}

void KartaNacistVse(TmainForm &okno)
{
    if (!katalogOtevren())
        return;
    const QString slozka = vybratSlozku(&okno, false);
    if (slozka.isEmpty())
        return;
    // Sorted by name, so the cards are inserted in a fixed order.
    const QStringList soubory = QDir(slozka).entryList({QStringLiteral("*.vmc")}, QDir::Files, QDir::Name);
    // Both lists take part whichever tab shows, since a folder can mix films and books.
    db::Query &filmy = DM->ADOQueryDatabaze;
    db::Query &knihy = DM->ADOQueryDatabazeKnihy;
    const Karta::CilObalu cil{Nastaveni.UkladatObrazky, Databaze::AdresarObrazku, Databaze::CestaDatabaze};
    QString pricina;
    QStringList nenactene;
    {
        Prubeh prubeh(&okno, int(soubory.size()));
        // Both modes are switched for the same reason, and both return to their old values at the
        // end of the block.
        Rezim rezimFilmu(Editace::RezimEditaceFilmu, QStringLiteral("novy"));
        Rezim rezimKnih(Editace::RezimEditaceKnihy, QStringLiteral("novy"));
        db::ControlsHeld drzetFilmy(filmy);
        db::ControlsHeld drzetKnihy(knihy);
        db::Connection *spojeni = filmy.connection();
        // One transaction for the run; what was inserted before an error stays.
        DenikObalu denik(*spojeni, Databaze::CestaDatabaze);
        spojeni->BeginTrans();
        try {
            for (const QString &jmeno : soubory) {
                const QString soubor = QDir(slozka).filePath(jmeno);
                // A card refused is named at the end; the run goes on with the next one.
                try {
                    Karta::OtevrenaKarta karta(soubor, ZakladKaret());
                    if (karta.film) {
                        // Raised before the insert, so the thumbnails are marked even when the
                        // insert then fails.
                        Databaze::ObnovitMiniatury = true;
                        prubeh.krok(karta.film->nazev());
                        Karta::VlozitZaznam(filmy, *karta.film, cil, soubor, &denik);
                    }
                    if (karta.kniha) {
                        Databaze::ObnovitMiniaturyKnihy = true;
                        prubeh.krok(karta.kniha->nazev());
                        Karta::VlozitZaznam(knihy, *karta.kniha, cil, soubor, &denik);
                    }
                } catch (const Karta::ChybaKarty &e) {
                    nenactene << e.text();
                }
            }
        } catch (const std::exception &e) {
            // An error other than a refused card ends the loop but not the transaction: control
            // goes on to the commit below, which keeps the rows inserted so far.
            pricina = QString::fromUtf8(e.what());
        }
        try {
            // The journal is called on both sides of the commit, and this order has to stay. An
            // error in predPotvrzenim prevents the commit.
            denik.predPotvrzenim();
            spojeni->CommitTrans();
            denik.poPotvrzeni();
        } catch (const std::exception &e) {
            // The error may also come from poPotvrzeni, after the commit; no transaction is open
            // then and a rollback has nothing to undo.
            if (spojeni->InTransaction())
                try {
                    spojeni->RollbackTrans();
                } catch (const std::exception &) {
                }
            // The error that ended the loop takes precedence over one from the commit.
            if (pricina.isEmpty())
                pricina = QString::fromUtf8(e.what());
        }
    }
    chybyKaret(okno, u"sKartyNenacteny", nenactene, pricina);
}

} // namespace PrikazyZaznamu
