#pragma once
// How the list dialogs of the main window run, so tests can drive them without a modal wait.
#include <QDialog>
#include <functional>

namespace DialogyDotazu {
// Shows the dialog modally (or hands it to the test hook) and gives its result.
int spustit(QDialog &dialog);
}

namespace DialogyDotazuTest {
// While a hook is set the dialogs are not shown: the hook gets each one, built, translated
// and filled, and returns its result.
using Hook = std::function<int(QDialog &)>;
void setHook(Hook hook);
void clearHook();
}
