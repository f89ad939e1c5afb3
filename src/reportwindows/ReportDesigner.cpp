/*
 * Edits a report template as plain text, checks it with the report parser and writes it to the
 * target. The constructor loads the source once; after that the editor's document holds the
 * working text, and its modified flag tells whether something is unsaved. Saving starts with the
 * same check that the check button runs, and closing goes through done(), which may save first.
 * The buttons have no captions until Preloz() is called.
 */
#include "reportwindows/ReportDesigner.h"

#include "platform/KopieSouboru.h"
#include "platform/TaskDialog.h"
#include "report/ReportTemplate.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
QString t(const QString &key) { return Texty::text(u"FORMNAVRHSESTAVY", key); }
}

TFormNavrhSestavy::TFormNavrhSestavy(const QString &source, const QString &target, QWidget *owner,
                                     const std::function<QString(const QString &)> &textObjektu)
    : QDialog(owner), m_target(target)
{
    setObjectName(QStringLiteral("FormNavrhSestavy"));
    MemoSablona = new QPlainTextEdit(this);
    MemoSablona->setObjectName(QStringLiteral("MemoSablona"));
    MemoSablona->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoSablona->setLineWrapMode(QPlainTextEdit::NoWrap);
    LabelStav = new QLabel(this);
    LabelStav->setObjectName(QStringLiteral("LabelStav"));
    LabelStav->setWordWrap(true);
    ButtonZkontrolovat = new QPushButton(this);
    ButtonZkontrolovat->setObjectName(QStringLiteral("ButtonZkontrolovat"));
    ButtonUlozit = new QPushButton(this);
    ButtonUlozit->setObjectName(QStringLiteral("ButtonUlozit"));
    ButtonZavrit = new QPushButton(this);
    ButtonZavrit->setObjectName(QStringLiteral("ButtonZavrit"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelStav, 1);
    for (QPushButton *b : {ButtonZkontrolovat, ButtonUlozit, ButtonZavrit}) {
        // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press
        // one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoSablona, 1);
    layout->addLayout(buttons);

    QFile f(source);
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll());
        MemoSablona->setPlainText(textObjektu ? report::replaceTexts(text, textObjektu) : text);
    }
    // The text as loaded, replaced object texts included, counts as unchanged, so done() asks only
    // about edits made after this.
    MemoSablona->document()->setModified(false);

    connect(ButtonZkontrolovat, &QPushButton::clicked, this, &TFormNavrhSestavy::ButtonZkontrolovatClick);
    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormNavrhSestavy::ButtonUlozitClick);
    connect(ButtonZavrit, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 700);
    // Needs the size set just above: with the owner's window centred at (1000, 600), a 900 x 700
    // dialog moves to (551, 251).
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

void TFormNavrhSestavy::Preloz()
{
    // Titulek has to be set before this call, because the title is put together only here.
    setWindowTitle(t(QStringLiteral("FormNavrhSestavy")) + QStringLiteral(" - ")
                   + (Titulek.isEmpty() ? QFileInfo(m_target).fileName() : Titulek));
    for (QPushButton *b : {ButtonZkontrolovat, ButtonUlozit, ButtonZavrit})
        b->setText(t(b->objectName()));
}

// Parses the whole text and drops the result; success is simply that no TemplateError came. The
// label shows the outcome either way, while `hlasitUspech` adds a message box on success, which
// saving leaves out.
bool TFormNavrhSestavy::zkontrolovat(bool hlasitUspech)
{
    try {
        report::parseTemplate(MemoSablona->toPlainText().toUtf8());
    } catch (const report::TemplateError &e) {
        // The message goes in last: a "%1" inside it would be taken for a placeholder by a later
        // arg().
        const QString text = t(QStringLiteral("sChybaNaRadku")).arg(e.line()).arg(e.message());
        LabelStav->setText(text);
        if (e.line() > 0) {
            const QTextBlock block = MemoSablona->document()->findBlockByNumber(e.line() - 1);
            if (block.isValid()) {
                QTextCursor c(block);
                MemoSablona->setTextCursor(c);
            }
        }
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), text);
        return false;
    }
    LabelStav->setText(t(QStringLiteral("sSablonaVPoradku")));
    if (hlasitUspech)
        TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"), t(QStringLiteral("sSablonaVPoradku")));
    return true;
}

bool TFormNavrhSestavy::ButtonZkontrolovatClick()
{
    return zkontrolovat(true);
}

bool TFormNavrhSestavy::ButtonUlozitClick()
{
    // A template that does not read would only fail in the preview: it stays in the editor.
    if (!zkontrolovat(false))
        return false;
    QDir().mkpath(QFileInfo(m_target).absolutePath());
    CelySoubor f(m_target);
    // The order matters: commit() is reached only when opening and writing both succeeded, so a
    // failed write is never committed.
    if (!f.open(QIODevice::WriteOnly) || f.write(MemoSablona->toPlainText().toUtf8()) < 0 || !f.commit()) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(t(QStringLiteral("sNelzeUlozit")).arg(m_target),
                                  Texty::PricinaZapisu(m_target, f.errorString())));
        return false;
    }
    // Cleared only after the commit; after a failed save the text still counts as modified and
    // done() asks again.
    MemoSablona->document()->setModified(false);
    m_ulozeno = true;
    return true;
}

void TFormNavrhSestavy::done(int result)
{
    if (MemoSablona->document()->isModified()) {
        const int a = TaskQuestion(this, Texty::str(u"sDotaz"), t(QStringLiteral("sUlozitZmeny")), Texty::str(u"sAno"),
                                   Texty::str(u"sNe"), 100);
        // The answers are numbered from 100: 100 is yes, 101 is no. A yes whose save fails keeps
        // the window open so that the text is not lost, and so does any other answer, such as a
        // dismissed question. Only a no closes with the edits dropped.
        if (a == 100 && !ButtonUlozitClick())
            return;
        if (a != 100 && a != 101)
            return;
    }
    QDialog::done(result);
}
