#pragma once
#include <QString>
#include <QTemporaryDir>

namespace TestEnv {
// Points HOME, XDG_CONFIG_HOME and TMPDIR at a fresh folder unless the runner already did.
void isolate();
QString binDir();        // build/bin with the executables and the program folder
QString sourceDir();
}
