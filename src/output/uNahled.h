#pragma once
// The cover viewer: one picture shown large, turned, mirrored, converted between the four
// kinds, undone, saved as a file or printed. Its openers hand it a picture and may take the
// picture back when it has closed.
#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>

#include "database/BlobObalu.h"

class QAction;
class QFileDialog;
class QMenu;
class QTabWidget;
class QToolBar;

// The picture fitted into the widget with its proportions kept, centred, never enlarged;
// a click is reported.
class ObrazekNahledu : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setObrazek(const QImage &obrazek);
    const QImage &obrazek() const { return m_obrazek; }
    // Where the picture is drawn.
    QRect oblast() const;

Q_SIGNALS:
    void klepnuti();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QImage m_obrazek;
};

class TFormNahled : public QDialog {
    Q_OBJECT
public:
    explicit TFormNahled(QWidget *owner);
    ~TFormNahled() override;

    QToolBar *tbFormNahled;
    QTabWidget *TabControl;
    QWidget *TabSheetNahled;
    ObrazekNahledu *ImageNahled;
    QAction *aUlozitJako, *aZrcadleniH, *aZrcadleniV, *aOtocitL, *aOtocitP, *aTisk;
    QAction *aBMP, *aJPG, *aPNG, *aGIF, *aZpet, *aCustomize;
    QMenu *PopupMenuDockVrchni;
    QFileDialog *SavePictureDialog1;

    // The picture shown: kind and file bytes; none while the viewer is empty.
    const std::optional<ObrazekObalu> &Obrazek() const { return m_obrazek; }
    // Puts a copy of the picture in (none: empty). A picture that cannot be read shows empty.
    void NastavitObrazek(const std::optional<ObrazekObalu> &obrazek);
    // The copy taken when the viewer opened, which undo puts back.
    const std::optional<ObrazekObalu> &PuvodniObrazek() const { return m_puvodni; }

    void Preloz();
    void AktualizovatFormat();

    // While set, the save dialog is not shown: the hook gets it prepared and returns the
    // chosen file name (empty: cancelled).
    static inline std::function<QString(QFileDialog &)> TestUlozeni;

public Q_SLOTS:
    void FormActivate();
    void aUlozitJakoExecute();
    void aZrcadleniHExecute();
    void aZrcadleniVExecute();
    void aOtocitLExecute();
    void aOtocitPExecute();
    void aTiskExecute();
    void aBMPExecute();
    void aJPGExecute();
    void aPNGExecute();
    void aGIFExecute();
    void aZpetExecute();
    void aCustomizeExecute();
    void ImageNahledClick();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void done(int result) override;

private:
    void upravit(const std::function<std::optional<ObrazekObalu>(const ObrazekObalu &)> &krok);
    void FormShow();
    void FormClose();

    std::optional<ObrazekObalu> m_obrazek;
    std::optional<ObrazekObalu> m_puvodni;
    bool m_aktivovano = false;
};

inline TFormNahled *FormNahled = nullptr;

// Opens the viewer modally on a copy of the picture (none: empty) with `owner` as its owner
// and gives back the picture it shows when it closes, however it was closed.
std::optional<ObrazekObalu> OtevritNahled(QWidget *owner, const std::optional<ObrazekObalu> &obrazek);
