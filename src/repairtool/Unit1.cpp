/*
 * Runs the window of a small tool that compacts a database or rebuilds its primary indexes, and
 * tells the outcome in a label. Both buttons take the path from Edit1, refuse an empty one, show
 * that work goes on, run the job in the calling thread and then show its result through
 * ukazatStav. Pricina turns the kind of failure into the sentence added to that result. The
 * controls stand at fixed positions, so ukazatStav also enlarges the window by hand when a message
 * needs more room.
 */
#include "repairtool/Unit1.h"

#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/db/Compaction.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>

extern "C" {
// A const object at namespace scope has internal linkage in C++; this earlier extern declaration
// makes the symbol external, and gnu::used keeps it although nothing here refers to it.
[[gnu::used]] extern const char renovix_product_version[];
[[gnu::used]] const char renovix_product_version[] = PRODUCT_VERSION_MARK RENOVIX_VERSION;
}

namespace {
const QString kZadejteCestu = QStringLiteral("Zadejte cestu k databázi.");

// The tool speaks Czech only: the reason is told in its words, the engine's own
// message would be English.
QString Pricina(db::FailureKind kind, const QString &holder = {})
{
    switch (kind) {
    case db::FailureKind::Missing: return QStringLiteral("Soubor neexistuje.");
    case db::FailureKind::NotAFile: return QStringLiteral("Toto není soubor, ale složka, roura nebo zařízení.");
    case db::FailureKind::NotCatalogue: return QStringLiteral("Soubor není databáze katalogu.");
    case db::FailureKind::WindowsCatalogue:
        return QStringLiteral("Soubor je katalog programu pro Windows. Tabulon ho převede na svůj katalog, když ho v něm "
                              "otevřete; opravovat ho není třeba.");
    case db::FailureKind::InUse:
        return holder.isEmpty() ? QStringLiteral("Databázi má otevřenou jiný program.")
                                : QStringLiteral("Databázi má otevřenou jiný program. Její zámek: %1").arg(holder);
    case db::FailureKind::Damaged: return QStringLiteral("Databáze je poškozená.");
    case db::FailureKind::CannotOpen: return QStringLiteral("Soubor nelze otevřít.");
    case db::FailureKind::CannotWrite: return QStringLiteral("Do složky databáze nelze zapisovat.");
    // Other shares the general sentence after the switch. With no default label a compiler can
    // warn when a new kind lacks its case.
    case db::FailureKind::Other: break;
    }
    return QStringLiteral("Databázový stroj hlásí chybu.");
}
} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Renovix (*.mdb)"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(421, 186);

    SpTBXTabControl1 = new QTabWidget(this);
    SpTBXTabControl1->setObjectName(QStringLiteral("SpTBXTabControl1"));
    SpTBXTabControl1->setGeometry(0, 0, 421, 121);
    SpTBXTabSheet1 = new QWidget;
    SpTBXTabSheet1->setObjectName(QStringLiteral("SpTBXTabSheet1"));
    SpTBXTabControl1->addTab(SpTBXTabSheet1, QStringLiteral("Renovix"));

    SpTBXLabel1 = new QLabel(QStringLiteral("Databáze:"), SpTBXTabSheet1);
    SpTBXLabel1->setObjectName(QStringLiteral("SpTBXLabel1"));
    SpTBXLabel1->move(24, 8);
    Edit1 = new QLineEdit(SpTBXTabSheet1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(24, 27, 369, 21);
    Edit1Button = Edit1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    Edit1Button->setObjectName(QStringLiteral("Edit1SubEditButton0"));
    connect(Edit1Button, &QAction::triggered, this, &TForm1::Edit1SubEditButton0Click);
    LabelStatus = new QLabel(SpTBXTabSheet1);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->move(24, 64);
    LabelStatus->setFixedWidth(369);
    LabelStatus->setWordWrap(true);

    // The buttons belong to the window and not to the tab sheet, 20 pixels below the tab control
    // (121 + 20 = 141), so they do not move when it grows.
    ButtonOpravitIndexy = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                          QStringLiteral("Opravit indexy"), this);
    ButtonOpravitIndexy->setObjectName(QStringLiteral("ButtonOpravitIndexy"));
    ButtonOpravitIndexy->setGeometry(166, 141, 107, 25);
    ButtonOpravit = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                    QStringLiteral("Opravit"), this);
    ButtonOpravit->setObjectName(QStringLiteral("ButtonOpravit"));
    ButtonOpravit->setGeometry(286, 141, 107, 25);
    connect(ButtonOpravit, &QPushButton::clicked, this, &TForm1::ButtonOpravitClick);
    connect(ButtonOpravitIndexy, &QPushButton::clicked, this, &TForm1::ButtonOpravitIndexyClick);

    // ButtonOpravitIndexy is created first, so without these calls the Tab key would reach it
    // before ButtonOpravit.
    setTabOrder(Edit1, ButtonOpravit);
    setTabOrder(ButtonOpravit, ButtonOpravitIndexy);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres once only, so a window shown again stays where the user moved it. An area of 1920 x
    // 1040 from 0,0 has its centre at 959,519 and the window's is 210,92, so it moves to 749,427.
    if (!m_centred && screen()) {
        m_centred = true;
        const QRect area = screen()->availableGeometry();
        move(area.center() - rect().center());
    }
}

QString TForm1::chooseFile()
{
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.mdb (*.mdb)"));
}

void TForm1::Edit1SubEditButton0Click()
{
    const QString file = chooseFile();
    if (!file.isEmpty())
        Edit1->setText(file);
}

void TForm1::ButtonOpravitClick()
{
    if (Edit1->text().isEmpty()) {
        ukazatStav(kZadejteCestu);
        return;
    }
    try {
        ukazatStav(QStringLiteral("Pracuji..."));
        // The job blocks the event loop; handling events now lets the label show before it starts.
        QApplication::processEvents();
        // The path is used as typed, spaces included.
        db::FailureKind kind = db::FailureKind::Other;
        QString holder;
        // A failure is reported by the result, with kind and holder filled through the pointers. A
        // kind left untouched stays Other and gives the general sentence.
        if (KomprimovatDatabazi(Edit1->text(), nullptr, &kind, &holder))
            ukazatStav(QStringLiteral("Opraveno"));
        else
            ukazatStav(TextSPricinou(QStringLiteral("Databázi se nepodařilo opravit"), Pricina(kind, holder)));
    } catch (...) {
    }
}

void TForm1::ButtonOpravitIndexyClick()
{
    if (Edit1->text().isEmpty()) {
        ukazatStav(kZadejteCestu);
        return;
    }
    ukazatStav(QStringLiteral("Vytvářím indexy..."));
    // Paints the label at once, as the event loop does not run until the rebuild has returned.
    LabelStatus->repaint();
    int count = 0;
    try {
        // Unlike KomprimovatDatabazi, this reports failure by an exception, from which the kind
        // and the holder are read.
        count = db::rebuildPrimaryIndexes(Edit1->text());
    } catch (const std::exception &e) {
        // The file cannot be opened, is held by the catalog program, or is damaged:
        // the label no longer claims the work goes on.
        const QString text = TextSPricinou(QStringLiteral("Indexy se nepodařilo vytvořit"),
                                           Pricina(db::failureKind(e), db::failureHolder(e)));
        ukazatStav(text);
        TaskMessage(this, TaskIcon::Error, QStringLiteral("Renovix"), text);
        return;
    }
    // Zero is a normal result, told as a bare count without saying that indexes were made.
    if (count > 0)
        ukazatStav(QStringLiteral("Indexy vytvořeny. Počet doplněných indexů: %1").arg(count));
    else
        ukazatStav(QStringLiteral("Počet doplněných indexů: 0"));
}

void TForm1::ukazatStav(const QString &text)
{
    // The label sits outside any layout: it takes the height its lines need, or a
    // two-line result would be centred in one line's height and cut at both edges.
    LabelStatus->setText(text);
    LabelStatus->setFixedHeight(LabelStatus->heightForWidth(LabelStatus->width()));
    // A reason that names a path (a lock's holder) takes more lines than the sheet has: the
    // window grows below the label rather than cut it.
    const int chybi = LabelStatus->geometry().bottom() + 8 - SpTBXTabSheet1->height();
    // If the label ends at 108 in a sheet 95 high, chybi is 108 + 8 - 95 = 21, and the tab control
    // and the window gain 21 while the buttons move down by it. A shorter text later gives zero or
    // less, and the enlarged size stays.
    if (chybi > 0) {
        SpTBXTabControl1->resize(SpTBXTabControl1->width(), SpTBXTabControl1->height() + chybi);
        for (QPushButton *b : {ButtonOpravit, ButtonOpravitIndexy})
            b->move(b->x(), b->y() + chybi);
        // The size is fixed, so a plain resize would have no effect.
        setFixedSize(width(), height() + chybi);
    }
}
