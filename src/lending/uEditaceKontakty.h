#pragma once
// The contact card: one borrower of the contacts list, created or edited. It is opened by
// the contacts tab's record commands and by the new-contact buttons of the lending windows.
#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The card's state between the opener and the card; it outlives the card.
namespace EditaceKontaktu {
inline QString RezimKontaktu;   // "novy", "edit"; empty when no save is pending
inline int ZmenaKontaktu = 0;   // 0 no change found yet, 1 changed, 3 settled (may close)
}

// What the card holds, without its widgets: the 16 texts in the order of kTextyKontaktu
// and the two boxes.
struct HodnotyKontaktu {
    QStringList texty;
    bool zasilatNovinky = false;
    bool blokovatKartu = false;
    QString text(const char *ovladac) const;
    bool operator==(const HodnotyKontaktu &) const = default;
};
// The 16 text controls in the order of their columns.
extern const char *const kTextyKontaktu[16];

// The next free contact number: the highest Cislo of the whole table + 1 (1 for none).
int DalsiCisloKontaktu();
// Why the values cannot be saved, empty when they can: a number, or in "edit" a counter,
// that is no whole number, an insert date that is no date, a number another contact has.
// `idRadku` is the edited contact (0 for a new one). Also names the control at fault.
QString ChybaKontaktu(const HodnotyKontaktu &h, bool novy, qint64 idRadku, QString *ovladac = nullptr);
// Writes the values as a new contact or into the contact `idRadku`; texts pass through
// NahraditUvozovky. Returns the saved row's Id_radku; throws when the database refuses.
qint64 UlozitKontakt(const HodnotyKontaktu &h, bool novy, qint64 idRadku);
// Re-runs the contacts list with its query state; with an id it stands on that row (its
// last row when the list does not show it), else on its first.
void ZnovuOtevritKontakty(qint64 id = 0);

class TFormEditaceKontakty : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditaceKontakty(QWidget *owner = nullptr);
    ~TFormEditaceKontakty() override;

    QTabWidget *PageControl;
    QWidget *TabSheetHlavniUdaje, *TabSheetOstatni;
    QLineEdit *EditCislo, *EditJmeno, *EditPrijmeni, *EditUlice, *EditMesto, *EditPSC, *EditEmail, *EditTelefon,
        *EditICQ, *EditSkype, *EditDatumVlozeni, *EditVlastniPocitadlo, *EditPujcenoCelkem, *EditSleva, *EditHeslo;
    QPlainTextEdit *MemoPoznamka;
    QCheckBox *CheckBoxZasilatNovinky, *CheckBoxBlokovatKartu;
    QLabel *LabelZmeneno, *LabelZmenenoKym;
    QPushButton *ButtonUlozitNovy, *ButtonUlozit, *ButtonStorno;

    void Preloz();
    // The unit's procedures the openers run.
    void VycistitKontakt();
    void NastavZasilatNovinky();
    void ZapamatovatKontakt();
    void NactiKontakt();
    void KontaktZmenen();
    void DalsiCisloKontaktu();

    HodnotyKontaktu hodnoty() const;
    qint64 idRadku() const { return m_idRadku; }
    bool skoncila() const { return m_skoncila; }

public Q_SLOTS:
    void FormActivate();
    void ButtonUlozitClick();
    void ButtonUlozitNovyClick();
    void ButtonStornoClick();
    // The insert date's pop-up: before it opens, and when it closes with or without a day.
    void SpTBXFormPopupMenu1BeforePopup();
    void SpTBXFormPopupMenu1BeforeClosePopup(bool vybrano);
    void reject() override { ButtonStornoClick(); }   // Escape
    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    enum class Zruseni { Zavrit, Zustat, NeuplnaBezZmen };
    Zruseni zrusit();
    bool povinneChybi();
    // One save of the card's values, its refusal or failure shown; the saved id or 0.
    qint64 ulozit();
    QList<QLineEdit *> textoveOvladace() const;
    void datumPopup();

    HodnotyKontaktu m_snimek;
    qint64 m_idRadku = 0;
    bool m_novyPripraven = false;
    bool m_zobrazena = false;
    bool m_skoncila = false;
};

// The open card, while one is open.
inline TFormEditaceKontakty *FormEditaceKontakty = nullptr;

// How a card is opened: the contacts tab's new, edit and save-as-new, and the lending
// windows' new-contact buttons (a new contact with the newsletter box off).
enum class OtevreniKontaktu { Novy, Editace, JakoNovy, ZPujcovny };
// A fresh card owned by `owner`, prepared for `jak`, shown modally, then freed. Editing
// needs a current contact: with an empty contacts list nothing opens. The dialog's result.
int OtevritKartuKontaktu(QWidget *owner, OtevreniKontaktu jak);

// The lending windows' new contact: a card for a new contact (newsletter box off) owned by
// `owner`; the saved contact's number, or "" when nothing was saved.
QString OtevritNovyKontakt(QWidget *owner);

namespace ContactCardTest {
// While a hook is set the opener shows the card without a modal wait and hands it to the
// hook, which drives its handlers; a card the hook leaves open is closed without a save.
using Hook = std::function<void(TFormEditaceKontakty &)>;
void setHook(Hook hook);
void clearHook();
}
