#pragma once
// Printing the current list through report templates: the template list, a one-page preview,
// the full preview or the printer, and the template editor.
#include "report/Report.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class ReportView;
class TFormStatus;
namespace db { class Query; }

namespace Tisk {
// The template folder below the program folder and the user's data folder ("Report/movie/").
inline QString SlozkaSablon;
// Cover mode: one record's cover, handed over in memory.
inline bool TiskObalu = false;
inline QImage ObalKTisku;
// On only while a one-page preview is prepared.
inline bool JenPrvniStrana = false;

enum class Vetev { Zadna, Filmy, Knihy, Trzba };
// The branch the main window's tabs and the revenue form choose.
Vetev AktualniVetev();
// The template folder of a branch ("Report/movie/", "Report/book/", "Report/rent/"; cover mode
// "Report/movie/Cover/", "Report/book/Cover/").
QString SlozkaVetve(Vetev v, bool obal);

// The user's copy of a folder (data folder) and the shipped one (program folder).
QString SlozkaUzivatele(const QString &slozka);
QString SlozkaProgramu(const QString &slozka);
// The templates of a folder, the user's and the shipped ones, sorted by name.
QStringList SeznamSablon(const QString &slozka);
// The file a template is read from: the user's copy when there is one.
QString CestaSablony(const QString &slozka, const QString &nazev);
// What the list shows for a template file: the shipped ones, named in English on disk, in the
// user's language; any other by its file name.
QString TitulekSablony(const QString &soubor);

// The caption of a text object named after a grid field ("Nazev_filmu", "Nazev_filmu_3"): the
// branch's own grid first, then the list grids in their order, the later one winning.
QString TitulekObjektu(const QString &jmeno, Vetev v);

// What a text object named `jmeno` shows in print instead of its template text (list names,
// the program line, the page footer, field captions); empty when it keeps its own text.
QString TextObjektu(const QString &jmeno, Vetev v);

// The main window's print command on a list page, and the revenue form's print.
void OtevritTisk(QWidget *owner);
// The cover viewer's print: `obal` in the cover templates of the current film (book), the
// list narrowed to that record while the form is open.
void OtevritTiskObalu(QWidget *owner, const QImage &obal);
}

class TFormTisk : public QDialog {
    Q_OBJECT
public:
    explicit TFormTisk(QWidget *owner = nullptr);
    ~TFormTisk() override;

    QTabWidget *PageControl;
    QWidget *TabSheetTisk;
    QLabel *LabelSablona, *LabelNahled;
    QListWidget *ListBoxReport;
    ReportView *frxPreview1;
    QCheckBox *CheckBoxZobrazitNahled, *CheckBoxPouzitUniverzalniObal;
    QPushButton *ButtonTisk, *ButtonUpravit, *ButtonStorno;
    report::Report frxReport1;

    void Preloz();
    void FormActivate();
    void FormClose();
    void ListBoxReportClick();
    void ButtonTiskClick();
    void ButtonUpravitClick();
    void CheckBoxZobrazitNahledClick();
    void frxReport1BeforePrint(report::ObjectInstance &o);
    void frxReport1Progress(int page);

    Tisk::Vetev vetev() const { return m_vetev; }
    // The record that was current when cover mode narrowed the list.
    qint64 idObalu() const { return m_idObalu; }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;

private:
    struct Sada;
    const Sada &sada() const;
    db::Query *hlavni() const;
    QString vybrana() const;
    // Loads the selected template; false (after telling the user) when it cannot be read.
    bool nacist();
    // Prepares the loaded template, with a progress window when asked; false (after telling
    // the user) on failure, or when Cancel was pressed.
    bool pripravit(bool sPrubehem = false);
    void PripravitNahled(bool zAvrhu);
    void naPrvniRadky(bool jenHlavni);

    Tisk::Vetev m_vetev = Tisk::Vetev::Zadna;
    bool m_otevreno = false, m_zavreno = false, m_drzeno = false;
    qint64 m_idObalu = -1;
    TFormStatus *m_prubeh = nullptr;   // while a whole report is prepared
    QElapsedTimer m_prekresleni;
};

inline TFormTisk *FormTisk = nullptr;
