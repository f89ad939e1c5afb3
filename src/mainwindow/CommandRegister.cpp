/*
 * Keeps a command's wired state as a dynamic property on its QAction, which SetEnabled consults
 * before switching the command on.
 */
#include "mainwindow/CommandRegister.h"

#include <QAbstractButton>
#include <QVariant>

namespace {
// The register lives on the actions themselves, so an action carries its entry wherever it goes.
const char *const kWired = "tabulonWired";
}

namespace CommandRegister {

// Each call adds a connection, so wiring an action twice runs both handlers. The connection ends
// when `context` is destroyed.
void Wire(QAction *action, QObject *context, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, context, [h = std::move(handler)] { h(); });
    MarkWired(action);
}

void MarkWired(QAction *action)
{
    action->setProperty(kWired, true);
    action->setEnabled(true);
}

void MarkUnwired(QAction *action)
{
    action->setProperty(kWired, false);
    action->setEnabled(false);
}

bool IsWired(const QAction *action)
{
    return action->property(kWired).toBool();
}

void SetEnabled(QObject *o, bool on)
{
    if (auto *a = qobject_cast<QAction *>(o)) {
        // A missing property or true lets `on` decide; false keeps the action off.
        const QVariant entry = a->property(kWired);
        a->setEnabled(on && (!entry.isValid() || entry.toBool()));
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setEnabled(on);
    } else if (auto *w = qobject_cast<QWidget *>(o)) {
        w->setEnabled(on);
    }
}

}
