#include "editing/CoverSlots.h"

#include <QApplication>
#include <QClipboard>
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
#include "settings/Nastaveni.h"
#include "platform/Scanner.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

namespace {

// A picture file larger than this is no cover.
constexpr qint64 kLargestPictureFile = qint64(64) * 1024 * 1024;

const char *const kExtensions[] = {"png", "gif", "jpg", "jpeg", "bmp"};

QString suffix(int slot)
{
    return slot == 1 ? QString() : QString::number(slot);
}

template <class W>
W *make(QWidget *parent, const char *name, int slot)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name) + suffix(slot));
    return w;
}

QLabel *marker(QWidget *parent, const QString &name, QStyle::StandardPixmap icon)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(parent->style()->standardIcon(icon).pixmap(16, 16));
    l->setEnabled(false);
    return l;
}

}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(32, 32);
}

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    QSize size = m_picture.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT doubleClicked();
}

CoverPage VytvoritStrankuObalu(QTabWidget *tabs, int slot)
{
    CoverPage c;
    c.TabSheetObal = new QWidget(tabs);
    c.TabSheetObal->setObjectName(QStringLiteral("TabSheetObal") + suffix(slot));
    QWidget *page = c.TabSheetObal;
    c.ImageObal = new PictureBox(page);
    c.ImageObal->setObjectName(QStringLiteral("ImageObal") + suffix(slot));
    c.LabelCestaKObrazku = make<QLabel>(page, "LabelCestaKObrazku", slot);
    c.EditCestaKObrazku = make<QLineEdit>(page, "EditCestaKObrazku", slot);
    c.EditCestaKObrazku->setReadOnly(true);
    c.LabelVelikostObrazku = make<QLabel>(page, "LabelVelikostObrazku", slot);
    c.LabelUmisteniObrazku = make<QLabel>(page, "LabelUmisteniObrazku", slot);
    const QString obal = QStringLiteral("UmisteniObrazkuObal") + suffix(slot);
    c.UmisteniObrazkuObalDisk = marker(page, obal + QStringLiteral("Disk"), QStyle::SP_DriveHDIcon);
    c.UmisteniObrazkuObalDatabaze = marker(page, obal + QStringLiteral("Databaze"), QStyle::SP_FileDialogDetailedView);
    c.LabelUkladatObrazky = make<QLabel>(page, "LabelUkladatObrazky", slot);
    c.ComboBoxUkladatObrazky = make<QComboBox>(page, "ComboBoxUkladatObrazky", slot);
    c.ButtonOtevrit = make<QPushButton>(page, "ButtonOtevrit", slot);
    c.ButtonVlozZeSchranky = make<QPushButton>(page, "ButtonVlozZeSchranky", slot);
    c.ButtonScannuj = make<QPushButton>(page, "ButtonScannuj", slot);
    c.ButtonSmazat = make<QPushButton>(page, "ButtonSmazat", slot);
    c.ButtonNajdiObal = make<QPushButton>(page, "ButtonNajdiObal", slot);
    c.ButtonNajdiObal->setVisible(false);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(c.ImageObal, 1);
    auto *info = new QGridLayout;
    info->addWidget(c.LabelCestaKObrazku, 0, 0);
    info->addWidget(c.EditCestaKObrazku, 0, 1, 1, 3);
    info->addWidget(c.LabelVelikostObrazku, 1, 0, 1, 4);
    info->addWidget(c.LabelUmisteniObrazku, 2, 0);
    auto *markers = new QHBoxLayout;
    markers->addWidget(c.UmisteniObrazkuObalDisk);
    markers->addWidget(c.UmisteniObrazkuObalDatabaze);
    markers->addStretch();
    info->addLayout(markers, 2, 1);
    info->addWidget(c.LabelUkladatObrazky, 2, 2);
    info->addWidget(c.ComboBoxUkladatObrazky, 2, 3);
    info->setColumnStretch(1, 1);
    layout->addLayout(info);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {c.ButtonOtevrit, c.ButtonVlozZeSchranky, c.ButtonScannuj, c.ButtonSmazat, c.ButtonNajdiObal})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    tabs->addTab(page, QString());
    return c;
}

CoverSlots::CoverSlots(QWidget *window, Zaznam zaznam, QTabWidget *tabs, PictureBox *preview,
                       std::function<QString()> title)
    : QObject(window), m_window(window), m_zaznam(zaznam), m_tabs(tabs), m_preview(preview), m_title(std::move(title))
{
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
}

QString CoverSlots::section() const
{
    return m_zaznam == Zaznam::Film ? QStringLiteral("FORMEDITACE") : QStringLiteral("FORMEDITACEKNIHY");
}

void CoverSlots::pripojit(int slot, const CoverPage &page)
{
    m_slots.at(slot - 1).page = page;
    connect(page.ButtonOtevrit, &QPushButton::clicked, this, [this, slot] { ButtonOtevritClick(slot); });
    connect(page.ButtonVlozZeSchranky, &QPushButton::clicked, this, [this, slot] { ButtonVlozZeSchrankyClick(slot); });
    connect(page.ButtonScannuj, &QPushButton::clicked, this, [this, slot] { ButtonScannujClick(slot); });
    connect(page.ButtonSmazat, &QPushButton::clicked, this, [this, slot] { ButtonSmazatClick(slot); });
    connect(page.ButtonNajdiObal, &QPushButton::clicked, this, [this, slot] { ButtonNajdiObalClick(slot); });
    connect(page.ImageObal, &PictureBox::doubleClicked, this, [this, slot] { ImageObalDblClick(slot); });
    connect(page.ComboBoxUkladatObrazky, &QComboBox::currentIndexChanged, this,
            [this, slot] { ComboBoxUkladatObrazkyChange(slot); });
}

void CoverSlots::Preloz()
{
    const QString s = section();
    for (int slot = 1; slot <= 3; ++slot) {
        const CoverPage &c = stranka(slot);
        if (!c.TabSheetObal)
            continue;
        const QString n = suffix(slot);
        if (m_tabs) {
            const int index = m_tabs->indexOf(c.TabSheetObal);
            if (index >= 0)
                m_tabs->setTabText(index, Texty::text(s, QStringLiteral("TabSheetObal") + n));
        }
        for (QWidget *w : std::initializer_list<QWidget *>{c.LabelCestaKObrazku, c.LabelUmisteniObrazku, c.ButtonOtevrit,
                                                           c.ButtonVlozZeSchranky, c.ButtonScannuj, c.ButtonSmazat,
                                                           c.ButtonNajdiObal}) {
            const QString text = Texty::text(s, w->objectName());
            if (auto *l = qobject_cast<QLabel *>(w))
                l->setText(text);
            else if (auto *b = qobject_cast<QPushButton *>(w))
                b->setText(text);
        }
        if (!obrazek(slot))
            popisekBezObrazku(slot);
        c.LabelUkladatObrazky->setText(Texty::text(u"FORMNASTAVENIPROGRAMU", u"LabelUkladatObrazky"));
        const QSignalBlocker block(c.ComboBoxUkladatObrazky);
        c.ComboBoxUkladatObrazky->clear();
        c.ComboBoxUkladatObrazky->addItem(Texty::text(u"FORMNASTAVENIPROGRAMU", u"NaDisk"));
        c.ComboBoxUkladatObrazky->addItem(Texty::text(u"FORMNASTAVENIPROGRAMU", u"DoDatabaze"));
        c.ComboBoxUkladatObrazky->setCurrentIndex(Nastaveni.UkladatObrazky);
    }
}

void CoverSlots::popisekBezObrazku(int slot)
{
    const CoverPage &c = stranka(slot);
    c.LabelVelikostObrazku->setText(Texty::text(section(), QStringLiteral("LabelVelikostObrazku") + suffix(slot)));
}

void CoverSlots::showPicture(int slot, const QImage &decoded)
{
    const CoverPage &c = stranka(slot);
    c.ImageObal->setPicture(decoded);
    if (slot == 1 && m_preview)
        m_preview->setPicture(decoded);
    popisekBezObrazku(slot);
    if (const auto &p = obrazek(slot))
        c.LabelVelikostObrazku->setText(InfoObrazku(p));
    Q_EMIT obrazekZmenen(slot);
}

void CoverSlots::vlozitObrazek(int slot, const ObrazekObalu &picture)
{
    QImage decoded;
    try {
        decoded = NacistObrazek(picture);
    } catch (const ChybaBlobuObalu &e) {
        throw ChybaObrazku(e.what());
    }
    m_slots.at(slot - 1).picture = picture;
    showPicture(slot, decoded);
}

void CoverSlots::vyprazdnit(int slot)
{
    m_slots.at(slot - 1).picture.reset();
    showPicture(slot, QImage());
}

ObrazekObalu CoverSlots::nacistSoubor(const QString &path)
{
    const QString unsupported = Texty::str(u"sNepodporovanySoubor") + QStringLiteral("\n") + path;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (std::none_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char *e) { return extension == QLatin1String(e); }))
        throw ChybaObrazku(unsupported.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ChybaObrazku((path + QStringLiteral(": ") + file.errorString()).toStdString());
    if (file.size() > kLargestPictureFile)
        throw ChybaObrazku(unsupported.toStdString());
    const QByteArray data = file.readAll();
    // The content names the kind, so the stored class name always matches the bytes.
    const auto kind = DruhObrazkuPodleDat(data);
    if (!kind)
        throw ChybaObrazku(unsupported.toStdString());
    ObrazekObalu picture{*kind, data};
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
    if (!mime || !mime->hasImage())
        return;
    const QImage image = qvariant_cast<QImage>(mime->imageData());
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
    vyprazdnit(slot);
}

void CoverSlots::ButtonNajdiObalClick(int slot)
{
    const bool film = m_zaznam == Zaznam::Film;
    const QString taken = dialogy().najitObrazek(m_window, m_title ? m_title() : QString(),
                                                 film ? Nastaveni.VychoziNajdiObal : Nastaveni.VychoziNajdiObalKnihy,
                                                 film ? Nastaveni.VychoziPrefix : Nastaveni.VychoziPrefixKnihy);
    if (taken.isEmpty())
        return;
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
    const auto &picture = obrazek(slot);
    if (!picture || !dialogy().prohlizec)
        return;
    const auto result = dialogy().prohlizec(m_window, *picture);
    if (!result)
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
    if (index < 0)
        return;
    Nastaveni.UkladatObrazky = index;
    for (const Slot &s : m_slots) {
        if (!s.page.ComboBoxUkladatObrazky)
            continue;
        const QSignalBlocker block(s.page.ComboBoxUkladatObrazky);
        s.page.ComboBoxUkladatObrazky->setCurrentIndex(index);
    }
}

void CoverSlots::souboryPretazeny(const QStringList &paths)
{
    if (paths.size() > 1) {
        warn(QStringLiteral("sMuzetePretahnoutPouzeJedenSouborSObrazkem"));
        return;
    }
    if (paths.isEmpty() || !m_tabs)
        return;
    int slot = 0;
    for (int n = 1; n <= 3; ++n)
        if (stranka(n).TabSheetObal && m_tabs->currentWidget() == stranka(n).TabSheetObal)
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
    if (watched == m_window) {
        if (event->type() == QEvent::DragEnter) {
            auto *e = static_cast<QDragEnterEvent *>(event);
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasUrls()) {
                QStringList paths;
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
        return ok ? int(devices.indexOf(item)) : -1;
    };
    d.najitObrazek = [](QWidget *owner, const QString &words, const QString &definition, const QString &prefix) {
        TFormNajdiObrazek window(owner);
        window.Preloz();
        window.tbEditNajdi->setText(words);
        TFormNajdiObrazek::DefiniceObrazku = definition;
        TFormNajdiObrazek::PrefixHledani = prefix;
        window.exec();
        return TFormNajdiObrazek::VybranyObrazek;
    };
    return d;
}

}

CoverSlots::Dialogy &CoverSlots::dialogy()
{
    static Dialogy d = realDialogs();
    return d;
}

void CoverSlots::vychoziDialogy()
{
    dialogy() = realDialogs();
}
