/*
 * Runs the modal window in which one film or book record is edited: it builds the controls, fills
 * them, saves them and settles unsaved changes. Values travel by control name: doFormulare copies
 * the widgets into Editor.f, the Editor works on that, and zFormulare copies it back, so calls
 * that change the Editor's data sit between these two. ZapamatujUdaje takes the snapshot that
 * ZkontrolujZmeny is asked about later, and Editor.StavZmen carries the state: 0 fresh, 1 changes
 * found, 3 settled and free to close. Cancel, Escape, the close box and navigation share
 * vyriditZmeny, while closing goes through done, which stores the window's outer size.
 * OtevritEditaci is the entry point and depends on its order: open the list, create the window,
 * translate, fill, then exec.
 */
#include "editing/FormEditaceZaznamu.h"

#include "editing/CoverSlots.h"
#include "editing/Mover.h"
#include "editing/uStatusDesigner.h"
#include "editing/PictureHelpers.h"

#include "database/Databaze.h"
#include "database/uDM.h"
#include "database/Editace.h"
#include "editing/CodeListPickers.h"
#include "import/uNactiUdaje.h"
#include "output/WebPristup.h"
#include "editing/KartaOsoby.h"
#include "editing/OtazkyEditace.h"
#include "settings/Nastaveni.h"
#include "mainwindow/ImageList.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uCalendar.h"
#include "mainwindow/uVyber.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"
#include "widgets/MemoEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QApplication>
#include <QWheelEvent>
#include <QTabWidget>
#include <QToolButton>

using Zaznam::Typ;

namespace {
// Outside design mode the wheel scrolls the window's scroll box wherever the cursor is, so it
// never changes the value of a field under the cursor.
class KoleckoFormulare : public QObject {
public:
    // The window is the parent, so the filter dies with it and Qt drops it from the application's
    // filters by itself.
    explicit KoleckoFormulare(TFormEditaceZaznamu *f) : QObject(f), m_f(f) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Installed on the application, the filter sees events of non-widgets too, so the type is
        // tested before the static_cast below.
        if (e->type() != QEvent::Wheel || !o->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(o);
        // A combo box's open list is a window of its own, so w->window() differs there and the
        // list still scrolls by the wheel.
        if (w->window() != m_f || !m_f->isActiveWindow() || m_f->RezimNavrhu()) return false;
        QScrollBar *s = m_f->Ramec.ScrollBox->verticalScrollBar();
        // Turning the wheel away from the user gives a positive delta and must lower the scroll
        // value: from 300, a delta of 120 leads to 180. setValue clamps the result to the bar's
        // range.
        s->setValue(s->value() - static_cast<QWheelEvent *>(e)->angleDelta().y());
        // Swallowed even when the box is already at its end; passed on, the event would reach the
        // field under the cursor and could change it.
        return true;
    }

private:
    TFormEditaceZaznamu *m_f;
};

// Turns names and text keys held as plain char strings into QString; a null pointer gives an empty
// string.
QString L(const char *t) { return QString::fromLatin1(t); }

} // namespace

// Writes a text into whichever kind of control it gets, tried in turn by qobject_cast. A null
// pointer or another kind of widget fails every cast, and nothing happens. A combo box that is not
// editable takes the text only if one of its items matches, otherwise it keeps its choice.
void NastavitTextOvladace(QWidget *w, const QString &t)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(t);
        e->setCursorPosition(0);   // a value longer than its field shows from its start
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) MemoEdit::setText(m, t);
    else if (auto *c = qobject_cast<QComboBox *>(w)) c->setCurrentText(t);
    else if (auto *l = qobject_cast<QLabel *>(w)) l->setText(t);
}

// The reading side of NastavitTextOvladace; a null pointer or an unsupported widget reads as an
// empty string.
QString TextOvladace(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w)) return m->toPlainText();
    if (auto *c = qobject_cast<QComboBox *>(w)) return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(w)) return l->text();
    return {};
}

// Postavit must run first, since it fills Ramec, from which the pointers below are taken. Controls
// created here by hand are entered in Ramec.prvky under their object names, and later code asks
// for them by name, so a new control needs a name and, if it is to be found this way, an entry.
TFormEditaceZaznamu::TFormEditaceZaznamu(const PopisOkna &popis, QWidget *owner)
    : QDialog(owner), Editor(popis.druh), m_popis(popis)
{
    setObjectName(L(popis.klicFormulare));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    Rozvrzeni::Postavit(this, Ramec, popis.dolniStranky, popis.prvky, popis.druh == Zaznam::Druh::Kniha);
    TabControl1 = Ramec.TabControl1;
    TabControl2 = Ramec.TabControl2;
    ButtonUlozitNovy = Ramec.ButtonUlozitNovy;
    ButtonUlozit = Ramec.ButtonUlozit;
    ButtonStorno = Ramec.ButtonStorno;
    dpNavigaceSpeedButtonFirst = Ramec.navigace[0];
    dpNavigaceSpeedButtonPrior = Ramec.navigace[1];
    dpNavigaceSpeedButtonNext = Ramec.navigace[2];
    dpNavigaceSpeedButtonLast = Ramec.navigace[3];
    ButtonNavrhar = new QPushButton(this);
    ButtonNavrhar->setObjectName(QStringLiteral("ButtonNavrhar"));
    // Push buttons in a QDialog are auto-default, and Enter in a text field could press one of
    // them.
    ButtonNavrhar->setAutoDefault(false);
    Ramec.prvky.insert(ButtonNavrhar->objectName(), ButtonNavrhar);

    QWidget *horni = Ramec.stranky[0];
    // The cover preview and the web import button at the right of the main page.
    auto *panelNahled = new QWidget(horni);
    panelNahled->setObjectName(QStringLiteral("PanelImageNahled"));
    Ramec.prvky.insert(panelNahled->objectName(), panelNahled);
    panelNahled->setGeometry(480, 8, 196, 214);
    ImageNahled = new QLabel(panelNahled);
    ImageNahled->setObjectName(QStringLiteral("ImageNahled"));
    ImageNahled->setGeometry(0, 0, 196, 214);
    ImageNahled->setFrameShape(QFrame::StyledPanel);
    ImageNahled->setAlignment(Qt::AlignCenter);
    Ramec.prvky.insert(ImageNahled->objectName(), ImageNahled);
    ButtonNactiUdaje = new QPushButton(horni);
    ButtonNactiUdaje->setObjectName(QStringLiteral("ButtonNactiUdaje"));
    ButtonNactiUdaje->setAutoDefault(false);
    ButtonNactiUdaje->setGeometry(480, 228, 196, 26);
    Ramec.prvky.insert(ButtonNactiUdaje->objectName(), ButtonNactiUdaje);
    for (const char *l : {"LabelZmeneno", "LabelZmenenoKym"}) {
        auto *s = new QLabel(horni);
        s->setObjectName(L(l));
        Ramec.prvky.insert(s->objectName(), s);
    }
    // The lookup by name works here because the loop above has just registered both labels.
    ovladac(QStringLiteral("LabelZmeneno"))->setGeometry(352, 262, 330, 20);
    ovladac(QStringLiteral("LabelZmenenoKym"))->setGeometry(352, 282, 330, 20);
    LabelZpusobHodnoceni = new QLabel(horni);
    LabelZpusobHodnoceni->setObjectName(L(popis.zpusobHodnoceni));
    Ramec.prvky.insert(LabelZpusobHodnoceni->objectName(), LabelZpusobHodnoceni);
    if (QWidget *h = ovladac(L(popis.ovladacHodnoceni))) {
        // The field gives up 30 pixels, 4 for the gap and 26 for the label, so the pair ends where
        // the field did. A field at x 100 and 200 wide becomes 170 wide, and its label runs from
        // 274 to 300.
        h->resize(h->width() - 30, h->height());
        LabelZpusobHodnoceni->setGeometry(h->x() + h->width() + 4, h->y(), 26, 22);
    }
    EditNazev = najit<QLineEdit>(L(Editor.popis().ovladacNazvu));
    EditCislo = najit<QLineEdit>(L(Editor.popis().ovladacCisla));
    EditCenaMedia = najit<QLineEdit>(QStringLiteral("EditCenaMedia"));
    // The label shares the field's parent, so that the field's x and y can be used for it
    // directly.
    LabelMena = new QLabel(EditCenaMedia->parentWidget());
    LabelMena->setObjectName(QStringLiteral("LabelMena"));
    Ramec.prvky.insert(LabelMena->objectName(), LabelMena);
    // 40 pixels are taken: a gap of 4 and a label 36 wide. The label's position must be computed
    // after this resize, as it starts from the new width.
    EditCenaMedia->resize(EditCenaMedia->width() - 40, EditCenaMedia->height());
    LabelMena->setGeometry(EditCenaMedia->x() + EditCenaMedia->width() + 4, EditCenaMedia->y(), 36, 22);
    // The length field need not exist in the window. Its unit label is not entered in Ramec.prvky;
    // Preloz reaches it through findChildren and its object name.
    if (QWidget *delka = ovladac(QStringLiteral("EditDelkaFilmu"))) {
        delka->resize(delka->width() - 40, delka->height());
        auto *min = new QLabel(delka->parentWidget());
        min->setObjectName(QStringLiteral("LabelMin"));
        min->setGeometry(delka->x() + delka->width() + 4, delka->y(), 36, 22);
    }
    ComboBoxVlastniHodnoceni = najit<QComboBox>(QStringLiteral("ComboBoxVlastniHodnoceni"));
    EditPujcenoKomu = najit<QComboBox>(QStringLiteral("EditPujcenoKomu"));
    EditRezervace = najit<QComboBox>(QStringLiteral("EditRezervace"));
    // Required marks.
    for (auto [n, w] : {std::pair{"LabelPovinne", EditNazev}, std::pair{"LabelPovinne2", EditCislo}}) {
        // Preloz leaves both names out of the translation, so the asterisk stays.
        auto *l = new QLabel(QStringLiteral("*"), w->parentWidget());
        l->setObjectName(L(n));
        l->resize(10, 22);
    }

    // The eight flag items at the right end of the upper tab row.
    auto *rohy = new QWidget(TabControl1);
    // Names count from 1 and the array from 0: Priznak[0] is "Priznak1", and the same name is its
    // key in the form data.
    for (int i = 0; i < 8; ++i) {
        Priznak[i] = new QToolButton(rohy);
        Priznak[i]->setObjectName(QStringLiteral("Priznak%1").arg(i + 1));
        Priznak[i]->setCheckable(true);
        Priznak[i]->setAutoRaise(true);
        Priznak[i]->setIcon(ImageList_16x16.ikona(ImageList::priznak(i + 1)));
        Priznak[i]->setGeometry(i * 22, 0, 22, 22);
        Ramec.prvky.insert(Priznak[i]->objectName(), Priznak[i]);
    }
    rohy->setFixedSize(8 * 22, 22);
    // Placed against the right edge from the width the tab control has now; eight items of 22
    // pixels make a strip 176 wide.
    rohy->move(TabControl1->width() - rohy->width() - 4, 1);

    // Reservation controls are hidden; the cover commands, code lists, designer and web import
    // come with their own modules.
    for (const char *n : {"LabelRezervace", "EditRezervace", "LabelDatumRezervace", "EditDatumRezervace",
                          "CheckBoxRezervace"})
        if (QWidget *w = ovladac(L(n))) w->setVisible(false);
    // CoverSlots numbers the slots 1 to 3, the form data 0 to 2, and the two lambdas convert
    // between them. Writing goes through NastavitObal, so a new picture is also marked as changed
    // and redrawn.
    Obaly = new CoverSlots(
        this, popis.druh == Zaznam::Druh::Film ? CoverSlots::Zaznam::Film : CoverSlots::Zaznam::Kniha,
        [this](int slot) { return Editor.f.obaly[size_t(slot - 1)].obrazek; },
        [this](int slot, const std::optional<ObrazekObalu> &obrazek) { NastavitObal(slot - 1, obrazek); },
        [this] { return EditNazev->text(); });
    if (auto *box = najit<QCheckBox>(QStringLiteral("CheckBoxPujceno"))) {
        // The clicked signal carries no modifier keys. The event filter notes them on the mouse
        // release, which it sees before the box handles it and emits clicked.
        box->installEventFilter(this);
        connect(box, &QCheckBox::clicked, this, [this] {
            CheckBoxPujcenoMouseUp(m_shiftPujceno | QGuiApplication::keyboardModifiers());
            // Cleared after use, or a later click from the keyboard would inherit the keys held
            // during this one.
            m_shiftPujceno = {};
        });
    }

    // Handlers.
    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormEditaceZaznamu::ButtonUlozitClick);
    connect(ButtonUlozitNovy, &QPushButton::clicked, this, &TFormEditaceZaznamu::ButtonUlozitNovyClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormEditaceZaznamu::ButtonStornoClick);
    connect(ButtonNactiUdaje, &QPushButton::clicked, this, &TFormEditaceZaznamu::ButtonNactiUdajeClick);
    connect(dpNavigaceSpeedButtonFirst, &QPushButton::clicked, this, &TFormEditaceZaznamu::dpNavigaceSpeedButtonFirstClick);
    connect(dpNavigaceSpeedButtonPrior, &QPushButton::clicked, this, &TFormEditaceZaznamu::dpNavigaceSpeedButtonPriorClick);
    connect(dpNavigaceSpeedButtonNext, &QPushButton::clicked, this, &TFormEditaceZaznamu::dpNavigaceSpeedButtonNextClick);
    connect(dpNavigaceSpeedButtonLast, &QPushButton::clicked, this, &TFormEditaceZaznamu::dpNavigaceSpeedButtonLastClick);
    // textChanged also fires when the program sets the text, so the window title follows a loaded
    // record.
    connect(EditNazev, &QLineEdit::textChanged, this, &TFormEditaceZaznamu::EditNazevChange);
    // activated fires for the user's choice but not for setCurrentIndex, so filling the form in
    // zFormulare does not start a contact search.
    connect(EditPujcenoKomu, &QComboBox::activated, this, &TFormEditaceZaznamu::EditPujcenoKomuChange);
    if (auto *b = qobject_cast<QAbstractButton *>(ovladac(L(popis.tlacitkoKarty))))
        connect(b, &QAbstractButton::clicked, this, &TFormEditaceZaznamu::KartaClick);
    connectPickers(this, popis.druh == Zaznam::Druh::Film ? PickerWindow::Film : PickerWindow::Book);
    // Dates are numbered from 1 here and in the Datum methods, which subtract 1 to index
    // popis.datumy. The lambda copies n, as the loop variable is gone when the action fires.
    for (int n = 1; n <= int(popis.datumy.size()); ++n)
        if (auto *e = najit<QLineEdit>(L(popis.datumy[size_t(n - 1)])))
            for (QAction *a : e->actions()) connect(a, &QAction::triggered, this, [this, n] { datumPopup(n); });
    // The two buttons are looked up and connected without a test, so a window that has this list
    // must have both of them.
    if (auto *seznam = najit<QListWidget>(QStringLiteral("ListBoxElektronickaVerze"))) {
        connect(najit<QToolButton>(QStringLiteral("SpeedButtonVlozit")), &QToolButton::clicked, this,
                &TFormEditaceZaznamu::SpeedButtonVlozitClick);
        connect(najit<QToolButton>(QStringLiteral("SpeedButtonSmazat")), &QToolButton::clicked, this,
                &TFormEditaceZaznamu::SpeedButtonSmazatClick);
        connect(seznam, &QListWidget::itemDoubleClicked, this, &TFormEditaceZaznamu::ListBoxElektronickaVerzeDblClick);
        seznam->installEventFilter(this);
    }
    EditCenaMedia->installEventFilter(this);
    for (const char *n : popis.enterOvladace)
        if (QWidget *w = ovladac(L(n))) w->installEventFilter(this);

    // The layout designer; its handles and panel appear in design mode only.
    Mover = new TMover(this, popis.druh == Zaznam::Druh::Film);
    connect(Mover, &TMover::Publikovat, this, &TFormEditaceZaznamu::publikovat);
    // FormStatusDesigner may be null when the signal comes, so it is tested at that moment and not
    // when connecting.
    connect(Mover, &TMover::ZamekViditelnosti, this, [this](bool zamceno) {
        if (FormStatusDesigner) FormStatusDesigner->CheckBoxZobrazit->setEnabled(!zamceno);
    });
    auto akce = [this](const char *nazev, void (TFormEditaceZaznamu::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(L(nazev));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    aNavrhar = akce("aNavrhar", &TFormEditaceZaznamu::aNavrharExecute);
    aMoverClick = akce("aMoverClick", &TFormEditaceZaznamu::aMoverClickExecute);
    aMoverSize = akce("aMoverSize", &TFormEditaceZaznamu::aMoverSizeExecute);
    aMoverVisible = akce("aMoverVisible", &TFormEditaceZaznamu::aMoverVisibleExecute);
    aVychoziRozlozeniStatusDesigner =
        akce("aVychoziRozlozeniStatusDesigner", &TFormEditaceZaznamu::aVychoziRozlozeniStatusDesignerExecute);
    aVychoziRozlozeniVse = akce("aVychoziRozlozeniVse", &TFormEditaceZaznamu::aVychoziRozlozeniVseExecute);
    connect(ButtonNavrhar, &QPushButton::clicked, aNavrhar, &QAction::trigger);
    // Wheel events go to the widget under the cursor; a filter on the application catches them for
    // the whole window without one installed on each field.
    qApp->installEventFilter(new KoleckoFormulare(this));

    // Companion labels stand where the designer puts them.
    for (const Navrh::DoprovodnyStitek &s : Navrh::DoprovodneStitky(popis.druh == Zaznam::Druh::Film))
        if (QWidget *w = findChild<QWidget *>(L(s.ovladac)))
            Mover->UmistitStitek(w);

    resize(722, 698);
    // A hidden widget gets its resize event no sooner than it is shown, so the positioning that
    // resizeEvent does is done here by hand, before the layout is recorded.
    Rozvrzeni::PoziceDleVysky(Ramec, height(), ButtonNavrhar);
    // The design layout is the default one; the saved one applies over it.
    for (QWidget *w : OvladaceRozlozeni()) m_navrh.insert(w->objectName(), RozlozeniPrvku{w->y(), w->x(), w->width(), w->height(), !w->isHidden(), Navrh::PoradiTab(w)});
    // Must follow the filling of m_navrh, which would otherwise record the saved positions as the
    // default layout. It records isHidden and not isVisible, because before the window is shown
    // isVisible is false for all its controls.
    NactiRozlozeni(Program::SouborNastaveni);
}

TFormEditaceZaznamu::~TFormEditaceZaznamu() = default;

namespace {
// A caption longer than its label is drawn smaller, down to seven tenths, rather than cut.
void vejitSe(QLabel *l)
{
    // Measured from the parent's font and not from the label's current one, so a label shrunk for
    // a long caption returns to full size when it gets a short one.
    const QFont zaklad = l->parentWidget() ? l->parentWidget()->font() : QApplication::font();
    QFont f = zaklad;
    const int sirka = l->contentsRect().width() - 2 * l->margin() - l->indent();
    // A font set in pixels reports a point size of -1 and stays as it is. Otherwise the size drops
    // by half a point until the text fits: from 9 points it tries 8.5, 8, 7.5, 7 and 6.5, and
    // stops there because 6 is below the limit of 6.3.
    if (zaklad.pointSizeF() > 0)
        for (qreal v = zaklad.pointSizeF() - 0.5;
             v >= zaklad.pointSizeF() * 0.7 && QFontMetrics(f).horizontalAdvance(l->text()) > sirka; v -= 0.5)
            f.setPointSizeF(v);
    l->setFont(f);
}
}

// Sets the window's texts, the storage choices and the hints, then hands the controls to Mover. It
// overwrites every named label not skipped below, including ones that zFormulare later fills with
// data, so it has to run before the record is loaded.
void TFormEditaceZaznamu::Preloz()
{
    const QString sekce = L(m_popis.sekce);
    setWindowTitle(Texty::text(sekce, L(m_popis.klicFormulare)));
    QHash<QString, QPair<QString, QString>> jinak;   // control -> (section, key)
    for (const auto &t : m_popis.titulky) jinak.insert(L(t.ovladac), {t.sekce ? L(t.sekce) : sekce, L(t.klic)});
    QHash<QString, QString> vlastni;
    for (const auto &[o, klic] : m_popis.vlastniTitulky) {
        // A caption from the settings wins over the translation; an empty setting leaves the
        // translated text in place.
        const QString v = HodnotaNastaveni(Nastaveni, StavDotazu, L(klic)).toString();
        if (!v.isEmpty()) vlastni.insert(L(o), v);
    }
    static const QStringList bezTitulku{QStringLiteral("LabelMena"), QStringLiteral("LabelPovinne"),
                                        QStringLiteral("LabelPovinne2")};
    // Looks for a caption in three steps: the user's own from the settings, then the section and
    // key listed for the control in popis.titulky, then the window's section with the control's
    // name as the key.
    auto titulek = [&](const QString &nazev) {
        if (vlastni.contains(nazev)) return vlastni.value(nazev);
        const auto j = jinak.value(nazev, {sekce, nazev});
        return Texty::text(j.first, j.second);
    };
    for (QObject *o : findChildren<QObject *>()) {
        const QString n = o->objectName();
        // These texts are not translations: FormActivate fills in the currency and the rating
        // method, and the required marks keep their asterisk.
        if (n.isEmpty() || bezTitulku.contains(n) || n == LabelZpusobHodnoceni->objectName()) continue;
        // Picture labels must not get a text, since setText on a QLabel removes its pixmap. The
        // storage markers get their texts separately below.
        if (n.startsWith(QLatin1String("Image")) || n.startsWith(QLatin1String("UmisteniObrazku")) ||
            n.startsWith(QLatin1String("Priznak")) || n.startsWith(QLatin1String("dpNavigace")))
            continue;
        if (auto *l = qobject_cast<QLabel *>(o)) {
            l->setText(titulek(n));
            vejitSe(l);
        } else if (auto *c = qobject_cast<QCheckBox *>(o)) c->setText(titulek(n));
        else if (auto *b = qobject_cast<QPushButton *>(o)) b->setText(titulek(n));
    }
    // A tab's caption is looked up by the object name of its page, so custom captions reach tabs
    // too.
    for (QTabWidget *t : {TabControl1, TabControl2})
        for (int i = 0; i < t->count(); ++i) t->setTabText(i, titulek(t->widget(i)->objectName()));
    // Storage markers of the cover pages.
    for (int n = 1; n <= 3; ++n) {
        const QString obal = n == 1 ? QStringLiteral("Obal") : QStringLiteral("Obal%1").arg(n);
        najit<QLabel>(QStringLiteral("UmisteniObrazku") + obal + QStringLiteral("Disk"))
            ->setText(Texty::text(u"FORMNASTAVENIPROGRAMU", u"NaDisk"));
        najit<QLabel>(QStringLiteral("UmisteniObrazku") + obal + QStringLiteral("Databaze"))
            ->setText(Texty::text(u"FORMNASTAVENIPROGRAMU", u"DoDatabaze"));
        auto *combo = najit<QComboBox>(QStringLiteral("ComboBoxUkladatObrazky") + (n == 1 ? QString() : QString::number(n)));
        const QSignalBlocker block(combo);   // filling it is no choice of the user's
        combo->clear();
        combo->addItems({Texty::text(u"FORMNASTAVENIPROGRAMU", u"NaDisk"),
                         Texty::text(u"FORMNASTAVENIPROGRAMU", u"DoDatabaze")});
        // The setting serves directly as the index, so the items above must keep their order: 0
        // for disk, 1 for the database.
        combo->setCurrentIndex(Nastaveni.UkladatObrazky);
    }

    // Hints: the designer lists the controls by them.
    QHash<QString, QString> zvlastni;
    for (const auto &h : m_popis.napovedy)
        zvlastni.insert(L(h.ovladac), Texty::text(h.sekce ? L(h.sekce) : sekce, L(h.klic)) + L(h.pripona));
    // Emptied before refilling, so that translating the window again does not list a control
    // twice.
    m_registrovane.clear();
    for (const char *c : m_popis.registrace) {
        const QString n = L(c);
        QWidget *w = ovladac(n);
        if (!w) continue;
        QString hint;
        // A hint from popis.napovedy comes first, then one by kind of control. A field takes the
        // caption of the label assigned to it in Ramec.stitekOvladace: if that label reads
        // "Price", the label's hint is "Price (Label)" and the field's "Price (Edit)". Without an
        // assigned label the field's own name is the key.
        if (zvlastni.contains(n)) hint = zvlastni.value(n);
        else if (qobject_cast<QLabel *>(w)) hint = titulek(n) + QStringLiteral(" (Label)");
        else if (qobject_cast<QCheckBox *>(w)) hint = titulek(n) + QStringLiteral(" (CheckBox)");
        else hint = titulek(Ramec.stitekOvladace.value(n, n)) + QStringLiteral(" (Edit)");
        w->setToolTip(hint);
        m_registrovane << w;
    }
    Mover->VymazatOvladace();
    for (QWidget *w : m_registrovane) Mover->AddControl(w);
}

// Fills the borrower and reservation boxes from the contacts list, with the contact's number as
// item data. zFormulare and doFormulare identify a borrower by that number and not by the
// displayed name.
void TFormEditaceZaznamu::NaplnKontakty()
{
    // FormActivate calls this at each activation. Refilling a box that already has items would
    // lose the selected borrower, including one zFormulare added by itself.
    if (EditPujcenoKomu->count() > 0) return;
    EditPujcenoKomu->clear();
    EditRezervace->clear();
    db::Query &k = DM->ADOQueryKontakty;
    try {
        OtevritSeznam(SeznamDM::Kontakty);
    } catch (const std::exception &) {
        // A contacts list that cannot be read offers no contact, as a closed one did.
    }
    if (!k.Active()) return;
    const QColor barva = Nastaveni.clPujcene;
    k.DisableControls();
    // The walk moves the cursor of a query others use too, so its place is remembered and bound
    // controls are held still meanwhile.
    const db::Bookmark b = k.GetBookmark();
    try {
        for (k.First(); !k.Eof(); k.Next()) {
            const QString cislo = k.FieldByName(QStringLiteral("Cislo")).AsString();
            const QString text = k.FieldByName(QStringLiteral("Jmeno")).AsString() + u' ' +
                                 k.FieldByName(QStringLiteral("Prijmeni")).AsString() + QStringLiteral(", (") + cislo + u')';
            const bool blokovany = k.FieldByName(QStringLiteral("Blokovat_kartu")).AsBoolean();
            EditPujcenoKomu->addItem(text, cislo);
            EditRezervace->addItem(text, cislo);
            if (blokovany) {
                // The colour marks a contact with a blocked card; the item can still be chosen.
                EditPujcenoKomu->setItemData(EditPujcenoKomu->count() - 1, barva, Qt::ForegroundRole);
                if (m_popis.barvitRezervace)
                    EditRezervace->setItemData(EditRezervace->count() - 1, barva, Qt::ForegroundRole);
            }
        }
        if (k.BookmarkValid(b)) k.GotoBookmark(b);
    } catch (...) {
        // Re-enabled on failure as well, because a query left disabled would stop refreshing
        // whatever is bound to it.
        k.EnableControls();
        throw;
    }
    k.EnableControls();
    // Qt selects the first item added to an empty combo box; without this reset the first contact
    // would look like the borrower.
    EditPujcenoKomu->setCurrentIndex(-1);
    EditRezervace->setCurrentIndex(-1);
}

// Copies the controls into Editor.f under their names. A field of the table that has no control in
// this window is skipped, and its earlier value in the form data stays.
void TFormEditaceZaznamu::doFormulare()
{
    Zaznam::Formular &f = Editor.f;
    for (const Zaznam::Pole &p : Editor.popis().pole) {
        QWidget *w = ovladac(L(p.ovladac));
        if (!w) continue;
        const QString n = L(p.ovladac);
        switch (p.typ) {
        case Typ::Zaskrtnuti: f.h[n] = qobject_cast<QCheckBox *>(w)->isChecked(); break;
        // Stored as the index, not the text, with -1 for no choice.
        case Typ::VlastniHodnoceni: f.h[n] = qobject_cast<QComboBox *>(w)->currentIndex(); break;
        case Typ::Radky: {
            QStringList radky;
            auto *l = qobject_cast<QListWidget *>(w);
            for (int i = 0; i < l->count(); ++i) radky << l->item(i)->text();
            f.h[n] = radky;
            break;
        }
        default: f.h[n] = TextOvladace(w);
        }
    }
    for (const char *n : {"EditDatumPujceni", "EditDatumVraceni"}) f.h[L(n)] = TextOvladace(ovladac(L(n)));
    f.h[QStringLiteral("CheckBoxPujceno")] = najit<QCheckBox>(QStringLiteral("CheckBoxPujceno"))->isChecked();
    // The number of the contact is stored, not its name; with nothing selected the item data is
    // invalid and gives an empty string.
    f.h[QStringLiteral("EditPujcenoKomu")] = EditPujcenoKomu->currentData().toString();
    for (int i = 0; i < 8; ++i) f.h[QStringLiteral("Priznak%1").arg(i + 1)] = Priznak[i]->isChecked();
}

// Copies Editor.f back into the controls, the reverse of doFormulare, and redraws the three
// covers. It also writes labels that doFormulare does not read by name in its fixed list, such as
// the date of change.
void TFormEditaceZaznamu::zFormulare()
{
    const Zaznam::Formular &f = Editor.f;
    for (const Zaznam::Pole &p : Editor.popis().pole) {
        QWidget *w = ovladac(L(p.ovladac));
        if (!w) continue;
        const QVariant v = f.h.value(L(p.ovladac));
        switch (p.typ) {
        case Typ::Zaskrtnuti: qobject_cast<QCheckBox *>(w)->setChecked(v.toBool()); break;
        // A missing value must become -1, no choice; toInt on an invalid value would give 0 and
        // select the first rating.
        case Typ::VlastniHodnoceni: qobject_cast<QComboBox *>(w)->setCurrentIndex(v.isValid() ? v.toInt() : -1); break;
        case Typ::Radky: {
            auto *l = qobject_cast<QListWidget *>(w);
            l->clear();
            l->addItems(v.toStringList());
            break;
        }
        default: NastavitTextOvladace(w, v.toString());
        }
    }
    // A name absent from the form data leaves its control untouched instead of emptying it.
    for (const char *n : {"EditDatumPujceni", "EditDatumVraceni", "LabelZmeneno", "LabelZmenenoKym",
                          "LabelPocetPujceni", "LabelVlastniPocitadlo"})
        if (f.h.contains(L(n))) NastavitTextOvladace(ovladac(L(n)), f.text(L(n)));
    najit<QCheckBox>(QStringLiteral("CheckBoxPujceno"))->setChecked(f.h.value(QStringLiteral("CheckBoxPujceno")).toBool());
    for (int i = 0; i < 8; ++i) Priznak[i]->setChecked(f.h.value(QStringLiteral("Priznak%1").arg(i + 1)).toBool());
    // The borrower: by number; a contact the list lacks is added, an unknown number selects none.
    const QString cislo = f.text(QStringLiteral("EditPujcenoKomu"));
    // An empty number means not lent to anybody and is not searched for.
    int index = cislo.isEmpty() ? -1 : EditPujcenoKomu->findData(cislo);
    // Needed when the list lacks the record's contact: without the added item doFormulare would
    // read an empty number, and the next save would lose the borrower.
    if (index < 0 && !cislo.isEmpty() && !f.kontaktText.isEmpty()) {
        EditPujcenoKomu->addItem(f.kontaktText, cislo);
        index = EditPujcenoKomu->count() - 1;
        if (f.kontaktBlokovany) EditPujcenoKomu->setItemData(index, Nastaveni.clPujcene, Qt::ForegroundRole);
    }
    EditPujcenoKomu->setCurrentIndex(index);
    for (int n = 0; n < 3; ++n) zobrazitObal(n);
}

// Redraws one cover page from the form data; slot runs from 0 to 2. The data are not changed, so
// it may be called as often as needed.
void TFormEditaceZaznamu::zobrazitObal(int slot)
{
    const Zaznam::SlotObalu &s = Editor.f.obaly[size_t(slot)];
    // Two naming patterns meet here: slot 0 gives "" and "Obal", slot 1 gives "2" and "Obal2",
    // slot 2 gives "3" and "Obal3".
    const QString k = slot == 0 ? QString() : QString::number(slot + 1);
    const QString obal = slot == 0 ? QStringLiteral("Obal") : QStringLiteral("Obal%1").arg(slot + 1);
    auto *obraz = najit<QLabel>(QStringLiteral("ImageObal") + k);
    QImage img;
    // A picture that cannot be decoded is shown as an empty cover, while its bytes stay in the
    // slot.
    if (s.obrazek) {
        try {
            img = NacistObrazek(*s.obrazek);
        } catch (const ChybaBlobuObalu &) {}
    }
    // Scales into the label less 4 pixels each way and keeps the proportions. In the preview of
    // 196 x 214 the room is 192 x 210, so a picture of 600 x 900 is drawn as 140 x 210.
    auto ukazat = [&img](QLabel *l) {
        if (img.isNull()) l->clear();
        else l->setPixmap(QPixmap::fromImage(img.scaled(l->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    };
    ukazat(obraz);
    // The preview on the main page follows the first slot alone.
    if (slot == 0) ukazat(ImageNahled);
    najit<QLineEdit>(QStringLiteral("EditCestaKObrazku") + k)->setText(s.cesta);
    QString info = s.info;
    // A description already stored with the slot is preferred; it is worked out from the picture
    // only when that is empty and the picture could be decoded.
    if (info.isEmpty() && !img.isNull()) {
        try {
            info = InfoObrazku(s.obrazek);
        } catch (const ChybaObrazku &) {}
    }
    // With no description the label returns to its translated caption, which also wipes the text
    // of the picture shown before.
    if (info.isEmpty())
        info = Texty::text(L(m_popis.sekce), QStringLiteral("LabelVelikostObrazku") + k);
    najit<QLabel>(QStringLiteral("LabelVelikostObrazku") + k)->setText(info);
    // The marker of the current storage place is enabled and the other greyed; if the slot has
    // neither place, both are grey.
    najit<QLabel>(QStringLiteral("UmisteniObrazku") + obal + QStringLiteral("Disk"))
        ->setEnabled(s.umisteni == Zaznam::SlotObalu::Disk);
    najit<QLabel>(QStringLiteral("UmisteniObrazku") + obal + QStringLiteral("Databaze"))
        ->setEnabled(s.umisteni == Zaznam::SlotObalu::Databaze);
}

// The single way by which CoverSlots changes a slot; an empty optional removes the picture. The
// description is cleared because it belonged to the old picture, and zobrazitObal then works out a
// new one. The path and the storage place are left alone.
void TFormEditaceZaznamu::NastavitObal(int slot, const std::optional<ObrazekObalu> &obrazek)
{
    Zaznam::SlotObalu &s = Editor.f.obaly[size_t(slot)];
    s.obrazek = obrazek;
    s.info.clear();
    s.zmenen = true;
    zobrazitObal(slot);
}

// The controls are read first so that the Editor starts from what is on screen and whatever it
// leaves alone survives the copy back.
void TFormEditaceZaznamu::VymazUdaje()
{
    doFormulare();
    Editor.VymazUdaje();
    zFormulare();
}

void TFormEditaceZaznamu::VychoziUdaje()
{
    doFormulare();
    Editor.VychoziUdaje();
    zFormulare();
}

void TFormEditaceZaznamu::ZapamatujUdaje()
{
    doFormulare();
    Editor.ZapamatujUdaje();
}

// The form is read a second time after display because a control may alter what it is given, for
// instance a combo box without a matching item. A snapshot of the loaded values themselves would
// then make an untouched record look changed.
void TFormEditaceZaznamu::Nacti()
{
    doFormulare();
    Editor.Nacti();
    zFormulare();
    // The snapshot is what the controls show after loading.
    doFormulare();
    Editor.ZapamatujUdaje();
}

// The answer is left in Editor.StavZmen, where vyriditZmeny reads it.
void TFormEditaceZaznamu::ZkontrolujZmeny()
{
    doFormulare();
    Editor.ZkontrolujZmeny();
}

void TFormEditaceZaznamu::ZnovuOtevrit(qint64 id) { Editor.ZnovuOtevrit(id); }

void TFormEditaceZaznamu::barvyPovinnych(bool oznacit)
{
    if (oznacit) return OtazkyEditace::ChybiPovinne(this, {EditNazev, EditCislo});
    OtazkyEditace::ZrusitOznaceni({EditNazev, EditCislo});
}

void TFormEditaceZaznamu::povinneChybi() { barvyPovinnych(true); }

// Saves what the controls hold and shows the form data again whatever the outcome, so that
// anything the Editor adjusted becomes visible. Results other than Ulozeno come back as false, and
// callers then keep the window open.
bool TFormEditaceZaznamu::ulozit()
{
    doFormulare();
    const auto v = Editor.Uloz(this);
    zFormulare();
    return v == Zaznam::Editor::Vysledek::Ulozeno;
}

int TFormEditaceZaznamu::otazkaUlozit() { return OtazkyEditace::UlozitZmeny(this); }

// Saves and closes. Required fields are tested before saving, and a missing one leaves the window
// open with the fields marked.
void TFormEditaceZaznamu::ButtonUlozitClick()
{
    doFormulare();
    if (Editor.ChybiPovinne()) {
        povinneChybi();
        return;
    }
    if (!ulozit()) return;   // declined duplicate or a failure: the form keeps its texts
    Editor.ZnovuOtevrit(Editor.idRadku);
    // Set before done, so that a close event finds the changes settled and does not ask about
    // them.
    Editor.StavZmen = 3;
    done(QDialog::Accepted);
}

// Saves the record and turns the same window into an empty form for the next one, without closing
// it.
void TFormEditaceZaznamu::ButtonUlozitNovyClick()
{
    doFormulare();
    if (Editor.ChybiPovinne()) {
        povinneChybi();
        return;
    }
    if (!ulozit()) return;
    barvyPovinnych(false);
    Rezim() = QStringLiteral("novy");
    EditNazev->setFocus();
    VymazUdaje();
    VychoziUdaje();
    ZapamatujUdaje();
    Editor.StavZmen = 0;
    // The form must let go of the row just saved; OtevritEditaci does the same when it opens a
    // copy as a new record.
    Editor.idRadku = 0;
    Editor.ZnovuOtevrit();
    // Called directly because the window is already active, and FormActivate, which otherwise
    // prepares a new record, does not run now.
    pripravitNovy();
    aktualizovatNavigaci();
}

// Decides what happens to unsaved changes before the record is left. Zustat means the caller must
// stop and leave the record on screen; after the other three results it may go on.
TFormEditaceZaznamu::Vyrizeni TFormEditaceZaznamu::vyriditZmeny()
{
    ZkontrolujZmeny();
    if (Editor.StavZmen != 1)
        return Vyrizeni::BezeZmen;
    const int odpoved = otazkaUlozit();
    // 100 is the answer to save and 101 the one to give the changes up. Any other answer, such as
    // a dismissed question, counts as staying.
    if (odpoved == 101)
        return Vyrizeni::Zahozeno;
    if (odpoved != 100)
        return Vyrizeni::Zustat;
    if (Editor.ChybiPovinne()) {
        povinneChybi();
        return Vyrizeni::Zustat;
    }
    if (!ulozit())
        return Vyrizeni::Zustat;   // the record stays on screen, nothing lost
    Editor.ZnovuOtevrit(Editor.idRadku);
    return Vyrizeni::Ulozeno;
}

// Closes with Accepted if the user chose to save on the way out, and with Rejected if nothing
// changed or the changes were given up.
void TFormEditaceZaznamu::ButtonStornoClick()
{
    const Vyrizeni v = vyriditZmeny();
    if (v == Vyrizeni::Zustat)
        return;
    Editor.StavZmen = 3;
    if (v == Vyrizeni::Ulozeno) {
        done(QDialog::Accepted);
        return;
    }
    // Nothing changed or the changes given up: nothing to lose by closing.
    Rezim().clear();
    done(QDialog::Rejected);
}

// Moves to another record: smer 0 is first, 1 previous, 2 next, and any other value last. Changes
// given up need no undoing, since Nacti overwrites the form.
void TFormEditaceZaznamu::navigovat(int smer)
{
    if (vyriditZmeny() == Vyrizeni::Zustat)
        return;
    Editor.StavZmen = 0;
    db::Query &q = Editor.seznam();
    // With a closed or empty list there is nothing to move in, yet the form is still reloaded and
    // the buttons updated.
    if (q.Active() && !q.IsEmpty()) {
        Rezim().clear();
        switch (smer) {
        case 0: q.First(); break;
        case 1: q.Prior(); break;
        case 2: q.Next(); break;
        default: q.Last(); break;
        }
    }
    Rezim() = QStringLiteral("edit");
    m_novyPripraven = true;
    Nacti();
    aktualizovatNavigaci();
}

void TFormEditaceZaznamu::aktualizovatNavigaci()
{
    db::Query &q = Editor.seznam();
    // A closed list counts as empty, and the position is asked for only if there are rows;
    // otherwise both numbers are 0.
    const int pocet = q.Active() ? q.RecordCount() : 0;
    const TDM::Navigace n = TDM::PravidloNavigace(pocet, pocet ? q.RecNo() : 0);
    dpNavigaceSpeedButtonFirst->setEnabled(n.prvni);
    dpNavigaceSpeedButtonPrior->setEnabled(n.predchozi);
    dpNavigaceSpeedButtonNext->setEnabled(n.dalsi);
    dpNavigaceSpeedButtonLast->setEnabled(n.posledni);
}

// Gives a new record its next number and puts today's date in the entry and acquisition fields.
// The flag set at the end keeps FormActivate from doing it again over the user's typing.
void TFormEditaceZaznamu::pripravitNovy()
{
    EditCislo->setText(QString::number(Editor.DalsiCislo()));
    const QString dnes = DateHelper::formatDate(QDate::currentDate());
    najit<QLineEdit>(QStringLiteral("EditDatumVlozeni"))->setText(dnes);
    najit<QLineEdit>(QStringLiteral("EditDatumPorizeni"))->setText(dnes);
    m_novyPripraven = true;
}

namespace {
// The frame last seen on an editing window; a first opening before any is seen guesses it.
QMargins posledniRamec(8, 30, 8, 8);
// No window manager draws a border wider than this; more is a frame still being made.
constexpr int kNejsirsiOkraj = 200;

// Turns an outer size into the inner one that resize expects. The default 738 x 736 with the
// margins 8, 30, 8, 8 gives 722 x 698, the size the constructor uses.
QSize bezRamu(QSize vnejsi, const QMargins &r)
{
    return vnejsi - QSize(r.left() + r.right(), r.top() + r.bottom());
}

QSize velikostObrazovky(const QWidget &w)
{
    // Without any screen the result is Qt's largest widget size, which in effect sets no limit.
    const QScreen *s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
}

// Works out the window frame from the outer and inner rectangles, or gives nothing while they do
// not describe a finished frame.
std::optional<QMargins> TFormEditaceZaznamu::RamecOkna(const QRect &vnejsi, const QRect &vnitrni)
{
    // Right after mapping, a new frame may be empty or 1 x 1 pixel: margins from it are nonsense.
    if (vnejsi == vnitrni || !vnejsi.contains(vnitrni)) return std::nullopt;
    // QRect's right and bottom are the last pixels inside, but the same offset is on both sides
    // and cancels out. Outer 738 x 736 at 100, 100 and inner 722 x 698 at 108, 130 give right
    // edges 837 and 829, so a margin of 8.
    const QMargins r(vnitrni.left() - vnejsi.left(), vnitrni.top() - vnejsi.top(), vnejsi.right() - vnitrni.right(),
                     vnejsi.bottom() - vnitrni.bottom());
    for (int okraj : {r.left(), r.top(), r.right(), r.bottom()})
        if (okraj > kNejsirsiOkraj) return std::nullopt;
    return r;
}

std::optional<QMargins> TFormEditaceZaznamu::znamyRamec() const
{
    // A hidden window has no frame to measure; callers fall back on an earlier or guessed one.
    if (!isVisible()) return std::nullopt;
    return RamecOkna(VnejsiRamec ? VnejsiRamec(*this) : frameGeometry(), geometry());
}

// Restores the stored size. The stored value includes the frame while resize does not, so the
// frame is taken off first: the real one if known, otherwise the one last seen, with
// m_velikostCeka asking for a later correction.
void TFormEditaceZaznamu::FormShow()
{
    QSize velikost(738, 736);
    if (!Program::SouborNastaveni.isEmpty()) {
        const IniFile ini(Program::SouborNastaveni);
        velikost = NacistVelikostOkna(ini, L(m_popis.klicFormulare));
    }
    // A size stored by an earlier fault, or on a bigger screen, opens within this one.
    velikost = velikost.boundedTo(velikostObrazovky(*this));
    m_ulozenaVelikost = velikost;
    const std::optional<QMargins> ramec = znamyRamec();
    m_ramecOtevreni = ramec.value_or(posledniRamec);
    m_velikostCeka = !ramec;
    resize(bezRamu(velikost, m_ramecOtevreni));
    RezimNavrhu() = false;
}

// The correction comes after the base call because the frame may be known as soon as the window is
// mapped. The selection is rebuilt backwards: for five characters it starts at 5 with length -5,
// which leaves the cursor at 0.
void TFormEditaceZaznamu::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (!visible) return;
    opravitVelikost();
    // The dialog's opening focus selects the whole field with the cursor at its end: the
    // selection stays, the field shows its value from the start.
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget()); e && !e->text().isEmpty() && e->selectedText() == e->text())
        e->setSelection(int(e->text().size()), -int(e->text().size()));
}

// Once the real frame shows, the window takes the stored outer size with it.
void TFormEditaceZaznamu::opravitVelikost()
{
    if (!m_velikostCeka) return;
    const std::optional<QMargins> ramec = znamyRamec();
    if (!ramec) return;
    // Cleared at the first real frame, so a size the user gives the window later is not
    // overwritten.
    m_velikostCeka = false;
    posledniRamec = *ramec;
    // Resized only if the guess was wrong. With a guessed top of 30 and a real one of 37, a stored
    // height of 736 needs an inner height of 691 instead of 698.
    if (*ramec != m_ramecOtevreni) {
        m_ramecOtevreni = *ramec;
        resize(bezRamu(m_ulozenaVelikost, *ramec));
    }
}

// Runs at the first showing and again whenever the window becomes active, so whatever is added
// here must bear repeating and must not overwrite what the user typed.
void TFormEditaceZaznamu::FormActivate()
{
    // Resetting the state loses nothing, because vyriditZmeny has the changes checked again before
    // it reads it.
    Editor.StavZmen = 0;
    LabelMena->setText(DateHelper::locale().currencySymbol());
    barvyPovinnych(false);
    for (QWidget *w : {static_cast<QWidget *>(EditPujcenoKomu), ovladac(QStringLiteral("EditDatumVraceni"))})
        w->setPalette(palette());
    // A new record gets its number and dates once: coming back from a picker or a message
    // keeps what the user typed.
    if (Rezim() == QLatin1String("novy") && !m_novyPripraven) pripravitNovy();
    LabelZpusobHodnoceni->setText(m_popis.druh == Zaznam::Druh::Film ? Nastaveni.ZpusobHodnoceni
                                                                      : Nastaveni.ZpusobHodnoceniKnihy);
    NaplnKontakty();
    aktualizovatNavigaci();
}

void TFormEditaceZaznamu::EditNazevChange(const QString &text)
{
    setWindowTitle(Texty::text(L(m_popis.sekce), L(m_popis.klicFormulare)) + QStringLiteral(" - ") + text);
}

void TFormEditaceZaznamu::EditPujcenoKomuChange(int index)
{
    // No selection is passed on as an empty number.
    Zaznam::NajitKontakt(index < 0 ? QString() : EditPujcenoKomu->itemData(index).toString());
}

void TFormEditaceZaznamu::DatumPredOtevrenim(int n)
{
    // The calendar is created at first use and shared by the date fields; PredOtevrenim prepares
    // it for the field in question.
    if (!FormCalendar) FormCalendar = new TFormCalendar;
    FormCalendar->PredOtevrenim(najit<QLineEdit>(L(m_popis.datumy[size_t(n - 1)])));
}

// Takes over the calendar's result for date n; a cancelled calendar changes nothing.
void TFormEditaceZaznamu::DatumPoZavreni(int n, bool vybrano)
{
    if (!vybrano) return;
    const QString pole = L(m_popis.datumy[size_t(n - 1)]);
    auto *e = najit<QLineEdit>(pole);
    FormCalendar->PoZavreni(e, vybrano);
    // A new lending date also sets the return date: with VypujcitNa at 14, lending on 1 March
    // gives 15 March. Clearing the lending date clears the return date too, so this must be read
    // after PoZavreni.
    if (pole == QLatin1String("EditDatumPujceni"))
        najit<QLineEdit>(QStringLiteral("EditDatumVraceni"))
            ->setText(e->text().isEmpty() ? QString()
                                          : DateHelper::formatDate(FormCalendar->Datum().addDays(Nastaveni.VypujcitNa)));
}

void TFormEditaceZaznamu::datumPopup(int n)
{
    DatumPredOtevrenim(n);
    auto *e = najit<QLineEdit>(L(m_popis.datumy[size_t(n - 1)]));
    // The size is settled before the calendar is placed below the field's lower left corner.
    FormCalendar->adjustSize();
    FormCalendar->move(e->mapToGlobal(QPoint(0, e->height())));
    DatumPoZavreni(n, FormCalendar->exec() == QDialog::Accepted);
}

// Opens the card of a person named in the record. The card works on the list's current row, so the
// method's main task is to place the cursor on the right one.
void TFormEditaceZaznamu::KartaClick()
{
    const bool film = m_popis.druh == Zaznam::Druh::Film;
    const auto &otevrit = film ? OtevritKartuHerce : OtevritKartuAutora;
    db::Query &q = film ? DM->ADOQueryHerci : DM->ADOQueryAutori;
    const QString text = TextOvladace(ovladac(L(m_popis.poleKarty)));
    try {
        if (!text.isEmpty()) OtevritSeznam(film ? SeznamDM::Herci : SeznamDM::Autori);
    } catch (const std::exception &) {
        // An unreadable list finds no card, as a closed one did.
    }
    if (!q.Active() || q.IsEmpty() || text.isEmpty()) return;
    const QStringList kusy = Zaznam::RozdelitJmena(text);
    const QString zalozka = Texty::text(u"MAINFORM", L(m_popis.zalozkaKarty));
    // A single name is taken without asking; with several the user picks one, and an empty answer
    // ends the command.
    const QString jmeno = kusy.size() == 1 ? kusy.first()
                          : VybratJmeno      ? VybratJmeno(this, kusy)
                                             : TFormVyber::Vybrat(this, zalozka, zalozka, kusy);
    if (jmeno.isEmpty()) return;
    q.DisableControls();
    // On success the cursor stays on the found row for the card; the bookmark is used when no row
    // matches.
    const db::Bookmark b = q.GetBookmark();
    bool nalezen = false;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(L(m_popis.sloupecKarty)).AsString() == jmeno) {
            nalezen = true;
            break;
        }
    if (!nalezen && q.BookmarkValid(b)) q.GotoBookmark(b);
    q.EnableControls();
    // A name no row carries opens no card: it would show another row.
    if (!nalezen) return;
    if (otevrit) otevrit(this);
    else OtevritKartuOsoby(this, film ? DruhOsoby::Herec : DruhOsoby::Autor, QStringLiteral("edit"));
}

void TFormEditaceZaznamu::SpeedButtonVlozitClick()
{
    const QString soubor = VybratSoubor ? VybratSoubor(this) : QFileDialog::getOpenFileName(this);
    // An empty path means the dialog was cancelled. Paths are not compared with those listed, so
    // one file can appear twice.
    if (!soubor.isEmpty()) najit<QListWidget>(QStringLiteral("ListBoxElektronickaVerze"))->addItem(soubor);
}

void TFormEditaceZaznamu::SpeedButtonSmazatClick()
{
    auto *l = najit<QListWidget>(QStringLiteral("ListBoxElektronickaVerze"));
    // A list can have a current item that is not selected, so both are required. takeItem hands
    // the item over to the caller, hence the delete.
    if (QListWidgetItem *i = l->currentItem(); i && i->isSelected()) delete l->takeItem(l->row(i));
}

void TFormEditaceZaznamu::ListBoxElektronickaVerzeDblClick()
{
    auto *l = najit<QListWidget>(QStringLiteral("ListBoxElektronickaVerze"));
    if (QListWidgetItem *i = l->currentItem(); i && i->isSelected()) OtevritSoubor(i->text());
}

void TFormEditaceZaznamu::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example on return from the minimized
    // state, and must not reset the size or the design mode.
    if (!e->spontaneous()) {
        FormShow();
        // The first activation also where the platform reports none (offscreen, some window managers).
        FormActivate();
    }
}

void TFormEditaceZaznamu::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // The same event type arrives on losing activation, which isActiveWindow rules out.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        opravitVelikost();
        FormActivate();
    }
}

void TFormEditaceZaznamu::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    Rozvrzeni::PoziceDleVysky(Ramec, height(), ButtonNavrhar);
    dokovatNavrhar();
}

void TFormEditaceZaznamu::moveEvent(QMoveEvent *e)
{
    QDialog::moveEvent(e);
    dokovatNavrhar();
}

// Watches the fields for keys they do not handle themselves; events not answered with true go on
// to the control.
bool TFormEditaceZaznamu::eventFilter(QObject *o, QEvent *e)
{
    // The release is only noted and passes on, since the box still has to toggle and emit clicked.
    if (e->type() == QEvent::MouseButtonRelease && o->objectName() == QLatin1String("CheckBoxPujceno"))
        m_shiftPujceno = static_cast<QMouseEvent *>(e)->modifiers();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditCenaMedia) {
            const QString t = k->text();
            // Printable characters other than digits and the locale's decimal separator are
            // swallowed: where that is a comma, "12,5" can be typed, but the dot in "12.5" is
            // dropped. Arrow keys have no text and Backspace has a code below 32, so both get
            // through.
            if (t.size() == 1 && t[0].unicode() >= 32 && !t[0].isDigit() && t[0] != DateHelper::decimalSeparator())
                return true;
        }
        if (o->objectName() == QLatin1String("ListBoxElektronickaVerze") && k->key() == Qt::Key_Delete) {
            // Deleting goes through the button, so the key follows the same rule about a selected
            // item.
            najit<QToolButton>(QStringLiteral("SpeedButtonSmazat"))->click();
            return true;
        }
        // Enter in one of the listed fields starts the web import; the key is not swallowed and
        // continues to the field afterwards.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            std::any_of(m_popis.enterOvladace.begin(), m_popis.enterOvladace.end(),
                        [o](const char *n) { return o->objectName() == QLatin1String(n); }))
            ButtonNactiUdaje->click();
    }
    return QDialog::eventFilter(o, e);
}

void TFormEditaceZaznamu::ButtonNactiUdajeClick()
{
    if (!WebProFunkci(this))
        return;
    auto *okno = new TFormNactiUdaje(this);
    // The global pointer is valid only while the import window lives: it is set before the window
    // is used and cleared before the window is deleted.
    FormNactiUdaje = okno;
    okno->Preloz();
    // The kind of import is a static value shared by import windows, so it is set anew before each
    // showing.
    TFormNactiUdaje::DruhImportu =
        m_popis.druh == Zaznam::Druh::Kniha ? QStringLiteral("knihy") : QStringLiteral("film");
    if (UkazatImport)
        UkazatImport(okno);
    else
        okno->exec();
    FormNactiUdaje = nullptr;
    delete okno;
}

// QDialog's own reject would close at once and lose unsaved changes without a question.
void TFormEditaceZaznamu::reject()
{
    // Escape: the cancel logic decides.
    ButtonStornoClick();
}

// The cancel logic runs inside this event, and done sets m_zavreno before returning here. The flag
// therefore tells afterwards whether the window really closed or the user stayed.
void TFormEditaceZaznamu::closeEvent(QCloseEvent *e)
{
    if (m_zavreno) {
        e->accept();
        return;
    }
    if (Editor.StavZmen != 3) ButtonStornoClick();
    else done(QDialog::Rejected);
    // Still open: the cancel logic kept the record (a declined or failed save).
    if (!m_zavreno) e->ignore();
    else e->accept();
}

// The common end of closing, whatever the result: it leaves design mode, stores the size and marks
// the window closed. With no settings file the size is simply not stored.
void TFormEditaceZaznamu::done(int r)
{
    // Leaving the window ends design mode, which keeps the layout.
    if (RezimNavrhu() && Mover->Active()) aNavrharExecute();
    if (!Program::SouborNastaveni.isEmpty()) {
        IniFile ini(Program::SouborNastaveni);
        // Without a frame seen, the one the opening took off: a window closed unchanged keeps its size.
        const std::optional<QMargins> ramec = znamyRamec();
        if (ramec) posledniRamec = *ramec;
        // The frame is added back, the reverse of bezRamu: an inner 722 x 698 is stored as 738 x
        // 736. Adding the same margins that were taken off at opening keeps the window from
        // growing or shrinking with each use.
        const QMargins r = ramec.value_or(m_ramecOtevreni);
        ZapsatVelikostOkna(ini, L(m_popis.klicFormulare),
                           (size() + QSize(r.left() + r.right(), r.top() + r.bottom())).boundedTo(velikostObrazovky(*this)));
        ini.UpdateFile();
    }
    // Must precede the base call, so that a close event caused by it is accepted and does not
    // start the cancel logic again.
    m_zavreno = true;
    QDialog::done(r);
}

#include "editing/uEditace.h"
#include "editing/uEditaceKnihy.h"

// Opens the editing window in one of four ways and blocks until it closes, returning the dialog's
// result. The window belongs to the unique_ptr and is destroyed on return, also after an
// exception.
int OtevritEditaci(Zaznam::Druh druh, Otevreni jak, QWidget *owner,
                   const std::function<void(TFormEditaceZaznamu &)> &karta)
{
    const bool film = druh == Zaznam::Druh::Film;
    // The window reads and writes through its list, which may not have been shown yet.
    OtevritSeznam(film ? SeznamDM::Filmy : SeznamDM::Knihy);
    std::unique_ptr<TFormEditaceZaznamu> okno;
    if (film) okno = std::make_unique<TFormEditace>(owner);
    else okno = std::make_unique<TFormEditaceKnihy>(owner);
    // Sets the global pointer of the matching kind, or clears it when given null.
    auto reference = [film](TFormEditaceZaznamu *w) {
        if (film) FormEditace = static_cast<TFormEditace *>(w);
        else FormEditaceKnihy = static_cast<TFormEditaceKnihy *>(w);
    };
    reference(okno.get());
    // Declared after okno and so destroyed before it: the global pointer is null by the time the
    // window is torn down, however the function is left.
    struct Uvolnit {
        decltype(reference) &r;
        ~Uvolnit() { r(nullptr); }
    } uvolnit{reference};
    // The three ways other than editing count as "novy", so FormActivate gives them a new number
    // and today's dates.
    okno->Rezim() = jak == Otevreni::Editace ? QStringLiteral("edit") : QStringLiteral("novy");
    okno->EditNazev->setFocus();
    // Must precede the filling below, because captions are written into labels that later show
    // data.
    okno->Preloz();
    switch (jak) {
    case Otevreni::Novy:
        okno->VymazUdaje();
        okno->VychoziUdaje();
        okno->ZapamatujUdaje();
        break;
    // A copy: the current row is loaded and then detached by setting idRadku to 0, which has to
    // follow Nacti. The loaded number is replaced when the window is activated.
    case Otevreni::JakoNovy:
        okno->VymazUdaje();
        okno->Nacti();
        okno->Editor.idRadku = 0;
        okno->VychoziUdaje();
        okno->ZapamatujUdaje();
        break;
    // The caller's function fills the form, if there is one. The snapshot comes after it, so the
    // values it supplied count as the starting state and not as changes.
    case Otevreni::Karta:
        okno->VymazUdaje();
        if (karta) karta(*okno);
        okno->ZapamatujUdaje();
        break;
    case Otevreni::Editace:
        // The contacts come before the record, because zFormulare selects the borrower by looking
        // for its number in the box. Nacti takes its own snapshot, so none follows here.
        okno->NaplnKontakty();
        okno->Nacti();
        break;
    }
    return okno->exec();
}
