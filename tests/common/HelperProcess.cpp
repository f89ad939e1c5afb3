/*
 * Starts the running test program again as a child process and talks with it over pipes. In the
 * child, runIfAsked looks up the function that a Register object put into the shared table and
 * runs it. In the parent, Running starts the child and holds its first line, and killAtRandom uses
 * it to kill a helper again and again, checking what is left after each kill.
 */
#include "common/HelperProcess.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>

#include <csignal>

#include <cstdio>
#include <unistd.h>

namespace HelperProcess {
namespace {

QHash<QString, Function> &registry()
{
    // Made on first use, so Register objects with static storage in other files can fill it
    // whatever order they are built in.
    static QHash<QString, Function> r;
    return r;
}

} // namespace

Register::Register(const char *name, Function f) { registry().insert(QString::fromLatin1(name), std::move(f)); }

bool runIfAsked(int argc, char **argv, int *exitCode)
{
    if (argc < 3 || qstrcmp(argv[1], "--helper") != 0)
        return false;
    const Function f = registry().value(QString::fromLocal8Bit(argv[2]));
    QStringList args;
    for (int i = 3; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    *exitCode = f ? f(args) : 127;
    return true;
}

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    // Output to a pipe is buffered in full, so without the flush the parent would go on waiting
    // for this line.
    std::fflush(stdout);
}

void waitForEnd()
{
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

Running::Running(const QString &name, const QStringList &args)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--helper"), name} + args);
    if (!m_process.waitForStarted(20000))
        return;
    // Data may arrive before its newline does, so one wait need not be enough for a whole line.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
        if (!m_process.waitForReadyRead(20000))
            break;
    m_first = QString::fromUtf8(m_process.readLine()).trimmed();
}

Running::~Running()
{
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

int Running::finish()
{
    m_process.closeWriteChannel();
    m_process.waitForFinished(30000);
    return m_process.exitCode();
}

void Running::kill()
{
    m_process.kill();
    m_process.waitForFinished(30000);
}

int killAtRandom(const QString &name, int trials, const std::function<QStringList(int trial)> &args, int fromMs,
                 int toMs, const std::function<QString()> &check)
{
    int faults = 0;
    for (int trial = 0; trial < trials; ++trial) {
        {
            Running victim(name, args(trial));
            if (victim.firstLine() != QLatin1String("ready")) {
                ADD_FAILURE() << "trial " << trial << ": the helper said " << victim.firstLine().toStdString();
                return faults + 1;
            }
            // The upper bound is excluded, so fromMs must be below toMs.
            QThread::msleep(QRandomGenerator::global()->bounded(fromMs, toMs));
            ::kill(pid_t(victim.pid()), SIGKILL);
            // The process must be gone before check() looks at what it left behind.
            victim.process().waitForFinished();
        }
        if (const QString fault = check(); !fault.isEmpty()) {
            ++faults;
            ADD_FAILURE() << "trial " << trial << ": " << fault.toStdString();
        }
    }
    std::cout << name.toStdString() << " killed " << trials << " times, " << faults << " faults\n";
    return faults;
}

} // namespace HelperProcess
