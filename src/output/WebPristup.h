#pragma once
// The web module as the windows ask for it (see platform/WebModul.h).
#include <QString>

#include "platform/WebModul.h"

class QWidget;

// The language file's text for a module that cannot be loaded, with the loader's reason.
QString ChybaWebu();
// The web module for a web feature the user asked for; null after telling the user why it is
// missing.
WebModul *WebProFunkci(QWidget *owner);
