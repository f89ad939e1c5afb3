#pragma once
// The revenue of loans over a period: the sum of the loan rows' takings between two days.
#include "platform/Penize.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTabWidget;
namespace db { class Query; }

namespace Trzba {
// On while the revenue form is open: printing then works on loan reports.
inline bool RezimTrzby = false;

// The period as it is used: days only, a first day after the last swapped.
struct Obdobi {
    QDate od, do_;
};
Obdobi UpravitObdobi(const QDate &od, const QDate &do_);
// The loans table's rows dated in the period; a row on the last day counts whatever time
// of day it carries.
QString VyberObdobi(const Obdobi &o);
// The sum of the rows' Trzba in ten-thousandths, the stored amounts' own unit, so decimals
// add up exactly; it cannot be shown when a row holds no amount of the money range.
Penize::Soucet Soucet(db::Query &q);
}

class TFormTrzba : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrzba(QWidget *owner = nullptr);
    ~TFormTrzba() override;

    QTabWidget *PageControl;
    QWidget *TabSheetTrzba;
    QLabel *LabelOd, *LabelDo;
    QCalendarWidget *MonthCalendarOd, *MonthCalendarDo;
    QPushButton *ButtonUkaz, *ButtonTisk, *ButtonStorno;

    void Preloz();

public Q_SLOTS:
    void FormActivate();
    void FormClose();
    void ButtonUkazClick();
    void ButtonTiskClick();
    void ButtonStornoClick() { close(); }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;

private:
    bool m_otevren = false;
};

inline TFormTrzba *FormTrzba = nullptr;
