#pragma once
// What the lending desk and the reservation window share: the films and books tabs with their
// number edits, title and contact pick lists with marks, the contact panel, the lookups that
// narrow the main window's films, books and contacts lists, the prefill from the main window's
// current rows, the width button, and giving the lists back when the window closes.
// A subclass adds its own amount box and buttons, its texts section and the steps that follow
// a lookup (the desk: the reservation notice and the price).
#include "database/Databaze.h"
#include "database/LoanRecords.h"
#include "database/StavDotazu.h"
#include "lending/uEditaceKontakty.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPair>
#include <memory>
#include <optional>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
namespace db { class Connection; class Query; }

// Entries (item index as decimal text, mark word) colouring one pick list.
using SeznamZnacek = QList<QPair<QString, QString>>;

class TPultPujcovny : public QDialog {
    Q_OBJECT
public:
    // `aktivni`: the main window's active list (what the prefill follows); none: no prefill.
    TPultPujcovny(QWidget *owner, std::optional<Seznam> aktivni, const char *sekce);
    ~TPultPujcovny() override;

    using Druh = LoanRecords::Druh;

    // One item tab's controls.
    struct Karta {
        QWidget *TabSheet = nullptr;
        QLineEdit *EditCislo = nullptr;          // EditCisloDisku / EditCisloKnihy
        QComboBox *EditNazev = nullptr;          // EditNazevFilmu / EditNazevKnihy
        QLabel *LabelNazevText = nullptr;
        QLineEdit *EditCisloKontaktu = nullptr;  // EditCisloKontaktu / EditCisloKontaktuKnihy
        QComboBox *EditJmeno = nullptr;          // EditJmeno / EditJmenoKnihy
        QLabel *LabelJmenoText = nullptr;
        QToolButton *SpTBXSpeedButton = nullptr; // new contact
        QCalendarWidget *MonthCalendar = nullptr;
        QTimer *Timer = nullptr;                 // TimerDatabaze / TimerDatabazeKnihy
        QLabel *LabelCislo = nullptr, *LabelNazev = nullptr, *LabelCisloKontaktu = nullptr,
               *LabelJmeno = nullptr, *LabelDatum = nullptr;
    };
    Karta Filmy, Knihy;
    QTabWidget *SpTBXTabControl1 = nullptr;   // the item tabs (TabItemFilmy, TabItemKnihy)
    QToolButton *ButtonVice = nullptr;
    QTabWidget *SpTBXTabControl2 = nullptr;   // the fee panel
    QWidget *TabSheetPujcovna = nullptr;
    QLineEdit *EditCelkem = nullptr, *EditSleva = nullptr, *EditHeslo = nullptr;
    QLabel *LabelMena1 = nullptr, *LabelMena2 = nullptr, *LabelCelkem = nullptr, *LabelKontakt = nullptr,
           *LabelSleva = nullptr, *LabelHeslo = nullptr, *LabelPoznamka = nullptr,
           *LabelVlastniPocitadlo = nullptr, *LabelPujcenoCelkem = nullptr;
    QPlainTextEdit *MemoPoznamka = nullptr;
    QPushButton *ButtonStorno = nullptr;
    QTimer *TimerKontakty = nullptr;
    QWidget *PanelPoplatku = nullptr;         // the fee panel's own part (above the contact part)

    SeznamZnacek ZnackyFilmu, ZnackyKnih, ZnackyKontaktu;

    Karta &karta(Druh d) { return d == Druh::Film ? Filmy : Knihy; }
    Druh aktivniDruh() const;
    // The texts of every shared control from the window's section.
    virtual void Preloz();

    // The colour an entry of a pick list is drawn in: that of its last known mark (invalid: none).
    static QColor BarvaZnacek(const SeznamZnacek &znacky, int index);

    // The contact number taken from a contact text (after the first "(", last character dropped).
    static QString CisloZTextuKontaktu(const QString &text) { return LoanRecords::CisloZTextu(text); }

    // Today (the service's clock) and the window's widths.
    static constexpr int UzkaSirka = 468, SirokaSirka = 665;

    // The contact the tab's number names, as the lookups found it (none when missing).
    std::optional<LoanRecords::Kontakt> kontakt(Druh d);
    // Runs an armed lookup at once (before an action reads the edits).
    void DokoncitHledani();

    // The new-contact card: opens it owned by `owner` for a new contact and gives back the saved
    // contact's number, or "" when nothing was saved (tests put a stand-in here).
    static inline std::function<QString(QWidget *owner)> OtevritNovyKontakt = ::OtevritNovyKontakt;

public Q_SLOTS:
    void FormShow();
    virtual void FormActivate();
    virtual void FormClose();
    void ButtonViceClick();
    void ButtonStornoClick();
    void SpTBXTabControl1ActiveTabChange();
    void EditCisloKeyUp(Druh d);
    void EditCisloKontaktuKeyUp();
    void TimerDatabazeTimer(Druh d);
    void TimerKontaktyTimer();
    void EditCisloExit(Druh d);
    void EditCisloKontaktuExit(Druh d);
    void EditNazevChange(Druh d);
    void EditJmenoChange(Druh d);
    void SpTBXSpeedButtonClick(Druh d);

protected:
    // The steps a subclass puts after a lookup: after an item was found (the desk: the
    // reservation notice, which ends with the price), after a contact lookup (the price).
    virtual void PoNalezeniPolozky(Druh) {}
    virtual void PoHledaniKontaktu() {}
    // The due date and price of the desk; the reservation window has none.
    virtual void SpocitatTerminACenu() {}
    // The calendars as the window opens (the desk: the due date and price).
    virtual void NastavitKalendare() { SpocitatTerminACenu(); }
    // The buttons along the bottom for the narrow or wide window, at RadekTlacitek().
    virtual void RozmistitTlacitka(bool siroka) = 0;
    // The top of the button row: below the tabs, as tall as their pages need.
    int RadekTlacitek() const { return m_radekTlacitek; }
    // The mode value of the pick list walk ("pujceni" / "Rezervace") for a prefill from the list.
    virtual QString RezimNabidek(std::optional<Seznam> zdroj) const;

    // Messages through the task dialog: a question (sAno 100, sNe 101, default sNe) with an
    // optional ticked check box, a warning, an error.
    int otazka(const QString &text, const QString &obsah = {}, bool *overeni = nullptr,
               const QString &textOvereni = {});
    void varovani(const QString &text);
    void chyba(const QString &text, const QString &obsah = {});
    // "title (number N)" and "name surname (number C)", as the questions name them.
    static QString nazevSCislem(const LoanRecords::Polozka &p);
    static QString kontaktSCislem(const QString &jmeno, const QString &prijmeni, const QString &cislo);
    // The question of an action on an item for a contact: its first line, the item, to whom.
    static QString otazkaKomu(const QString &uvod, const LoanRecords::Polozka &p, const LoanRecords::Kontakt &k);
    // The one row a number names, with the main window's list narrowed to it; a warning when it
    // names several, and when `hlasitChybejici` is set also when it names none.
    std::optional<LoanRecords::Polozka> jedinaPolozka(Druh d, const QString &cislo, bool hlasitChybejici = false);
    std::optional<LoanRecords::Kontakt> jedinyKontakt(const QString &cislo, bool hlasit, bool hlasitChybejici = false);
    // EditCelkem raised by an amount written.
    void pridatDoCelkem(double castka);
    // Re-runs a list of the main window with its query state and stands on the row `id`
    // (its last row when the filter hides it).
    static void ObnovitSeznam(db::Query &q, Seznam s, qint64 id);
    // An amount edit (a line edit or an editable combo box) takes digits, the locale's decimal
    // separator and control keys only.
    void filtrovatCastku(QWidget *e);
    static db::Connection &spojeni();

    void ZobrazitKontakt(const char *sekce);
    void VymazatKontakt();
    void NaplnitNabidky(const QString &rezim, const QString &nazevFilmu, const QString &nazevKnihy);
    void NaplnitKontakty(Druh jen, bool obe);
    // Narrows a list of DM to the rows of a number (numbers compare whole) or of a title.
    // True when a row was found; the query stands on its first row.
    bool HledatPolozku(Druh d, const QString &cislo);
    bool HledatPolozkuPodleNazvu(Druh d, const QString &nazev);
    bool HledatKontakt(const QString &cislo);
    static db::Query &dotaz(Druh d);
    void NastavitSirku(bool siroka);
    void vybrat(QComboBox *box, const QString &text);
    QString sekce() const { return m_sekce; }

    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    std::optional<Seznam> m_aktivni;

private:
    void postavit();
    void prefill();
    void prizpusobitVysku();
    QString m_sekce;
    int m_radekTlacitek = 365;
    bool m_zobrazeno = false, m_zavreno = false;
    bool m_zpravaAktivni = false;   // a message box took the activation
    int m_drzeno = 0;   // holds taken by FormShow
    QList<QObject *> m_castky;   // amount edits
};

// A lending window's command: nothing without a catalogue; otherwise a fresh window owned by
// `owner`, kept in `odkaz` while it shows, its texts applied, shown modally and freed.
template <class Okno> void OtevritPult(QWidget *owner, std::optional<Seznam> aktivni, Okno *&odkaz)
{
    if (Databaze::CestaDatabaze.isEmpty()) return;
    std::unique_ptr<Okno> okno(new Okno(owner, aktivni));
    odkaz = okno.get();
    struct Uklid {
        Okno *&odkaz;
        ~Uklid() { odkaz = nullptr; }
    } uklid{odkaz};
    okno->Preloz();
    okno->exec();
}
