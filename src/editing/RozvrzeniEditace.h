#pragma once
// The frame the film, book and music editing windows share: a scroll box with the panel,
// two tab controls and the bottom row, and fields placed on the pages from a table.
#include <QHash>
#include <QString>
#include <QWidget>
#include <vector>

class QDialog;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace Rozvrzeni {

enum class Prvek {
    Edit,       // one-line text
    Cislice,    // one-line text, digits only
    Spin,       // number with up/down keys (its text may be empty)
    Datum,      // read-only date with its pop-up button
    Combo,      // editable combo with fixed items
    Hodnoceni,  // the own-rating combo: six drawn items
    Memo,       // multi-line text inside its panel
    Check,
    Kontakt,    // list-only contact combo
    Seznam,     // list box with its add and remove buttons
    Stitek,     // a label on its own
    Linka,      // separator line panel
};

struct PrvekOkna {
    int stranka;              // 0 upper page, 1.. pages of the lower tab control
    int sloupec;              // 0 left, 1 right
    const char *stitek;       // the label beside it, or nullptr
    const char *ovladac;      // the control
    Prvek typ;
    int radku = 1;            // rows of height it takes
    const char *polozky = nullptr;  // combo items, "|"-separated
    const char *tlacitko = nullptr; // a button at its right end (actor / author card)
};

// The built frame; widgets are found by name through `prvky`.
struct Ramec {
    QScrollArea *ScrollBox = nullptr;
    QWidget *Panel = nullptr;
    QTabWidget *TabControl1 = nullptr;
    QTabWidget *TabControl2 = nullptr;
    std::vector<QWidget *> stranky;     // page 0 = TabSheetHlavniUdaje, then the lower pages
    QPushButton *navigace[4] = {};
    QPushButton *ButtonUlozitNovy = nullptr, *ButtonUlozit = nullptr, *ButtonStorno = nullptr;
    QHash<QString, QWidget *> prvky;    // every named control
    QHash<QString, QString> stitekOvladace;  // control -> the label beside it

    template <class T> T *najit(const QString &name) const { return qobject_cast<T *>(prvky.value(name)); }
};

// Builds the frame on `okno`: upper pages `horni` (one), lower pages `dolni` by name, the cover
// pages last (`obaly` of them with their status items), the fields of `prvky`.
void Postavit(QDialog *okno, Ramec &r, const QStringList &dolni, const std::vector<PrvekOkna> &prvky,
              bool obalyKnihy);
// Bottom-row and scroll box positions for the window height.
void PoziceDleVysky(Ramec &r, int vyska, QWidget *navrhar);

// The six own-rating pictures (0 to 5 stars, 80 × 16).
QPixmap ObrazekHodnoceni(int hvezd);

} // namespace Rozvrzeni
