#pragma once
// The loan price list: the price of each loan length, and the weekday bonus days.
#include "database/IHlavniOkno.h"

#include <QDialog>
#include <QStyledItemDelegate>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TFormPujcovne;
namespace db { class QueryModel; }

// Program-wide values of the form.
namespace Cenik {
inline QString RezimCeniku;      // "novy" while a new row is typed, "edit" while a row changes, else empty
inline bool CenikOtevren = false;
}

// Why a price row cannot be saved, empty when it can: a price that is no amount, a day
// count another row already has. `idRadku` is the row being changed (0 for a new one).
// `cena` gets the amount.
QString ChybaCeny(int pocetDni, const QString &cenaText, qint64 idRadku, double *cena);

class PujcovneDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TFormPujcovne : public QDialog, public IFormularPujcovny {
    Q_OBJECT
public:
    explicit TFormPujcovne(QWidget *owner = nullptr);
    ~TFormPujcovne() override;

    QTabWidget *PageControl;
    QWidget *TabSheetPujcovne, *TabSheetBonus;
    QTableView *DBGridPujcovne;
    QSpinBox *EditPocetDni;
    QLineEdit *EditCena;
    QLabel *LabelPocetDni, *LabelCena, *LabelMena, *LabelPopis1, *LabelPopis2;
    QPushButton *ButtonNovy, *ButtonUlozit, *ButtonSmazat, *ButtonStorno;
    QCheckBox *CheckBoxBonus[7];    // Monday .. Sunday
    QSpinBox *SpinEditBonus[7];

    void Preloz();
    // A row's colour by its position (none: the grid's own).
    static std::optional<QColor> BarvaRadku(int radek);

    // IFormularPujcovny
    bool PujcovnaAktivni() const override { return Cenik::CenikOtevren; }
    QString RezimPujcovny() const override { return Cenik::RezimCeniku; }
    void NastavitEditPocetDniCena(const QString &pocetDni, const QString &cena) override;

public Q_SLOTS:
    void FormActivate();
    void FormClose();
    void ButtonNovyClick();
    void ButtonUlozitClick();
    void ButtonSmazatClick();
    void ButtonStornoClick() { close(); }
    void EditPocetDniChange();
    void EditCenaChange() { EditPocetDniChange(); }
    // A header click: `sloupec` is the field, `vzestupne` the direction the grid asks for.
    void DBGridPujcovneSortColumn(const QString &sloupec, bool vzestupne);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void otevritCenik();
    void rezimPoZmene();
    void zobrazitSloupce();
    void ukazatRazeni(const QString &sloupec, bool vzestupne);
    void chyba(const std::exception &e);
    db::QueryModel *m_model = nullptr;
    bool m_otevren = false;
};

inline TFormPujcovne *FormPujcovne = nullptr;

// The price list command: a fresh form owned by `owner`, its texts, shown modally, freed;
// then, while the lending desk is open, the desk's price box takes the list's prices again.
void OtevritCenik(QWidget *owner);

namespace PriceListTest {
// While a hook is set the form is shown without a modal wait and handed to the hook, then closed.
using Hook = std::function<void(TFormPujcovne &)>;
inline Hook hook;
}
