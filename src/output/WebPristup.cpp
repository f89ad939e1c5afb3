/*
 * Gives windows the web module or the reason it is missing: as a message box for a feature the
 * user started, or as a label laid out where the page would be. Both take their text from
 * ChybaWebu.
 */
#include "output/WebPristup.h"

#include <QLabel>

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

QWidget *ProhlizecNeboDuvod(QWidget *parent, QWebEngineView *&view)
{
    view = nullptr;
    if (WebModul *web = Web::Modul()) {
        view = web->novyProhlizec(parent);
        return web->widget(view);
    }
    auto *duvod = new QLabel(ChybaWebu(), parent);
    duvod->setWordWrap(true);
    duvod->setAlignment(Qt::AlignCenter);
    return duvod;
}
