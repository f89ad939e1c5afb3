#pragma once
// The three cover slots of the film and book editing windows: their pages, the picture
// each holds (kind and original bytes) and the commands that fill or empty them.
#include <QImage>
#include <QObject>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "database/BlobObalu.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// A picture drawn centred and scaled down to fit, keeping its proportions.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    QSize sizeHint() const override { return {160, 200}; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    QImage m_picture;
};

// The controls of one cover page; names carry the slot suffix ("", "2", "3").
struct CoverPage {
    QWidget *TabSheetObal = nullptr;
    PictureBox *ImageObal = nullptr;
    QLabel *LabelCestaKObrazku = nullptr;
    QLineEdit *EditCestaKObrazku = nullptr;
    QLabel *LabelVelikostObrazku = nullptr;
    QLabel *LabelUmisteniObrazku = nullptr;
    QLabel *UmisteniObrazkuObalDisk = nullptr;       // enabled by the loader: the cover is a file
    QLabel *UmisteniObrazkuObalDatabaze = nullptr;   // enabled by the loader: the cover is in the record
    QLabel *LabelUkladatObrazky = nullptr;
    QComboBox *ComboBoxUkladatObrazky = nullptr;
    QPushButton *ButtonOtevrit = nullptr;
    QPushButton *ButtonVlozZeSchranky = nullptr;
    QPushButton *ButtonScannuj = nullptr;
    QPushButton *ButtonSmazat = nullptr;
    QPushButton *ButtonNajdiObal = nullptr;          // hidden unless a saved layout shows it
};

// Adds the cover page of slot 1 to 3 to `tabs`.
CoverPage VytvoritStrankuObalu(QTabWidget *tabs, int slot);

class CoverSlots : public QObject {
    Q_OBJECT
public:
    enum class Zaznam { Film, Kniha };

    // `window` receives dropped files; `preview` mirrors slot 1 (may be null); `title` gives
    // the record's title for the web search.
    CoverSlots(QWidget *window, Zaznam zaznam, QTabWidget *tabs, PictureBox *preview,
               std::function<QString()> title);

    // Takes the controls of a slot's page and connects its commands.
    void pripojit(int slot, const CoverPage &page);
    const CoverPage &stranka(int slot) const { return m_slots.at(slot - 1).page; }

    // Texts of the pages (section FORMEDITACE or FORMEDITACEKNIHY) and the storage combos,
    // which show the program-wide storage setting.
    void Preloz();

    const std::optional<ObrazekObalu> &obrazek(int slot) const { return m_slots.at(slot - 1).picture; }
    // Puts a picture into the slot (slot 1 also into the preview) and shows its description;
    // throws ChybaObrazku when it cannot be decoded, the slot keeping its picture.
    void vlozitObrazek(int slot, const ObrazekObalu &picture);
    // Empties the slot (slot 1 also the preview); the size line shows its plain text.
    void vyprazdnit(int slot);
    // The plain text of the slot's size line.
    void popisekBezObrazku(int slot);

    // A picture file of one of the four kinds (the kind read from its content, its bytes kept);
    // throws ChybaObrazku with a text for the user otherwise.
    static ObrazekObalu nacistSoubor(const QString &path);
    // The picture filter of the open dialog in Qt's form.
    static QString filtrObrazku();

    // The commands of the pages.
    void ButtonOtevritClick(int slot);
    void ButtonVlozZeSchrankyClick(int slot);
    void ButtonScannujClick(int slot);
    void ButtonSmazatClick(int slot);
    void ButtonNajdiObalClick(int slot);
    void ImageObalDblClick(int slot);
    void ComboBoxUkladatObrazkyChange(int slot);
    // Files dropped on the window: one file goes into the cover page showing.
    void souboryPretazeny(const QStringList &paths);
    // An image delivered by the scanner.
    void TwainAcquire(int slot, const QImage &image);

    // What the commands ask the user through; tests replace them.
    struct Dialogy {
        std::function<QString(QWidget *owner, const QString &filter)> otevritSoubor;   // empty: cancelled
        std::function<int(QWidget *owner, const QStringList &devices)> vybratSkener;    // -1: cancelled
        // Shows the picture search; the taken picture's file, empty when none.
        std::function<QString(QWidget *owner, const QString &words, const QString &definition,
                              const QString &prefix)> najitObrazek;
        // The cover viewer: the picture to keep when it is accepted, nothing otherwise.
        // Unset until the viewer exists; the double click then does nothing.
        std::function<std::optional<ObrazekObalu>(QWidget *owner, const ObrazekObalu &picture)> prohlizec;
    };
    static Dialogy &dialogy();
    static void vychoziDialogy();   // back to the real windows

Q_SIGNALS:
    void obrazekZmenen(int slot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot {
        CoverPage page;
        std::optional<ObrazekObalu> picture;
    };
    void showPicture(int slot, const QImage &decoded);
    void showError(const QString &text);
    void warn(const QString &key);
    QString section() const;

    QWidget *m_window;
    Zaznam m_zaznam;
    QTabWidget *m_tabs;
    PictureBox *m_preview;
    std::function<QString()> m_title;
    std::array<Slot, 3> m_slots;
};
