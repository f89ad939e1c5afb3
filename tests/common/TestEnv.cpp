/*
 * Moves a test program's home, configuration and temporary folders into a throwaway directory
 * through environment variables, which the processes it starts inherit.
 */
#include "common/TestEnv.h"

#include <QDir>
#include <cstdlib>

namespace TestEnv {

void isolate()
{
    // Set at the end of this function too, so a child test program keeps its parent's folders.
    if (qEnvironmentVariableIsSet("TABULON_TEST_ISOLATED"))
        return;
    static QTemporaryDir root;   // lives until the test program ends
    const QString base = root.path();
    for (const char *sub : {"home", "config", "tmp"})
        QDir().mkpath(base + '/' + sub);
    qputenv("HOME", (base + "/home").toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    qputenv("TMPDIR", (base + "/tmp").toUtf8());
    qputenv("TABULON_TEST_ISOLATED", "1");
}

QString binDir() { return QStringLiteral(TABULON_BIN_DIR); }
QString sourceDir() { return QStringLiteral(TABULON_SOURCE_DIR); }

}

int TestEnv::killTrials(int normal)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TABULON_KILL_TRIALS", &ok);
    // Unset, non-numeric, zero and negative values give `normal`.
    return ok && n > 0 ? n : normal;
}
