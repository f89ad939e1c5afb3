#pragma once
// The commands of the three cover slots of the film and book editing windows: they fill or
// empty a slot through the window, which keeps each slot's picture (kind and original bytes)
// and shows it.
#include <QImage>
#include <QObject>
#include <array>
#include <functional>
#include <optional>

#include "database/BlobObalu.h"

class QComboBox;
class QTabWidget;
class QWidget;

// The controls of one cover page, found by name in the window ("", "2", "3" after each name).
struct CoverPage {
    QWidget *TabSheetObal = nullptr;
    QWidget *ImageObal = nullptr;
    QComboBox *ComboBoxUkladatObrazky = nullptr;
    QWidget *ButtonOtevrit = nullptr;
    QWidget *ButtonVlozZeSchranky = nullptr;
    QWidget *ButtonScannuj = nullptr;
    QWidget *ButtonSmazat = nullptr;
    QWidget *ButtonNajdiObal = nullptr;

    static CoverPage najit(QWidget *window, int slot);
};

class CoverSlots : public QObject {
    Q_OBJECT
public:
    enum class Zaznam { Film, Kniha };
    using Cist = std::function<std::optional<ObrazekObalu>(int slot)>;
    using Zapsat = std::function<void(int slot, const std::optional<ObrazekObalu> &picture)>;

    // `window` receives dropped files and owns the cover pages; `cist` and `zapsat` read and
    // set a slot's picture (slots 1 to 3); `title` gives the record's title for the web search.
    CoverSlots(QWidget *window, Zaznam zaznam, Cist cist, Zapsat zapsat, std::function<QString()> title);

    const CoverPage &stranka(int slot) const { return m_pages.at(slot - 1); }
    std::optional<ObrazekObalu> obrazek(int slot) const { return m_cist(slot); }
    // Puts a picture into the slot; throws ChybaObrazku when it cannot be decoded, the slot
    // keeping its picture.
    void vlozitObrazek(int slot, const ObrazekObalu &picture);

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
        // The cover viewer: the picture it shows when it closes, however it was closed;
        // nothing when it shows none.
        std::function<std::optional<ObrazekObalu>(QWidget *owner, const ObrazekObalu &picture)> prohlizec;
    };
    static Dialogy &dialogy();
    static void vychoziDialogy();   // back to the real windows

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showError(const QString &text);
    void warn(const QString &key);

    QWidget *m_window;
    Zaznam m_zaznam;
    Cist m_cist;
    Zapsat m_zapsat;
    std::function<QString()> m_title;
    std::array<CoverPage, 3> m_pages;
};
