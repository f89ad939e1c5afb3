/*
 * Fills a request with three command links and returns what TaskDialog returns, so the button ids
 * 100 to 102 are the contract with callers.
 */
#include "mainwindow/OtazkaBezDatabaze.h"

#include "platform/TaskDialog.h"
#include "texts/Texty.h"

int OtazkaBezDatabaze(QWidget *parent)
{
    TaskDialogRequest r;
    r.title = Texty::str(u"sDotaz");
    r.text = Texty::str(u"sNeniOtevrenaDatabaze");
    r.icon = TaskIcon::Question;
    r.commandLinks = true;
    r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}},
                 {102, Texty::str(u"sZalozitNovouDatabazi"), {}}};
    r.defaultButton = 100;
    return TaskDialog(parent, r);
}
