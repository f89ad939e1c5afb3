/*
 * Shows the program's title and version, the user's data and the agreement text in a modal-style
 * dialog with a clickable banner. The constructor only builds the widgets; each showing goes
 * through showEvent to FormActivate, which fills in the title and has NacistInformace compose the
 * memo from the settings and agreement files. The user's data are changed in a TFormUzivatel
 * opened as a child, which calls NacistInformace again once it has saved. Closing by OK or by Esc
 * ends in the same accept().
 */
#include "mainwindow/uOAplikaci.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "mainwindow/ProgramValues.h"
#include "mainwindow/uUzivatel.h"
#include "platform/IniFile.h"
#include "platform/SystemHelpers.h"
#include "platform/TextFile.h"
#include "texts/Texty.h"

const char *const TFormOAplikaci::AdresaVyrobce = "https://www.vemdo.example/";

TFormOAplikaci::TFormOAplikaci(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormOAplikaci"));
    setWindowTitle(QStringLiteral("Tabulon"));
    Image1 = new QLabel(QStringLiteral("Tabulon"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(64);
    Image1->setStyleSheet(QStringLiteral("background:#2d4b73;color:white;font-size:24pt;font-weight:bold;"));
    Image1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches the banner for the release of the
    // mouse button.
    Image1->installEventFilter(this);
    LabelProgram = new QLabel(this);
    LabelProgram->setObjectName(QStringLiteral("LabelProgram"));
    MemoOAplikaci = new QPlainTextEdit(this);
    MemoOAplikaci->setObjectName(QStringLiteral("MemoOAplikaci"));
    MemoOAplikaci->setReadOnly(true);
    MemoOAplikaci->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ButtonZmenitUzivatele = new QToolButton(this);
    ButtonZmenitUzivatele->setObjectName(QStringLiteral("ButtonZmenitUzivatele"));
    ButtonZmenitUzivatele->setAutoRaise(true);
    ButtonZmenitUzivatele->setText(QStringLiteral("…"));
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ButtonZmenitUzivatele);
    bottom->addStretch(1);
    bottom->addWidget(ButtonOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(LabelProgram);
    layout->addWidget(MemoOAplikaci, 1);
    layout->addLayout(bottom);
    resize(520, 420);

    connect(ButtonZmenitUzivatele, &QToolButton::clicked, this, &TFormOAplikaci::ButtonZmenitUzivateleClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormOAplikaci::ButtonOKClick);
}

void TFormOAplikaci::Preloz()
{
    ButtonZmenitUzivatele->setToolTip(Texty::text(u"FORMOAPLIKACI", u"ButtonZmenitUzivatele"));
}

// The contents are read anew whenever the dialog is shown, so a reused instance does not keep old
// data.
void TFormOAplikaci::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormOAplikaci::FormActivate()
{
    // The version is read from the executable that is running, so no number has to be kept up
    // here.
    LabelProgram->setText(Texty::str(u"sTitulek") + QLatin1Char(' ')
                          + VerzeSouboru(QCoreApplication::applicationFilePath()));
    NacistInformace();
}

// Joins the values that are filled in and skips the empty ones: the name is followed by a space,
// the next four by a comma and a space, and PSC by nothing. Jmeno "A", Mesto "C" and PSC "1" give
// "A C, 1".
QString TFormOAplikaci::TextUzivatele(const IniFile &settings)
{
    auto value = [&](const char *key) { return settings.ReadString(QStringLiteral("USER"), QLatin1String(key), {}); };
    QString text;
    if (const QString v = value("Jmeno"); !v.isEmpty())
        text += v + QLatin1Char(' ');
    for (const char *key : {"Prijmeni", "Email", "Ulice", "Mesto"})
        if (const QString v = value(key); !v.isEmpty())
            text += v + QStringLiteral(", ");
    if (const QString v = value("PSC"); !v.isEmpty())
        text += v;
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

// Composes the whole memo again and replaces the old text, so it can be called any number of times
// while the dialog is open.
void TFormOAplikaci::NacistInformace()
{
    // A missing agreement file leaves that part out; the user's data still show.
    const QString licence = TextFile::read(Program::AdresarProgramu + QStringLiteral("Languages/License/")
                                           + Texty::License());
    const IniFile settings(Program::SouborNastaveni);
    QString text = Texty::text(u"WIZARD", u"TabSheetUzivatel") + QStringLiteral(": ")
                   + TextUzivatele(settings) + QStringLiteral("\n\n");
    if (!licence.isNull())
        text += licence;
    MemoOAplikaci->setPlainText(text);
    // Puts the view at the top, where the user's data stand above the agreement text.
    MemoOAplikaci->moveCursor(QTextCursor::Start);
    MemoOAplikaci->ensureCursorVisible();
}

void TFormOAplikaci::ButtonZmenitUzivateleClick()
{
    // The parent must be this dialog: TFormUzivatel finds the box to refresh through
    // parentWidget(), which is why nothing is reloaded after exec(). Preloz comes first because
    // the constructor leaves the labels without text.
    TFormUzivatel form(this);
    form.Preloz();
    form.exec();
}

void TFormOAplikaci::ButtonOKClick()
{
    accept();
}

// Dismissing the dialog counts as OK, so exec() returns Accepted here too.
void TFormOAplikaci::reject()
{
    ButtonOKClick();
}

void TFormOAplikaci::Image1Click()
{
    // The address is converted as Latin-1, so the constant must hold no characters outside it.
    OtevritSoubor(QString::fromLatin1(AdresaVyrobce));
}

bool TFormOAplikaci::eventFilter(QObject *watched, QEvent *event)
{
    // Only the left button opens the address. Returning true ends the event here; everything else
    // goes on to the base class.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
