#pragma once
// The web module as the windows ask for it (see platform/WebModul.h).
#include <QString>

#include "platform/WebModul.h"

class QWidget;
class QWebEngineView;

// The language file's text for a module that cannot be loaded, with the loader's reason.
QString ChybaWebu();
// The web module for a web feature the user asked for; null after telling the user why it is
// missing.
WebModul *WebProFunkci(QWidget *owner);
// A web view in `parent` for a window that shows a page; where the module cannot be loaded, a
// label with the reason in the view's place (`view` stays null). Returns the widget to lay out.
QWidget *ProhlizecNeboDuvod(QWidget *parent, QWebEngineView *&view);
