/*
 * Adds up the Trzba column of the loans lent in a chosen span of days, or opens the print form on
 * the same span. Both buttons borrow the shared query DM->ADOQueryPujceni, which also feeds the
 * loans list, and replace its SQL for a while. The sum handler puts the list's SQL back itself;
 * the print handler leaves the period's rows in place for the print form. Trzba::RezimTrzby is
 * true from the first showing until the window is finished or destroyed.
 */
#include "lending/uTrzba.h"

#include "database/Databaze.h"
#include "database/LoanRecords.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "output/uTisk.h"
#include "platform/DateHelper.h"
#include "platform/Penize.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

using DialogHelpers::named;

namespace Trzba {

// Accepts the two days in either order: the 31st and the 5th come back as 5 to 31, and equal days
// give a span of one day.
Obdobi UpravitObdobi(const QDate &od, const QDate &do_)
{
    if (od > do_)
        return {do_, od};
    return {od, do_};
}

// The upper limit is the day after the last one, exclusive, so a loan stamped 15:30 on the last
// day still counts. March 1 to 31, 2024 gives >= #03/01/2024# and < #04/01/2024#; the month comes
// first whatever the window's language.
QString VyberObdobi(const Obdobi &o)
{
    auto literal = [](const QDate &d) { return d.toString(QStringLiteral("#MM/dd/yyyy#")); };
    return QStringLiteral("SELECT * FROM Pujceni WHERE Datum_pujceni >= ") + literal(o.od)
           + QStringLiteral(" AND Datum_pujceni < ") + literal(o.do_.addDays(1));
}

// Walks the open query from its first row and leaves it at the end. No rows give the untouched
// starting sum, and a row with a null Trzba adds nothing.
Penize::Soucet Soucet(db::Query &q)
{
    Penize::Soucet soucet;
    if (q.RecordCount() == 0)
        return soucet;
    for (q.First(); !q.Eof(); q.Next()) {
        const db::Field &f = q.FieldByName(QStringLiteral("Trzba"));
        if (!f.IsNull())
            soucet.pridat(f.AsCurrency());
    }
    return soucet;
}


}

namespace {
// Ties EnableControls to the end of a scope, so an exception or an early return cannot leave the
// controls disabled. It holds a reference, so the query must outlive it.
struct Pozastavit {
    db::Query &q;
    explicit Pozastavit(db::Query &query) : q(query) { q.DisableControls(); }
    ~Pozastavit() { q.EnableControls(); }
};
}

TFormTrzba::TFormTrzba(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormTrzba"));
    PageControl = named<QTabWidget>(this, "PageControl1");
    TabSheetTrzba = DialogHelpers::addPage(PageControl, "TabSheetTrzba");
    LabelOd = named<QLabel>(nullptr, "LabelOd");
    LabelDo = named<QLabel>(nullptr, "LabelDo");
    MonthCalendarOd = named<QCalendarWidget>(nullptr, "MonthCalendarOd");
    MonthCalendarDo = named<QCalendarWidget>(nullptr, "MonthCalendarDo");
    for (QCalendarWidget *c : {MonthCalendarOd, MonthCalendarDo}) {
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setLocale(Texty::LocaleJazyka());
        c->setGridVisible(true);
    }
    auto *g = new QGridLayout(TabSheetTrzba);
    g->addWidget(LabelOd, 0, 0);
    g->addWidget(LabelDo, 0, 1);
    g->addWidget(MonthCalendarOd, 1, 0);
    g->addWidget(MonthCalendarDo, 1, 1);
    g->setRowStretch(2, 1);

    ButtonUkaz = named<QPushButton>(nullptr, "ButtonUkaz");
    ButtonTisk = named<QPushButton>(nullptr, "ButtonTisk");
    ButtonStorno = named<QPushButton>(nullptr, "ButtonStorno");
    for (QPushButton *b : {ButtonUkaz, ButtonTisk, ButtonStorno}) {
        b->setAutoDefault(false);
        b->setFixedSize(100, 25);
    }
    DialogHelpers::layOut(this, PageControl, nullptr, {ButtonUkaz, ButtonTisk, ButtonStorno});
    connect(ButtonUkaz, &QPushButton::clicked, this, &TFormTrzba::ButtonUkazClick);
    connect(ButtonTisk, &QPushButton::clicked, this, &TFormTrzba::ButtonTiskClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormTrzba::ButtonStornoClick);

    // The size is frozen before Preloz sets the texts, so longer translations do not widen the
    // window.
    setFixedSize(sizeHint());
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

// Clears the mode flag even when the window is destroyed without passing through done().
TFormTrzba::~TFormTrzba() { FormClose(); }

// Object names double as text keys in FORMTRZBA, so renaming a widget also changes which text it
// looks up.
void TFormTrzba::Preloz()
{
    auto t = [](const QString &key) { return Texty::text(u"FORMTRZBA", key); };
    setWindowTitle(t(QStringLiteral("FormTrzba")));
    PageControl->setTabText(0, t(QStringLiteral("TabSheetTrzba")));
    for (QWidget *w : std::initializer_list<QWidget *>{LabelOd, LabelDo})
        static_cast<QLabel *>(w)->setText(t(w->objectName()));
    for (QPushButton *b : {ButtonUkaz, ButtonTisk, ButtonStorno})
        b->setText(t(b->objectName()));
}

void TFormTrzba::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_otevren)
        FormActivate();
}

void TFormTrzba::FormActivate()
{
    // Once an opening: the information dialog's closing must not undo the chosen period.
    m_otevren = true;
    Trzba::RezimTrzby = true;
    // Today is read once, so both ends agree even at midnight; on May 17 the proposed span is May
    // 1 to 17.
    const QDate d = LoanRecords::Dnes();
    MonthCalendarDo->setSelectedDate(d);
    MonthCalendarOd->setSelectedDate(QDate(d.year(), d.month(), 1));
}

void TFormTrzba::FormClose() { Trzba::RezimTrzby = false; }

// QDialog's accept, reject and window close all end here, so the flag falls whichever way the
// operator leaves.
void TFormTrzba::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFormTrzba::ButtonUkazClick()
{
    if (Databaze::CestaDatabaze.isEmpty())
        return;
    const Trzba::Obdobi obdobi = Trzba::UpravitObdobi(MonthCalendarOd->selectedDate(), MonthCalendarDo->selectedDate());
    db::Query &q = DM->ADOQueryPujceni;
    Penize::Soucet soucet;
    // Errors are kept as text and shown after the block, when the list has its SQL back and the
    // controls are enabled again.
    QString chyba;
    {
        Pozastavit pozastavit(q);
        try {
            q.Close();
            q.setSQL(Trzba::VyberObdobi(obdobi));
            q.Open();
            soucet = Trzba::Soucet(q);
        } catch (const std::exception &e) {
            chyba = QString::fromUtf8(e.what());
        }
        // The loans list shows its own rows again, also after a failure.
        try {
            q.Close();
            q.setSQL(SestavitDotaz(Seznam::Pujceni));
            q.Open();
        } catch (const std::exception &e) {
            // The first error wins, since a failed restore may only follow from it.
            if (chyba.isEmpty())
                chyba = QString::fromUtf8(e.what());
        }
    }
    if (!chyba.isEmpty()) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
        return;
    }
    // Names the ordered span with its true last day, not the exclusive limit used in the SQL.
    const QString obdobiText = Texty::str(u"sTrzbaZaObdobi") + QLatin1Char(' ') + DateHelper::formatDate(obdobi.od)
                               + QStringLiteral(" - ") + DateHelper::formatDate(obdobi.do_);
    if (!soucet.lzeZobrazit()) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"),
                    obdobiText + QLatin1Char('\n') + Texty::str(u"sSoucetNelzeZobrazit"));
        return;
    }
    TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"),
                obdobiText + QLatin1Char(' ') + Texty::str(u"sJe") + QLatin1Char(' ') + Penize::Text(soucet.hodnota())
                    + QLatin1Char(' ') + DM->LMDSysInfo1.CurrencySymbol());
}

void TFormTrzba::ButtonTiskClick()
{
    if (Databaze::CestaDatabaze.isEmpty())
        return;
    const Trzba::Obdobi obdobi = Trzba::UpravitObdobi(MonthCalendarOd->selectedDate(), MonthCalendarDo->selectedDate());
    db::Query &q = DM->ADOQueryPujceni;
    try {
        // Declared inside the try, so the controls are enabled again before either the error
        // message or the print form appears.
        Pozastavit pozastavit(q);
        q.Close();
        q.setSQL(Trzba::VyberObdobi(obdobi));
        q.Open();
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
        return;
    }
    // The print form prints the loan reports while this form is open, and gives the loans list
    // its own rows back when it closes.
    Tisk::OtevritTisk(this);
}
