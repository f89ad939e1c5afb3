#include "platform/WebEngineGl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QThread>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace WebEngineGl {
namespace {
QOpenGLContext *standIn = nullptr;
QOpenGLContext *shared = nullptr;
bool withoutGl = false;

void deleteContexts()
{
    QOpenGLContext *global = qt_gl_global_share_context();
    if (global && (global == shared || global == standIn))
        qt_gl_set_global_share_context(nullptr);
    delete shared;
    delete standIn;
    shared = standIn = nullptr;
}

void deleteAtExit()
{
    static bool registered = false;
    if (!registered)
        qAddPostRoutine(deleteContexts);
    registered = true;
}
}

void deferShareContext(bool gl)
{
    withoutGl = !gl;
    if (standIn || qt_gl_global_share_context() || QCoreApplication::instance())
        return;
    // Never created: the engine's start only asks whether there is one. The attribute the
    // engine would set with its context may only be set before the application object.
    standIn = new QOpenGLContext;
    qt_gl_set_global_share_context(standIn);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    deleteAtExit();
}

bool deferred()
{
    return standIn && qt_gl_global_share_context() == standIn;
}

void ensureShareContext()
{
    if (withoutGl || !deferred() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // As the engine makes it at start: the default format.
    shared = new QOpenGLContext;
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->create();
    deleteAtExit();
    qt_gl_set_global_share_context(shared);   // the attribute was set with the stand-in
    delete standIn;
    standIn = nullptr;
}
}
