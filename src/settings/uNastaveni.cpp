#include "settings/uNastaveni.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uStatus.h"
#include "platform/DateHelper.h"
#include "platform/Paths.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "settings/CoverStorage.h"
#include "settings/Nastaveni.h"
#include "settings/SettingsPages.h"
#include "settings/SmtpPassword.h"
#include "texts/Texty.h"

TFormNastaveniProgramu *FormNastaveniProgramu = nullptr;

namespace {

const QString Sekce = QStringLiteral("FORMNASTAVENIPROGRAMU");
NastaveniTest::Hook testHook;

// The six row states with a text and a background colour each.
const char *const Stavy[] = {"Pujcene", "Novinka", "Vyrazeno", "Rezervovano", "NalezenyZaznam", "Shlednuto"};

QColor NastaveniProgramu::*barvaStavu(const QString &stav, bool pozadi)
{
    using N = NastaveniProgramu;
    static const QHash<QString, std::pair<QColor N::*, QColor N::*>> m = {
        {"Pujcene", {&N::clPujcene, &N::clPujcenePozadi}},
        {"Novinka", {&N::clNovinka, &N::clNovinkaPozadi}},
        {"Vyrazeno", {&N::clVyrazeno, &N::clVyrazenoPozadi}},
        {"Rezervovano", {&N::clRezervovano, &N::clRezervovanoPozadi}},
        {"NalezenyZaznam", {&N::clNalezenyZaznam, &N::clNalezenyZaznamPozadi}},
        {"Shlednuto", {&N::clShlednuto, &N::clShlednutoPozadi}},
    };
    const auto p = m.value(stav);
    return pozadi ? p.second : p.first;
}

// Caption keys of the pages, by index.
const char *const KliceStranek[SettingsPages::PageCount] = {
    "TabSheetobecnaNastaveni", "TabSheetVychoziHodnoty", "TabSheetVzhledTabulky", "TabSheetImport",
    "TabSheetDatabaze", "TabSheetTabulkaDatabaze", "TabSheetDatabazeKnihy", "TabSheetTabulkaKontakty",
    "TabSheetTabulkaPujceni", "TabSheetTabulkaRezervace", "TabSheetTabulkaHerci", "TabSheetTabulkaAutori",
    "TabSheetNastaveniDetailu", "TabSheetNastaveniPosty", "TabSheetVlastniHodnoty"};

// Controls whose text is not the key of their own name in the dialog's section.
struct JinyText {
    const char *prvek, *sekce, *klic;
};
const JinyText JineTexty[] = {
    {"LabelDni2", "FORMNASTAVENIPROGRAMU", "LabelDni"},
    {"LabelFilmyHeader", "FORMNASTAVENIPROGRAMU", "LabelHeader"},
    {"LabelFilmyCSS", "FORMNASTAVENIPROGRAMU", "LabelCSS"},
    {"LabelFilmyFooter", "FORMNASTAVENIPROGRAMU", "LabelFooter"},
    {"LabelFilmyMain", "FORMNASTAVENIPROGRAMU", "LabelMain"},
    {"EditAdresarObrazkyButton", "FORMNASTAVENIPROGRAMU", "EditAdresarDatabazeButton"},
    {"TabItemFilmy", "FORMNASTAVENIPROGRAMU", "TabSheetFilmy"},
    {"TabItemKnihy", "FORMNASTAVENIPROGRAMU", "TabSheetKnihy"},
    {"LabelTypMedia", "FORMEDITACE", "LabelTypMedia"},
    {"LabelPocetDisku", "FORMEDITACE", "LabelPocetDisku"},
    {"LabelHodnoceni", "FORMEDITACE", "LabelHodnoceni"},
    {"LabelVlastniHodnoceni", "FORMEDITACE", "LabelVlastniHodnoceni"},
    {"LabelVydavatelstvi", "FORMEDITACE", "LabelVydavatelstvi"},
    {"LabelZeme", "FORMEDITACE", "LabelZeme"},
    {"LabelZvuk", "FORMEDITACE", "LabelZvuk"},
    {"LabelFormatVidea", "FORMEDITACE", "LabelFormatVidea"},
    {"LabelTitulky", "FORMEDITACE", "LabelTitulky"},
    {"LabelCenaMedia", "FORMEDITACE", "LabelCenaMedia"},
    {"LabelUmisteni", "FORMEDITACE", "LabelUmisteni"},
    {"LabelRegion", "FORMEDITACE", "LabelRegion"},
    {"CheckBoxFilmSmenu", "FORMEDITACE", "CheckBoxFilmSmenu"},
    {"CheckBoxShlednuto", "FORMEDITACE", "CheckBoxShlednuto"},
    {"LabelHodnoceniKnihy", "FORMEDITACEKNIHY", "LabelHodnoceniKnihy"},
    {"LabelTypMediaKnihy", "FORMEDITACEKNIHY", "LabelTypMedia"},
    {"LabelPocetVytiskuKnihy", "FORMEDITACEKNIHY", "LabelPocetVytisku"},
    {"LabelVazbaKnihy", "FORMEDITACEKNIHY", "LabelVazba"},
    {"LabelUmisteniKnihy", "FORMEDITACEKNIHY", "LabelUmisteni"},
    {"CheckBoxPrectenoKnihy", "FORMEDITACEKNIHY", "CheckBoxPrecteno"},
    {"LabelVlastniHodnoceniKnihy", "FORMEDITACEKNIHY", "LabelVlastniHodnoceni"},
    {"LabelKnizniFondKnihy", "FORMEDITACEKNIHY", "LabelKnizniFond"},
    {"LabelJazykKnihy", "FORMEDITACEKNIHY", "LabelJazyk"},
};

// Placeholders of the custom-caption fields: the editing forms' captions.
QString zastupnyText(bool knihy, int pole)   // pole 1..6, 0 = the check box
{
    const QString sekce = knihy ? QStringLiteral("FORMEDITACEKNIHY") : QStringLiteral("FORMEDITACE");
    return Texty::text(sekce, pole == 0 ? QStringLiteral("CheckBoxVlastniCheckBox")
                                        : QStringLiteral("LabelVlastniPole%1").arg(pole));
}

QPixmap hvezdy(int pocet)
{
    QPixmap pm(80, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.0 : 7.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + r * std::cos(a), 8 + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    for (int i = 0; i < 5; ++i) {
        p.setPen(QColor(150, 120, 0));
        p.setBrush(i < pocet ? QColor(255, 200, 0) : QColor(235, 235, 235));
        p.drawPath(star.translated(i * 16, 0));
    }
    return pm;
}

// Own-rating items are drawn as their star picture only.
class HvezdyDelegate : public QStyledItemDelegate {
public:
    HvezdyDelegate(const QList<QPixmap> *obrazky, QObject *parent) : QStyledItemDelegate(parent), m_obrazky(obrazky) {}
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QStyleOptionViewItem opt = o;
        initStyleOption(&opt, i);
        opt.text.clear();
        QStyle *s = opt.widget ? opt.widget->style() : nullptr;
        if (s)
            s->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, opt.widget);
        if (i.row() >= 0 && i.row() < m_obrazky->size())
            p->drawPixmap(o.rect.topLeft(), m_obrazky->at(i.row()));
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {84, 18}; }

private:
    const QList<QPixmap> *m_obrazky;
};

class HvezdyComboBox : public QComboBox {
public:
    HvezdyComboBox(const QList<QPixmap> *obrazky, QWidget *parent) : QComboBox(parent), m_obrazky(obrazky)
    {
        setItemDelegate(new HvezdyDelegate(obrazky, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        const int i = currentIndex();
        if (i >= 0 && i < m_obrazky->size())
            p.drawPixmap(r.left(), r.top() + (r.height() - 16) / 2, m_obrazky->at(i));
    }

private:
    const QList<QPixmap> *m_obrazky;
};

QSpinBox *spin(bool seZnamenkem = false)
{
    auto *s = new QSpinBox;
    s->setRange(seZnamenkem ? -999999 : 0, 999999);
    return s;
}

QWidget *radek(std::initializer_list<QWidget *> prvky)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *p : prvky)
        l->addWidget(p);
    l->addStretch();
    return w;
}

bool nacistObrazek(QLabel *label, const QString &path)
{
    QPixmap pm;
    if (path.isEmpty() || !pm.load(path))
        return false;
    label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

ListGrid *mrizka(TmainForm *h, const char *name)
{
    if (!h)
        return nullptr;
    const ListViews &v = *h->Views;
    for (ListGrid *g : {v.DBGridDatabaze, v.DBGridDatabazeKnihy, v.DBGridKontakty, v.DBGridPujceni,
                        v.DBGridRezervace, v.DBGridHerci, v.DBGridAutori})
        if (g && g->objectName() == QLatin1String(name))
            return g;
    return nullptr;
}

QString slozkaVzhledu(bool knihy)
{
    return Paths::programDir() + (knihy ? QStringLiteral("Html/book/") : QStringLiteral("Html/movie/"));
}

} // namespace

// ---- ColorEdit --------------------------------------------------------------------

ColorEdit::ColorEdit(QWidget *parent) : QToolButton(parent)
{
    setMinimumWidth(60);
    connect(this, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_color, this);
        if (c.isValid())
            setSelectedColor(c);
    });
}

void ColorEdit::setSelectedColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
    setToolTip(BarvaNaHex(color));
    Q_EMIT selectedColorChanged(color);
}

// ---- Opening ----------------------------------------------------------------------

void NastaveniTest::setHook(Hook hook)
{
    testHook = std::move(hook);
}

void NastaveniTest::clearHook()
{
    testHook = nullptr;
}

int OtevritNastaveniProgramu(QWidget *owner, int page, const std::function<void(TFormNastaveniProgramu &)> &before)
{
    // The dialog is freed and the reference cleared however the showing ends.
    std::unique_ptr<TFormNastaveniProgramu> form(new TFormNastaveniProgramu(owner));
    FormNastaveniProgramu = form.get();
    struct Uklid {
        ~Uklid() { FormNastaveniProgramu = nullptr; }
    } uklid;
    form->Preloz();
    form->ZobrazitStranku(page);
    if (before)
        before(*form);
    return form->ZobrazitModalne();
}

int TFormNastaveniProgramu::ZobrazitModalne()
{
    if (testHook) {
        FormActivate();
        return testHook(*this);
    }
    return exec();
}

// ---- Construction -----------------------------------------------------------------

template <class T> T *TFormNastaveniProgramu::pojmenovat(T *w, const char *name, bool text)
{
    w->setObjectName(QLatin1String(name));
    m_prvky.insert(w->objectName(), w);
    if (text)
        m_texty.insert(w->objectName(), w);
    return w;
}

QLabel *TFormNastaveniProgramu::popisek(const char *name)
{
    return pojmenovat(new QLabel, name, true);
}

QWidget *TFormNastaveniProgramu::vytvoritStranku(QWidget *&item, const char *name)
{
    item = pojmenovat(new QWidget, name);
    auto *l = new QVBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *obsah = new QWidget;
    scroll->setWidget(obsah);
    l->addWidget(scroll);
    TabControlNastaveni->addTab(item, QString());
    return obsah;
}

TFormNastaveniProgramu::ListVzhledu TFormNastaveniProgramu::vytvoritListVzhledu(
    QTabWidget *tabs, const QString &list, const QString &nahled, const QString &popisekSeznamu, int sirkaSeznamu)
{
    auto *g = new QGridLayout;
    auto *w = new QWidget;
    w->setLayout(g);
    tabs->addTab(w, QString());
    ListVzhledu v{g, pojmenovat(new QListWidget, qPrintable(list)), pojmenovat(new QLabel, qPrintable(nahled))};
    v.nahled->setFixedSize(120, 90);
    g->addWidget(popisek(qPrintable(popisekSeznamu)), 0, 0);
    g->addWidget(v.seznam, 1, 0, 4, sirkaSeznamu);
    g->addWidget(v.nahled, 1, sirkaSeznamu, 4, sirkaSeznamu);
    return v;
}

TFormNastaveniProgramu::TFormNastaveniProgramu(QWidget *owner, TmainForm *hlavni)
    : QDialog(owner), m_hlavni(hlavni)
{
    setObjectName(QStringLiteral("FormNastaveniProgramu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(661, 390);
    for (int i = 0; i <= 5; ++i)
        ImageListHvezdy.append(hvezdy(i));

    ListBoxNastaveni = pojmenovat(new QListWidget, "ListBoxNastaveni");
    ListBoxNastaveni->setFixedWidth(150);
    for (int i = 0; i < SettingsPages::PageCount; ++i)
        ListBoxNastaveni->addItem(QString());
    TabControlNastaveni = pojmenovat(new QTabWidget, "TabControlNastaveni");
    ButtonUlozit = pojmenovat(new QPushButton, "ButtonUlozit", true);
    ButtonStorno = pojmenovat(new QPushButton, "ButtonStorno", true);
    ButtonUlozit->setAutoDefault(false);
    ButtonStorno->setAutoDefault(false);
    TimerNastaveni = pojmenovat(new QTimer(this), "TimerNastaveni");
    TimerNastaveni->setInterval(10);
    TimerNastaveni->setSingleShot(false);

    vytvoritObecne();
    vytvoritVychozi();
    vytvoritVzhledTabulky();
    vytvoritImport();
    vytvoritDatabaze();
    vytvoritSloupce();
    vytvoritDetail();
    vytvoritPostu();
    vytvoritVlastniHodnoty();
    vytvoritTabulkuPoli();

    // Long item texts must not widen the pages beyond the dialog.
    for (QComboBox *c : findChildren<QComboBox *>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(c == ComboBoxVlastniHodnoceni || c == ComboBoxVlastniHodnoceniKnihy ? 8 : 14);
    }

    auto *hlavniLayout = new QGridLayout(this);
    hlavniLayout->addWidget(ListBoxNastaveni, 0, 0);
    hlavniLayout->addWidget(TabControlNastaveni, 0, 1);
    auto *tlacitka = new QHBoxLayout;
    tlacitka->addStretch();
    tlacitka->addWidget(ButtonUlozit);
    tlacitka->addWidget(ButtonStorno);
    hlavniLayout->addLayout(tlacitka, 1, 0, 1, 2);

    // A click or a key that selects another page.
    connect(ListBoxNastaveni, &QListWidget::currentRowChanged, this, &TFormNastaveniProgramu::ListBoxNastaveniClick);
    connect(TimerNastaveni, &QTimer::timeout, this, &TFormNastaveniProgramu::TimerNastaveniTimer);
    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormNastaveniProgramu::ButtonUlozitClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormNastaveniProgramu::ButtonStornoClick);
    propojitZmeny();
}

TFormNastaveniProgramu::~TFormNastaveniProgramu()
{
    if (FormNastaveniProgramu == this)
        FormNastaveniProgramu = nullptr;
}

TmainForm *TFormNastaveniProgramu::hlavni() const
{
    return m_hlavni ? m_hlavni : mainForm;
}

void TFormNastaveniProgramu::vytvoritObecne()
{
    QWidget *p = vytvoritStranku(TabItemObecnaNastaveni, "TabItemObecnaNastaveni");
    auto *f = new QFormLayout(p);
    f->setRowWrapPolicy(QFormLayout::WrapLongRows);
    ComboBoxJazykovaMutace = pojmenovat(new QComboBox, "ComboBoxJazykovaMutace");
    f->addRow(popisek("LabelJazykovaMutace"), ComboBoxJazykovaMutace);
    LabelAutor = pojmenovat(new QLabel, "LabelAutor");
    f->addRow(popisek("LabelAutorPrekladu"), LabelAutor);
    ComboBoxImportNahrazovatUdaje = pojmenovat(new QComboBox, "ComboBoxImportNahrazovatUdaje");
    f->addRow(popisek("LabelImportNahrazovatUdaje"), ComboBoxImportNahrazovatUdaje);
    ComboBoxPriImportu = pojmenovat(new QComboBox, "ComboBoxPriImportu");
    f->addRow(popisek("LabelPriImportu"), ComboBoxPriImportu);
    ComboBoxPriEditaciUdaju = pojmenovat(new QComboBox, "ComboBoxPriEditaciUdaju");
    f->addRow(popisek("LabelPriEditaciUdaju"), ComboBoxPriEditaciUdaju);
    CheckBoxPriUlozeniPrevadetZanrNaMalaPismena =
        pojmenovat(new QCheckBox, "CheckBoxPriUlozeniPrevadetZanrNaMalaPismena", true);
    CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena =
        pojmenovat(new QCheckBox, "CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena", true);
    CheckBoxPoVraceniMediaSmazatZaznam = pojmenovat(new QCheckBox, "CheckBoxPoVraceniMediaSmazatZaznam", true);
    f->addRow(CheckBoxPriUlozeniPrevadetZanrNaMalaPismena);
    f->addRow(CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena);
    f->addRow(CheckBoxPoVraceniMediaSmazatZaznam);
    EditVypujcitNa = pojmenovat(spin(), "EditVypujcitNa");
    f->addRow(popisek("LabelVypujcitNa"), radek({EditVypujcitNa, popisek("LabelDni")}));
    EditNovinka = pojmenovat(spin(), "EditNovinka");
    f->addRow(popisek("LabelNovinka"), radek({EditNovinka, popisek("LabelNovinkaDni")}));
    ComboBoxVelikostIkon = pojmenovat(new QComboBox, "ComboBoxVelikostIkon");
    f->addRow(popisek("LabelVelikostIkon"), ComboBoxVelikostIkon);
    CheckBoxPriUlozeniKontrolovatDuplicitu = pojmenovat(new QCheckBox, "CheckBoxPriUlozeniKontrolovatDuplicitu", true);
    CheckBoxKontrolovatAktualizace = pojmenovat(new QCheckBox, "CheckBoxKontrolovatAktualizace", true);
    f->addRow(CheckBoxPriUlozeniKontrolovatDuplicitu);
    f->addRow(CheckBoxKontrolovatAktualizace);
    ComboBoxPoklepanimNaPolozku = pojmenovat(new QComboBox, "ComboBoxPoklepanimNaPolozku");
    f->addRow(popisek("LabelPoklepanimNaPolozku"), ComboBoxPoklepanimNaPolozku);
    CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla =
        pojmenovat(new QCheckBox, "CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla", true);
    f->addRow(CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla);
    ButtonNastavitCenuPujceni = pojmenovat(new QPushButton, "ButtonNastavitCenuPujceni", true);
    ButtonNastavitCenuPujceni->setAutoDefault(false);
    f->addRow(radek({ButtonNastavitCenuPujceni}));
    CheckBoxPriHledaniIgnorovatDiakritiku = pojmenovat(new QCheckBox, "CheckBoxPriHledaniIgnorovatDiakritiku", true);
    f->addRow(CheckBoxPriHledaniIgnorovatDiakritiku);
}

void TFormNastaveniProgramu::vytvoritVychozi()
{
    QWidget *p = vytvoritStranku(TabItemVychoziHodnoty, "TabItemVychoziHodnoty");
    auto *l = new QVBoxLayout(p);
    TabControlVychoziHodnoty = pojmenovat(new QTabWidget, "TabControlVychoziHodnoty");
    l->addWidget(TabControlVychoziHodnoty);
    TabItemFilmy = pojmenovat(new QWidget, "TabItemFilmy", true);
    TabItemKnihy = pojmenovat(new QWidget, "TabItemKnihy", true);
    TabControlVychoziHodnoty->addTab(TabItemFilmy, QString());
    TabControlVychoziHodnoty->addTab(TabItemKnihy, QString());

    auto hodnoceni = [](QComboBox *c) {
        c->setEditable(true);
        for (int i = 10; i <= 100; i += 10)
            c->addItem(QString::number(i));
    };
    auto vlastni = [this](const char *name) {
        auto *c = pojmenovat(new HvezdyComboBox(&ImageListHvezdy, nullptr), name);
        for (int i = 0; i <= 5; ++i)
            c->addItem(QString::number(i));
        c->setMinimumWidth(110);
        return static_cast<QComboBox *>(c);
    };

    auto *f = new QFormLayout(TabItemFilmy);
    EditTypMedia = pojmenovat(new QLineEdit, "EditTypMedia");
    f->addRow(popisek("LabelTypMedia"), EditTypMedia);
    EditPocetDisku = pojmenovat(spin(true), "EditPocetDisku");
    f->addRow(popisek("LabelPocetDisku"), EditPocetDisku);
    ComboBoxHodnoceni = pojmenovat(new QComboBox, "ComboBoxHodnoceni");
    hodnoceni(ComboBoxHodnoceni);
    EditZpusobHodnoceni = pojmenovat(new QLineEdit, "EditZpusobHodnoceni");
    f->addRow(popisek("LabelHodnoceni"), radek({ComboBoxHodnoceni, popisek("LabelZpusobHodnoceni"), EditZpusobHodnoceni}));
    ComboBoxVlastniHodnoceni = vlastni("ComboBoxVlastniHodnoceni");
    f->addRow(popisek("LabelVlastniHodnoceni"), ComboBoxVlastniHodnoceni);
    for (auto [edit, name, label] : {std::tuple{&EditVydavatelstvi, "EditVydavatelstvi", "LabelVydavatelstvi"},
                                     {&EditZeme, "EditZeme", "LabelZeme"}, {&EditZvuk, "EditZvuk", "LabelZvuk"},
                                     {&EditFormatVidea, "EditFormatVidea", "LabelFormatVidea"},
                                     {&EditTitulky, "EditTitulky", "LabelTitulky"},
                                     {&EditCenaMedia, "EditCenaMedia", "LabelCenaMedia"},
                                     {&EditUmisteni, "EditUmisteni", "LabelUmisteni"}}) {
        *edit = pojmenovat(new QLineEdit, name);
        f->addRow(popisek(label), *edit);
    }
    EditCenaMedia->installEventFilter(this);
    ComboBoxRegion = pojmenovat(new QComboBox, "ComboBoxRegion");
    ComboBoxRegion->setEditable(true);
    for (int i = 1; i <= 10; ++i)
        ComboBoxRegion->addItem(QString::number(i));
    f->addRow(popisek("LabelRegion"), ComboBoxRegion);
    CheckBoxFilmSmenu = pojmenovat(new QCheckBox, "CheckBoxFilmSmenu", true);
    CheckBoxShlednuto = pojmenovat(new QCheckBox, "CheckBoxShlednuto", true);
    CheckBoxZasilatNovinky = pojmenovat(new QCheckBox, "CheckBoxZasilatNovinky", true);
    f->addRow(CheckBoxFilmSmenu);
    f->addRow(CheckBoxShlednuto);
    f->addRow(CheckBoxZasilatNovinky);

    auto *k = new QFormLayout(TabItemKnihy);
    ComboBoxHodnoceniKnihy = pojmenovat(new QComboBox, "ComboBoxHodnoceniKnihy");
    hodnoceni(ComboBoxHodnoceniKnihy);
    EditZpusobHodnoceniKnihy = pojmenovat(new QLineEdit, "EditZpusobHodnoceniKnihy");
    k->addRow(popisek("LabelHodnoceniKnihy"),
              radek({ComboBoxHodnoceniKnihy, popisek("LabelZpusobHodnoceniKnihy"), EditZpusobHodnoceniKnihy}));
    EditTypMediaKnihy = pojmenovat(new QLineEdit, "EditTypMediaKnihy");
    k->addRow(popisek("LabelTypMediaKnihy"), EditTypMediaKnihy);
    EditPocetVytiskuKnihy = pojmenovat(spin(true), "EditPocetVytiskuKnihy");
    k->addRow(popisek("LabelPocetVytiskuKnihy"), EditPocetVytiskuKnihy);
    for (auto [edit, name, label] : {std::tuple{&EditVazbaKnihy, "EditVazbaKnihy", "LabelVazbaKnihy"},
                                     {&EditUmisteniKnihy, "EditUmisteniKnihy", "LabelUmisteniKnihy"},
                                     {&EditKnizniFondKnihy, "EditKnizniFondKnihy", "LabelKnizniFondKnihy"},
                                     {&EditJazykKnihy, "EditJazykKnihy", "LabelJazykKnihy"}}) {
        *edit = pojmenovat(new QLineEdit, name);
        k->addRow(popisek(label), *edit);
    }
    ComboBoxVlastniHodnoceniKnihy = vlastni("ComboBoxVlastniHodnoceniKnihy");
    k->addRow(popisek("LabelVlastniHodnoceniKnihy"), ComboBoxVlastniHodnoceniKnihy);
    CheckBoxPrectenoKnihy = pojmenovat(new QCheckBox, "CheckBoxPrectenoKnihy", true);
    k->addRow(CheckBoxPrectenoKnihy);
}

void TFormNastaveniProgramu::vytvoritVzhledTabulky()
{
    QWidget *p = vytvoritStranku(TabItemVzledTabulky, "TabItemVzledTabulky");
    auto *g = new QGridLayout(p);
    g->addWidget(popisek("LabelPozadi"), 0, 2);
    g->addWidget(popisek("LabelUkazka"), 0, 3);
    int r = 1;
    for (const char *stav : Stavy) {
        const QString s = QLatin1String(stav);
        g->addWidget(popisek(qPrintable(QStringLiteral("clLabel") + s)), r, 0);
        auto *text = pojmenovat(new ColorEdit, qPrintable(QStringLiteral("ColorEdit") + s));
        auto *pozadi = pojmenovat(new ColorEdit, qPrintable(QStringLiteral("ColorEdit") + s + QStringLiteral("Pozadi")));
        auto *ukazka = pojmenovat(new QLineEdit, qPrintable(QStringLiteral("Edit") + s + QStringLiteral("Ukazka")));
        ukazka->setReadOnly(true);
        ukazka->setText(QStringLiteral("Abc 123"));
        ColorEditStavu.insert(s, text);
        ColorEditStavuPozadi.insert(s, pozadi);
        EditUkazka.insert(s, ukazka);
        g->addWidget(text, r, 1);
        g->addWidget(pozadi, r, 2);
        g->addWidget(ukazka, r, 3);
        ++r;
    }
    ColorEditLicheRadky = pojmenovat(new ColorEdit, "ColorEditLicheRadky");
    CheckBoxLichePouzit = pojmenovat(new QCheckBox, "CheckBoxLichePouzit", true);
    g->addWidget(popisek("LabelLicheRadky"), r, 0);
    g->addWidget(ColorEditLicheRadky, r, 1);
    g->addWidget(CheckBoxLichePouzit, r++, 2);
    ColorEditSudeRadky = pojmenovat(new ColorEdit, "ColorEditSudeRadky");
    CheckBoxSudePouzit = pojmenovat(new QCheckBox, "CheckBoxSudePouzit", true);
    g->addWidget(popisek("LabelSudeRadky"), r, 0);
    g->addWidget(ColorEditSudeRadky, r, 1);
    g->addWidget(CheckBoxSudePouzit, r++, 2);
    ColorEditNeaktivniBarvaVyberu = pojmenovat(new ColorEdit, "ColorEditNeaktivniBarvaVyberu");
    g->addWidget(popisek("LabelNeaktivniBarvaVyberu"), r, 0);
    g->addWidget(ColorEditNeaktivniBarvaVyberu, r++, 1);
    ColorEditVyber = pojmenovat(new ColorEdit, "ColorEditVyber");
    g->addWidget(popisek("LabelVyber"), r, 0);
    g->addWidget(ColorEditVyber, r++, 1);
    CheckBoxZvyraznitSloupceDleRazeni = pojmenovat(new QCheckBox, "CheckBoxZvyraznitSloupceDleRazeni", true);
    g->addWidget(CheckBoxZvyraznitSloupceDleRazeni, r++, 0, 1, 4);
    ColorEditBarvaZvyrazneni = pojmenovat(new ColorEdit, "ColorEditBarvaZvyrazneni");
    g->addWidget(popisek("LabelBarvaZvyrazneni"), r, 0);
    g->addWidget(ColorEditBarvaZvyrazneni, r++, 1);
    CheckBoxPovolitPretazeniSloupcu = pojmenovat(new QCheckBox, "CheckBoxPovolitPretazeniSloupcu", true);
    g->addWidget(CheckBoxPovolitPretazeniSloupcu, r++, 0, 1, 4);
    CheckBoxZobrazitMrizku = pojmenovat(new QCheckBox, "CheckBoxZobrazitMrizku", true);
    g->addWidget(CheckBoxZobrazitMrizku, r++, 0, 1, 4);
    CheckBoxPovolitSkrytiSloupcuPretazenim = pojmenovat(new QCheckBox, "CheckBoxPovolitSkrytiSloupcuPretazenim", true);
    g->addWidget(CheckBoxPovolitSkrytiSloupcuPretazenim, r++, 0, 1, 4);
    EditVyskaRadkuVTabulce = pojmenovat(spin(), "EditVyskaRadkuVTabulce");
    g->addWidget(popisek("LabelVyskaRadkuVTabulce"), r, 0);
    g->addWidget(EditVyskaRadkuVTabulce, r++, 1);
    ComboBoxVMiniaturachZobrazit = pojmenovat(new QComboBox, "ComboBoxVMiniaturachZobrazit");
    g->addWidget(popisek("LabelVMiniaturachZobrazit"), r, 0);
    g->addWidget(ComboBoxVMiniaturachZobrazit, r++, 1, 1, 2);
}

void TFormNastaveniProgramu::vytvoritImport()
{
    QWidget *p = vytvoritStranku(TabItemImport, "TabItemImport");
    auto *l = new QVBoxLayout(p);
    auto *tabs = pojmenovat(new QTabWidget, "TabControlImport");
    l->addWidget(tabs);
    auto strana = [&](bool knihy) {
        auto *w = pojmenovat(new QWidget, knihy ? "TabSheetImportKnihy" : "TabSheetImportFilmy", true);
        tabs->addTab(w, QString());
        auto *f = new QFormLayout(w);
        auto *db = pojmenovat(new QComboBox, knihy ? "ComboBoxDatabazeImportKnihy" : "ComboBoxDatabazeImport");
        f->addRow(popisek(knihy ? "LabelVychoziDatabazeImportKnihy" : "LabelVychoziDatabazeImport"), db);
        // The picture search and its prefix are kept but never shown.
        auto *najdi = pojmenovat(new QComboBox, knihy ? "ComboBoxNajdiObalKnihy" : "ComboBoxNajdiObal");
        auto *prefix = pojmenovat(new QLineEdit, knihy ? "EditPrefixKnihy" : "EditPrefix");
        QLabel *ln = popisek(knihy ? "LabelVychoziNajdiObalKnihy" : "LabelVychoziNajdiObal");
        QLabel *lp = popisek(knihy ? "LabelPrefixKnihy" : "LabelPrefix");
        f->addRow(ln, najdi);
        f->addRow(lp, prefix);
        for (QWidget *h : {static_cast<QWidget *>(najdi), static_cast<QWidget *>(prefix), static_cast<QWidget *>(ln),
                           static_cast<QWidget *>(lp)})
            h->hide();
        (knihy ? ComboBoxDatabazeImportKnihy : ComboBoxDatabazeImport) = db;
        (knihy ? ComboBoxNajdiObalKnihy : ComboBoxNajdiObal) = najdi;
        (knihy ? EditPrefixKnihy : EditPrefix) = prefix;
    };
    strana(false);
    strana(true);
    auto *ua = new QLabel(QStringLiteral("User Agent"));
    ComboBoxUserAgent = pojmenovat(new QComboBox, "ComboBoxUserAgent");
    ComboBoxUserAgent->setEditable(true);
    ComboBoxUserAgent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SpeedButtonZjistitUserAgent = pojmenovat(new QToolButton, "SpeedButtonZjistitUserAgent");
    SpeedButtonZjistitUserAgent->setText(QStringLiteral("?"));
    auto *radekUa = new QHBoxLayout;
    radekUa->addWidget(ua);
    radekUa->addWidget(ComboBoxUserAgent, 1);
    radekUa->addWidget(SpeedButtonZjistitUserAgent);
    l->addLayout(radekUa);
    l->addStretch();
}

void TFormNastaveniProgramu::vytvoritDatabaze()
{
    QWidget *p = vytvoritStranku(TabItemDatabaze, "TabItemDatabaze");
    auto *f = new QFormLayout(p);
    ComboBoxUkladatObrazky = pojmenovat(new QComboBox, "ComboBoxUkladatObrazky");
    f->addRow(popisek("LabelUkladatObrazky"), ComboBoxUkladatObrazky);
    EditAdresarObrazky = pojmenovat(new QLineEdit, "EditAdresarObrazky");
    // Set by its button only, so the folder test runs on whole paths.
    EditAdresarObrazky->setReadOnly(true);
    EditAdresarObrazkyButton = pojmenovat(new QToolButton, "EditAdresarObrazkyButton", true);
    auto *slozka = new QWidget;
    auto *sl = new QHBoxLayout(slozka);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(EditAdresarObrazky, 1);
    sl->addWidget(EditAdresarObrazkyButton);
    f->addRow(popisek("LabelAdresarObrazky"), slozka);
    CheckBoxOptimalizovatDatabaziPriVypnutiProgramu =
        pojmenovat(new QCheckBox, "CheckBoxOptimalizovatDatabaziPriVypnutiProgramu", true);
    f->addRow(CheckBoxOptimalizovatDatabaziPriVypnutiProgramu);
    EditUpozornitNaZalohuStarsi = pojmenovat(spin(), "EditUpozornitNaZalohuStarsi");
    f->addRow(popisek("LabelUpozornitNaZalohuStarsi"), radek({EditUpozornitNaZalohuStarsi, popisek("LabelDni2")}));
    CheckBoxSpustitDialogZalohovani = pojmenovat(new QCheckBox, "CheckBoxSpustitDialogZalohovani", true);
    f->addRow(CheckBoxSpustitDialogZalohovani);
    for (auto [b, name] : {std::pair{&LabelUlozitVsechnyObrazkyDoDatabaze, "LabelUlozitVsechnyObrazkyDoDatabaze"},
                           {&LabelUlozitVsechnyObrazkyNaDisk, "LabelUlozitVsechnyObrazkyNaDisk"},
                           {&ButtonLabelZmenitCestuKObrazkumUVsechZaznamu, "ButtonLabelZmenitCestuKObrazkumUVsechZaznamu"}}) {
        *b = pojmenovat(new QToolButton, name, true);
        (*b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        f->addRow(*b);
    }
    connect(LabelUlozitVsechnyObrazkyDoDatabaze, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyDoDatabazeClick);
    connect(LabelUlozitVsechnyObrazkyNaDisk, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyNaDiskClick);
    connect(ButtonLabelZmenitCestuKObrazkumUVsechZaznamu, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::ButtonLabelZmenitCestuKObrazkumUVsechZaznamuClick);
}

void TFormNastaveniProgramu::vytvoritSloupce()
{
    // Items, lock boxes and fixed-column fields of the seven grids.
    static const std::pair<const char *, const char *> popisky[] = {
        {"LabelDatabaze", "Databaze"}, {"LabelDatabazeKnihy", "DatabazeKnihy"}, {"LabelKontakty", "Kontakty"},
        {"LabelPujceni", "Pujceni"}, {"LabelRezervace", "Rezervace"}, {"LabelHerci", "Herci"},
        {"LabelAutori", "Autori"}};
    QWidget **polozky[] = {&TabItemTabulkaDatabaze, &TabItemTabulkaDatabazeKnihy, &TabItemTabulkaKontakty,
                           &TabItemTabulkaPujceni, &TabItemTabulkaRezervace, &TabItemTabulkaHerci,
                           &TabItemTabulkaAutori};
    static const char *const nazvy[] = {"TabItemTabulkaDatabaze", "TabItemTabulkaDatabazeKnihy",
                                        "TabItemTabulkaKontakty", "TabItemTabulkaPujceni", "TabItemTabulkaRezervace",
                                        "TabItemTabulkaHerci", "TabItemTabulkaAutori"};
    int i = 0;
    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        QWidget *p = vytvoritStranku(*polozky[i], nazvy[i]);
        const QString seznam = QLatin1String(popisky[i].second);
        auto *l = new QVBoxLayout(p);
        l->addWidget(popisek(popisky[i].first));
        auto *list = pojmenovat(new QListWidget, cp.checkList);
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setGridSize(QSize(150, 20));
        list->setMinimumHeight(200);
        l->addWidget(list, 1);
        auto *pocet = pojmenovat(spin(), cp.fixedField);
        l->addWidget(radek({popisek(qPrintable(QStringLiteral("LabelPrvni") + seznam)), pocet,
                            popisek(qPrintable(QStringLiteral("LabelSloupceZamknout") + seznam))}));
        auto *zamek = pojmenovat(new QCheckBox, cp.lockBox, true);
        l->addWidget(zamek);
        CheckListBox.insert(cp.page, list);
        CheckBoxZamezit.insert(cp.page, zamek);
        EditZamknoutSloupce.insert(cp.page, pocet);
        ++i;
    }
}

void TFormNastaveniProgramu::vytvoritDetail()
{
    QWidget *p = vytvoritStranku(TabItemNastaveniDetailu, "TabItemNastaveniDetailu");
    auto *l = new QVBoxLayout(p);
    auto *tabs = pojmenovat(new QTabWidget, "TabControlNastaveniDetailu");
    l->addWidget(tabs);
    for (bool knihy : {false, true}) {
        const QString k = knihy ? QStringLiteral("Knihy") : QString();
        const auto [g, list, nahled] =
            vytvoritListVzhledu(tabs, QStringLiteral("ListBoxVzhled") + k, QStringLiteral("ImageNahled") + k,
                                QStringLiteral("LabelVzhled") + k, 2);
        pojmenovat(g->parentWidget(), knihy ? "TabSheetNastaveniDetailuKnihy" : "TabSheetNastaveniDetailuFilmy", true);
        g->addWidget(popisek(qPrintable(QStringLiteral("LabelMaximalniSirka") + k)), 6, 0);
        g->addWidget(popisek(qPrintable(QStringLiteral("LabelMaximalniVyska") + k)), 7, 0);
        g->addWidget(popisek(qPrintable(QStringLiteral("LabelOkraj") + k)), 8, 0);
        for (int n = 0; n < 3; ++n) {
            g->addWidget(popisek(qPrintable(QStringLiteral("LabelObal%1").arg(n + 1) + k)), 5, n + 1);
            const QString suf = QString::number(n + 1);
            QSpinBox *s = pojmenovat(spin(), qPrintable((knihy ? QStringLiteral("EditSirkaKnihyObal") : QStringLiteral("EditSirkaObal")) + suf));
            QSpinBox *v = pojmenovat(spin(), qPrintable((knihy ? QStringLiteral("EditVyskaKnihyObal") : QStringLiteral("EditVyskaObal")) + suf));
            QSpinBox *o = pojmenovat(spin(), qPrintable((knihy ? QStringLiteral("EditOkrajKnihyObal") : QStringLiteral("EditOkrajObal")) + suf));
            (knihy ? EditSirkaKnihyObal : EditSirkaObal)[n] = s;
            (knihy ? EditVyskaKnihyObal : EditVyskaObal)[n] = v;
            (knihy ? EditOkrajKnihyObal : EditOkrajObal)[n] = o;
            g->addWidget(s, 6, n + 1);
            g->addWidget(v, 7, n + 1);
            g->addWidget(o, 8, n + 1);
        }
        int r = 9;
        QLineEdit **soubory[4];
        if (knihy) {
            soubory[0] = &EditCSSKnihy; soubory[1] = &EditHeaderKnihy; soubory[2] = &EditFooterKnihy; soubory[3] = &EditMainKnihy;
        } else {
            soubory[0] = &EditCSS; soubory[1] = &EditHeader; soubory[2] = &EditFooter; soubory[3] = &EditMain;
        }
        const char *const druhy[] = {"CSS", "Header", "Footer", "Main"};
        for (int n = 0; n < 4; ++n) {
            const QString d = QLatin1String(druhy[n]);
            QLabel *lab = popisek(qPrintable(knihy ? QStringLiteral("Label") + d + QStringLiteral("Knihy")
                                                   : QStringLiteral("LabelFilmy") + d));
            auto *e = pojmenovat(new QLineEdit, qPrintable(QStringLiteral("Edit") + d + k));
            // The fields name files of the chosen theme only; they are not typed into.
            e->setReadOnly(true);
            QAction *a = e->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
            a->setObjectName(QStringLiteral("Edit") + d + k + QStringLiteral("SubEditButton0"));
            connect(a, &QAction::triggered, this, [e] { OtevritKUprave(e->text()); });
            *soubory[n] = e;
            g->addWidget(lab, r, 0);
            g->addWidget(e, r++, 1, 1, 3);
        }
        auto *obal = pojmenovat(new QLineEdit, knihy ? "EditUniverzalniObalKnihy" : "EditUniverzalniObal");
        QAction *a = obal->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
        a->setObjectName(obal->objectName() + QStringLiteral("SubEditButton0"));
        connect(a, &QAction::triggered, this, &TFormNastaveniProgramu::EditUniverzalniObalSubEditButton0Click);
        auto *obrazek = pojmenovat(new QLabel, knihy ? "ImageUniverzalniObalKnihy" : "ImageUniverzalniObal");
        obrazek->setFixedSize(60, 80);
        g->addWidget(popisek(knihy ? "LabelUniverzalniObalKnihy" : "LabelUniverzalniObal"), r, 0);
        g->addWidget(obal, r, 1, 1, 2);
        g->addWidget(obrazek, r, 3);
        (knihy ? ListBoxVzhledKnihy : ListBoxVzhled) = list;
        (knihy ? ImageNahledKnihy : ImageNahled) = nahled;
        (knihy ? EditUniverzalniObalKnihy : EditUniverzalniObal) = obal;
        (knihy ? ImageUniverzalniObalKnihy : ImageUniverzalniObal) = obrazek;
    }
}

void TFormNastaveniProgramu::vytvoritPostu()
{
    QWidget *p = vytvoritStranku(TabItemNastaveniPosty, "TabItemNastaveniPosty");
    auto *l = new QVBoxLayout(p);
    auto *f = new QFormLayout;
    l->addLayout(f);
    EditEmail = pojmenovat(new QLineEdit, "EditEmail");
    f->addRow(popisek("LebelEmail"), EditEmail);
    EditSMTPServer = pojmenovat(new QLineEdit, "EditSMTPServer");
    f->addRow(popisek("LabelSMTPServer"), EditSMTPServer);
    EditPort = pojmenovat(spin(), "EditPort");
    f->addRow(popisek("LabelPort"), EditPort);
    EditUzivatelskeJmeno = pojmenovat(new QLineEdit, "EditUzivatelskeJmeno");
    f->addRow(popisek("LabelUzivatelskeJmeno"), EditUzivatelskeJmeno);
    EditHeslo = pojmenovat(new QLineEdit, "EditHeslo");
    EditHeslo->setEchoMode(QLineEdit::Password);
    f->addRow(popisek("LabelHeslo"), EditHeslo);

    TabControlNastaveniPostyVzhled = pojmenovat(new QTabWidget, "TabControlNastaveniPostyVzhled");
    l->addWidget(TabControlNastaveniPostyVzhled);
    for (bool knihy : {false, true}) {
        const QString k = knihy ? QStringLiteral("Knihy") : QString();
        const auto [g, list, nahled] = vytvoritListVzhledu(
            TabControlNastaveniPostyVzhled, QStringLiteral("ListBoxVzhledPosta") + k,
            QStringLiteral("ImageNahledPosta") + k, QStringLiteral("LabelVzhledPosta") + k, 1);
        pojmenovat(g->parentWidget(), knihy ? "TabSheetNastaveniPostyVzhledKnihy" : "TabSheetNastaveniPostyVzhledFilmy", true);
        int r = 1;
        for (const char *soubor : {"CSS", "Header", "Footer", "Main"}) {
            const QString name = QStringLiteral("SpeedButtonPosta") + (knihy ? QStringLiteral("Knihy") : QStringLiteral("Filmy")) +
                                 QLatin1String(soubor);
            auto *b = pojmenovat(new QToolButton, qPrintable(name));
            b->setText(QLatin1String(soubor));
            g->addWidget(b, r++, 2);
            connect(b, &QToolButton::clicked, this, [this, knihy, soubor] { otevritSouborVzhleduPosty(knihy, soubor); });
        }
        (knihy ? ListBoxVzhledPostaKnihy : ListBoxVzhledPosta) = list;
        (knihy ? ImageNahledPostaKnihy : ImageNahledPosta) = nahled;
    }
    // The books sheet is shown only when an opener selects it.
    TabControlNastaveniPostyVzhled->setTabVisible(1, false);
}

void TFormNastaveniProgramu::vytvoritVlastniHodnoty()
{
    QWidget *p = vytvoritStranku(TabItemVlastniHodnoty, "TabItemVlastniHodnoty");
    auto *l = new QVBoxLayout(p);
    auto *tabs = pojmenovat(new QTabWidget, "TabControlVlastniHodnoty");
    l->addWidget(tabs);
    auto *filmy = pojmenovat(new QWidget, "TabSheetVlastniHodnotyFilmy", true);
    auto *knihy = pojmenovat(new QWidget, "TabSheetVlastniHodnotyKnihy", true);
    tabs->addTab(filmy, QString());
    tabs->addTab(knihy, QString());
    auto *f = new QFormLayout(filmy);
    f->addRow(popisek("LabelNastaveniNazvuVlastnichPolozek"));
    EditVlastniPole1 = pojmenovat(new QLineEdit, "EditVlastniPole1");
    EditVlastniPole2 = pojmenovat(new QLineEdit, "EditVlastniPole2");
    EditVlastniPole3 = pojmenovat(new QLineEdit, "EditVlastniPole3");
    EditVlastniCheckBox = pojmenovat(new QLineEdit, "EditVlastniCheckBox");
    f->addRow(popisek("LabelVlastniPole1"), EditVlastniPole1);
    f->addRow(popisek("LabelVlastniPole2"), EditVlastniPole2);
    f->addRow(popisek("LabelVlastniPole3"), EditVlastniPole3);
    f->addRow(popisek("LabelVlastniCheckBox"), EditVlastniCheckBox);
    auto *k = new QFormLayout(knihy);
    k->addRow(popisek("LabelNastaveniNazvuVlastnichPolozekKnihy"));
    for (int i = 0; i < 6; ++i) {
        EditVlastniPoleKnihy[i] = pojmenovat(new QLineEdit, qPrintable(QStringLiteral("EditVlastniPole%1Knihy").arg(i + 1)));
        k->addRow(popisek(qPrintable(QStringLiteral("LabelVlastniPole%1Knihy").arg(i + 1))), EditVlastniPoleKnihy[i]);
    }
    EditVlastniCheckBoxKnihy = pojmenovat(new QLineEdit, "EditVlastniCheckBoxKnihy");
    k->addRow(popisek("LabelVlastniCheckBoxKnihy"), EditVlastniCheckBoxKnihy);
}

// ---- Change actions ---------------------------------------------------------------

void TFormNastaveniProgramu::vytvoritTabulkuPoli()
{
    using D = DruhPole;
    auto radek = [this](const QString &klic, QWidget *w, D druh, int stranka, bool hned = true) -> PoleNastaveni & {
        m_pole.push_back({klic, w, druh, stranka, hned, {}, {}});
        return m_pole.back();
    };
    auto k = [](const char *klic) { return QString::fromLatin1(klic); };
    auto t = [](const char *klic) { return Texty::text(Sekce, QString::fromLatin1(klic)); };
    auto index = [&](const char *klic, QComboBox *c, int stranka, std::function<QStringList()> polozky) {
        radek(k(klic), c, D::IndexKomba, stranka).polozky = std::move(polozky);
    };

    // 0. General
    for (auto [c, klic] : {std::pair{CheckBoxPriUlozeniPrevadetZanrNaMalaPismena, "PriUlozeniPrevadetZanrNaMalaPismena"},
                           {CheckBoxPriUlozeniPrevadetNazevFilmuNaVelkaPismena, "PriUlozeniPrevadetNazevFilmuNaVelkaPismena"},
                           {CheckBoxPoVraceniMediaSmazatZaznam, "PoVraceniMediaSmazatZaznam"},
                           {CheckBoxPriUlozeniKontrolovatDuplicitu, "PriUlozeniKontrolovatDuplicitu"},
                           {CheckBoxKontrolovatAktualizace, "KontrolovatAktualizace"},
                           {CheckBoxVDialoguPujceniVraceniPouzivatPouzeCisla, "VDialoguPujceniVraceniPouzivatPouzeCisla"},
                           {CheckBoxPriHledaniIgnorovatDiakritiku, "IgnorovatDiakritiku"}})
        radek(k(klic), c, D::Zaskrtnuti, 0);
    radek(k("VypujcitNa"), EditVypujcitNa, D::Cislo, 0);
    radek(k("Novinka"), EditNovinka, D::Cislo, 0);
    index("ImportNahrazovatUdaje", ComboBoxImportNahrazovatUdaje, 0,
          [t] { return QStringList{t("AktualizovatVse"), t("AktualizovatPrazdne")}; });
    index("PriImportu", ComboBoxPriImportu, 0,
          [t] { return QStringList{t("PriImportuVlozitDoCiselniku"), t("PriImportuNeplnitCiselniky")}; });
    index("PriEditaciUdaju", ComboBoxPriEditaciUdaju, 0,
          [t] { return QStringList{t("PriEditaciUdajuVlozitDoCiselniku"), t("PriEditaciUdajuNeplnitCiselniky")}; });
    index("PoklepanimNaPolozku", ComboBoxPoklepanimNaPolozku, 0,
          [t] { return QStringList{t("EditovatUdaje"), t("OtevritDetail")}; });
    index("VelikostIkon", ComboBoxVelikostIkon, 0, [] {
        return QStringList{QStringLiteral("16x16"), QStringLiteral("24x24"), QStringLiteral("32x32"), QStringLiteral("48x48")};
    });

    // 1. Defaults of new records: taken at Save.
    for (auto [e, klic] : {std::pair{EditTypMedia, "VychoziTypMedia"}, {EditVydavatelstvi, "VychoziVydavatelstvi"},
                           {EditZeme, "VychoziZeme"}, {EditZvuk, "VychoziZvuk"}, {EditFormatVidea, "VychoziFormatVidea"},
                           {EditTitulky, "VychoziTitulky"}, {EditCenaMedia, "VychoziCenaMedia"},
                           {EditUmisteni, "VychoziUmisteni"}, {EditTypMediaKnihy, "VychoziTypMediaKnihy"},
                           {EditVazbaKnihy, "VychoziVazbaKnihy"}, {EditUmisteniKnihy, "VychoziUmisteniKnihy"},
                           {EditKnizniFondKnihy, "VychoziKnizniFondKnihy"}, {EditJazykKnihy, "VychoziJazykKnihy"}})
        radek(k(klic), e, D::Text, 1, false);
    radek(k("VychoziPocetDisku"), EditPocetDisku, D::CisloText, 1, false);
    radek(k("VychoziPocetVytiskuKnihy"), EditPocetVytiskuKnihy, D::CisloText, 1, false);
    radek(k("VychoziHodnoceni"), ComboBoxHodnoceni, D::TextKomba, 1, false);
    radek(k("VychoziHodnoceniKnihy"), ComboBoxHodnoceniKnihy, D::TextKomba, 1, false);
    radek(k("VychoziRegion"), ComboBoxRegion, D::TextKomba, 1, false);
    radek(k("VychoziVlastniHodnoceni"), ComboBoxVlastniHodnoceni, D::IndexKomba, 1, false);
    radek(k("VychoziVlastniHodnoceniKnihy"), ComboBoxVlastniHodnoceniKnihy, D::IndexKomba, 1, false);
    for (auto [c, klic] : {std::pair{CheckBoxFilmSmenu, "VychoziFilmSmenu"}, {CheckBoxShlednuto, "VychoziShlednuto"},
                           {CheckBoxZasilatNovinky, "VychoziZasilatNovinky"}, {CheckBoxPrectenoKnihy, "VychoziPrectenoKnihy"}})
        radek(k(klic), c, D::Zaskrtnuti, 1, false);
    radek(k("ZpusobHodnoceni"), EditZpusobHodnoceni, D::Text, 1);
    radek(k("ZpusobHodnoceniKnihy"), EditZpusobHodnoceniKnihy, D::Text, 1);

    // 2. Grid look
    for (const char *stav : Stavy)
        for (const bool pozadi : {false, true})
            radek(QStringLiteral("cl") + QLatin1String(stav) + (pozadi ? QStringLiteral("Pozadi") : QString()),
                  (pozadi ? ColorEditStavuPozadi : ColorEditStavu).value(QLatin1String(stav)), D::Barva, 2);
    for (auto [e, klic] : {std::pair{ColorEditLicheRadky, "clLicheRadky"}, {ColorEditSudeRadky, "clSudeRadky"},
                           {ColorEditNeaktivniBarvaVyberu, "clNeaktivniVyber"}, {ColorEditVyber, "clVyber"},
                           {ColorEditBarvaZvyrazneni, "clZvyraznitSloupceDleRazeni"}})
        radek(k(klic), e, D::Barva, 2);
    for (auto [c, klic] : {std::pair{CheckBoxLichePouzit, "PouzitLicheRadky"}, {CheckBoxSudePouzit, "PouzitSudeRadky"},
                           {CheckBoxZvyraznitSloupceDleRazeni, "ZvyraznitSloupceDleRazeni"},
                           {CheckBoxPovolitPretazeniSloupcu, "PovolitPretazeniSloupcu"},
                           {CheckBoxZobrazitMrizku, "ZobrazitMrizku"},
                           {CheckBoxPovolitSkrytiSloupcuPretazenim, "PovolitSkrytiSloupcuPretazenim"}})
        radek(k(klic), c, D::Zaskrtnuti, 2);
    radek(k("VyskaRadkuVTabulce"), EditVyskaRadkuVTabulce, D::Cislo, 2);
    index("VMiniaturachZobrazit", ComboBoxVMiniaturachZobrazit, 2, [] {
        const QString g = QStringLiteral("DBGRIDDATABAZE");
        return QStringList{Texty::text(g, u"Obal"), Texty::text(g, u"Obal2"), Texty::text(g, u"Obal3")};
    });

    // 3. Import
    for (auto [c, klic] : {std::pair{ComboBoxDatabazeImport, "VychoziDatabazeImport"},
                           {ComboBoxDatabazeImportKnihy, "VychoziDatabazeImportKnihy"},
                           {ComboBoxNajdiObal, "VychoziNajdiObal"}, {ComboBoxNajdiObalKnihy, "VychoziNajdiObalKnihy"},
                           {ComboBoxUserAgent, "UserAgent"}})
        radek(k(klic), c, D::TextKomba, 3);
    radek(k("VychoziPrefix"), EditPrefix, D::Zastupny, 3).vzor = [t] { return t("Prefix"); };
    radek(k("VychoziPrefixKnihy"), EditPrefixKnihy, D::Zastupny, 3).vzor = [t] { return t("PrefixKnihy"); };

    // 4. Catalogue
    index("UkladatObrazky", ComboBoxUkladatObrazky, 4, [t] { return QStringList{t("NaDisk"), t("DoDatabaze")}; });
    radek(k("OptimalizovatDatabaziPriVypnutiProgramu"), CheckBoxOptimalizovatDatabaziPriVypnutiProgramu, D::Zaskrtnuti, 4);
    radek(k("SpustitDialogZalohovani"), CheckBoxSpustitDialogZalohovani, D::Zaskrtnuti, 4);
    radek(k("UpozornitNaZalohuStarsi"), EditUpozornitNaZalohuStarsi, D::Cislo, 4);

    // 5..11. Columns of the grids
    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        radek(QStringLiteral("ZamknoutSloupce") + QLatin1String(cp.list), CheckBoxZamezit.value(cp.page), D::Zaskrtnuti, cp.page);
        radek(QStringLiteral("PocetZamknutychSloupcu") + QLatin1String(cp.list), EditZamknoutSloupce.value(cp.page),
              D::Cislo, cp.page);
    }

    // 12. Detail pages: cover sizes
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        radek(QStringLiteral("SirkaObal") + n, EditSirkaObal[i], D::Cislo, 12);
        radek(QStringLiteral("Vyskaobal") + n, EditVyskaObal[i], D::Cislo, 12);
        radek(QStringLiteral("OkrajObal") + n, EditOkrajObal[i], D::Cislo, 12);
        radek(QStringLiteral("SirkaKnihyObal") + n, EditSirkaKnihyObal[i], D::Cislo, 12);
        radek(QStringLiteral("VyskaKnihyObal") + n, EditVyskaKnihyObal[i], D::Cislo, 12);
        radek(QStringLiteral("OkrajKnihyObal") + n, EditOkrajKnihyObal[i], D::Cislo, 12);
    }

    // 13. E-mail (the password has its own sealing at Save)
    radek(k("Email"), EditEmail, D::Text, 13, false);
    radek(k("SMTPServer"), EditSMTPServer, D::Text, 13, false);
    radek(k("UzivatelskeJmeno"), EditUzivatelskeJmeno, D::Text, 13, false);
    radek(k("Port"), EditPort, D::Cislo, 13);

    // 14. Custom captions: empty shows the editing forms' caption.
    radek(k("VlastniPole1"), EditVlastniPole1, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 1); };
    radek(k("VlastniPole2"), EditVlastniPole2, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 2); };
    radek(k("VlastniPole3"), EditVlastniPole3, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 3); };
    radek(k("VlastniCheckBox"), EditVlastniCheckBox, D::Zastupny, 14).vzor = [] { return zastupnyText(false, 0); };
    for (int i = 0; i < 6; ++i)
        radek(QStringLiteral("VlastniPole%1Knihy").arg(i + 1), EditVlastniPoleKnihy[i], D::Zastupny, 14).vzor =
            [i] { return zastupnyText(true, i + 1); };
    radek(k("VlastniCheckBoxKnihy"), EditVlastniCheckBoxKnihy, D::Zastupny, 14).vzor = [] { return zastupnyText(true, 0); };
}

QVariant TFormNastaveniProgramu::hodnotaPole(const PoleNastaveni &p) const
{
    switch (p.druh) {
    case DruhPole::Zaskrtnuti: return static_cast<QCheckBox *>(p.ovladac)->isChecked();
    case DruhPole::Cislo: return static_cast<QSpinBox *>(p.ovladac)->value();
    case DruhPole::CisloText: return static_cast<QSpinBox *>(p.ovladac)->text();
    case DruhPole::Text: return static_cast<QLineEdit *>(p.ovladac)->text();
    case DruhPole::TextKomba: return static_cast<QComboBox *>(p.ovladac)->currentText();
    case DruhPole::IndexKomba: return static_cast<QComboBox *>(p.ovladac)->currentIndex();
    case DruhPole::Barva: return static_cast<ColorEdit *>(p.ovladac)->selectedColor();
    case DruhPole::Zastupny:
        return SettingsPages::placeholderValue(static_cast<QLineEdit *>(p.ovladac)->text(), p.vzor());
    }
    return {};
}

void TFormNastaveniProgramu::zobrazitPole(const PoleNastaveni &p, const QVariant &v)
{
    switch (p.druh) {
    case DruhPole::Zaskrtnuti: static_cast<QCheckBox *>(p.ovladac)->setChecked(v.toBool()); break;
    case DruhPole::Cislo: static_cast<QSpinBox *>(p.ovladac)->setValue(v.toInt()); break;
    case DruhPole::CisloText: static_cast<QSpinBox *>(p.ovladac)->setValue(v.toString().toInt()); break;
    case DruhPole::Text: static_cast<QLineEdit *>(p.ovladac)->setText(v.toString()); break;
    case DruhPole::TextKomba: static_cast<QComboBox *>(p.ovladac)->setCurrentText(v.toString()); break;
    case DruhPole::IndexKomba: {
        auto *c = static_cast<QComboBox *>(p.ovladac);
        if (p.polozky) {
            naplnitKombo(c, p.polozky(), v.toInt());
        } else {
            const int i = v.toInt();
            c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
        }
        break;
    }
    case DruhPole::Barva: static_cast<ColorEdit *>(p.ovladac)->setSelectedColor(v.value<QColor>()); break;
    case DruhPole::Zastupny: {
        const QString text = v.toString();
        static_cast<QLineEdit *>(p.ovladac)->setText(text.isEmpty() ? p.vzor() : text);
        break;
    }
    }
}

void TFormNastaveniProgramu::propojitZmeny()
{
    // A change of a control whose setting takes effect at once goes to the program's values.
    for (size_t i = 0; i < m_pole.size(); ++i) {
        const PoleNastaveni &p = m_pole[i];
        if (!p.hned)
            continue;
        auto zmena = [this, i] {
            const PoleNastaveni &p = m_pole[i];
            // A combo emptied while its items are rebuilt has no index: that changes no value.
            if (p.druh == DruhPole::IndexKomba && static_cast<QComboBox *>(p.ovladac)->currentIndex() < 0)
                return;
            NastavitHodnotu(Nastaveni, p.klic, hodnotaPole(p));
        };
        switch (p.druh) {
        case DruhPole::Zaskrtnuti: connect(static_cast<QCheckBox *>(p.ovladac), &QCheckBox::toggled, this, zmena); break;
        case DruhPole::Cislo:
        case DruhPole::CisloText:
            connect(static_cast<QSpinBox *>(p.ovladac), &QSpinBox::valueChanged, this, zmena);
            break;
        case DruhPole::Text:
        case DruhPole::Zastupny:
            connect(static_cast<QLineEdit *>(p.ovladac), &QLineEdit::textChanged, this, zmena);
            break;
        case DruhPole::TextKomba:
            connect(static_cast<QComboBox *>(p.ovladac), &QComboBox::currentTextChanged, this, zmena);
            break;
        case DruhPole::IndexKomba:
            connect(static_cast<QComboBox *>(p.ovladac), &QComboBox::currentIndexChanged, this, zmena);
            break;
        case DruhPole::Barva:
            connect(static_cast<ColorEdit *>(p.ovladac), &ColorEdit::selectedColorChanged, this, zmena);
            break;
        }
    }

    // What follows some of those changes.
    connect(ComboBoxVMiniaturachZobrazit, &QComboBox::currentIndexChanged, this, [](int i) {
        if (i >= 0)
            Databaze::ObnovitMiniatury = true;
    });
    for (const char *stav : Stavy) {
        const QString s = QLatin1String(stav);
        for (bool pozadi : {false, true})
            connect((pozadi ? ColorEditStavuPozadi : ColorEditStavu).value(s), &ColorEdit::selectedColorChanged, this,
                    [this, s] { obnovitUkazku(s); });
    }

    // Theme lists.
    for (QListWidget *l : {ListBoxVzhled, ListBoxVzhledKnihy, ListBoxVzhledPosta, ListBoxVzhledPostaKnihy})
        connect(l, &QListWidget::itemClicked, this, [this, l] { vybratVzhled(l); });

    connect(ComboBoxJazykovaMutace, &QComboBox::activated, this, &TFormNastaveniProgramu::ComboBoxJazykovaMutaceChange);
    connect(SpeedButtonZjistitUserAgent, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::SpeedButtonZjistitUserAgentClick);
    connect(EditAdresarObrazky, &QLineEdit::textChanged, this, &TFormNastaveniProgramu::EditAdresarObrazkyChange);
    connect(EditAdresarObrazkyButton, &QToolButton::clicked, this,
            &TFormNastaveniProgramu::EditAdresarObrazkySubEditButton0Click);
    connect(EditUniverzalniObal, &QLineEdit::textChanged, this, &TFormNastaveniProgramu::EditUniverzalniObalChange);
    connect(EditUniverzalniObalKnihy, &QLineEdit::textChanged, this,
            &TFormNastaveniProgramu::EditUniverzalniObalKnihyChange);

    // The loan price list is the main window's command.
    if (TmainForm *h = hlavni(); h && h->aPujcovne) {
        QAction *a = h->aPujcovne;
        ButtonNastavitCenuPujceni->setEnabled(a->isEnabled());
        connect(ButtonNastavitCenuPujceni, &QPushButton::clicked, a, &QAction::trigger);
    } else {
        ButtonNastavitCenuPujceni->setEnabled(false);
    }
}

void TFormNastaveniProgramu::obnovitUkazku(const QString &stav)
{
    QLineEdit *e = EditUkazka.value(stav);
    if (!e)
        return;
    const QColor pozadi = Nastaveni.*barvaStavu(stav, true);
    const QColor text = Nastaveni.*barvaStavu(stav, false);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, pozadi);
    pal.setColor(QPalette::Text, text);
    e->setPalette(pal);
}

bool TFormNastaveniProgramu::eventFilter(QObject *o, QEvent *e)
{
    if (o == EditCenaMedia && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        const QChar sep = DateHelper::decimalSeparator();
        for (QChar c : t)
            if (!SettingsPages::priceKeyAccepted(c, sep))
                return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---- Texts --------------------------------------------------------------------------

void TFormNastaveniProgramu::naplnitKombo(QComboBox *combo, const QStringList &items, int value)
{
    {
        const QSignalBlocker b(combo);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
    }
    // Selecting the stored item runs its change action as a user's choice would.
    if (value >= 0 && value < items.size())
        combo->setCurrentIndex(value);
}

void TFormNastaveniProgramu::Preloz()
{
    setWindowTitle(Texty::text(Sekce, QStringLiteral("FormNastaveniProgramu")));
    QHash<QString, std::pair<QString, QString>> jine;
    for (const JinyText &j : JineTexty)
        jine.insert(QLatin1String(j.prvek), {QLatin1String(j.sekce), QLatin1String(j.klic)});
    for (auto it = m_texty.cbegin(); it != m_texty.cend(); ++it) {
        const auto j = jine.value(it.key(), {Sekce, it.key()});
        const QString text = Texty::text(j.first, j.second);
        QObject *o = it.value();
        if (auto *l = qobject_cast<QLabel *>(o))
            l->setText(text);
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->setText(text);
        else if (auto *w = qobject_cast<QWidget *>(o)) {
            // A sheet of a tab strip: its tab's caption.
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                    tabs->setTabText(tabs->indexOf(w), text);
                    break;
                }
        }
    }
    qobject_cast<QLabel *>(prvek(QStringLiteral("LabelJazykovaMutace")))
        ->setText(Texty::text(Sekce, QStringLiteral("LabelJazykovaMutace")) + QStringLiteral(" (Language)"));
    const QString univerzalni = Texty::text(Sekce, QStringLiteral("LabelUniverzalniObal"));
    ImageUniverzalniObal->setToolTip(univerzalni);
    LabelAutor->setText(Texty::Autor());
    for (int i = 0; i < SettingsPages::PageCount; ++i)
        TabControlNastaveni->setTabText(i, Texty::text(Sekce, QString::fromLatin1(KliceStranek[i])));

    // Page list: the pages' captions.
    for (int i = 0; i < SettingsPages::PageCount; ++i)
        ListBoxNastaveni->item(i)->setText(TabControlNastaveni->tabText(i));

    // Settings shown in the language's words: the combos' items, the placeholders of the
    // custom captions and prefixes.
    for (const PoleNastaveni &p : m_pole)
        if ((p.druh == DruhPole::IndexKomba && p.polozky) || p.druh == DruhPole::Zastupny)
            zobrazitPole(p, HodnotaNastaveni(Nastaveni, StavDotazu, p.klic));

    naplnitSloupce();
}

void TFormNastaveniProgramu::naplnitSloupce()
{
    TmainForm *h = hlavni();
    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        QListWidget *list = CheckListBox.value(cp.page);
        list->hide();
        list->clear();
        ListGrid *grid = mrizka(h, cp.grid);
        if (grid) {
            QStringList tituly;
            QList<bool> viditelne;
            for (int i = 0; i < grid->pocetSloupcu(); ++i) {
                tituly.append(grid->sloupec(i).titulek);
                viditelne.append(grid->jeViditelny(i));
            }
            for (const SettingsPages::ColumnItem &item : SettingsPages::columnItems(tituly, viditelne)) {
                auto *it = new QListWidgetItem(item.text, list);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
            }
        }
        list->show();
    }
}

// ---- Pages -----------------------------------------------------------------------------

void TFormNastaveniProgramu::ZobrazitStranku(int index)
{
    if (index < 0 || index >= SettingsPages::PageCount)
        return;
    ListBoxNastaveni->setCurrentRow(index);
    for (int i = 0; i < TabControlNastaveni->count(); ++i)
        TabControlNastaveni->setTabVisible(i, false);
    TabControlNastaveni->setTabVisible(index, true);
    TabControlNastaveni->setCurrentIndex(index);
}

void TFormNastaveniProgramu::ListBoxNastaveniClick()
{
    TimerNastaveni->start();
}

void TFormNastaveniProgramu::TimerNastaveniTimer()
{
    TimerNastaveni->stop();
    ZobrazitStranku(ListBoxNastaveni->currentRow());
}

void TFormNastaveniProgramu::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_aktivovano)
        FormActivate();
}

void TFormNastaveniProgramu::FormActivate()
{
    // The pages are filled once: a later activation (after a picker closes) must not
    // overwrite what the user has typed since.
    if (m_aktivovano)
        return;
    m_aktivovano = true;
    const NastaveniProgramu &n = Nastaveni;

    // Lists whose items come from the program folder or the catalogue; the settings'
    // values are chosen in them below.
    {
        const QSignalBlocker b(ComboBoxJazykovaMutace);
        ComboBoxJazykovaMutace->clear();
        for (const SettingsPages::LanguageFile &f : SettingsPages::languageFiles(Paths::programDir() + QStringLiteral("Languages/")))
            ComboBoxJazykovaMutace->addItem(f.name);
        for (int i = 0; i < ComboBoxJazykovaMutace->count(); ++i)
            if (ComboBoxJazykovaMutace->itemText(i) == n.LanguageName)
                ComboBoxJazykovaMutace->setCurrentIndex(i);
    }
    EditAdresarObrazky->setText(Databaze::AdresarObrazku);   // the folder test runs
    auto polozky = [](QComboBox *c, const QStringList &items) {
        const QSignalBlocker b(c);
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(-1);
    };
    {
        const QString slozka = Paths::programDir() + QStringLiteral("Import/");
        polozky(ComboBoxDatabazeImport, SettingsPages::siteDefinitions(slozka, QStringLiteral("film"), Program::VerzeProgramu));
        polozky(ComboBoxDatabazeImportKnihy,
                SettingsPages::siteDefinitions(slozka, QStringLiteral("knihy"), Program::VerzeProgramu));
        const QStringList obrazky = SettingsPages::siteDefinitions(slozka, QStringLiteral("picture"), {});
        polozky(ComboBoxNajdiObal, obrazky);
        polozky(ComboBoxNajdiObalKnihy, obrazky);
    }
    {
        QStringList agenti;
        if (!Databaze::CestaDatabaze.isEmpty() && DM && DM->ADOQueryNastaveni.Active()) {
            QString ulozene;
            try {
                DM->ADOQueryNastaveni.First();
                if (!DM->ADOQueryNastaveni.IsEmpty())
                    ulozene = DM->ADOQueryNastaveni.FieldByName(QStringLiteral("User_Agent_List")).AsString();
            } catch (const std::exception &) {
                ulozene.clear();
            }
            agenti = ulozene.isEmpty() ? SettingsPages::defaultUserAgents() : SettingsPages::splitUserAgents(ulozene);
        }
        polozky(ComboBoxUserAgent, agenti);
    }

    // Every control that shows a setting.
    for (const PoleNastaveni &p : m_pole)
        zobrazitPole(p, HodnotaNastaveni(n, StavDotazu, p.klic));
    for (const char *stav : Stavy)
        obnovitUkazku(QLatin1String(stav));

    // Themes, the universal cover and the theme's files.
    naplnitVzhledy(ListBoxVzhled, ImageNahled, slozkaVzhledu(false), n.Vzhled);
    naplnitVzhledy(ListBoxVzhledPosta, ImageNahledPosta, slozkaVzhledu(false), n.VzhledPosta);
    naplnitVzhledy(ListBoxVzhledKnihy, ImageNahledKnihy, slozkaVzhledu(true), n.VzhledKnihy);
    naplnitVzhledy(ListBoxVzhledPostaKnihy, ImageNahledPostaKnihy, slozkaVzhledu(true), n.VzhledPostaKnihy);
    nastavitUniverzalniObal(n.UniverzalniObal);
    for (bool knihy : {false, true}) {
        QListWidget *l = knihy ? ListBoxVzhledKnihy : ListBoxVzhled;
        const QString zaklad = l->currentItem() ? slozkaVzhledu(knihy) + l->currentItem()->text() : QString();
        QLineEdit *pole[] = {knihy ? EditCSSKnihy : EditCSS, knihy ? EditFooterKnihy : EditFooter,
                             knihy ? EditMainKnihy : EditMain, knihy ? EditHeaderKnihy : EditHeader};
        const char *const soubory[] = {"/style.css", "/footer.txt", "/main.txt", "/header.txt"};
        for (int i = 0; i < 4; ++i)
            pole[i]->setText(zaklad.isEmpty() ? QString() : zaklad + QLatin1String(soubory[i]));
    }

    // The e-mail password, opened from its stored form.
    const SmtpPassword::Opened heslo = SmtpPassword::open(n.Heslo);
    EditHeslo->setText(heslo.password);
    if (heslo.kind == SmtpPassword::Kind::Windows || heslo.kind == SmtpPassword::Kind::Unreadable)
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sHesloNelzePrecist"));
}

void TFormNastaveniProgramu::naplnitVzhledy(QListWidget *list, QLabel *preview, const QString &folder,
                                            const QString &theme)
{
    list->clear();
    list->addItems(SettingsPages::themes(folder));
    const QList<QListWidgetItem *> found = list->findItems(theme, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return;
    list->setCurrentItem(found.first());
    nacistObrazek(preview, folder + theme + QStringLiteral("/preview.png"));
}

void TFormNastaveniProgramu::vybratVzhled(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const bool knihy = list == ListBoxVzhledKnihy || list == ListBoxVzhledPostaKnihy;
    const QString slozka = slozkaVzhledu(knihy) + item->text();
    QLabel *nahled = list == ListBoxVzhled       ? ImageNahled
                     : list == ListBoxVzhledKnihy ? ImageNahledKnihy
                     : list == ListBoxVzhledPosta ? ImageNahledPosta
                                                  : ImageNahledPostaKnihy;
    if (!nacistObrazek(nahled, slozka + QStringLiteral("/preview.png")))
        nahled->clear();
    if (list == ListBoxVzhled)
        Nastaveni.Vzhled = item->text();
    else if (list == ListBoxVzhledKnihy)
        Nastaveni.VzhledKnihy = item->text();
    else if (list == ListBoxVzhledPosta)
        Nastaveni.VzhledPosta = item->text();
    else
        Nastaveni.VzhledPostaKnihy = item->text();
    if (list == ListBoxVzhled || list == ListBoxVzhledKnihy) {
        (knihy ? EditCSSKnihy : EditCSS)->setText(slozka + QStringLiteral("/style.css"));
        (knihy ? EditHeaderKnihy : EditHeader)->setText(slozka + QStringLiteral("/header.txt"));
        (knihy ? EditMainKnihy : EditMain)->setText(slozka + QStringLiteral("/main.txt"));
        (knihy ? EditFooterKnihy : EditFooter)->setText(slozka + QStringLiteral("/footer.txt"));
    }
}

void TFormNastaveniProgramu::otevritSouborVzhleduPosty(bool knihy, const char *file)
{
    QListWidget *l = knihy ? ListBoxVzhledPostaKnihy : ListBoxVzhledPosta;
    if (!l->currentItem())
        return;
    static const QHash<QString, QString> soubory = {{"CSS", "/style.css"}, {"Footer", "/footer.txt"},
                                                    {"Header", "/header.txt"}, {"Main", "/main.txt"}};
    OtevritKUprave(slozkaVzhledu(knihy) + l->currentItem()->text() + soubory.value(QLatin1String(file)));
}

bool TFormNastaveniProgramu::OtevritKUprave(const QString &path)
{
    return OtevritSoubor(path);
}

QString TFormNastaveniProgramu::AdresaUserAgenta()
{
    return QStringLiteral("https://httpbin.org/user-agent");
}

void TFormNastaveniProgramu::SpeedButtonZjistitUserAgentClick()
{
    OtevritSoubor(AdresaUserAgenta());
}

// ---- Language ----------------------------------------------------------------------------

void TFormNastaveniProgramu::ComboBoxJazykovaMutaceChange()
{
    QString autor = Texty::Autor();
    const QList<SettingsPages::LanguageFile> soubory =
        SettingsPages::languageFiles(Paths::programDir() + QStringLiteral("Languages/"));
    if (const SettingsPages::LanguageFile *f = SettingsPages::findLanguage(soubory, ComboBoxJazykovaMutace->currentText())) {
        Nastaveni.LanguageFile = f->file;
        Nastaveni.LanguageName = f->name;
        autor = f->author;
    }
    Texty::NacistJazyk(Texty::languageFilePath(Nastaveni.LanguageFile));
    if (TmainForm *h = hlavni())
        h->Preloz();
    Preloz();
    LabelAutor->setText(autor);
    Program::AdresarDat = AdresarDokumentu() + QLatin1Char('/') + Texty::str(u"sVychoziAdresarProData") + QLatin1Char('/');
}

// ---- Pictures folder and universal cover -------------------------------------------------

void TFormNastaveniProgramu::EditAdresarObrazkyChange()
{
    const QString text = EditAdresarObrazky->text();
    if (QFileInfo(text).isDir())
        return;
    TaskDialogRequest r;
    r.title = Texty::str(u"sVarovani");
    r.text = Texty::str(u"sNeplatnyNazevAdresare");
    r.details = text;
    r.icon = TaskIcon::Warning;
    TaskDialog(this, r);
}

QString TFormNastaveniProgramu::VybratAdresar()
{
    return QFileDialog::getExistingDirectory(this, Texty::str(u"sVyberAdresare"), QString(),
                                             QFileDialog::ShowDirsOnly);
}

QString TFormNastaveniProgramu::VybratObrazek(const QString &startFolder)
{
    return QFileDialog::getOpenFileName(
        this, QString(), startFolder,
        QStringLiteral("(*.png *.gif *.jpg *.jpeg *.bmp);;(*.png);;(*.gif);;(*.jpg);;(*.jpeg);;(*.bmp)"));
}

void TFormNastaveniProgramu::EditAdresarObrazkySubEditButton0Click()
{
    if (Databaze::CestaDatabaze.isEmpty() || !DM)
        return;
    QString vybrana = VybratAdresar();
    if (vybrana.endsWith(QLatin1Char('/')) && vybrana.size() > 1)
        vybrana.chop(1);
    const QString text = SettingsPages::picturesFolderText(vybrana, Program::AdresarDat,
                                                           Texty::str(u"sVychoziAdresarProObrazky"));
    Databaze::AdresarObrazku = text;
    db::Query &q = DM->ADOQueryNastaveni;
    q.DisableControls();
    try {
        if (!q.Active())
            q.Open();
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("Ulozeni_obrazku")).setAsString(text);
        q.Post();
    } catch (const std::exception &e) {
        if (q.State() != db::DataSetState::dsBrowse && q.Active())
            q.Cancel();
        q.EnableControls();
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
        return;
    }
    q.EnableControls();
    EditAdresarObrazky->setText(text);
}

void TFormNastaveniProgramu::nastavitUniverzalniObal(const QString &path)
{
    m_obal = true;
    EditUniverzalniObal->setText(path);
    EditUniverzalniObalKnihy->setText(path);
    m_obal = false;
    const bool ok = nacistObrazek(ImageUniverzalniObal, path) && nacistObrazek(ImageUniverzalniObalKnihy, path);
    if (ok) {
        Nastaveni.UniverzalniObal = path;
        return;
    }
    m_obal = true;
    EditUniverzalniObal->clear();
    EditUniverzalniObalKnihy->clear();
    m_obal = false;
    Nastaveni.UniverzalniObal.clear();
}

void TFormNastaveniProgramu::EditUniverzalniObalChange()
{
    if (m_obal)
        return;
    nastavitUniverzalniObal(EditUniverzalniObal->text());
}

void TFormNastaveniProgramu::EditUniverzalniObalKnihyChange()
{
    if (m_obal)
        return;
    nastavitUniverzalniObal(EditUniverzalniObalKnihy->text());
}

void TFormNastaveniProgramu::EditUniverzalniObalSubEditButton0Click()
{
    const QString soubor = VybratObrazek(QFileInfo(EditUniverzalniObal->text()).absolutePath());
    if (!soubor.isEmpty())
        nastavitUniverzalniObal(soubor);
}

// ---- Cover storage ---------------------------------------------------------------------------

bool TFormNastaveniProgramu::potvrditPrikazObalu(const char16_t *otazka)
{
    if (Databaze::CestaDatabaze.isEmpty() || !DM)
        return false;
    TaskDialogRequest r;
    r.title = Texty::str(u"sDotaz");
    r.text = Texty::str(otazka);
    r.icon = TaskIcon::Question;
    r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}}};
    r.defaultButton = 101;
    return TaskDialog(this, r) == 100;
}

namespace {

// Runs a long cover command with the progress window; an error is reported, and the
// command itself gives the lists their queries back.
void sPrubehem(QWidget *owner, const std::function<void(const CoverStorage::Progress &)> &work)
{
    std::unique_ptr<TFormStatus> status(new TFormStatus(owner));
    status->Preloz();
    status->LabelStatus->clear();
    status->ProgressBarStatus->setValue(0);
    status->ProgressBarStatus->setVisible(true);
    CoverStorage::Progress p;
    p.start = [&](int total) {
        status->ProgressBarStatus->setMaximum(total);
        status->show();
        status->LabelStatus->repaint();
        status->ProgressBarStatus->repaint();
    };
    p.step = [&](const QString &title) {
        status->ProgressBarStatus->setValue(status->ProgressBarStatus->value() + 1);
        status->ProgressBarStatus->repaint();
        status->LabelStatus->setText(title);
        status->LabelStatus->repaint();
    };
    try {
        work(p);
    } catch (const std::exception &e) {
        status->hide();
        TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
    }
    status->hide();
}

} // namespace

void TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyDoDatabazeClick()
{
    if (!potvrditPrikazObalu(u"sUlozitVsechnyObrazkyDoDatabaze"))
        return;
    sPrubehem(this, [](const CoverStorage::Progress &p) { CoverStorage::intoCatalogue(*DM, Databaze::AdresarObrazku, p); });
}

void TFormNastaveniProgramu::LabelUlozitVsechnyObrazkyNaDiskClick()
{
    if (!potvrditPrikazObalu(u"sUlozitVsechnyObrazkyNaDisk"))
        return;
    sPrubehem(this, [](const CoverStorage::Progress &p) {
        CoverStorage::toFiles(*DM, Databaze::AdresarObrazku, Databaze::CestaDatabaze, p);
    });
}

void TFormNastaveniProgramu::ButtonLabelZmenitCestuKObrazkumUVsechZaznamuClick()
{
    if (!potvrditPrikazObalu(u"sZmenitCestuKobrazkumUVsechPolozek"))
        return;
    try {
        CoverStorage::repointPaths(*DM, EditAdresarObrazky->text());
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
    }
}

// ---- Save and cancel -------------------------------------------------------------------------

bool TFormNastaveniProgramu::ulozitDoKatalogu(QString *error)
{
    db::Query &q = DM->ADOQueryNastaveni;
    QStringList polozky;
    for (int i = 0; i < ComboBoxUserAgent->count(); ++i)
        polozky.append(ComboBoxUserAgent->itemText(i));
    try {
        if (!q.Active())
            q.Open();
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("User_Agent_List")).setAsString(SettingsPages::joinUserAgents(polozky));
        q.Post();
    } catch (const std::exception &e) {
        if (q.Active() && q.State() != db::DataSetState::dsBrowse)
            q.Cancel();
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void TFormNastaveniProgramu::ButtonUlozitClick()
{
    // The values taken at Save become program-wide only once the file holds them.
    NastaveniProgramu nova = Nastaveni;
    for (const PoleNastaveni &p : m_pole)
        if (!p.hned)
            NastavitHodnotu(nova, p.klic, hodnotaPole(p));

    QString chyba;
    if (!SmtpPassword::seal(EditHeslo->text(), nova.Heslo, &chyba)) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::str(u"sHesloNelzeUlozit") + QLatin1Char(' ') + chyba);
        return;
    }
    if (!SettingsPages::saveToFile(Program::SouborNastaveni, nova, &chyba)) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
        return;
    }
    Nastaveni = nova;

    if (!Databaze::CestaDatabaze.isEmpty() && DM && !ulozitDoKatalogu(&chyba)) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
        return;
    }
    aktualizovatHlavniOkno();
    accept();
}

void TFormNastaveniProgramu::aktualizovatHlavniOkno()
{
    TmainForm *h = hlavni();
    if (!h)
        return;
    // Grid look, fixed and locked columns, hiding by dragging and row height.
    h->Views->PouzitNastaveniMrizek();
    h->nastavitVelikostIkon(Nastaveni.VelikostIkon);

    for (const SettingsPages::ColumnPage &cp : SettingsPages::columnPages()) {
        ListGrid *grid = mrizka(h, cp.grid);
        if (!grid)
            continue;
        QListWidget *list = CheckListBox.value(cp.page);
        QList<SettingsPages::ColumnItem> polozky;
        for (int i = 0; i < list->count(); ++i)
            polozky.append({list->item(i)->text(), list->item(i)->checkState() == Qt::Checked});
        QStringList tituly;
        QList<bool> viditelne;
        for (int i = 0; i < grid->pocetSloupcu(); ++i) {
            tituly.append(grid->sloupec(i).titulek);
            viditelne.append(grid->jeViditelny(i));
        }
        const QList<bool> nove = SettingsPages::applyColumnItems(tituly, viditelne, polozky);
        for (int i = 0; i < nove.size(); ++i)
            if (nove[i] != viditelne[i])
                grid->setViditelny(i, nove[i]);
    }

    // Column titles follow the custom captions.
    h->PrelozitSloupce();
}

void TFormNastaveniProgramu::ButtonStornoClick()
{
    reject();
}
