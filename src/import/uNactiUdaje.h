#pragma once
// Filling the open film or book editing window from a site's item page: the user searches the
// site in the window's browser, opens the item and loads its details.
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>

#include "import/PlnicImportu.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QTimer;
class QToolBar;
class QWebEngineProfile;
class QWebEngineView;
class TFormEditaceZaznamu;

class TFormNactiUdaje : public QDialog {
    Q_OBJECT
public:
    // `owner` is the editing window the details go into.
    explicit TFormNactiUdaje(TFormEditaceZaznamu *owner);
    ~TFormNactiUdaje() override;

    // "film" or "knihy", set by the opener.
    static QString DruhImportu;
    // 0 searching or browsing, 1 item page requested, 2 reading it, 3 done.
    int StavNacitani = 0;

    QMainWindow *SpTBXDock1;
    QToolBar *tbFormNactiUdajeNajdi, *tbFormNactiUdajeNavigace, *tbFormNactiUdajeNactiUdaje,
        *tbFormNactiUdajeEditNavigace;
    QComboBox *tbHledejComboBoxDatabaze, *tbComboBoxImportNahrazovatUdaje;
    QLineEdit *tbEditNajdi, *tbEditNavigace;
    QAction *aZpet, *aVpred, *aStop, *aRefresh, *aNactiUdaje, *aNajdi, *aNavigate, *aURL;
    QWebEngineView *WebBrowser1;
    QLabel *LabelStav;          // what the last load did
    QTimer *TimerComplete;      // gives up on an item page that does not finish loading
    QTimer *TimerHlidac;        // watches that the page's script answers and the memory it costs us
    qint64 MezPametiRendereruKb; // the page's process is ended past this resident memory

    void Preloz();
    void FormActivate();
    void aNajdiExecute();
    void aNactiUdajeExecute();
    void aNavigateExecute();
    void aURLExecute();
    void aZpetExecute();
    void aVpredExecute();
    void aStopExecute();
    void aRefreshExecute();
    void tbComboBoxImportNahrazovatUdajeChange(int index);
    void TimerCompleteTimer();
    void WebBrowser1DocumentComplete(bool ok);
    void FormResize();
    // Throws the page away with its process and puts an empty one in its place. The browser's
    // stop does not reach a script that never ends, and what such a page sends meanwhile
    // queues up in the program; with the page gone, the queue goes too.
    void UkoncitStranku();

    // The browser's own profile (the configured user agent).
    QWebEngineProfile *profil() const { return m_profil; }

    // Test hook of the outside browser of aURL (unset: the system's).
    static inline std::function<bool(const QString &)> OtevritVen;

Q_SIGNALS:
    // A load ended (filled or not; a PlnicImportu::Stav); the status line says how.
    void nacteniSkonceno(int stav);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void navigovat(const QString &adresa);
    void domovskaStranka();
    void hledat(const QString &text);
    QString definice() const;
    void zobrazitStav(const char *klic);   // nullptr: nothing to say
    void nastavitBeh(bool bezi);
    void dokoncit(const PlnicImportu::Vytezek &vytezek);
    void novaStranka();
    // `zabit`: the page's process is still there and is ended first.
    void zahoditStranku(bool zabit = true);
    // `proc`: the status line's text key.
    void ukoncitStranku(const char *proc, bool zabit);
    void hlidat();
    void zeptatSe();

    QPointer<TFormEditaceZaznamu> m_formular;
    QWebEngineProfile *m_profil = nullptr;
    bool m_aktivovano = false;
    bool m_odchod = false;
    int m_tiky = 0;
    int m_generace = 0;
    bool m_dotazBezi = false;   // a question to the page's script awaits its answer
    int m_dotazCislo = 0;
    QElapsedTimer m_dotaz;      // since the question was asked
    qint64 m_pametStranky = 0;  // the program's memory when the page began, KB
    int m_zmenyTitulku = 0;     // title changes since the last watch tick
};

// The open web import window, while one is open.
inline TFormNactiUdaje *FormNactiUdaje = nullptr;
