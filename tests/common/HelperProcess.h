#pragma once
// A second real process for tests about two processes: the test program itself,
// started again with "--helper <name> <args...>", runs the function registered
// under that name instead of the tests. A helper says "ready" on its own line
// once it holds what it should, and runs until its input is closed or it is killed.
#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>

namespace HelperProcess {

using Function = std::function<int(const QStringList &args)>;

struct Register {
    Register(const char *name, Function f);
};

// Runs a registered helper when the command line asks for one; false otherwise.
bool runIfAsked(int argc, char **argv, int *exitCode);

// Tells the starting test that the helper is ready (or anything else on one line).
void say(const QByteArray &line);
// Blocks until the test closes the helper's input.
void waitForEnd();

class Running {
public:
    // Starts the helper and waits (up to 20 s) for its first line.
    Running(const QString &name, const QStringList &args);
    ~Running();
    QString firstLine() const { return m_first; }
    qint64 pid() const { return m_process.processId(); }
    // Closes its input and waits for it to end; its exit code.
    int finish();
    void kill();
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_first;
};

// The kill loop: `trials` times starts the helper (its arguments by trial), kills it at a
// random moment between `fromMs` and `toMs` after it is ready, and asks `check` what the next
// start finds ("" when all is well); each fault is reported. The number of faults.
int killAtRandom(const QString &name, int trials, const std::function<QStringList(int trial)> &args, int fromMs,
                 int toMs, const std::function<QString()> &check);

} // namespace HelperProcess
