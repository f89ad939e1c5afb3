#pragma once
// Finding a cover picture on the web: a search page of a picture definition in the
// embedded browser, its pictures downloaded and listed as thumbnails to take one from.
#include <QDialog>
#include <QSet>
#include <QStringList>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QToolBar;
class QWebEngineView;

class TFormNajdiObrazek : public QDialog {
    Q_OBJECT
public:
    explicit TFormNajdiObrazek(QWidget *owner = nullptr);
    ~TFormNajdiObrazek() override;

    // Set by the opener: the definition file's name and the words put before the title.
    static QString DefiniceObrazku;
    static QString PrefixHledani;
    // The taken picture's file; empty when the window closed without a choice.
    static QString VybranyObrazek;

    // A downloaded picture larger than this is dropped.
    static constexpr qint64 NejvetsiObrazek = 10 * 1024 * 1024;

    // The private download folder (trailing "/") and its removal with everything in it.
    static QString SlozkaStahovani();
    static void SmazatSlozkuStahovani();
    // urlstart + the encoded prefix, blank and words + urlkonec.
    static QString AdresaHledani(const QString &urlStart, const QString &prefix, const QString &words,
                                 const QString &urlEnd);
    // Thumbnail columns for a list this wide (at least one).
    static int PocetSloupcu(int width);

    QMainWindow *SpTBXDock1;
    QToolBar *FormNajdiObrazektbNajdi;
    QToolBar *FormNajdiObrazektbNavigace;
    QComboBox *tbHledejComboBoxURL;
    QLineEdit *tbEditNajdi;
    QLineEdit *tbEditNavigace;
    QAction *aNajdiObrazek;
    QAction *aNacti;
    QAction *aURL;
    QWebEngineView *WebBrowser1;
    QListWidget *ImageListBox;

    void Preloz();
    void FormActivate();
    void aNajdiObrazekExecute();
    void aNactiExecute();
    void aURLExecute();
    void FormResize();
    // The browser finished a load: its pictures and those of its same-origin frames are fetched.
    void WebBrowser1DocumentComplete(bool ok);
    // The picture addresses of a finished page, as the page's script found them.
    void prevzitAdresy(const QStringList &addresses);

    // Files of the thumbnail list, in list order.
    QStringList stazeneSoubory() const;

    void done(int result) override;

Q_SIGNALS:
    // A page's pictures have been fetched and the thumbnails rebuilt.
    void obrazkyNacteny();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void readDefinition(const QString &name, bool withSkipList);
    void navigate();
    void rebuildThumbnails();
    void storeDownloads(int generation, const QList<QPair<QString, QByteArray>> &downloads);
    void saveToolbars();

    bool m_activated = false;
    bool m_left = false;
    int m_generation = 0;
    int m_counter = 0;
    QString m_urlStart, m_urlEnd;
    QStringList m_skip;
    QSet<QString> m_fetched;
};
