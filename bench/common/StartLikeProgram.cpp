// Linked into every benchmark: its process is set up as the program's before main runs.
#include "platform/ProcessSetup.h"

namespace {
const bool setUp = (ProcessSetup::asTheProgram(), true);
}
