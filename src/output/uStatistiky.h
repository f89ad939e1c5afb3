#pragma once
#include <QDialog>
#include <QHash>
#include <memory>

class QLabel;
class QListWidget;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class TFormStatus;
struct UdajeStatistik;

// The statistics of the open catalogue on three pages: the database, the films and the books,
// computed once when the window shows, over the lists as the main window filters them. The
// window shows at once; the figures are computed on a thread of their own, through a read-only
// connection, and the work stops when the window closes.
class TFormStatistiky : public QDialog {
    Q_OBJECT
public:
    explicit TFormStatistiky(QWidget *owner = nullptr);

    QTabWidget *TabControlStatistiky;
    QWidget *TabSheetDatabaze, *TabSheetFilmy, *TabSheetKnihy;
    QListWidget *ListBoxStatistikyFilmy, *ListBoxStatistikyKnihy;
    QTabWidget *TabControlStatistikyFilmy, *TabControlStatistikyKnihy;
    QTableWidget *GridCiselniky, *GridCiselnikyKnihy;
    QTimer *TimerStatistiky;
    TFormStatus *Status = nullptr;   // the progress window of the run
    ~TFormStatistiky() override;

    QLabel *Label(const QString &name) const { return m_labely.value(name); }
    QTableView *Grid(const QString &name) const { return m_mrizky.value(name); }

    void Preloz();
    void FormShow();
    void VynulovatUdaje();
    // Shows the page of each section that its page list selects.
    void ZobrazitVybraneStranky();
    // The figures are still being computed.
    bool Pocita() const { return bool(m_beh); }
    void done(int result) override;

Q_SIGNALS:
    // The run has ended: the figures show, or its failure has been reported.
    void Spocteno();

public Q_SLOTS:
    void ListBoxStatistikyFilmyClick();
    void ListBoxStatistikyKnihyClick();
    void TimerStatistikyTimer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *strankaUdaju(std::initializer_list<const char *> popisky, std::initializer_list<const char *> samostatne = {});
    void zobrazit(const UdajeStatistik &udaje);
    void nastavitTexty(const UdajeStatistik *udaje);
    void dokoncit(const UdajeStatistik *udaje, const QString &chyba);
    void zastavitVypocet();

    struct Beh;
    std::shared_ptr<Beh> m_beh;

    QHash<QString, QLabel *> m_labely;
    QHash<QString, QTableView *> m_mrizky;
    bool m_spocteno = false;
};

extern TFormStatistiky *FormStatistiky;

// The statistics command: the window, shown modally on the first page of each section.
void OtevritStatistiky(QWidget *owner);
