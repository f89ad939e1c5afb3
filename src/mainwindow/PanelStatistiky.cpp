// The main window's statistics panel: its labels, the computation and the dock's events.
#include "mainwindow/uMainForm.h"

#include <QAction>
#include <QBackingStore>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <memory>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <tuple>
#include <QToolButton>
#include <QWindow>

#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/Statistika.h"
#include "database/uDM.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/StandardniIkona.h"
#include "mainwindow/uStatus.h"
#include "platform/DateHelper.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// The panel from top to bottom: groups of labels, each beside a picture. A label without a
// value of its own shows its figure itself (file name, file date); the others have a value
// label of the same name + "NO".
struct SkupinaStatistiky {
    const char *obrazek;
    QStyle::StandardPixmap ikona;
    std::initializer_list<const char *> popisky;
};
const SkupinaStatistiky skupiny[] = {
    {"Image2", QStyle::SP_DriveHDIcon, {"LabelDatabaze"}},
    {"Image1", QStyle::SP_FileDialogInfoView, {"LabelDatum"}},
    {"Image3", QStyle::SP_MediaPlay,
     {"LabelPocetFilmu", "LabelPocetDisku", "LabelPocetHercu", "LabelPosledniZaznamZalozen"}},
    {"Image4", QStyle::SP_FileDialogContentsView,
     {"LabelPocetKnih", "LabelPocetAutoru", "LabelPosledniZaznamZalozenKnihy"}},
    {"Image5", QStyle::SP_ArrowRight,
     {"LabelPocetKontaktu", "LabelPujcenoPolozek", "LabelPocetPujceni", "LabelPocetRezervaci"}},
    {"Image6", QStyle::SP_DialogSaveButton, {"LabelPosledniZaloha", "LabelZalohovatDatabazi"}},
    {nullptr, QStyle::SP_CustomBase, {"LabelPocetZobrazenychUdaju", "LabelStatistiky"}},
};
bool bezHodnoty(const QString &name)
{
    return name == QLatin1String("LabelDatabaze") || name == QLatin1String("LabelDatum");
}

// The fifteen figures that clearing empties.
const char *const hodnoty[] = {
    "LabelPocetFilmuNO", "LabelPocetHercuNO", "LabelPocetKontaktuNO", "LabelPocetRezervaciNO",
    "LabelPujcenoPolozekNO", "LabelPocetDiskuNO", "LabelPosledniZaznamZalozenNO", "LabelDatabaze", "LabelDatum",
    "LabelPosledniZalohaNO", "LabelPocetPujceniNO", "LabelPocetZobrazenychUdajuNO", "LabelPocetKnihNO",
    "LabelPocetAutoruNO", "LabelPosledniZaznamZalozenKnihyNO"};

// Sets the two editing modes for the length of a computation, however it ends.
struct RezimStatistiky {
    RezimStatistiky()
    {
        Editace::RezimEditaceFilmu = QStringLiteral("statistika");
        Editace::RezimEditaceKnihy = QStringLiteral("statistika");
    }
    ~RezimStatistiky()
    {
        Editace::RezimEditaceFilmu.clear();
        Editace::RezimEditaceKnihy.clear();
    }
};

// A command shown as a link: plain text, so a skin's sheet colours it (rich-text links take the
// toolkit's one link colour, unreadable on a dark skin). Without a sheet it takes the palette's.
class OdkazPrikazu : public QLabel {
public:
    OdkazPrikazu(QAction *akce, QWidget *parent) : QLabel(parent), m_akce(akce)
    {
        setProperty("odkaz", true);
        setForegroundRole(QPalette::Link);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
        setEnabled(akce->isEnabled());
        connect(akce, &QAction::changed, this, [this] { setEnabled(m_akce->isEnabled()); });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_akce->isEnabled())
            m_akce->trigger();
    }

private:
    QAction *m_akce;
};

// A group's picture, read when the panel first shows.
class ObrazekSkupiny : public QLabel {
public:
    ObrazekSkupiny(const QIcon &ikona, QWidget *parent) : QLabel(parent), m_ikona(ikona) {}

protected:
    void showEvent(QShowEvent *e) override
    {
        if (pixmap().isNull())
            setPixmap(m_ikona.pixmap(24, 24));
        QLabel::showEvent(e);
    }

private:
    QIcon m_ikona;
};

}  // namespace

QWidget *TmainForm::vytvoritPanelStatistiky()
{
    ScrollBoxStatistika = new QScrollArea;
    ScrollBoxStatistika->setObjectName(QStringLiteral("ScrollBoxStatistika"));
    ScrollBoxStatistika->setWidgetResizable(true);
    ScrollBoxStatistika->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBoxStatistika->setFocusPolicy(Qt::StrongFocus);
    PanelStatistiky = new QWidget;
    PanelStatistiky->setObjectName(QStringLiteral("PanelStatistiky"));
    PanelStatistiky->resize(143, 450);
    auto *mrizka = new QGridLayout(PanelStatistiky);
    mrizka->setColumnStretch(1, 1);
    int row = 0;
    auto label = [this](const QString &name, QLabel *l = nullptr) {
        QAction *prikaz = name == QLatin1String("LabelStatistiky")          ? aStatistiky
                          : name == QLatin1String("LabelZalohovatDatabazi") ? aZalohovatDatabazi
                                                                            : nullptr;
        if (!l)
            l = prikaz ? new OdkazPrikazu(prikaz, PanelStatistiky) : new QLabel(PanelStatistiky);
        l->setObjectName(name);
        l->hide();   // shown by the show handler
        LabelyStatistiky.insert(name, l);
        return l;
    };
    for (const SkupinaStatistiky &s : skupiny) {
        const int prvni = row;
        for (const char *n : s.popisky) {
            const QString name = QLatin1String(n);
            QLabel *l = label(name);
            m_prvky.insert(name, l);
            mrizka->addWidget(l, row++, 1);
            if (name == QLatin1String("LabelStatistiky") || name == QLatin1String("LabelZalohovatDatabazi"))
                continue;
            if (!bezHodnoty(name)) {
                QLabel *v = label(name + QStringLiteral("NO"));
                v->setIndent(8);
                mrizka->addWidget(v, row++, 1);
            }
        }
        if (s.obrazek) {
            QLabel *obrazek =
                label(QLatin1String(s.obrazek), new ObrazekSkupiny(StandardniIkona(s.ikona, this), PanelStatistiky));
            obrazek->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
            mrizka->addWidget(obrazek, prvni, 0, row - prvni, 1);
        }
        mrizka->setRowMinimumHeight(row++, 6);
    }
    SpeedButtonRefresh = new QToolButton(PanelStatistiky);
    SpeedButtonRefresh->setObjectName(QStringLiteral("SpeedButtonRefresh"));
    SpeedButtonRefresh->setIcon(StandardniIkona(QStyle::SP_BrowserReload, this));
    SpeedButtonRefresh->hide();   // shown by the show handler
    mrizka->addWidget(SpeedButtonRefresh, row++, 1, Qt::AlignLeft);
    mrizka->setRowStretch(row, 1);
    ScrollBoxStatistika->setWidget(PanelStatistiky);
    return ScrollBoxStatistika;
}

void TmainForm::pripojitPanelStatistiky()
{
    connect(SpeedButtonRefresh, &QToolButton::clicked, this, &TmainForm::SpeedButtonRefreshClick);
    connect(dpStatistika, &QDockWidget::visibilityChanged, this, &TmainForm::dpStatistikaVisibleChanged);
    dpStatistika->installEventFilter(this);
    PanelStatistiky->installEventFilter(this);
}

void TmainForm::udalostPaneluStatistiky(QObject *watched, QEvent *event)
{
    if (watched == dpStatistika && event->type() == QEvent::Resize)
        dpStatistikaResize();
    else if (watched == PanelStatistiky && event->type() == QEvent::MouseButtonPress)
        PanelStatistikyClick();
}

void TmainForm::prelozitPanelStatistiky()
{
    // The link labels carry their command's caption.
    for (auto [name, akce] : {std::pair{"LabelStatistiky", aStatistiky}, {"LabelZalohovatDatabazi", aZalohovatDatabazi}})
        Label(QLatin1String(name))->setText(akce->text());
}

void TmainForm::NastavitVarovani(QLabel *l, bool varovani)
{
    // A skin's sheet colours the figure by the property; without a sheet the palette's red shows.
    l->setProperty("varovani", varovani);
    QPalette p = QApplication::palette(l);
    if (varovani)
        p.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    l->setPalette(p);
    l->style()->unpolish(l);
    l->style()->polish(l);
    l->update();
}

void TmainForm::SpustitStatistiku()
{
    TimerStatistika->start();
}

void TmainForm::SpeedButtonRefreshClick()
{
    TimerStatistika->start();
}

void TmainForm::VymazatStatistiku()
{
    // The figures would belong to a catalogue that is gone or about to change.
    zastavitStatistiku();
    for (const char *name : hodnoty)
        Label(QLatin1String(name))->clear();
    NastavitVarovani(Label(QStringLiteral("LabelPosledniZalohaNO")), false);
}

struct TmainForm::BehStatistiky {
    std::atomic<bool> zruseno{false};
    std::thread vlakno;
};

void TmainForm::zastavitStatistiku()
{
    m_statistikaPoVykresleni = false;
    if (!m_statistika)
        return;
    // The count stops at its next step; its result, already on its way, finds itself replaced.
    const std::shared_ptr<BehStatistiky> beh = std::move(m_statistika);
    beh->zruseno = true;
    if (beh->vlakno.joinable())
        beh->vlakno.join();
    skrytStatusStatistiky();
}

void TmainForm::skrytStatusStatistiky()
{
    if (!m_statusStatistiky || !m_statusStatistiky->isVisible())
        return;
    m_statusStatistiky->LabelStatus->clear();
    m_statusStatistiky->ZobrazitMarquee(false);
    m_statusStatistiky->ProgressBarStatusMarq->hide();
    m_statusStatistiky->hide();
}

void TmainForm::TimerStatistikaTimer()
{
    TimerStatistika->stop();
    const RezimStatistiky rezim;
    zastavitStatistiku();
    if (Databaze::CestaDatabaze.isEmpty() || !DM || m_closed)
        return;
    // The list is on screen before anything is counted.
    if (isVisible() && !m_vykresleno) {
        m_statistikaPoVykresleni = true;
        return;
    }
    ZadaniStatistiky zadani;
    try {
        zadani = ZadatStatistiku(*DM, Databaze::CestaDatabaze);
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
        Q_EMIT statistikaSpoctena();
        return;
    }
    if (zadani.filmy.otevreno > 999 || zadani.knihy.otevreno > 999) {
        if (!m_statusStatistiky)
            m_statusStatistiky = new TFormStatus(this);
        m_statusStatistiky->Preloz();
        m_statusStatistiky->LabelStatus->setText(Texty::text(u"FORMSTATUS", u"sZpracovavam"));
        m_statusStatistiky->ZobrazitMarquee(true);
        m_statusStatistiky->show();
    }
    auto beh = std::make_shared<BehStatistiky>();
    m_statistika = beh;
    beh->vlakno = std::thread([this, beh, zadani = std::move(zadani)] {
        std::optional<StatistikaKatalogu> st;
        QString chyba;
        try {
            st = SpocitatStatistiku(zadani, &beh->zruseno);
        } catch (const std::exception &e) {
            chyba = QString::fromUtf8(e.what());
        }
        if (beh->zruseno)
            return;
        // The window waits for this thread before it goes, so it is still there.
        QMetaObject::invokeMethod(
            this,
            [this, beh, st = std::move(st), chyba] {
                if (m_statistika != beh)
                    return;   // replaced or cancelled meanwhile
                zastavitStatistiku();
                if (st)
                    vyplnitStatistiku(*st);
                else
                    TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
                Q_EMIT statistikaSpoctena();
            },
            Qt::QueuedConnection);
    });
}

void TmainForm::vyplnitStatistiku(const StatistikaKatalogu &st)
{
    // The shown-records figure belongs to the active list, which the count leaves alone.
    const QString zobrazeno = Label(QStringLiteral("LabelPocetZobrazenychUdajuNO"))->text();
    VymazatStatistiku();
    Label(QStringLiteral("LabelPocetZobrazenychUdajuNO"))->setText(zobrazeno);
    NastavitDatumSouboru(st.datum);
    // A list that could not be counted leaves its figures empty; the others are shown.
    const bool polozky = st.spocitano(SeznamDM::Filmy) && st.spocitano(SeznamDM::Knihy);
    const std::tuple<const char *, bool, QString> cisla[] = {
        {"LabelPujcenoPolozekNO", polozky, QString::number(st.pujceno)},
        {"LabelPocetFilmuNO", st.spocitano(SeznamDM::Filmy), QString::number(st.filmy)},
        {"LabelPocetDiskuNO", st.spocitano(SeznamDM::Filmy), QString::number(st.disky)},
        {"LabelPocetHercuNO", st.spocitano(SeznamDM::Herci), QString::number(st.herci)},
        {"LabelPocetKnihNO", st.spocitano(SeznamDM::Knihy), QString::number(st.knihy)},
        {"LabelPocetAutoruNO", st.spocitano(SeznamDM::Autori), QString::number(st.autori)},
        {"LabelPocetKontaktuNO", st.spocitano(SeznamDM::Kontakty), QString::number(st.kontakty)},
        {"LabelPocetPujceniNO", st.spocitano(SeznamDM::Pujceni), QString::number(st.pujceni)},
        {"LabelPocetRezervaciNO", st.spocitano(SeznamDM::Rezervace), QString::number(st.rezervace)},
        {"LabelPosledniZaznamZalozenNO", true, st.posledniFilm},
        {"LabelPosledniZaznamZalozenKnihyNO", true, st.posledniKniha},
        {"LabelDatabaze", true, st.databaze},
    };
    for (const auto &[name, spocitano, text] : cisla)
        Label(QLatin1String(name))->setText(spocitano ? text : QString());
    const PosledniZaloha zaloha = NacistPosledniZalohu(*DM, Nastaveni.UpozornitNaZalohuStarsi);
    NastavitPosledniZalohu(zaloha.text, zaloha.cervene);
}

bool TmainForm::event(QEvent *event)
{
    const bool vysledek = QMainWindow::event(event);
    // The window's paint on the screen: the expose paints it whole (its own paint event comes
    // then), an update request repaints it later. Neither paints a window not yet exposed.
    if ((event->type() != QEvent::Paint && event->type() != QEvent::UpdateRequest) || !isVisible()
        || !windowHandle() || !windowHandle()->isExposed())
        return vysledek;
    // For timing the start from outside: the first paint that shows the films list with rows
    // (looked for on the screen before the work left for after the paint).
    static const bool hlasitVykresleni = qEnvironmentVariableIsSet("TABULON_EXIT_AFTER_FIRST_PAINT");
    if (hlasitVykresleni && !m_radkyHlaseny && !m_closed && Views->DBGridDatabaze->isVisible()
        && Views->DBGridDatabaze->model() && Views->DBGridDatabaze->model()->rowCount() > 0) {
        m_radkyHlaseny = true;
        hlasitRadkyNaObrazovce();
    }
    if (!m_vykresleno) {
        m_vykresleno = true;
        QMetaObject::invokeMethod(this, &TmainForm::poPrvnimVykresleni, Qt::QueuedConnection);
    }
    return vysledek;
}

namespace {
void vypsatSpotrebu(const char *kdy, bool naObrazovce)
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const long cpuMs = long(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000
                       + long(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000;
    std::printf("%s cpu-ms=%ld peak-kb=%ld on-screen=%d\n", kdy, cpuMs, long(use.ru_maxrss), int(naObrazovce));
    std::fflush(stdout);
}
}

void TmainForm::hlasitRadkyNaObrazovce()
{
    // A paint is not yet on the screen: the display's server draws it when it gets to it, and a
    // window manager may map or size the window anew first. The rows count as shown once the
    // screen, read back from the server, holds what the grid paints.
    const auto zavrit = [this] {
        // The whole run's peak, once the program has closed its window.
        connect(qApp, &QCoreApplication::aboutToQuit, [] { vypsatSpotrebu("quit", false); });
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    };
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        vypsatSpotrebu("first-paint", false);   // no server: the paint is all there is
        zavrit();
        return;
    }
    QPointer<QWidget> plocha = Views->DBGridDatabaze->viewport();
    auto shoda = [plocha] {
        const ListGrid *g = qobject_cast<ListGrid *>(plocha->parentWidget());
        // The window's store is an image on X (read outside a paint: this is only a timing aid).
        QBackingStore *store = plocha->window()->backingStore();
        const auto *obraz = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
        if (!obraz)
            return false;
        // What the window painted (its own store), against what the screen shows there.
        const int vyska = std::min(plocha->height(), g->rowHeight(0) * std::min(3, g->model()->rowCount()));
        const QRect vOkne(plocha->mapTo(plocha->window(), QPoint(0, 0)), QSize(plocha->width(), vyska));
        const QImage nakresleno = obraz->copy(vOkne).convertToFormat(QImage::Format_RGB32);
        const QPoint kde = plocha->mapToGlobal(QPoint(0, 0)) - plocha->screen()->geometry().topLeft();
        const QImage obrazovka = plocha->screen()->grabWindow(0, kde.x(), kde.y(), vOkne.width(), vOkne.height())
                                     .toImage().convertToFormat(QImage::Format_RGB32);
        return !nakresleno.isNull() && nakresleno.size() == obrazovka.size() && nakresleno == obrazovka;
    };
    auto *cekani = new QTimer(this);
    cekani->setInterval(5);
    auto zacatek = std::make_shared<QElapsedTimer>();
    zacatek->start();
    const auto zkusit = [cekani, plocha, shoda, zacatek, zavrit] {
        if (!cekani->isActive())
            return;
        const bool naObrazovce = plocha && plocha->isVisible() && shoda();
        if (!naObrazovce && zacatek->elapsed() < 10000)
            return;
        cekani->stop();
        cekani->deleteLater();
        vypsatSpotrebu("first-paint", naObrazovce);
        zavrit();
    };
    connect(cekani, &QTimer::timeout, this, zkusit);
    cekani->start();
    // First as soon as this paint is sent, before anything else queued runs.
    QMetaObject::invokeMethod(cekani, zkusit, Qt::QueuedConnection);
}

void TmainForm::poPrvnimVykresleni()
{
    if (!m_closed)
        DokoncitStavbu();
    if (m_statistikaPoVykresleni && !m_closed) {
        m_statistikaPoVykresleni = false;
        TimerStatistikaTimer();
    }
}

void TmainForm::PanelStatistikyClick()
{
    // The wheel then scrolls the panel.
    if (ScrollBoxStatistika->isVisible())
        ScrollBoxStatistika->setFocus(Qt::MouseFocusReason);
}

void TmainForm::dpStatistikaResize()
{
    // The box lays the panel out; its height follows the labels shown.
    PanelStatistiky->setMaximumWidth(std::max(0, dpStatistika->width() - 25));
}

void TmainForm::dpStatistikaVisibleChanged()
{
    // Hiding the whole window (its close) is not the user hiding the panel.
    if (isVisible() && !m_closed)
        Nastaveni.ZobrazitPanelStatistiky = dpStatistika->isVisible();
}
