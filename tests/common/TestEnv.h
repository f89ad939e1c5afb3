#pragma once
#include <QString>
#include <QTemporaryDir>

namespace TestEnv {
// Points HOME, XDG_CONFIG_HOME and TMPDIR at a fresh folder unless the runner already did.
void isolate();
QString binDir();        // build/bin with the executables and the program folder
QString sourceDir();
// Trials of a kill loop: a few in the normal run, TABULON_KILL_TRIALS=100 for the full measure.
int killTrials(int normal = 10);
}
