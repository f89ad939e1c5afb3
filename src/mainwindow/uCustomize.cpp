/*
 * Lets the user change toolbars and command shortcuts live: the controls write straight to the
 * QToolBar or QAction they stand for, so closing has nothing left to apply. The dialog works on
 * the lists in m_vychozi, where a row number in SeznamList or SeznamPrikazu is also the index into
 * the matching list. The caller builds it, calls Preloz to fill in the captions and then runs it;
 * ResetButtonClick writes the starting values back through the same pointers.
 */
#include "mainwindow/uCustomize.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "texts/Texty.h"

namespace {
template <class W> W *pojmenovat(W *w, const char *jmeno)
{
    w->setObjectName(QString::fromLatin1(jmeno));
    return w;
}
QString textPrikazu(const QAction *a) { return a->text().remove(QLatin1Char('&')); }
} // namespace

TFormCustomize::TFormCustomize(QWidget *owner, Vychozi vychozi) : QDialog(owner), m_vychozi(std::move(vychozi))
{
    setObjectName(QStringLiteral("FormCustomize"));
    Tabs = pojmenovat(new QTabWidget(this), "Tabs");
    SpTBXTabSheet1 = pojmenovat(new QWidget, "SpTBXTabSheet1");
    SpTBXTabSheet2 = pojmenovat(new QWidget, "SpTBXTabSheet2");
    Tabs->addTab(SpTBXTabSheet1, QString());
    Tabs->addTab(SpTBXTabSheet2, QString());

    SeznamList = pojmenovat(new QListWidget, "SeznamList");
    SpTBXGroupBox1 = pojmenovat(new QGroupBox, "SpTBXGroupBox1");
    checkVisible = pojmenovat(new QCheckBox, "checkVisible");
    cbTextLabel = pojmenovat(new QLabel, "cbTextLabel");
    cbText = pojmenovat(new QComboBox, "cbText");
    // Four empty entries to be named by Preloz: setItemText changes an existing item but adds
    // none.
    cbText->addItems({QString(), QString(), QString(), QString()});
    auto *volby = new QVBoxLayout(SpTBXGroupBox1);
    volby->addWidget(checkVisible);
    volby->addWidget(cbTextLabel);
    volby->addWidget(cbText);
    volby->addStretch(1);
    auto *strana1 = new QHBoxLayout(SpTBXTabSheet1);
    strana1->addWidget(SeznamList, 1);
    strana1->addWidget(SpTBXGroupBox1);
    for (QToolBar *t : m_vychozi.listy)
        SeznamList->addItem(t->windowTitle());

    SeznamPrikazu = pojmenovat(new QListWidget, "SeznamPrikazu");
    SpTBXGroupBox2 = pojmenovat(new QGroupBox, "SpTBXGroupBox2");
    EditZkratka = pojmenovat(new QKeySequenceEdit, "EditZkratka");
    ChangeShortcut = pojmenovat(new QPushButton, "ChangeShortcut");
    auto *zkratka = new QHBoxLayout(SpTBXGroupBox2);
    zkratka->addWidget(EditZkratka, 1);
    zkratka->addWidget(ChangeShortcut);
    auto *strana2 = new QVBoxLayout(SpTBXTabSheet2);
    strana2->addWidget(SeznamPrikazu, 1);
    strana2->addWidget(SpTBXGroupBox2);
    obnovitPrikazy();

    ResetButton = pojmenovat(new QPushButton, "ResetButton");
    CloseButton = pojmenovat(new QPushButton, "CloseButton");
    CloseButton->setDefault(true);
    auto *tlacitka = new QHBoxLayout;
    tlacitka->addWidget(ResetButton);
    tlacitka->addStretch(1);
    tlacitka->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    layout->addLayout(tlacitka);
    resize(520, 400);

    connect(SeznamList, &QListWidget::currentRowChanged, this, &TFormCustomize::zobrazitListu);
    connect(checkVisible, &QCheckBox::toggled, this, [this](bool on) {
        if (QToolBar *t = vybranaLista())
            t->setVisible(on);
    });
    connect(cbText, &QComboBox::activated, this, [this](int i) {
        if (QToolBar *t = vybranaLista())
            t->setToolButtonStyle(StylTlacitek(i));
    });
    connect(SeznamPrikazu, &QListWidget::currentRowChanged, this, [this](int i) {
        // Row -1 comes while the list is being cleared, and then the editor is emptied.
        EditZkratka->setKeySequence(i >= 0 ? m_vychozi.prikazy.at(i)->shortcut() : QKeySequence());
    });
    connect(ChangeShortcut, &QPushButton::clicked, this, &TFormCustomize::ChangeShortcutClick);
    connect(ResetButton, &QPushButton::clicked, this, &TFormCustomize::ResetButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Done after the signals are connected, so that selecting the first toolbar runs zobrazitListu
    // and fills the check box and the style box.
    SeznamList->setCurrentRow(m_vychozi.listy.isEmpty() ? -1 : 0);
}

void TFormCustomize::Preloz()
{
    const auto t = [](const char16_t *k) { return Texty::text(u"FORMCUSTOMIZE", k); };
    setWindowTitle(t(u"FormCustomize"));
    CloseButton->setText(t(u"CloseButton"));
    ResetButton->setText(t(u"ResetButton"));
    Tabs->setTabText(0, t(u"SpTBXTabSheet1"));
    Tabs->setTabText(1, t(u"SpTBXTabSheet2"));
    SpTBXGroupBox1->setTitle(t(u"SpTBXGroupBox1"));
    checkVisible->setText(t(u"checkVisible"));
    cbTextLabel->setText(t(u"cbTextLabel"));
    // These four positions are the choice numbers of StylTlacitek: item 3, for example, must name
    // the text-only look.
    cbText->setItemText(0, t(u"cbTextItemsStrings0"));
    cbText->setItemText(1, t(u"cbTextItemsStrings1"));
    cbText->setItemText(2, t(u"cbTextItemsStrings2"));
    cbText->setItemText(3, t(u"cbTextItemsStrings3"));
    SpTBXGroupBox2->setTitle(t(u"SpTBXGroupBox2"));
    ChangeShortcut->setText(t(u"ChangeShortcut"));
}

Qt::ToolButtonStyle TFormCustomize::StylTlacitek(int volba)
{
    // The first choice is the look the toolbars are built with.
    static const Qt::ToolButtonStyle styly[] = {Qt::ToolButtonFollowStyle, Qt::ToolButtonIconOnly,
                                                Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextOnly};
    return volba >= 0 && volba < 4 ? styly[volba] : Qt::ToolButtonFollowStyle;
}

int TFormCustomize::VolbaTextu(Qt::ToolButtonStyle styl)
{
    for (int i = 0; i < 4; ++i)
        if (StylTlacitek(i) == styl)
            return i;
    // Text under the icon is not among the four choices, so it is shown as the nearest one, text
    // beside the icon; another unknown style counts as choice 0.
    return styl == Qt::ToolButtonTextUnderIcon ? 2 : 0;
}

QToolBar *TFormCustomize::vybranaLista() const
{
    const int i = SeznamList->currentRow();
    return i >= 0 && i < m_vychozi.listy.size() ? m_vychozi.listy.at(i) : nullptr;
}

void TFormCustomize::zobrazitListu()
{
    QToolBar *t = vybranaLista();
    SpTBXGroupBox1->setEnabled(t != nullptr);
    // The blockers keep the filling of the controls from being taken for a user's choice and
    // written back to the toolbar.
    const QSignalBlocker a(checkVisible), b(cbText);
    checkVisible->setChecked(t && t->isVisible());
    cbText->setCurrentIndex(t ? VolbaTextu(t->toolButtonStyle()) : -1);
}

void TFormCustomize::obnovitPrikazy()
{
    // Clearing the list loses the selection, so the row is remembered and set again, which also
    // reloads EditZkratka from the command. On the first call the row is -1 and nothing gets
    // selected.
    const int radek = SeznamPrikazu->currentRow();
    SeznamPrikazu->clear();
    for (const QAction *a : m_vychozi.prikazy) {
        const QString zkratka = a->shortcut().toString(QKeySequence::NativeText);
        SeznamPrikazu->addItem(zkratka.isEmpty() ? textPrikazu(a) : textPrikazu(a) + QStringLiteral("\t") + zkratka);
    }
    SeznamPrikazu->setCurrentRow(radek);
}

void TFormCustomize::ChangeShortcutClick()
{
    const int i = SeznamPrikazu->currentRow();
    if (i < 0)
        return;
    // Taken from the editor first, because obnovitPrikazy rewrites it. If Ctrl+P belongs to row 2
    // and is given to row 5, row 2 ends up with none; an empty sequence only removes the shortcut
    // of the chosen command.
    const QKeySequence nova = EditZkratka->keySequence();
    // A shortcut belongs to one command: the one that had it gives it up.
    if (!nova.isEmpty())
        for (QAction *a : m_vychozi.prikazy)
            if (a != m_vychozi.prikazy.at(i) && a->shortcut() == nova)
                a->setShortcut(QKeySequence());
    m_vychozi.prikazy.at(i)->setShortcut(nova);
    obnovitPrikazy();
}

void TFormCustomize::ResetButtonClick()
{
    for (QToolBar *t : m_vychozi.listy) {
        t->setVisible(true);
        t->setToolButtonStyle(StylTlacitek(0));
    }
    // Beyond the end of zkratky, value(i) gives an empty sequence, which clears that command's
    // shortcut.
    for (int i = 0; i < m_vychozi.prikazy.size(); ++i)
        m_vychozi.prikazy.at(i)->setShortcut(m_vychozi.zkratky.value(i));
    obnovitPrikazy();
    zobrazitListu();
}
