#pragma once
#include <QDialog>
#include <QHash>

class QLabel;
class QListWidget;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class TFormStatus;
struct UdajeStatistik;

// The statistics of the open catalogue on three pages: the database, the films and the books,
// computed once when the window shows, over the lists as the main window filters them.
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

    QLabel *Label(const QString &name) const { return m_labely.value(name); }
    QTableView *Grid(const QString &name) const { return m_mrizky.value(name); }

    void Preloz();
    void FormShow();
    void VynulovatUdaje();
    // Shows the page of each section that its page list selects.
    void ZobrazitVybraneStranky();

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

    QHash<QString, QLabel *> m_labely;
    QHash<QString, QTableView *> m_mrizky;
    bool m_spocteno = false;
};

extern TFormStatistiky *FormStatistiky;

// The statistics command: the window, shown modally on the first page of each section.
void OtevritStatistiky(QWidget *owner);
