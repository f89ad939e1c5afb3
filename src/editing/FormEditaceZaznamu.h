#pragma once
// The window both record editing windows are: the film window and the book window differ
// only by their tables (fields, texts, registered controls), never by their handlers.
#include <QDialog>
#include <QMargins>
#include <optional>
#include <QStringList>
#include <functional>
#include <vector>

#include "editing/RozvrzeniEditace.h"
#include "editing/ZaznamEditace.h"
#include "settings/Nastaveni.h"

class CoverSlots;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFormStatusDesigner;
class TMover;

// What differs between the film window and the book window.
struct PopisOkna {
    Zaznam::Druh druh;
    const char *klicFormulare;         // "FormEditace": layout and size keys
    const char *sekce;                 // language section
    const char *memo;                  // MemoPopis / MemoObsah
    const char *zpusobHodnoceni;       // LabelZpusobHodnoceni(Knihy)
    const char *ovladacHodnoceni;      // ComboBoxHodnoceni(Knihy)
    QStringList dolniStranky;          // lower data pages
    std::vector<Rozvrzeni::PrvekOkna> prvky;
    std::vector<const char *> registrace;          // the designer's list, in order
    // Hints that do not follow the label rule: control, section (nullptr: the window's), key, suffix.
    struct Napoveda { const char *ovladac, *sekce, *klic, *pripona; };
    std::vector<Napoveda> napovedy;
    // Captions taken from another key: control, section (nullptr: the window's), key.
    std::vector<Napoveda> titulky;
    // Custom captions: control and setting key.
    std::vector<std::pair<const char *, const char *>> vlastniTitulky;
    std::vector<const char *> enterOvladace;       // Enter starts the web import
    // Date pop-ups 1.. by number: their fields.
    std::vector<const char *> datumy;
    bool barvitRezervace;                          // the reservation combo colours blocked contacts
    const char *tlacitkoKarty;                     // SpeedButtonHlavniRole / ButtonAutori
    const char *poleKarty;                         // EditHlavniRole / EditAutor
    const char *sloupecKarty;                      // Hlavni_role / Autor
    const char *zalozkaKarty;                      // [MAINFORM] caption of the pick dialog
    std::vector<const char *> vychozi;             // the default layout's entries, in order
    // Entries of the default layout that also put a label back: control, label.
    std::vector<std::pair<const char *, const char *>> vychoziStitky;
    std::vector<const char *> zamekViditelnosti;   // controls the panel can never hide
};

class TFormEditaceZaznamu : public QDialog {
    Q_OBJECT
public:
    TFormEditaceZaznamu(const PopisOkna &popis, QWidget *owner);
    ~TFormEditaceZaznamu() override;

    const PopisOkna &popisOkna() const { return m_popis; }
    Zaznam::Editor Editor;
    Rozvrzeni::Ramec Ramec;

    QTabWidget *TabControl1, *TabControl2;
    QPushButton *ButtonUlozitNovy, *ButtonUlozit, *ButtonStorno, *ButtonNavrhar, *ButtonNactiUdaje;
    QPushButton *dpNavigaceSpeedButtonFirst, *dpNavigaceSpeedButtonPrior, *dpNavigaceSpeedButtonNext,
        *dpNavigaceSpeedButtonLast;
    QToolButton *Priznak[8];
    QComboBox *ComboBoxVlastniHodnoceni, *EditPujcenoKomu, *EditRezervace;
    QLineEdit *EditNazev, *EditCislo, *EditCenaMedia;
    QLabel *ImageNahled, *LabelZpusobHodnoceni, *LabelMena;

    // A control by its name (nullptr when the window has none).
    QWidget *ovladac(const QString &nazev) const { return Ramec.prvky.value(nazev); }
    template <class T> T *najit(const QString &nazev) const { return qobject_cast<T *>(ovladac(nazev)); }

    void Preloz();
    void NaplnKontakty();
    // The designable controls in the designer's order with their hints.
    const QList<QWidget *> &RegistrovaneOvladace() const { return m_registrovane; }

    // Record operations on the window's controls.
    void VymazUdaje();
    void VychoziUdaje();
    void ZapamatujUdaje();
    void Nacti();
    void ZkontrolujZmeny();
    void ZnovuOtevrit(qint64 id = 0);

    // Cover slots (0..2) as the cover commands set them; counts as a change.
    void NastavitObal(int slot, const std::optional<ObrazekObalu> &obrazek);
    // The commands of the cover pages.
    CoverSlots *Obaly = nullptr;

    // Window <-> engine.
    void doFormulare();
    void zFormulare();

    // The mode of the editing window of this kind.
    QString &Rezim() const { return Editor.rezim(); }
    // Design mode of the windows of this kind.
    bool &RezimNavrhu() const;

    // Layout designer.
    TMover *Mover = nullptr;
    TFormStatusDesigner *FormStatusDesigner = nullptr;   // the panel, while in design mode
    QAction *aNavrhar, *aMoverClick, *aMoverSize, *aMoverVisible, *aVychoziRozlozeniStatusDesigner,
        *aVychoziRozlozeniVse;
    // Every control that keeps its layout, in creation order.
    QList<QWidget *> OvladaceRozlozeni() const;
    void UlozRozlozeni(const QString &soubor) const;
    void NactiRozlozeni(const QString &soubor);
    // The design layout of one control (`vse`: of every entry of the default table).
    void VychoziRozlozeni(const QString &ovladac, bool vse);
    // The control of the panel list's selected row (nullptr when none).
    QWidget *VybranyOvladac() const;

    // Test hooks of the card buttons (unset: the actor or author card opens on the chosen row).
    static inline std::function<void(QWidget *owner)> OtevritKartuHerce;
    static inline std::function<void(QWidget *owner)> OtevritKartuAutora;
    // Test hook of the file dialog of the e-book list (returns the chosen path or "").
    static inline std::function<QString(QWidget *)> VybratSoubor;
    // Test hook of the pick dialog of the card buttons (returns the chosen name or "").
    static inline std::function<QString(QWidget *, const QStringList &)> VybratJmeno;
    // Test hook of the web import window, called with it before it is shown (unset: shown modally).
    static inline std::function<void(QDialog *)> UkazatImport;
    // Test hook standing in for the window manager: the outer frame it reports (unset: Qt's).
    static inline std::function<QRect(const QWidget &)> VnejsiRamec;

public Q_SLOTS:
    void aNavrharExecute();
    void aMoverClickExecute();
    void aMoverSizeExecute();
    void aMoverVisibleExecute();
    void aVychoziRozlozeniStatusDesignerExecute();
    void aVychoziRozlozeniVseExecute();
    void FormShow();
    void FormActivate();
    void ButtonUlozitClick();
    void ButtonUlozitNovyClick();
    void ButtonStornoClick();
    // The web import window for this window's kind.
    void ButtonNactiUdajeClick();
    void dpNavigaceSpeedButtonFirstClick() { navigovat(0); }
    void dpNavigaceSpeedButtonPriorClick() { navigovat(1); }
    void dpNavigaceSpeedButtonNextClick() { navigovat(2); }
    void dpNavigaceSpeedButtonLastClick() { navigovat(3); }
    void EditNazevChange(const QString &text);
    void EditPujcenoKomuChange(int index);
    // Date pop-up n (1..): before it opens, and when it closes with or without a choice.
    void DatumPredOtevrenim(int n);
    void DatumPoZavreni(int n, bool vybrano);
    void KartaClick();
    void SpeedButtonVlozitClick();
    void SpeedButtonSmazatClick();
    void ListBoxElektronickaVerzeDblClick();
    // A click on the lend box (its new state): lends the shown record to the chosen contact or
    // takes it back at once; with Ctrl in `Shift` it clears the loan state after a question.
    void CheckBoxPujcenoMouseUp(Qt::KeyboardModifiers Shift);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;
    void done(int r) override;

public:
    void setVisible(bool visible) override;

private:
    // The stored size is the outer one; the frame is known only once the window is shown.
    std::optional<QMargins> znamyRamec() const;
    static std::optional<QMargins> RamecOkna(const QRect &vnejsi, const QRect &vnitrni);
    void opravitVelikost();
    QSize m_ulozenaVelikost;
    QMargins m_ramecOtevreni;
    bool m_velikostCeka = false;
    void navigovat(int smer);
    void povinneChybi();
    int otazkaUlozit();   // the unsaved-changes question: 100 save, 101 discard
    // Unsaved changes settled before leaving the record: asked, checked and saved, or given up.
    enum class Vyrizeni { BezeZmen, Ulozeno, Zahozeno, Zustat };
    Vyrizeni vyriditZmeny();
    void barvyPovinnych(bool oznacit);
    void aktualizovatNavigaci();
    void pripravitNovy();
    void datumPopup(int n);
    void zobrazitObal(int slot);
    bool ulozit();    // one save with its outcome shown; true when written
    bool pujcitZFormulare(QCheckBox *box);
    bool vratitZFormulare();
    void ukazatStavVypujcky(bool vcetneKontaktu);
    Qt::KeyboardModifiers m_shiftPujceno;
    const PopisOkna &m_popis;
    QList<QWidget *> m_registrovane;
    void publikovat(QWidget *w, bool vyber);
    void dokovatNavrhar();
    QHash<QString, RozlozeniPrvku> m_navrh;   // the design layout, kept before the saved one applies
    bool m_novyPripraven = false;
    bool m_zavreno = false;
    bool m_zavira = false;
};

// The text of an edit, memo, combo or label, and setting it.
QString TextOvladace(QWidget *w);
void NastavitTextOvladace(QWidget *w, const QString &text);

// The film and book windows' descriptions.
const PopisOkna &PopisOknaFilmu();
const PopisOkna &PopisOknaKnihy();

// How an editing window is opened.
enum class Otevreni { Novy, Editace, JakoNovy, Karta };
// The opener's steps: the window is created with `owner`, given its mode and texts, prepared
// (a card's values through `karta`), shown modally and freed. Returns the dialog's result.
int OtevritEditaci(Zaznam::Druh druh, Otevreni jak, QWidget *owner,
                   const std::function<void(TFormEditaceZaznamu &)> &karta = {});
