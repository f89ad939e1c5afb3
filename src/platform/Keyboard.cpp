#include "platform/Keyboard.h"

#include <QGuiApplication>

bool JeStisknutCtrl()
{
    // The modifiers of the event being handled, not the key state of this very moment.
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}
