/*
 * Routes each question or message to whoever can answer it: a test hook first, then the presenter
 * set by the window layer. With neither, a warning is logged and the result is cancel. The short
 * forms only fill in a request and pass it to TaskDialog, so one hook catches them all.
 */
#include "platform/TaskDialog.h"

#include <QtGlobal>

namespace {

// A static inside the function exists from the first call, so setting it does not depend on the
// start-up order of other files.
TaskDialogTest::VerifyingHook &hookRef()
{
    static TaskDialogTest::VerifyingHook hook;
    return hook;
}

TaskDialogDetail::Presenter &presenterRef()
{
    static TaskDialogDetail::Presenter presenter;
    return presenter;
}

}

namespace TaskDialogDetail {
void setPresenter(Presenter presenter) { presenterRef() = std::move(presenter); }
}

int TaskDialog(QWidget *parent, const TaskDialogRequest &request, bool *verified)
{
    bool checked = request.verificationChecked;
    int result = TaskCancel;
    if (const auto &hook = hookRef())
        result = hook(request, checked);
    else if (const auto &presenter = presenterRef())
        result = presenter(parent, request, checked);
    else   // no window layer to ask (a tool without one): nobody answered
        qWarning("TaskDialog without a window: %s", qUtf8Printable(request.text));
    if (verified)
        *verified = !request.verificationText.isEmpty() && checked;
    return result;
}

// Closing the dialog may also return TaskCancel, so callers should compare with the button they
// mean.
int TaskQuestion(QWidget *parent, const QString &title, const QString &text,
                 const QString &yes, const QString &no, int defaultButton)
{
    TaskDialogRequest r;
    r.title = title;
    r.text = text;
    r.icon = TaskIcon::Question;
    r.buttons = {{100, yes, {}}, {101, no, {}}};
    r.defaultButton = defaultButton;
    return TaskDialog(parent, r);
}

QString TextSPricinou(const QString &text, const QString &cause)
{
    // Line breaks within the cause become single spaces, keeping it on one line.
    const QString c = cause.simplified();
    return c.isEmpty() ? text : text + QLatin1Char('\n') + c;
}

void TaskMessage(QWidget *parent, TaskIcon icon, const QString &title, const QString &text)
{
    TaskDialogRequest r;
    r.title = title;
    r.text = text;
    r.icon = icon;
    TaskDialog(parent, r);
}

namespace TaskDialogTest {
void setHook(Hook hook)
{
    // An empty hook wrapped in the lambda would count as set and throw when called.
    if (!hook) {
        clearHook();
        return;
    }
    hookRef() = [hook = std::move(hook)](const TaskDialogRequest &r, bool &) { return hook(r); };
}
void setHook(VerifyingHook hook) { hookRef() = std::move(hook); }
void clearHook() { hookRef() = nullptr; }
bool hasHook() { return bool(hookRef()); }
}
