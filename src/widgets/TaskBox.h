#pragma once
// The window that shows a task dialog: a message box with the request's buttons.
#include "platform/TaskDialog.h"

class QMessageBox;

namespace TaskBoxes {
// The box TaskDialog shows, built but not shown, and the answer a finished box gives.
QMessageBox *createBox(QWidget *parent, const TaskDialogRequest &request);
int resultOf(const QMessageBox *box);
// Whether the box's check box is ticked (false without one).
bool verifiedOf(const QMessageBox *box);
// Shows the box modally and gives its answer; `verified` receives the check box's state.
int show(QWidget *parent, const TaskDialogRequest &request, bool &verified);
// Every program with windows calls this once at start, so questions are shown.
void install();
}
