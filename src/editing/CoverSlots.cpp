/*
 * Handles the three cover pages of a record window: opening a file, pasting, scanning, searching,
 * deleting, viewing and dropping a picture. The constructor finds the controls by name and ties
 * each button to its slot number, 1 to 3. New pictures pass through vlozitObrazek, which decodes
 * them as a test before the m_zapsat callback stores them; files are first checked and read by
 * nacistSoubor. Dialogs are reached through a replaceable set of functions, so the commands can
 * run without real windows.
 */
#include "editing/CoverSlots.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractButton>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "editing/PictureHelpers.h"
#include "editing/uNajdiObrazek.h"
#include "output/WebPristup.h"
#include "output/uNahled.h"
#include "settings/Nastaveni.h"
#include "platform/Scanner.h"
#include "platform/TaskDialog.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

namespace {

// A picture file larger than this is no cover.
constexpr qint64 kLargestPictureFile = qint64(64) * 1024 * 1024;

// Kept in lower case, because nacistSoubor lowers the extension before comparing. filtrObrazku
// repeats the same five kinds and has to be changed along with this list.
const char *const kExtensions[] = {"png", "gif", "jpg", "jpeg", "bmp"};

QString suffix(int slot)
{
    // The first slot carries no number in its control names: TabSheetObal, TabSheetObal2,
    // TabSheetObal3.
    return slot == 1 ? QString() : QString::number(slot);
}

}

// Controls that the window lacks stay null, so each user of a page has to test them first.
CoverPage CoverPage::najit(QWidget *window, int slot)
{
    auto find = [&](const char *name) {
        return window->findChild<QWidget *>(QString::fromLatin1(name) + suffix(slot));
    };
    CoverPage c;
    c.TabSheetObal = find("TabSheetObal");
    c.ImageObal = find("ImageObal");
    c.ComboBoxUkladatObrazky = qobject_cast<QComboBox *>(find("ComboBoxUkladatObrazky"));
    c.ButtonOtevrit = find("ButtonOtevrit");
    c.ButtonVlozZeSchranky = find("ButtonVlozZeSchranky");
    c.ButtonScannuj = find("ButtonScannuj");
    c.ButtonSmazat = find("ButtonSmazat");
    c.ButtonNajdiObal = find("ButtonNajdiObal");
    return c;
}

CoverSlots::CoverSlots(QWidget *window, Zaznam zaznam, Cist cist, Zapsat zapsat, std::function<QString()> title)
    : QObject(window), m_window(window), m_zaznam(zaznam), m_cist(std::move(cist)), m_zapsat(std::move(zapsat)),
      m_title(std::move(title))
{
    // The drag and drop events go to the window, not to this object, so it watches them through an
    // event filter.
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
    for (int slot = 1; slot <= 3; ++slot) {
        const CoverPage page = CoverPage::najit(window, slot);
        m_pages[size_t(slot - 1)] = page;
        auto click = [&](QWidget *w, void (CoverSlots::*command)(int)) {
            // The cast gives null for a missing control as well as for one that is no button, and
            // such a control is skipped. The handler copies slot and command, since both are gone
            // by the time of a click.
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                connect(b, &QAbstractButton::clicked, this, [this, slot, command] { (this->*command)(slot); });
        };
        click(page.ButtonOtevrit, &CoverSlots::ButtonOtevritClick);
        click(page.ButtonVlozZeSchranky, &CoverSlots::ButtonVlozZeSchrankyClick);
        click(page.ButtonScannuj, &CoverSlots::ButtonScannujClick);
        click(page.ButtonSmazat, &CoverSlots::ButtonSmazatClick);
        click(page.ButtonNajdiObal, &CoverSlots::ButtonNajdiObalClick);
        if (page.ImageObal)
            page.ImageObal->installEventFilter(this);
        if (page.ComboBoxUkladatObrazky)
            connect(page.ComboBoxUkladatObrazky, &QComboBox::currentIndexChanged, this,
                    [this, slot] { ComboBoxUkladatObrazkyChange(slot); });
    }
}

void CoverSlots::vlozitObrazek(int slot, const ObrazekObalu &picture)
{
    // The decoded image is thrown away; the call only proves that the data can be read. It must
    // come before m_zapsat, so that a broken picture never reaches the record. The error is
    // changed to ChybaObrazku, the type that the commands catch.
    try {
        NacistObrazek(picture);
    } catch (const ChybaBlobuObalu &e) {
        throw ChybaObrazku(e.what());
    }
    m_zapsat(slot, picture);
}

ObrazekObalu CoverSlots::nacistSoubor(const QString &path)
{
    const QString unsupported = Texty::str(u"sNepodporovanySoubor") + QStringLiteral("\n") + path;
    const QString extension = QFileInfo(path).suffix().toLower();
    // The cheapest test comes first, before the file is opened. "Photo.JPG" passes as "jpg"; a
    // file without an extension does not.
    if (std::none_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char *e) { return extension == QLatin1String(e); }))
        throw ChybaObrazku(unsupported.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ChybaObrazku(Texty::PricinaCteni(path, file.errorString()).toStdString());
    // Tested before readAll, so a huge file is never loaded into memory. A file of exactly 64 MiB
    // still passes.
    if (file.size() > kLargestPictureFile)
        throw ChybaObrazku(unsupported.toStdString());
    const QByteArray data = file.readAll();
    // The content names the kind, so the stored class name always matches the bytes.
    const auto kind = DruhObrazkuPodleDat(data);
    if (!kind)
        throw ChybaObrazku(unsupported.toStdString());
    ObrazekObalu picture{*kind, data};
    // A file can start like a picture and still be damaged, so it is decoded too. The user then
    // gets the text with the path instead of the decoder's message.
    try {
        NacistObrazek(picture);
    } catch (const ChybaBlobuObalu &) {
        throw ChybaObrazku(unsupported.toStdString());
    }
    return picture;
}

QString CoverSlots::filtrObrazku()
{
    return QStringLiteral("(*.png *.gif *.jpg *.jpeg *.bmp) (*.png *.gif *.jpg *.jpeg *.bmp);;(*.png) (*.png);;"
                          "(*.gif) (*.gif);;(*.jpg) (*.jpg);;(*.jpeg) (*.jpeg);;(*.bmp) (*.bmp)");
}

void CoverSlots::showError(const QString &text)
{
    TaskMessage(m_window, TaskIcon::Error, Texty::str(u"sChyba"), text);
}

void CoverSlots::warn(const QString &key)
{
    TaskMessage(m_window, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(key));
}

void CoverSlots::ButtonOtevritClick(int slot)
{
    const QString path = dialogy().otevritSoubor(m_window, filtrObrazku());
    if (path.isEmpty())
        return;
    try {
        vlozitObrazek(slot, nacistSoubor(path));
    } catch (const ChybaObrazku &e) {
        showError(QString::fromStdString(e.what()));
    }
}

void CoverSlots::ButtonVlozZeSchrankyClick(int slot)
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Without an image on the clipboard the command does nothing and shows no message.
    if (!mime || !mime->hasImage())
        return;
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    // The clipboard holds a bare image without a file format, so it is stored as the bitmap kind.
    const auto picture = PrevedObrazek(image, DruhObrazku::Bitmapa);
    if (!picture) {
        showError(Texty::str(u"sNepodporovanySoubor"));
        return;
    }
    vlozitObrazek(slot, *picture);
}

void CoverSlots::ButtonScannujClick(int slot)
{
    ScannerSession scanner;
    if (!scanner.available() || scanner.deviceNames().isEmpty()) {
        TaskMessage(m_window, TaskIcon::None, Texty::str(u"sTitulek"), Texty::str(u"sTwain"));
        return;
    }
    const int chosen = dialogy().vybratSkener(m_window, scanner.deviceDescriptions());
    // A cancelled choice comes as -1. The index was chosen among the descriptions but is used on
    // the names, so both lists must be in the same order.
    if (chosen < 0 || chosen >= scanner.deviceNames().size())
        return;
    QString error;
    const QImage image = scanner.acquire(scanner.deviceNames().at(chosen), &error);
    if (image.isNull()) {
        showError(error);
        return;
    }
    TwainAcquire(slot, image);
}

void CoverSlots::TwainAcquire(int slot, const QImage &image)
{
    const auto picture = PrevedObrazek(image, DruhObrazku::Bitmapa);
    if (picture)
        vlozitObrazek(slot, *picture);
}

void CoverSlots::ButtonSmazatClick(int slot)
{
    // The empty optional means no picture, which clears the slot.
    m_zapsat(slot, std::nullopt);
}

void CoverSlots::ButtonNajdiObalClick(int slot)
{
    // Films and books have separate default search definitions and prefixes in the settings.
    const bool film = m_zaznam == Zaznam::Film;
    const QString taken = dialogy().najitObrazek(m_window, m_title ? m_title() : QString(),
                                                 film ? Nastaveni.VychoziNajdiObal : Nastaveni.VychoziNajdiObalKnihy,
                                                 film ? Nastaveni.VychoziPrefix : Nastaveni.VychoziPrefixKnihy);
    if (taken.isEmpty())
        return;
    // nacistSoubor reads the whole file into memory, so the download folder can go once the
    // picture is stored. On failure it is removed before the message, which waits for the user.
    try {
        vlozitObrazek(slot, nacistSoubor(taken));
    } catch (const ChybaObrazku &e) {
        TFormNajdiObrazek::SmazatSlozkuStahovani();
        showError(QString::fromStdString(e.what()));
        return;
    }
    TFormNajdiObrazek::SmazatSlozkuStahovani();
}

void CoverSlots::ImageObalDblClick(int slot)
{
    const auto picture = obrazek(slot);
    if (!picture)
        return;
    const auto result = dialogy().prohlizec(m_window, *picture);
    // An empty picture never replaces the cover, so a failed edit cannot lose it on save.
    if (!result || *result == *picture)
        return;
    try {
        vlozitObrazek(slot, *result);
    } catch (const ChybaObrazku &e) {
        showError(QString::fromStdString(e.what()));
    }
}

void CoverSlots::ComboBoxUkladatObrazkyChange(int slot)
{
    const int index = stranka(slot).ComboBoxUkladatObrazky->currentIndex();
    // The index is -1 when nothing is selected, and that must not get into the settings.
    if (index < 0)
        return;
    Nastaveni.UkladatObrazky = index;
    for (const CoverPage &page : m_pages) {
        if (!page.ComboBoxUkladatObrazky)
            continue;
        // The choice is one setting shared by all pages: picking index 2 on one page puts 2 on the
        // others. Signals are blocked meanwhile, or each change would call this method again.
        const QSignalBlocker block(page.ComboBoxUkladatObrazky);
        page.ComboBoxUkladatObrazky->setCurrentIndex(index);
    }
}

void CoverSlots::souboryPretazeny(const QStringList &paths)
{
    if (paths.size() > 1) {
        warn(QStringLiteral("sMuzetePretahnoutPouzeJedenSouborSObrazkem"));
        return;
    }
    if (paths.isEmpty())
        return;
    // The cover page showing: its tab is the current one of every tab control above it.
    int slot = 0;
    // A tab control hides the pages that are not current, so at most the page in front is visible
    // relative to the window. The slot stays 0 when another tab is showing, and the drop is then
    // ignored.
    for (int n = 1; n <= 3; ++n)
        if (stranka(n).TabSheetObal && stranka(n).TabSheetObal->isVisibleTo(m_window))
            slot = n;
    if (slot == 0)
        return;
    try {
        vlozitObrazek(slot, nacistSoubor(paths.first()));
    } catch (const ChybaObrazku &) {
        warn(QStringLiteral("sNepodporovanySoubor"));
    }
}

bool CoverSlots::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on a picture is used up here, so the label itself does not get it.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int n = 1; n <= 3; ++n)
            if (watched == stranka(n).ImageObal) {
                ImageObalDblClick(n);
                return true;
            }
    if (watched == m_window) {
        if (event->type() == QEvent::DragEnter) {
            auto *e = static_cast<QDragEnterEvent *>(event);
            // The drag has to be accepted on entry, or Qt would not deliver the drop.
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasUrls()) {
                QStringList paths;
                // Addresses that are not local files are kept as text, so they count towards the
                // limit of one file and then end in the warning about an unsupported file.
                for (const QUrl &url : e->mimeData()->urls())
                    paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
                e->acceptProposedAction();
                souboryPretazeny(paths);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

CoverSlots::Dialogy realDialogs()
{
    CoverSlots::Dialogy d;
    d.otevritSoubor = [](QWidget *owner, const QString &filter) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    };
    d.vybratSkener = [](QWidget *owner, const QStringList &devices) {
        bool ok = false;
        const QString item = QInputDialog::getItem(owner, Texty::str(u"sTitulek"), QString(), devices, 0, false, &ok);
        // Cancelling gives -1, which the range test in ButtonScannujClick turns away.
        return ok ? int(devices.indexOf(item)) : -1;
    };
    d.najitObrazek = [](QWidget *owner, const QString &words, const QString &definition, const QString &prefix) {
        // An empty result counts as nothing chosen, so a refused web access ends the command
        // quietly.
        if (!WebProFunkci(owner))
            return QString();
        TFormNajdiObrazek window(owner);
        window.Preloz();
        window.tbEditNajdi->setText(words);
        // The search definition and prefix are static members, as is the result, so they must be
        // set before exec and the result read after it.
        TFormNajdiObrazek::DefiniceObrazku = definition;
        TFormNajdiObrazek::PrefixHledani = prefix;
        window.exec();
        return TFormNajdiObrazek::VybranyObrazek;
    };
    d.prohlizec = [](QWidget *owner, const ObrazekObalu &picture) { return OtevritNahled(owner, picture); };
    return d;
}

}

CoverSlots::Dialogy &CoverSlots::dialogy()
{
    // One set shared by all CoverSlots objects, created on first use. It is returned by reference,
    // so a replaced function stays in force until vychoziDialogy restores the real ones.
    static Dialogy d = realDialogs();
    return d;
}

void CoverSlots::vychoziDialogy()
{
    dialogy() = realDialogs();
}
