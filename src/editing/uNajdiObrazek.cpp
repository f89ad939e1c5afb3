/*
 * Runs a dialog that opens a search page in an embedded browser, downloads the pictures found
 * there and offers them as thumbnails. A finished load starts a script that returns picture
 * addresses; new ones are fetched on a worker thread, checked, written to a private folder and
 * listed from it. m_generation ties these delayed steps to the search that began them, so results
 * arriving after a new search or after closing are dropped. The choice leaves through the static
 * VybranyObrazek, and closing deletes the folder only when nothing was chosen. One object serves
 * one showing, as m_activated and m_left are not reset.
 */
#include "editing/uNajdiObrazek.h"
#include "platform/KopieSouboru.h"
#include "platform/PictureLimits.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSplitter>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "database/BlobObalu.h"
#include "mainwindow/ProgramValues.h"
#include "platform/HttpGet.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SystemHelpers.h"
#include "import/DefiniceWebu.h"
#include "output/WebPristup.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

QString TFormNajdiObrazek::DefiniceObrazku;
QString TFormNajdiObrazek::PrefixHledani;
QString TFormNajdiObrazek::VybranyObrazek;

namespace {

// Names the section of the window's texts; kLayoutSection below names the one in the settings file
// where the toolbar layout is kept.
const QString kSection = QStringLiteral("FORMNAJDIOBRAZEK");
const QString kLayoutSection = QStringLiteral("FormNajdiObrazek");
// Height of a grid cell in pixels. The icon is 40 smaller (160), and half of it (100) is the
// narrowest a cell may get.
constexpr int kThumbnail = 200;

// The source of every picture of the page and of its frames that the page may read.
const char kCollectPictures[] = R"JS(
(function () {
  var found = [];
  function walk(doc) {
    if (!doc) return;
    for (var i = 0; i < doc.images.length; i++) found.push(doc.images[i].src);
    var frames = doc.querySelectorAll('iframe, frame');
    for (var j = 0; j < frames.length; j++) {
      try { walk(frames[j].contentDocument); } catch (e) { /* another origin */ }
    }
  }
  walk(document);
  return found;
})()
)JS";

// Judges by the text after the last dot of the whole address, in any letter case: "a.Jpg" passes,
// while "a.jpg?w=100" gives "JPG?W=100" and is refused.
bool pictureExtension(const QString &address)
{
    const QString extension = address.mid(address.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
    static const QStringList known = {QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                      QStringLiteral("BMP"), QStringLiteral("PNG")};
    // Without a dot lastIndexOf gives -1 and the whole address becomes the extension, so the test
    // for a dot keeps a bare "png" out.
    return address.contains(QLatin1Char('.')) && known.contains(extension);
}

// Runs on a worker thread, so it works only on its own copy of the addresses and touches no widget
// or member. Addresses are fetched one after another, and a failed one is left out of the result
// without stopping the rest.
QList<QPair<QString, QByteArray>> fetchAll(const QStringList &addresses)
{
    HttpLimits limits;
    limits.maxBytes = TFormNajdiObrazek::NejvetsiObrazek;
    QList<QPair<QString, QByteArray>> result;
    for (const QString &address : addresses) {
        HttpResult r = HttpGet(address, limits);
        if (r.ok)
            result.append({address, r.data});
    }
    return result;
}

}

TFormNajdiObrazek::TFormNajdiObrazek(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormNajdiObrazek"));
    // A hidden widget gets its resize event only before it is shown, so resizeEvent() does not run
    // here, where the child pointers it reads are still unset.
    resize(900, 640);
    SpTBXDock1 = new QMainWindow(nullptr);
    SpTBXDock1->setObjectName(QStringLiteral("SpTBXDock1"));
    // A QMainWindow is a top-level window by default; the plain widget flag lets it sit in the
    // dialog's layout and still provide toolbar areas.
    SpTBXDock1->setWindowFlags(Qt::Widget);

    aNajdiObrazek = new QAction(this);
    aNajdiObrazek->setObjectName(QStringLiteral("aNajdiObrazek"));
    aNacti = new QAction(this);
    aNacti->setObjectName(QStringLiteral("aNacti"));
    aURL = new QAction(this);
    aURL->setObjectName(QStringLiteral("aURL"));

    FormNajdiObrazektbNajdi = new QToolBar(SpTBXDock1);
    FormNajdiObrazektbNajdi->setObjectName(QStringLiteral("FormNajdiObrazektbNajdi"));
    tbHledejComboBoxURL = new QComboBox(FormNajdiObrazektbNajdi);
    tbHledejComboBoxURL->setObjectName(QStringLiteral("tbHledejComboBoxURL"));
    tbHledejComboBoxURL->setMinimumWidth(140);
    tbEditNajdi = new QLineEdit(FormNajdiObrazektbNajdi);
    tbEditNajdi->setObjectName(QStringLiteral("tbEditNajdi"));
    tbEditNajdi->setMinimumWidth(220);
    FormNajdiObrazektbNajdi->addWidget(tbHledejComboBoxURL);
    FormNajdiObrazektbNajdi->addWidget(tbEditNajdi);
    FormNajdiObrazektbNajdi->addAction(aNajdiObrazek);
    FormNajdiObrazektbNajdi->addAction(aNacti);
    // The tool button of an action exists only once the action has been added to the bar; before
    // that widgetForAction() returns null.
    FormNajdiObrazektbNajdi->widgetForAction(aNajdiObrazek)->setObjectName(QStringLiteral("tbNajdi"));
    FormNajdiObrazektbNajdi->widgetForAction(aNacti)->setObjectName(QStringLiteral("tbNacti"));
    SpTBXDock1->addToolBar(Qt::TopToolBarArea, FormNajdiObrazektbNajdi);
    SpTBXDock1->addToolBarBreak();

    FormNajdiObrazektbNavigace = new QToolBar(SpTBXDock1);
    FormNajdiObrazektbNavigace->setObjectName(QStringLiteral("FormNajdiObrazektbNavigace"));
    tbEditNavigace = new QLineEdit(QStringLiteral("http://"), FormNajdiObrazektbNavigace);
    tbEditNavigace->setObjectName(QStringLiteral("tbEditNavigace"));
    FormNajdiObrazektbNavigace->addWidget(tbEditNavigace);
    FormNajdiObrazektbNavigace->addAction(aURL);
    SpTBXDock1->addToolBar(Qt::TopToolBarArea, FormNajdiObrazektbNavigace);

    // The window is opened once the web module is loaded.
    WebModul &web = *Web::Modul();
    WebBrowser1 = web.novyProhlizec(nullptr);
    web.widget(WebBrowser1)->setObjectName(QStringLiteral("WebBrowser1"));
    ImageListBox = new QListWidget;
    ImageListBox->setObjectName(QStringLiteral("ImageListBox"));
    ImageListBox->setViewMode(QListView::IconMode);
    ImageListBox->setIconSize(QSize(kThumbnail - 40, kThumbnail - 40));
    ImageListBox->setResizeMode(QListView::Adjust);
    ImageListBox->setMovement(QListView::Static);
    ImageListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(web.widget(WebBrowser1));
    split->addWidget(ImageListBox);
    // The stretch factors share out later changes of height 3 to 1 in the browser's favour, while
    // setSizes() gives the starting heights.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({420, 220});
    SpTBXDock1->setCentralWidget(split);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SpTBXDock1);

    connect(aNajdiObrazek, &QAction::triggered, this, &TFormNajdiObrazek::aNajdiObrazekExecute);
    connect(aNacti, &QAction::triggered, this, &TFormNajdiObrazek::aNactiExecute);
    connect(aURL, &QAction::triggered, this, &TFormNajdiObrazek::aURLExecute);
    connect(tbEditNajdi, &QLineEdit::returnPressed, this, &TFormNajdiObrazek::aNajdiObrazekExecute);
    connect(ImageListBox, &QListWidget::itemDoubleClicked, this, &TFormNajdiObrazek::aNactiExecute);
    // The take button is off while a page loads and is switched on again by
    // WebBrowser1DocumentComplete(), whether or not the load succeeded.
    web.priZacatkuNacitani(WebBrowser1, this, [this] { aNacti->setEnabled(false); });
    web.poNacteni(WebBrowser1, this, [this](bool ok) { WebBrowser1DocumentComplete(ok); });
    web.priZmeneUrl(WebBrowser1, this, [this](const QUrl &url) { tbEditNavigace->setText(url.toString()); });
}

TFormNajdiObrazek::~TFormNajdiObrazek()
{
    // Covers a window destroyed without passing through done(), which otherwise does the clean-up.
    // After a choice the folder has to stay, because VybranyObrazek names a file inside it.
    if (!m_left && VybranyObrazek.isEmpty())
        SmazatSlozkuStahovani();
}

// An empty result means there is no private temporary folder, and callers must test for it. The
// subfolder is appended without a separator, so the temporary path has to end with one.
QString TFormNajdiObrazek::SlozkaStahovani()
{
    const QString temp = Paths::privateTempDir();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("Vemdo/NajdiObrazek/");
}

void TFormNajdiObrazek::SmazatSlozkuStahovani()
{
    const QString folder = SlozkaStahovani();
    // An empty path means the current directory to QDir, so without this test the recursive
    // removal would hit whatever directory the program runs in.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

// Only the middle part is encoded, as UTF-8; the two address parts go in as the definition gives
// them. Prefix "obal" and words "Noc" become "obal%20Noc"; an empty prefix still leaves the
// leading "%20".
QString TFormNajdiObrazek::AdresaHledani(const QString &urlStart, const QString &prefix, const QString &words,
                                         const QString &urlEnd)
{
    const QString text = prefix + QLatin1Char(' ') + words;
    return urlStart + QString::fromLatin1(QUrl::toPercentEncoding(text)) + urlEnd;
}

// Finds the first count whose columns would be 210 pixels or narrower and takes one less. For 900
// the widths run 900, 450, 300, 225, 180, so c stops at 5 and the result is 4. For 200 the loop
// does not run and the lower bound gives 1.
int TFormNajdiObrazek::PocetSloupcu(int width)
{
    int c = 1;
    while (width / c > 210)
        ++c;
    return std::max(1, c - 1);
}

void TFormNajdiObrazek::Preloz()
{
    setWindowTitle(Texty::text(kSection, u"FormNajdiObrazek"));
    FormNajdiObrazektbNajdi->setWindowTitle(Texty::text(kSection, u"tbNajdi"));
    FormNajdiObrazektbNavigace->setWindowTitle(Texty::text(kSection, u"tbNavigace"));
    aNajdiObrazek->setText(Texty::text(kSection, u"aNajdiObrazek"));
    aNacti->setText(Texty::text(kSection, u"aNacti"));
    aURL->setText(Texty::text(kSection, u"aUrl"));
}

// Both address parts are emptied first, so an empty name leaves no trace of the previous
// definition. With withSkipList false the skip list read earlier stays in force.
void TFormNajdiObrazek::readDefinition(const QString &name, bool withSkipList)
{
    m_urlStart.clear();
    m_urlEnd.clear();
    if (QFileInfo(name).fileName().isEmpty())
        return;
    const IniFile ini(DefiniceWebu::path(name));
    m_urlStart = ini.ReadString(QStringLiteral("URL"), QStringLiteral("urlstart"), {});
    m_urlEnd = ini.ReadString(QStringLiteral("URL"), QStringLiteral("urlkonec"), {});
    if (!withSkipList)
        return;
    m_skip.clear();
    // Entries are numbered from 0 to Pocet - 1. Empty ones are passed over, since an empty entry
    // would match an address that has no file name.
    const int count = ini.ReadInteger(QStringLiteral("VYNECHAT"), QStringLiteral("Pocet"), 0);
    for (int i = 0; i < count; ++i) {
        const QString item = ini.ReadString(QStringLiteral("VYNECHAT"), QString::number(i), {});
        if (!item.isEmpty())
            m_skip.append(item);
    }
}

void TFormNajdiObrazek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once: activating the window again must not restart the search the user is paging through.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

// Prepares the first showing. The search starts by itself only if the opener has already put words
// into tbEditNajdi; otherwise the window waits for the user.
void TFormNajdiObrazek::FormActivate()
{
    DialogHelpers::restoreToolbars(SpTBXDock1, Program::SouborNastaveni, kLayoutSection);
    FormResize();
    VybranyObrazek.clear();
    {
        const QSignalBlocker block(tbHledejComboBoxURL);
        tbHledejComboBoxURL->clear();
        tbHledejComboBoxURL->addItems(DefiniceWebu::list(QStringLiteral("picture"), {}));
        // An unknown name gives index -1 and leaves the box without a selection; the definition is
        // still read below, directly from DefiniceObrazku.
        tbHledejComboBoxURL->setCurrentIndex(tbHledejComboBoxURL->findText(DefiniceObrazku));
    }
    readDefinition(DefiniceObrazku, true);
    if (tbEditNajdi->text().isEmpty())
        return;
    navigate();
}

// Starts a new search generation. Raising m_generation makes pending script results and downloads
// outdated, and emptying m_fetched lets the new search fetch addresses that an earlier one already
// had.
void TFormNajdiObrazek::navigate()
{
    ++m_generation;
    m_fetched.clear();
    const QString address = AdresaHledani(m_urlStart, PrefixHledani, tbEditNajdi->text(), m_urlEnd);
    Web::Modul()->nastavitUrl(WebBrowser1, QUrl::fromUserInput(address));
}

// Throws away the previous search's files and thumbnails before loading the new page. navigate()
// raises the generation in the same call, so a download that finishes later cannot refill the
// emptied folder.
void TFormNajdiObrazek::aNajdiObrazekExecute()
{
    if (tbEditNajdi->text().isEmpty())
        return;
    SmazatSlozkuStahovani();
    ImageListBox->clear();
    readDefinition(tbHledejComboBoxURL->currentText(), false);
    navigate();
}

// Ignores the success flag, so even a failed load has its page searched for pictures. The script
// answers later, hence the generation is captured now and compared when the answer comes.
void TFormNajdiObrazek::WebBrowser1DocumentComplete(bool)
{
    aNacti->setEnabled(true);
    const int generation = m_generation;
    WebModul &web = *Web::Modul();
    web.skript(web.stranka(WebBrowser1), QString::fromLatin1(kCollectPictures), WebModul::Svet::Aplikace,
               [this, generation](const QVariant &result) {
                   if (generation == m_generation && !m_left)
                       prevzitAdresy(result.toStringList());
               });
}

// Picks the addresses worth fetching and hands them to the worker thread. Several loads may belong
// to one search, and m_fetched keeps a picture from being downloaded twice within it.
void TFormNajdiObrazek::prevzitAdresy(const QStringList &addresses)
{
    QStringList wanted;
    for (const QString &address : addresses) {
        if (!pictureExtension(address) || m_fetched.contains(address))
            continue;
        const QUrl url(address);
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            continue;
        // Recorded before the skip test, so a skipped logo is also remembered and not examined
        // again on the next page.
        m_fetched.insert(address);
        // Pictures every result page carries (logos) are not fetched at all.
        if (m_skip.contains(url.fileName(QUrl::FullyDecoded)) || m_skip.contains(url.fileName(QUrl::FullyEncoded)))
            continue;
        wanted.append(address);
    }
    const int generation = m_generation;
    auto *watcher = new QFutureWatcher<QList<QPair<QString, QByteArray>>>(this);
    // Connected before setFuture(), so that a quick finish cannot be missed. The watcher is a
    // child of the dialog: if the dialog is destroyed first, the watcher goes with it and the
    // handler is not called.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        storeDownloads(generation, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(fetchAll, wanted));
}

// Back on the dialog's thread, writes the usable downloads and refreshes the list. When the folder
// cannot be made nothing is stored, but the list is still rebuilt and the signal still sent.
void TFormNajdiObrazek::storeDownloads(int generation, const QList<QPair<QString, QByteArray>> &downloads)
{
    if (generation != m_generation || m_left)
        return;
    const QString folder = SlozkaStahovani();
    bool made = !folder.isEmpty() && QDir().mkpath(folder);
    if (made) {
        // Only this user may read what the search fetched.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    for (const auto &[address, data] : downloads) {
        if (!made)
            break;
        // The type comes from the bytes and not from the address, so a web page delivered under a
        // ".jpg" name is dropped, and a PNG under that name gets its proper extension.
        const auto kind = DruhObrazkuPodleDat(data);
        if (!kind)
            continue;
        try {
            // Called only to see whether the picture can be loaded; the original bytes are what is
            // written.
            NacistObrazek({*kind, data});
        } catch (const ChybaBlobuObalu &) {
            continue;
        }
        // The counter is not reset between searches, so names keep rising and give the order of
        // download. A failed write uses up its number, and commit() is reached only after all
        // bytes were written.
        CelySoubor file(folder + QString::number(++m_counter) + PriponaObrazku(*kind));
        if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
            file.commit();
    }
    rebuildThumbnails();
    Q_EMIT obrazkyNacteny();
}

void TFormNajdiObrazek::rebuildThumbnails()
{
    ImageListBox->clear();
    const QDir dir(SlozkaStahovani());
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    QList<QFileInfo> sorted(files.begin(), files.end());
    // Compares the names as numbers: as text "10" would come before "2".
    std::sort(sorted.begin(), sorted.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.completeBaseName().toInt() < b.completeBaseName().toInt();
    });
    for (const QFileInfo &f : sorted) {
        QImageReader reader(f.absoluteFilePath());
        if (!PictureLimits::check(reader))
            continue;
        // Scaling is asked for before reading, so the reader delivers the small image directly. A
        // 400 by 200 picture fitted into 160 by 160 becomes 160 by 80.
        QSize size = reader.size();
        if (size.isValid()) {
            size.scale(ImageListBox->iconSize(), Qt::KeepAspectRatio);
            reader.setScaledSize(size);
        }
        const QImage thumbnail = reader.read();
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)), f.fileName(), ImageListBox);
        item->setData(Qt::UserRole, f.absoluteFilePath());
    }
}

QStringList TFormNajdiObrazek::stazeneSoubory() const
{
    QStringList files;
    for (int i = 0; i < ImageListBox->count(); ++i)
        files << ImageListBox->item(i)->data(Qt::UserRole).toString();
    return files;
}

// The current item may exist without being selected, so both are tested. VybranyObrazek must be
// set before accept(), because done() deletes the download folder while it is empty.
void TFormNajdiObrazek::aNactiExecute()
{
    QListWidgetItem *item = ImageListBox->currentItem();
    if (!item || !item->isSelected())
        return;
    VybranyObrazek = item->data(Qt::UserRole).toString();
    accept();
}

void TFormNajdiObrazek::aURLExecute()
{
    OtevritSoubor(tbEditNavigace->text());
}

void TFormNajdiObrazek::FormResize()
{
    // With a viewport 900 wide there are 4 columns and cells of 900 / 4 - 2 = 223; the 2 pixels
    // spared keep the last column from wrapping.
    const int columns = PocetSloupcu(ImageListBox->viewport()->width());
    ImageListBox->setGridSize(QSize(std::max(kThumbnail / 2, ImageListBox->viewport()->width() / columns - 2),
                                    kThumbnail));
    // The address box leaves room for its button at the end of the row.
    const QWidget *button = FormNajdiObrazektbNavigace->widgetForAction(aURL);
    tbEditNavigace->setFixedWidth(std::max(120, SpTBXDock1->width() - 40 - (button ? button->sizeHint().width() : 0)));
}

void TFormNajdiObrazek::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFormNajdiObrazek::saveToolbars()
{
    DialogHelpers::saveToolbars(SpTBXDock1, Program::SouborNastaveni, kLayoutSection);
}

// The closing work is done on the first call only. m_left is set before anything else, so a
// callback arriving while the browser stops or the layout is saved is already refused.
void TFormNajdiObrazek::done(int result)
{
    if (!m_left) {
        m_left = true;
        ++m_generation;   // downloads still under way are dropped
        Web::Modul()->krok(WebBrowser1, WebModul::Krok::Stop);
        saveToolbars();
        if (VybranyObrazek.isEmpty())
            SmazatSlozkuStahovani();
    }
    QDialog::done(result);
}
