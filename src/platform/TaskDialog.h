#pragma once
// Questions and messages in one place, so tests can answer them without a window.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

enum class TaskIcon { None, Information, Warning, Error, Question };

struct TaskDialogButton {
    int id;               // 100, 101, 102 ... in the order added
    QString caption;
    QString hint;         // shown under the caption of a command link
};

struct TaskDialogRequest {
    QString title;
    QString text;
    QString details;
    TaskIcon icon = TaskIcon::None;
    QList<TaskDialogButton> buttons;   // empty: one OK button, result 1
    bool commandLinks = false;
    int defaultButton = 0;
    // A check box under the buttons, shown when its text is set, ticked at start when
    // verificationChecked; its state on closing is given back through TaskDialog's `verified`.
    QString verificationText;
    bool verificationChecked = false;
};

// Ids: custom button id, or 1 for OK, 2 for cancel/Escape.
constexpr int TaskOk = 1;
constexpr int TaskCancel = 2;

int TaskDialog(QWidget *parent, const TaskDialogRequest &request, bool *verified = nullptr);

// Convenience forms used all over the program.
int TaskQuestion(QWidget *parent, const QString &title, const QString &text,
                 const QString &yes, const QString &no, int defaultButton = 100);   // 100 / 101
void TaskMessage(QWidget *parent, TaskIcon icon, const QString &title, const QString &text);
// A message from the language file with the technical cause, when there is one, on a second line.
QString TextSPricinou(const QString &text, const QString &cause);

namespace TaskDialogDetail {
// The window layer shows the dialogs (widgets/TaskBox); the platform only routes the requests.
// `verified` holds the check box's initial state and receives its final one.
using Presenter = std::function<int(QWidget *, const TaskDialogRequest &, bool &verified)>;
void setPresenter(Presenter presenter);
}

namespace TaskDialogTest {
// While a hook is set no dialog is shown: the hook gets each request and returns the answer.
using Hook = std::function<int(const TaskDialogRequest &)>;
// A hook that also answers the check box: `verified` comes in as the request's initial state.
using VerifyingHook = std::function<int(const TaskDialogRequest &, bool &verified)>;
void setHook(Hook hook);
void setHook(VerifyingHook hook);
void clearHook();
bool hasHook();
}
