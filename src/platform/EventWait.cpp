#include "platform/EventWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool WaitUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    const QDeadlineTimer deadline(ms);
    // The tick wakes the blocking wait, so the deadline is seen without spinning.
    QTimer tick;
    tick.start(20);
    while (!done() && !deadline.hasExpired())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}
