#pragma once
// Filling the open film or book editing window from a site's item page: the user searches the
// site in the window's browser, opens the item and loads its details.
#include <QDialog>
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

    QPointer<TFormEditaceZaznamu> m_formular;
    QWebEngineProfile *m_profil = nullptr;
    bool m_aktivovano = false;
    bool m_odchod = false;
    int m_tiky = 0;
    int m_generace = 0;
};

// The open web import window, while one is open.
inline TFormNactiUdaje *FormNactiUdaje = nullptr;
