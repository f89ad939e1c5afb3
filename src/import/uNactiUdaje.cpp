#include "import/uNactiUdaje.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "editing/CoverSlots.h"
#include "editing/FormEditaceZaznamu.h"
#include "editing/PictureHelpers.h"
#include "editing/uCiselnik.h"
#include "import/DefiniceWebu.h"
#include "import/DoplnitCiselnik.h"
#include "mainwindow/ProgramValues.h"
#include "platform/SystemHelpers.h"
#include "platform/TextHelpers.h"
#include "output/WebPristup.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

QString TFormNactiUdaje::DruhImportu = QStringLiteral("film");

namespace {

const QString kSection = QStringLiteral("FORMNACTIUDAJE");
const QString kLayoutSection = QStringLiteral("FormNactiUdaje");
// 200 ms ticks before an item page that has not finished loading is given up.
constexpr int kTiku = 50;
// A page whose script has not answered for this long, or that has cost the program this much
// memory since it began, is ended: a page can send faster than the program takes it in.
constexpr qint64 kNeodpovidaMs = 3000;
constexpr qint64 kNarustPametiKb = 256 * 1024;
// The page's own process is ended past this: a page that keeps allocating outside the script
// heap's limit (pictures, buffers, elements) would take the machine's memory.
constexpr qint64 kPametRendereruKb = 1024 * 1024;
// Stop ends a page whose script has not answered within this.
constexpr qint64 kStopMs = 1000;
// More title changes than this within one watch tick: the page floods the program.
constexpr int kZmenTitulku = 50;

// Every title change of a page travels to the program on its own, and a page can make them
// far faster than the program takes them in. A page sees its title at once as set; the
// program learns of it at most ten times a second.
const char *const kTlumicTitulku = R"(
(function () {
  var p = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
  if (!p || !p.set || !p.get) return;
  var pending = null, last = 0;
  Object.defineProperty(Document.prototype, 'title', {
    configurable: true, enumerable: p.enumerable,
    get: function () { return pending !== null && this === document ? pending : p.get.call(this); },
    set: function (v) {
      if (this !== document) return p.set.call(this, v);
      var now = Date.now();
      if (pending === null && now - last >= 100) { last = now; return p.set.call(this, v); }
      if (pending === null)
        setTimeout(function () { var t = pending; pending = null; last = Date.now(); p.set.call(document, t); }, 100);
      pending = String(v);
    }
  });
})();
)";

// The resident memory of a process (0: this one), KB; 0 when it cannot be read.
qint64 pametKb(qint64 pid = 0)
{
    long stranky = 0, rezidentni = 0;
    const QByteArray soubor = pid > 0 ? "/proc/" + QByteArray::number(pid) + "/statm" : QByteArray("/proc/self/statm");
    if (FILE *f = std::fopen(soubor.constData(), "r")) {
        if (std::fscanf(f, "%ld %ld", &stranky, &rezidentni) != 2)
            rezidentni = 0;
        std::fclose(f);
    }
    return qint64(rezidentni) * (sysconf(_SC_PAGESIZE) / 1024);
}

// The editing window as the filler's target.
class CilFormulare : public CilImportu {
public:
    explicit CilFormulare(TFormEditaceZaznamu &f) : m_f(f) {}
    QString text(const QString &control) const override { return TextOvladace(m_f.ovladac(control)); }
    void setText(const QString &control, const QString &value) override
    {
        NastavitTextOvladace(m_f.ovladac(control), value);
    }
    bool setCover(const QString &file) override
    {
        try {
            m_f.Obaly->vlozitObrazek(1, CoverSlots::nacistSoubor(file));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

private:
    TFormEditaceZaznamu &m_f;
};

bool knihy() { return TFormNactiUdaje::DruhImportu == QLatin1String("knihy"); }

}

TFormNactiUdaje::TFormNactiUdaje(TFormEditaceZaznamu *owner) : QDialog(owner), m_formular(owner)
{
    setObjectName(QStringLiteral("FormNactiUdaje"));
    resize(842, 549);
    SpTBXDock1 = new QMainWindow(nullptr);
    SpTBXDock1->setObjectName(QStringLiteral("SpTBXDock1"));
    SpTBXDock1->setWindowFlags(Qt::Widget);

    auto akce = [this](const char *name, QStyle::StandardPixmap icon, void (TFormNactiUdaje::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    aZpet = akce("aZpet", QStyle::SP_ArrowBack, &TFormNactiUdaje::aZpetExecute);
    aVpred = akce("aVpred", QStyle::SP_ArrowForward, &TFormNactiUdaje::aVpredExecute);
    aStop = akce("aStop", QStyle::SP_BrowserStop, &TFormNactiUdaje::aStopExecute);
    aRefresh = akce("aRefresh", QStyle::SP_BrowserReload, &TFormNactiUdaje::aRefreshExecute);
    aNactiUdaje = akce("aNactiUdaje", QStyle::SP_DialogApplyButton, &TFormNactiUdaje::aNactiUdajeExecute);
    aNajdi = akce("aNajdi", QStyle::SP_FileDialogContentsView, &TFormNactiUdaje::aNajdiExecute);
    aNavigate = akce("aNavigate", QStyle::SP_CustomBase, &TFormNactiUdaje::aNavigateExecute);
    aURL = akce("aURL", QStyle::SP_DirLinkIcon, &TFormNactiUdaje::aURLExecute);

    auto lista = [this](const char *name) {
        auto *t = new QToolBar(SpTBXDock1);
        t->setObjectName(QString::fromLatin1(name));
        t->setIconSize(QSize(16, 16));
        SpTBXDock1->addToolBar(Qt::TopToolBarArea, t);
        return t;
    };
    tbFormNactiUdajeNajdi = lista("tbFormNactiUdajeNajdi");
    tbHledejComboBoxDatabaze = new QComboBox(tbFormNactiUdajeNajdi);
    tbHledejComboBoxDatabaze->setObjectName(QStringLiteral("tbHledejComboBoxDatabaze"));
    tbHledejComboBoxDatabaze->setFixedWidth(129);
    tbEditNajdi = new QLineEdit(tbFormNactiUdajeNajdi);
    tbEditNajdi->setObjectName(QStringLiteral("tbEditNajdi"));
    tbEditNajdi->setFixedWidth(176);
    tbEditNajdi->installEventFilter(this);
    tbFormNactiUdajeNajdi->addWidget(tbHledejComboBoxDatabaze);
    tbFormNactiUdajeNajdi->addWidget(tbEditNajdi);
    tbFormNactiUdajeNajdi->addAction(aNajdi);
    tbFormNactiUdajeNajdi->widgetForAction(aNajdi)->setObjectName(QStringLiteral("tbNajdi"));

    tbFormNactiUdajeNavigace = lista("tbFormNactiUdajeNavigace");
    tbFormNactiUdajeNavigace->addActions({aZpet, aVpred, aStop, aRefresh});
    for (QAction *a : {aZpet, aVpred, aStop, aRefresh})
        tbFormNactiUdajeNavigace->widgetForAction(a)->setObjectName(QStringLiteral("tb") + a->objectName().mid(1));

    tbFormNactiUdajeNactiUdaje = lista("tbFormNactiUdajeNactiUdaje");
    tbFormNactiUdajeNactiUdaje->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbFormNactiUdajeNactiUdaje->addAction(aNactiUdaje);
    tbFormNactiUdajeNactiUdaje->widgetForAction(aNactiUdaje)->setObjectName(QStringLiteral("tbNactiUdaje"));
    tbComboBoxImportNahrazovatUdaje = new QComboBox(tbFormNactiUdajeNactiUdaje);
    tbComboBoxImportNahrazovatUdaje->setObjectName(QStringLiteral("tbComboBoxImportNahrazovatUdaje"));
    tbComboBoxImportNahrazovatUdaje->setFixedWidth(230);
    tbFormNactiUdajeNactiUdaje->addWidget(tbComboBoxImportNahrazovatUdaje);

    SpTBXDock1->addToolBarBreak();
    tbFormNactiUdajeEditNavigace = lista("tbFormNactiUdajeEditNavigace");
    tbEditNavigace = new QLineEdit(QStringLiteral("http://"), tbFormNactiUdajeEditNavigace);
    tbEditNavigace->setObjectName(QStringLiteral("tbEditNavigace"));
    tbFormNactiUdajeEditNavigace->addWidget(tbEditNavigace);
    tbFormNactiUdajeEditNavigace->addAction(aURL);
    tbFormNactiUdajeEditNavigace->widgetForAction(aURL)->setObjectName(QStringLiteral("SpTBXItem2"));

    // A profile of the window's own, so every request of the browser carries the configured
    // identity and nothing of the other browsers' sessions.
    // The window is opened once the web module is loaded.
    WebModul &web = *Web::Modul();
    m_profil = web.novyProfil(this, Nastaveni.UserAgent, QString::fromLatin1(kTlumicTitulku));
    WebBrowser1 = web.novyProhlizec(nullptr);
    web.widget(WebBrowser1)->setObjectName(QStringLiteral("WebBrowser1"));
    novaStranka();
    m_pametStranky = pametKb();
    SpTBXDock1->setCentralWidget(web.widget(WebBrowser1));
    LabelStav = new QLabel;
    LabelStav->setObjectName(QStringLiteral("LabelStav"));
    auto *SpTBXDock2 = new QStatusBar;
    SpTBXDock2->setObjectName(QStringLiteral("SpTBXDock2"));
    SpTBXDock2->setSizeGripEnabled(false);
    SpTBXDock2->addWidget(LabelStav, 1);
    SpTBXDock1->setStatusBar(SpTBXDock2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SpTBXDock1);

    TimerComplete = new QTimer(this);
    TimerComplete->setInterval(200);
    connect(TimerComplete, &QTimer::timeout, this, &TFormNactiUdaje::TimerCompleteTimer);
    MezPametiRendereruKb = kPametRendereruKb;
    TimerHlidac = new QTimer(this);
    TimerHlidac->setInterval(200);
    connect(TimerHlidac, &QTimer::timeout, this, &TFormNactiUdaje::hlidat);
    TimerHlidac->start();

    connect(tbEditNajdi, &QLineEdit::returnPressed, this, &TFormNactiUdaje::aNajdiExecute);
    connect(tbEditNavigace, &QLineEdit::returnPressed, this, &TFormNactiUdaje::aNavigateExecute);
    connect(tbComboBoxImportNahrazovatUdaje, &QComboBox::activated, this,
            &TFormNactiUdaje::tbComboBoxImportNahrazovatUdajeChange);
    web.priZacatkuNacitani(WebBrowser1, this, [this] {
        // A question asked of the document before may be lost with it.
        ++m_dotazCislo;
        m_dotazBezi = false;
        m_pametStranky = pametKb();
        if (StavNacitani == 1)
            return;
        aNactiUdaje->setEnabled(false);
        zobrazitStav(nullptr);   // what the last load said no longer concerns the new page
    });
    web.poNacteni(WebBrowser1, this, [this](bool ok) { WebBrowser1DocumentComplete(ok); });
    web.priZmeneUrl(WebBrowser1, this,
            [this](const QUrl &url) {
                tbEditNavigace->setText(url.toString());
                ++m_dotazCislo;
                m_dotazBezi = false;
            });
}

TFormNactiUdaje::~TFormNactiUdaje()
{
    // The page goes before its profile.
    delete Web::Modul()->widget(WebBrowser1);
    WebBrowser1 = nullptr;
}

void TFormNactiUdaje::Preloz()
{
    auto t = [](const char *key) { return Texty::text(kSection, QString::fromLatin1(key)); };
    setWindowTitle(t("FormNactiUdaje"));
    for (QAction *a : {aNactiUdaje, aNajdi, aZpet, aVpred, aStop, aRefresh, aURL})
        a->setText(Texty::text(kSection, a->objectName()));
    tbFormNactiUdajeNajdi->setWindowTitle(t("tbNajdi"));
    tbFormNactiUdajeNavigace->setWindowTitle(t("tbNavigace"));
    tbFormNactiUdajeNactiUdaje->setWindowTitle(t("tbNactiUdaje"));
    tbFormNactiUdajeEditNavigace->setWindowTitle(t("tbEditNavigace"));
}

QString TFormNactiUdaje::definice() const
{
    return tbHledejComboBoxDatabaze->currentText();
}

void TFormNactiUdaje::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once: coming back to the window must not search again over the user's browsing.
    if (!m_aktivovano) {
        m_aktivovano = true;
        FormActivate();
    }
}

void TFormNactiUdaje::FormActivate()
{
    TimerComplete->stop();
    DialogHelpers::restoreToolbars(SpTBXDock1, Program::SouborNastaveni, kLayoutSection);
    FormResize();
    const bool kniha = knihy();
    const QString vychozi = kniha ? Nastaveni.VychoziDatabazeImportKnihy : Nastaveni.VychoziDatabazeImport;
    {
        const QSignalBlocker b(tbHledejComboBoxDatabaze);
        tbHledejComboBoxDatabaze->clear();
        tbHledejComboBoxDatabaze->addItems(DefiniceWebu::list(DruhImportu, Program::VerzeProgramu));
        // The default when it is offered, else the first one offered.
        const int i = tbHledejComboBoxDatabaze->findText(vychozi);
        tbHledejComboBoxDatabaze->setCurrentIndex(i >= 0 ? i : 0);
    }
    {
        const QSignalBlocker b(tbComboBoxImportNahrazovatUdaje);
        tbComboBoxImportNahrazovatUdaje->clear();
        tbComboBoxImportNahrazovatUdaje->addItems(
            {Texty::text(u"FORMNASTAVENIPROGRAMU", u"AktualizovatVse"),
             Texty::text(u"FORMNASTAVENIPROGRAMU", u"AktualizovatPrazdne")});
        tbComboBoxImportNahrazovatUdaje->setCurrentIndex(Nastaveni.ImportNahrazovatUdaje == 0 ? 0 : 1);
    }
    if (definice().isEmpty()) {
        zobrazitStav("StavZadnaDefinice");
        nastavitBeh(false);
        return;
    }
    if (!m_formular)
        return;
    const auto *nazev = m_formular->najit<QLineEdit>(kniha ? QStringLiteral("EditNazevKnihy") : QStringLiteral("EditNazevFilmu"));
    const auto *puvodni = m_formular->najit<QLineEdit>(
        kniha ? QStringLiteral("EditOriginalniNazevKnihy") : QStringLiteral("EditPuvodniNazevFilmu"));
    if (!nazev || !puvodni)
        return;
    const QWidget *fokus = m_formular->focusWidget();
    if (nazev->text().isEmpty() && puvodni->text().isEmpty()) {
        domovskaStranka();
    } else if (fokus == puvodni) {
        if (puvodni->text().isEmpty())
            domovskaStranka();
        else
            hledat(puvodni->text());
    } else if (fokus == nazev && nazev->text().isEmpty()) {
        domovskaStranka();
    } else {
        hledat(nazev->text());
    }
}

void TFormNactiUdaje::navigovat(const QString &adresa)
{
    // Definitions and typed addresses are outside input: only web pages open here.
    if (!JeWebovaAdresa(adresa)) {
        zobrazitStav("StavJenWeb");
        return;
    }
    Web::Modul()->nastavitUrl(WebBrowser1, QUrl(adresa));
}

void TFormNactiUdaje::domovskaStranka()
{
    const SiteDefinition def(DefiniceWebu::path(definice()));
    if (!def.server.isEmpty())
        navigovat(def.server);
    StavNacitani = 0;
}

void TFormNactiUdaje::hledat(const QString &text)
{
    tbEditNajdi->setText(text);
    aNajdiExecute();
    StavNacitani = 0;
}

void TFormNactiUdaje::aNajdiExecute()
{
    if (tbEditNajdi->text().isEmpty() || !aNajdi->isEnabled())
        return;
    const SiteDefinition def(DefiniceWebu::path(definice()));
    if (!def.exists()) {
        zobrazitStav("StavZadnaDefinice");
        return;
    }
    if (def.utf)
        tbEditNajdi->setText(OdstranitDiakritiku(tbEditNajdi->text()));
    navigovat(def.searchAddress(tbEditNajdi->text()));
    StavNacitani = 0;
}

void TFormNactiUdaje::aNavigateExecute()
{
    tbEditNavigace->setText(OdstranitDiakritiku(tbEditNavigace->text()));
    navigovat(QUrl::fromUserInput(tbEditNavigace->text()).toString());
}

void TFormNactiUdaje::aURLExecute()
{
    const QString adresa = QUrl::fromUserInput(tbEditNavigace->text()).toString();
    if (!JeWebovaAdresa(adresa)) {
        zobrazitStav("StavJenWeb");
        return;
    }
    if (OtevritVen)
        OtevritVen(adresa);
    else
        OtevritSoubor(adresa);
}

void TFormNactiUdaje::aZpetExecute() { Web::Modul()->krok(WebBrowser1, WebModul::Krok::Zpet); }
void TFormNactiUdaje::aVpredExecute() { Web::Modul()->krok(WebBrowser1, WebModul::Krok::Vpred); }
void TFormNactiUdaje::aStopExecute()
{
    Web::Modul()->krok(WebBrowser1, WebModul::Krok::Stop);
    // The stop does not reach a script that keeps the page busy: a page that does not answer
    // at once is ended. An answer from before the stop does not count.
    if (m_dotazBezi && m_dotaz.elapsed() >= kStopMs) {
        UkoncitStranku();
        return;
    }
    if (!m_dotazBezi)
        zeptatSe();
    if (!m_dotazBezi)
        return;   // no process, no script
    const int dotaz = m_dotazCislo;
    QTimer::singleShot(std::max<qint64>(0, kStopMs - m_dotaz.elapsed()), this, [this, dotaz] {
        if (m_dotazBezi && m_dotazCislo == dotaz)
            UkoncitStranku();
    });
}

void TFormNactiUdaje::novaStranka()
{
    WebModul &web = *Web::Modul();
    QWebEnginePage *nova = web.novaStranka(web.widget(WebBrowser1), m_profil);
    web.bezChybovychStranek(nova);
    const QPointer<QObject> stranka = web.objekt(nova);
    // Whether the page is still the browser's own.
    auto zobrazena = [this, stranka] {
        return stranka && WebBrowser1 && Web::Modul()->objekt(Web::Modul()->stranka(WebBrowser1)) == stranka && !m_odchod;
    };
    // A page that changes its title past the brake floods the program.
    web.priZmeneTitulku(nova, this, [this, zobrazena] {
        // Each further change costs the program more time later: the page ends as soon as the
        // signal has returned.
        if (++m_zmenyTitulku == kZmenTitulku + 1)
            QTimer::singleShot(0, this, [this, zobrazena] {
                if (zobrazena())
                    UkoncitStranku();
            });
    });
    // A renderer that ended on its own (the script heap's limit reached, or a crash) leaves a
    // dead page: it is replaced as a page the window ended.
    web.poKonciVykreslovani(nova, this, [this, zobrazena](bool normalne) {
        if (normalne)
            return;
        QTimer::singleShot(0, this, [this, zobrazena] {
            if (zobrazena())
                ukoncitStranku("StavStrankaSkoncila", false);   // its number may be another's by now
        });
    });
    web.nastavitStranku(WebBrowser1, nova);
}

void TFormNactiUdaje::zeptatSe()
{
    WebModul &web = *Web::Modul();
    if (web.procesVykreslovani(web.stranka(WebBrowser1)) <= 0)
        return;
    m_dotazBezi = true;
    m_dotaz.start();
    const int dotaz = ++m_dotazCislo;
    // In a world of its own: the page's scripts neither see nor answer the question.
    web.skript(web.stranka(WebBrowser1), QStringLiteral("0"), WebModul::Svet::Aplikace,
               [okno = QPointer(this), dotaz](const QVariant &) {
                   if (okno && okno->m_dotazCislo == dotaz)
                       okno->m_dotazBezi = false;
               });
}

void TFormNactiUdaje::hlidat()
{
    m_zmenyTitulku = 0;
    WebModul &web = *Web::Modul();
    const qint64 renderer = web.procesVykreslovani(web.stranka(WebBrowser1));
    if (pametKb() - m_pametStranky > kNarustPametiKb
        || (renderer > 0 && renderer != qint64(getpid()) && pametKb(renderer) > MezPametiRendereruKb)
        || (m_dotazBezi && m_dotaz.elapsed() >= kNeodpovidaMs))
        UkoncitStranku();
    else if (!m_dotazBezi)
        zeptatSe();
}

void TFormNactiUdaje::zahoditStranku(bool zabit)
{
    ++m_dotazCislo;
    m_dotazBezi = false;
    WebModul &web = *Web::Modul();
    QWebEnginePage *strana = web.stranka(WebBrowser1);
    QPointer<QObject> stara = web.objekt(strana);
    // Killed while the page still holds it, so the number cannot be another process's yet;
    // a renderer inside the program itself is left to the page's end.
    const qint64 pid = web.procesVykreslovani(strana);
    if (zabit && pid > 0 && pid != qint64(getpid()))
        ::kill(pid_t(pid), SIGKILL);
    // The page goes at once, without waiting for word of its process's end: that word queues
    // behind all the page has sent.
    stara->setParent(nullptr);
    novaStranka();
    delete stara.data();
    m_pametStranky = pametKb();
}

void TFormNactiUdaje::UkoncitStranku()
{
    ukoncitStranku("StavStrankaUkoncena", true);
}

void TFormNactiUdaje::ukoncitStranku(const char *proc, bool zabit)
{
    zahoditStranku(zabit);
    zobrazitStav(proc);
    if (StavNacitani == 1 || StavNacitani == 2) {
        // The load waited for that page: it ends as not loaded.
        TimerComplete->stop();
        ++m_generace;
        StavNacitani = 0;
        nastavitBeh(false);
        Q_EMIT nacteniSkonceno(int(PlnicImportu::Stav::StrankaNenactena));
    }
    aNactiUdaje->setEnabled(false);   // the empty page is no item page
}

void TFormNactiUdaje::aRefreshExecute() { Web::Modul()->krok(WebBrowser1, WebModul::Krok::Znovu); }

void TFormNactiUdaje::tbComboBoxImportNahrazovatUdajeChange(int index)
{
    Nastaveni.ImportNahrazovatUdaje = index < 0 ? 0 : index;
}

void TFormNactiUdaje::zobrazitStav(const char *klic)
{
    LabelStav->setText(klic ? Texty::text(kSection, QString::fromLatin1(klic)) : QString());
}

void TFormNactiUdaje::nastavitBeh(bool bezi)
{
    const bool definiceJe = !definice().isEmpty();
    aNactiUdaje->setEnabled(!bezi && definiceJe);
    aNajdi->setEnabled(!bezi && definiceJe);
    tbEditNajdi->setEnabled(!bezi);
    tbHledejComboBoxDatabaze->setEnabled(!bezi);
}

void TFormNactiUdaje::aNactiUdajeExecute()
{
    if (StavNacitani == 1 || StavNacitani == 2 || !aNactiUdaje->isEnabled())
        return;
    const SiteDefinition def(DefiniceWebu::path(definice()));
    if (!def.exists()) {
        zobrazitStav("StavZadnaDefinice");
        return;
    }
    const QString adresa = def.itemAddress(def.itemId(Web::Modul()->url(WebBrowser1).toString()));
    if (adresa.isEmpty()) {
        zobrazitStav("StavNeniPolozka");
        return;
    }
    if (!JeWebovaAdresa(adresa)) {
        zobrazitStav("StavJenWeb");
        return;
    }
    StavNacitani = 1;
    ++m_generace;
    nastavitBeh(true);
    zobrazitStav("StavNacitani");
    m_tiky = 0;
    TimerComplete->start();
    Web::Modul()->nastavitUrl(WebBrowser1, QUrl(adresa));
}

void TFormNactiUdaje::TimerCompleteTimer()
{
    if (StavNacitani != 1) {
        TimerComplete->stop();
        return;
    }
    if (++m_tiky >= kTiku) {
        // The page never finished: the load ends as not loaded.
        TimerComplete->stop();
        ++m_generace;
        StavNacitani = 0;
        Web::Modul()->krok(WebBrowser1, WebModul::Krok::Stop);
        nastavitBeh(false);
        zobrazitStav("StavStrankaNenactena");
        Q_EMIT nacteniSkonceno(int(PlnicImportu::Stav::StrankaNenactena));
    }
}

void TFormNactiUdaje::WebBrowser1DocumentComplete(bool ok)
{
    if (StavNacitani != 1) {
        aNactiUdaje->setEnabled(StavNacitani != 2 && !definice().isEmpty());
        if (!ok && StavNacitani != 2)
            zobrazitStav("StavStrankaNeotevrena");
        return;
    }
    TimerComplete->stop();
    StavNacitani = 2;
    const int generace = m_generace;
    if (!ok) {
        PlnicImportu::Vytezek v;
        v.stav = PlnicImportu::Stav::StrankaNenactena;
        dokoncit(v);
        return;
    }
    const QString soubor = DefiniceWebu::path(definice());
    const QString druh = DruhImportu;
    WebModul &web = *Web::Modul();
    const QString adresa = web.url(WebBrowser1).toString();
    const QString agent = web.userAgent(m_profil);
    auto spustit = [this, generace, soubor, druh, adresa, agent](const QString &dokument) {
        auto *watcher = new QFutureWatcher<PlnicImportu::Vytezek>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generace] {
            const PlnicImportu::Vytezek v = watcher->result();
            watcher->deleteLater();
            if (generace != m_generace || m_odchod) {
                if (!v.obalSoubor.isEmpty())
                    QFile::remove(v.obalSoubor);
                return;
            }
            dokoncit(v);
        });
        watcher->setFuture(QtConcurrent::run(PlnicImportu::Vytezit, soubor, druh, adresa, agent, dokument));
    };
    if (SiteDefinition(soubor).get)
        spustit(QString());
    else
        web.html(web.stranka(WebBrowser1), [this, generace, spustit](const QString &html) {
            if (generace == m_generace && !m_odchod)
                spustit(html);
        });
}

void TFormNactiUdaje::dokoncit(const PlnicImportu::Vytezek &vytezek)
{
    using PlnicImportu::Stav;
    PlnicImportu::Vysledek r;
    if (m_formular) {
        CilFormulare cil(*m_formular);
        PlnicImportu::Volby volby;
        volby.rezim = Nastaveni.ImportNahrazovatUdaje;
        volby.doplnitCiselniky = Nastaveni.PriImportu == 0;
        volby.zanrMalymi = Nastaveni.PriUlozeniPrevadetZanrNaMalaPismena;
        volby.nazevVelkymi = Nastaveni.PriUlozeniPrevadetNazevFilmuNaVelkaPismena;
        r = PlnicImportu::Naplnit(vytezek, DruhImportu, volby, cil, [](const QString &name, const QString &values) {
            Ciselnik::RezimCiselniku = QStringLiteral("novy");
            try {
                DoplnitCiselnik(name, values);
            } catch (const std::exception &) {
                // Values the list cannot take stay in the fields; saving the record adds them.
            }
        });
    } else {
        r.stav = Stav::ZadnaDefinice;
    }
    const bool hotovo = r.stav == Stav::Hotovo;
    StavNacitani = hotovo ? 3 : 0;
    nastavitBeh(false);
    switch (r.stav) {
    case Stav::Hotovo: zobrazitStav(r.obalSelhal ? "StavObalSelhal" : nullptr); break;
    case Stav::ZadnaDefinice: zobrazitStav("StavZadnaDefinice"); break;
    case Stav::StrankaNenactena: zobrazitStav("StavStrankaNenactena"); break;
    case Stav::PopisNepodporovan: zobrazitStav("StavPopisNepodporovan"); break;
    case Stav::NicNenalezeno: zobrazitStav("StavNicNenalezeno"); break;
    }
    Q_EMIT nacteniSkonceno(int(r.stav));
    // A full success closes the window; anything else stays for the user to read.
    if (hotovo && !r.obalSelhal)
        accept();
}

void TFormNactiUdaje::FormResize()
{
    const QWidget *button = tbFormNactiUdajeEditNavigace->widgetForAction(aURL);
    tbEditNavigace->setFixedWidth(std::max(120, SpTBXDock1->width() - 40 - (button ? button->sizeHint().width() : 0)));
}

bool TFormNactiUdaje::eventFilter(QObject *watched, QEvent *event)
{
    // A click into the search field starts a new search text.
    if (watched == tbEditNajdi && event->type() == QEvent::MouseButtonPress)
        tbEditNajdi->clear();
    return QDialog::eventFilter(watched, event);
}

void TFormNactiUdaje::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFormNactiUdaje::done(int result)
{
    if (!m_odchod) {
        m_odchod = true;
        ++m_generace;
        TimerComplete->stop();
        TimerHlidac->stop();
        // A script that never ends would outlive the window: the page goes now.
        zahoditStranku();
        DialogHelpers::saveToolbars(SpTBXDock1, Program::SouborNastaveni, kLayoutSection);
    }
    QDialog::done(result);
}
