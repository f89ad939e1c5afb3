#include "output/WebPristup.h"

#include "platform/TaskDialog.h"
#include "texts/Texty.h"

QString ChybaWebu()
{
    return Texty::str(u"sWebNelzeNacist") + QStringLiteral("\n") + Web::Duvod();
}

WebModul *WebProFunkci(QWidget *owner)
{
    if (WebModul *w = Web::Modul())
        return w;
    TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), ChybaWebu());
    return nullptr;
}
