#pragma once
// The code-list form: picks values of one code list for the field it was opened from, and
// keeps the list itself (add, rename, delete, letter case, fill from the records).
#include "database/IHlavniOkno.h"

#include <QDialog>
#include <QHeaderView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QTableView;
class QToolBar;
class QToolButton;
class TFormCiselnik;
namespace db { class Query; class QueryModel; }

// Program-wide values of the form; they keep their values from one opening to the next.
namespace Ciselnik {
inline QString NazevCiselniku;     // the list's name: table "Ciselnik_" + name, value column name
inline bool JedinaHodnota = false; // a double click replaces the pick (true) or toggles it
inline QString VybraneHodnoty;     // in: the field's text; after OK: the picks joined by ", "
inline QString RezimCiselniku;     // value edit: "novy", "edit" or empty
inline bool CiselnikOtevren = false;
struct Razeni {
    QString sloupec, smer, klauzule;
};
inline Razeni RazeniCiselniku;
inline QString HledanyText;
inline int StavHledani = 0;        // 0 ran to the end, 1 found, 2 text changed since
}

extern TFormCiselnik *FormCiselnik;

// The calling contract in one place: a fresh form owned by `owner` opens the list `nazev`
// with `text` (the field's text) pre-picked and the value column captioned `titulek`, shows
// it modally and frees it. Returns the text the field gets: the picks after OK, else `text`
// unchanged (also when the list cannot be opened; that error is shown).
QString VybratZCiselniku(QWidget *owner, const QString &nazev, bool jedinaHodnota, const QString &titulek,
                         const QString &text);

namespace CodeListTest {
// While a hook is set the opener shows nothing: it activates the form, hands it to the hook
// (which drives the handlers, OK included) and closes it, as a user's session would.
using Hook = std::function<void(TFormCiselnik &)>;
void setHook(Hook hook);
void clearHook();
}

class CodeListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CodeListHeader(QWidget *parent);
    QString caption;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

class CodeListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CodeListDelegate(TFormCiselnik *form);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TFormCiselnik *m_form;
};

class TFormCiselnik : public QDialog, public IFormularCiselniku {
    Q_OBJECT
public:
    explicit TFormCiselnik(QWidget *owner = nullptr);
    ~TFormCiselnik() override;

    QMainWindow *Plocha;               // hosts the toolbars, the grid and the status bar
    QTableView *DBGridCiselnik;
    CodeListHeader *HeaderCiselnik;
    QToolBar *tbFormCiselnik, *tbFormCiselnikVyber, *tbFormCiselnikVlozit, *tbFormCiselniHledej;
    QToolButton *tbUpravy;             // the submenu of list commands
    QLineEdit *EditHodnota, *EditHledej;
    QAction *aOK, *aVybratVse, *aVyraditVsechny, *aMalaPismena, *aPrvniVelkePismeno,
        *aVelkaPismenaNaZacatkuSlov, *aVelkaPismena, *aVseSmazat, *aNaplnitCiselnikZDatabaze, *aObrazek,
        *aNovy, *aUlozit, *aSmazat, *aHledej, *aHledejDalsi, *aStorno;
    QLabel *PocetUdaju, *Vybrano, *LabelItemNalezeno;

    // The picks in picking order (duplicates allowed).
    QStringList SeznamVybranych;

    void Preloz();
    void NastavitTitulekSloupce(const QString &titulek);
    // Opens the list NazevCiselniku in its stored order; throws when it cannot be opened.
    void OtevriCiselnik();
    db::Query &query() const;
    // Whether a cell text is drawn as picked.
    bool jeVybrana(const QString &text) const;

    // Letter case of the four case commands.
    enum class Velikost { Mala, Velka, PrvniVelke, VelkaSlov };
    static QString zmenitVelikost(const QString &text, Velikost v);
    static QString VelkaPismenaSlov(const QString &text);

    // IFormularCiselniku
    bool CiselnikAktivni() const override;
    QString RezimCiselniku() const override;
    QString SloupecCiselniku() const override;
    void NastavitEditHodnota(const QString &text) override;

public Q_SLOTS:
    void FormActivate();
    void FormClose();
    void aOKExecute();
    void aVybratVseExecute();
    void aVyraditVsechnyExecute();
    void aNovyExecute();
    void aUlozitExecute();
    void aSmazatExecute();
    void aVseSmazatExecute();
    void aMalaPismenaExecute() { zmenitVelikostVsech(Velikost::Mala); }
    void aVelkaPismenaExecute() { zmenitVelikostVsech(Velikost::Velka); }
    void aPrvniVelkePismenoExecute() { zmenitVelikostVsech(Velikost::PrvniVelke); }
    void aVelkaPismenaNaZacatkuSlovExecute() { zmenitVelikostVsech(Velikost::VelkaSlov); }
    void aNaplnitCiselnikZDatabazeExecute();
    void aHledejExecute() { hledat(false); }
    void aHledejDalsiExecute() { hledat(true); }
    void aStornoExecute();
    void EditHledejChange();
    void EditHodnotaChange();
    void DBGridCiselnikCellClick();
    void DBGridCiselnikDblClick();
    void DBGridCiselnikHeaderClick(int column);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void vytvoritAkce();
    void vytvoritListy();
    void zobrazitSloupce();
    void obnovitVybrano();
    void obnovitPocet();
    // Opens the list sorted by its value, ascending, and remembers that order.
    void seraditPodleHodnoty();
    void zmenitVelikostVsech(Velikost v);
    void hledat(bool dalsi);
    void chyba(const std::exception &e);
    void nacistRozlozeni();
    void ulozitRozlozeni();

    db::QueryModel *m_model;
    IFormularCiselniku *m_predchozi;   // DM's code-list form before this one
    bool m_vybranoZPole = false;       // the picks were taken from the field (once an opening)
    bool m_zavreno = false;
    // A row chosen by a single click since the picks last changed: OK takes it as the edit line shows it.
    bool m_kliknuto = false;
    bool m_poDvojkliku = false;        // the click that ends a double click picks nothing more
};
