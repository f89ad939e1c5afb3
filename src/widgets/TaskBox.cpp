/*
 * Turns a task dialog request into a Qt message box, runs it and translates the outcome back into
 * a result id. install registers show as the presenter; show builds the box with createBox, runs
 * it modally, then reads resultOf and verifiedOf before deleting it. What ties building to
 * answering is a dynamic property on each button that carries its id, so Qt's own button codes
 * play no part in the answer.
 */
#include "widgets/TaskBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Written by createBox and read by resultOf; a button without it counts as a cancel.
const char kIdProperty[] = "taskDialogId";

// Escape and the close box cancel (result 2) even where the box would pick one
// of the custom buttons as its escape button.
class TaskBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    // Set by createBox once the request brings its own buttons; the plain Ok box keeps the
    // standard Escape handling.
    bool customButtons = false;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // reject ends the box with no clicked button, which resultOf reports as TaskCancel.
        // QMessageBox itself would pick a lone button as the escape button, or ignore the key when
        // it finds none.
        if (customButtons && e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent *e) override
    {
        // Goes past QMessageBox's handler, which refuses to close when it knows no escape button.
        if (customButtons)
            QDialog::closeEvent(e);
        else
            QMessageBox::closeEvent(e);
    }
};

QMessageBox::Icon toIcon(TaskIcon icon)
{
    switch (icon) {
    case TaskIcon::Information: return QMessageBox::Information;
    case TaskIcon::Warning: return QMessageBox::Warning;
    case TaskIcon::Error: return QMessageBox::Critical;
    case TaskIcon::Question: return QMessageBox::Question;
    case TaskIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}

namespace TaskBoxes {

QMessageBox *createBox(QWidget *parent, const TaskDialogRequest &request)
{
    auto *box = new TaskBox(parent);
    box->setWindowTitle(request.title);
    box->setText(request.text);
    box->setIcon(toIcon(request.icon));
    if (!request.details.isEmpty())
        box->setDetailedText(request.details);
    if (!request.verificationText.isEmpty()) {
        auto *check = new QCheckBox(request.verificationText, box);
        check->setChecked(request.verificationChecked);
        box->setCheckBox(check);
    }
    if (request.buttons.isEmpty()) {
        // As the only button, Ok is also the escape button, so closing this box gives TaskOk
        // rather than TaskCancel.
        QPushButton *ok = box->addButton(QMessageBox::Ok);
        ok->setProperty(kIdProperty, TaskOk);
        return box;
    }
    box->customButtons = true;
    for (const TaskDialogButton &b : request.buttons) {
        QPushButton *button;
        if (request.commandLinks) {
            button = new QCommandLinkButton(b.caption, b.hint, box);
            // Wide enough for the hint on one line; the box does not grow them itself.
            const QFontMetrics fm(button->font());
            // For a hint 200 pixels wide and a caption of 120, this is max(200, 150) + 64 = 264.
            button->setMinimumWidth(qMax(fm.horizontalAdvance(b.hint), fm.horizontalAdvance(b.caption) * 5 / 4) + 64);
        } else
            button = new QPushButton(b.caption, box);
        // A command link already shows the hint under its caption; a plain button has room for it
        // only in a tooltip.
        if (!request.commandLinks && !b.hint.isEmpty())
            button->setToolTip(b.hint);
        button->setProperty(kIdProperty, b.id);
        // One role for all keeps the buttons in the order they were added.
        box->addButton(button, QMessageBox::AcceptRole);
        if (b.id == request.defaultButton)
            box->setDefaultButton(button);
    }
    // Command links stand one under the other, as a choice list.
    if (request.commandLinks)
        if (auto *buttonBox = box->findChild<QDialogButtonBox *>())
            buttonBox->setOrientation(Qt::Vertical);
    return box;
}

int resultOf(const QMessageBox *box)
{
    const QAbstractButton *clicked = box->clickedButton();
    if (!clicked)
        return TaskCancel;
    bool ok = false;
    const int id = clicked->property(kIdProperty).toInt(&ok);
    return ok ? id : TaskCancel;
}

bool verifiedOf(const QMessageBox *box)
{
    return box->checkBox() && box->checkBox()->isChecked();
}

}

namespace TaskBoxes {

// When the box is destroyed while open, `verified` keeps the value the caller passed in.
int show(QWidget *parent, const TaskDialogRequest &request, bool &verified)
{
    QPointer<QMessageBox> box = createBox(parent, request);
    box->exec();
    if (!box)   // its parent went away while it was open
        return TaskCancel;
    // Both answers are read from the box's widgets, so this must come before the delete.
    const int result = resultOf(box);
    verified = verifiedOf(box);
    delete box;
    return result;
}

void install() { TaskDialogDetail::setPresenter(&show); }

}
