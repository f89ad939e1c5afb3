#pragma once
// The card of one person of the actors or authors list: both cards are this one window,
// driven by the row of their kind.
#include "database/StavDotazu.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace db { class Query; }

enum class DruhOsoby { Herec, Autor };

// Program-wide state of the two cards: the opener sets the mode, the save empties it.
namespace Editace {
inline QString RezimEditaceHerce, RezimEditaceAutora;   // "novy", "edit" or empty
inline int StavZmenHerce = 0, StavZmenAutora = 0;       // 0 none seen, 1 changed, 3 settled
}

// What differs between the two cards.
struct PopisKarty {
    DruhOsoby druh;
    const char *formular;        // object name of the window
    const char16_t *sekce;       // language-file section
    const char *tabulka;         // the list's table
    const char *sloupec;         // its name column
    const char *editJmeno, *labelJmeno;
    Seznam seznam;               // the list whose query state reloads it
    QSize velikost;              // client area
    QString *rezim;
    int *stavZmen;
    db::Query &dotaz() const;    // the list's query of DM
};
const PopisKarty &popisKarty(DruhOsoby druh);

class TKartaOsoby : public QDialog {
    Q_OBJECT
public:
    TKartaOsoby(DruhOsoby druh, QWidget *owner);
    ~TKartaOsoby() override;

    const PopisKarty &popis;

    QTabWidget *TabControlHlavniUdaje;
    QWidget *TabSheetHlavniUdaje;
    QLabel *LabelJmeno, *LabelPovinne2, *LabelDatumNarozeni, *LabelDatumUmrti, *LabelMistoNarozeni,
        *LabelOceneni, *LabelZivotopis;
    QLineEdit *EditJmeno, *EditDatumNarozeni, *EditDatumUmrti, *EditMistoNarozeni, *EditOceneni;
    QPlainTextEdit *MemoZivotopis;
    QPushButton *ButtonUlozitNovy, *ButtonUlozit, *ButtonStorno;

    void Preloz();
    void Vymaz();              // empties the six controls
    void Zapamatuj();          // snapshot := the six texts
    void Nacti();              // the current row of the list into the controls and the snapshot
    void ZkontrolujZmeny();    // stav := 1 when a control differs from the snapshot
    void Uloz();               // the controls into the list's query, posted (throws as the post)
    // Reopens the list with its filters and sort; with id >= 0 it stands on that row, or on
    // the last row when the filter leaves it out.
    void ZnovuOtevrit(qint64 id);

    // The date field's pop-up on the shared calendar.
    void VybratDatum(QLineEdit *edit);
    bool skoncila() const { return m_skoncila; }

public Q_SLOTS:
    void FormActivate();
    void ButtonUlozitClick();
    void ButtonUlozitNovyClick();
    void ButtonStornoClick() { zrusit(false); }
    void aCiselnikOceneniExecute();
    void reject() override { ButtonStornoClick(); }   // Escape
    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QStringList texty() const;
    void varovani();
    void normalniBarva();
    void chyba(const std::exception &e);
    // The cancel logic; `zavira`: the window closes whatever the answer.
    void zrusit(bool zavira);
    void ulozitAZavrit();

    QStringList m_snapshot;
    bool m_skoncila = false;
};

// The opening protocol of every caller: a fresh card owned by `owner` in mode "novy" (a new
// person) or "edit" (the current row of the list's query), shown modally, then freed.
int OtevritKartuOsoby(QWidget *owner, DruhOsoby druh, const QString &rezim);

namespace PersonCardTest {
// While a hook is set the opener shows the card without a modal wait and hands it to the
// hook, which drives its handlers; a card the hook leaves open is closed without a save.
using Hook = std::function<void(TKartaOsoby &)>;
void setHook(Hook hook);
void clearHook();
}
