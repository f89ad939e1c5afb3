/*
 * Routes the running of a dialog through one process-wide hook: while it is set, its result
 * replaces that of exec().
 */
#include "queries/DialogyDotazu.h"

namespace {
DialogyDotazuTest::Hook &hookRef()
{
    static DialogyDotazuTest::Hook hook;
    return hook;
}
}

namespace DialogyDotazu {
int spustit(QDialog &dialog)
{
    if (const auto &hook = hookRef())
        return hook(dialog);
    return dialog.exec();
}
}

namespace DialogyDotazuTest {
void setHook(Hook hook) { hookRef() = std::move(hook); }
void clearHook() { hookRef() = nullptr; }
}
